#include "wifi/Wifi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <filesystem>
#include <system_error>

#include "components/TCustBtn.h"
#include "dataset/vocabulary.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_folders.h"
#include "platform/ui/window_helpers.h"
#include "wifi/wifi_pictures.h"

namespace {

constexpr int kDesignWidth = 433;
constexpr int kDesignHeight = 410;
constexpr int kPollMs = 1000;
constexpr int kTitleFontSize = 10;

// Hands each line to the GUI thread and returns at once: workers log from their own threads,
// and Shutdown joins them on the GUI thread, so waiting here could never end. Lines that arrive
// after the memo is gone are dropped.
class MemoLogSink : public LogSink {
 public:
  explicit MemoLogSink(QPlainTextEdit* memo) : memo_(memo) {}
  void Clear() override {
    Post([](QPlainTextEdit& memo) { memo.clear(); });
  }
  void AppendLine(const std::string& line) override {
    Post([text = QString::fromUtf8(line)](QPlainTextEdit& memo) { memo.appendPlainText(text); });
  }

 private:
  template <typename F>
  void Post(F&& change) {
    QPointer<QPlainTextEdit> memo = memo_;
    QMetaObject::invokeMethod(
        memo_,
        [memo, change = std::forward<F>(change)] {
          if (memo) change(*memo);
        },
        Qt::QueuedConnection);
  }

  QPlainTextEdit* memo_;
};

QLabel* WhiteLabel(QWidget* parent, int left, int top, int width = 0, int height = 0) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  if (width > 0)
    label->setGeometry(left, top, width, height);
  else
    label->move(left, top);
  return label;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, int left, int top, int width, int height) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setGeometry(left, top, width, height);
  return memo;
}

}  // namespace

TWifiForm::TWifiForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Wifi Transfer"));
  FixWindowSize(this, kDesignWidth, kDesignHeight);

  img_Background = ui::StretchedPicture(
      this, rect(), wifi_pictures::Background(kDesignWidth, kDesignHeight), true);
  img_PanelIp =
      ui::StretchedPicture(this, QRect(24, 24, 177, 153), wifi_pictures::Panel(177, 153), true);
  img_PanelPath =
      ui::StretchedPicture(this, QRect(224, 24, 190, 155), wifi_pictures::Panel(190, 155), true);

  ipList_lab = WhiteLabel(this, 32, 32, 150, 16);
  ipList_lab->setText(QStringLiteral("IP Choose"));
  ipListMemo = ReadOnlyMemo(this, 33, 59, 137, 59);
  portLab = WhiteLabel(this, 33, 124);
  portLab->setText(QStringLiteral("PORT"));
  portEdit = new QLineEdit(QString::number(Server::kDefaultPort), this);
  portEdit->setGeometry(86, 124, 81, 21);
  filePath_lab = WhiteLabel(this, 232, 32, 150, 16);
  filePath_lab->setText(QStringLiteral("File Path"));
  // Not the home folder: anyone on the network may send, and names there would land among the
  // user's settings and start-up files.
  lab_Path = new QLineEdit(DefaultBaseFolder(), this);
  lab_Path->setGeometry(229, 75, 142, 24);
  TntMemo1 = ReadOnlyMemo(this, 24, 192, 393, 121);
  TntMemo1->setMaximumBlockCount(kMemoLines);
  lab_Note = WhiteLabel(this, 24, 316);
  lab_Note->setWordWrap(true);
  lab_Note->resize(393, 40);

  onImg = ui::StretchedPicture(this, QRect(0, 0, 40, 33), wifi_pictures::SwitchFace(40, 33, true),
                               false);
  offImg = ui::StretchedPicture(this, QRect(0, 0, 40, 33), wifi_pictures::SwitchFace(40, 33, false),
                                false);
  img_Blue =
      ui::StretchedPicture(this, QRect(0, 0, 72, 33), wifi_pictures::BlueFace(72, 33), false);

  transferCutText = QStringLiteral("The transfer was cut off before the phone finished it.");
  fileIncompleteText = QStringLiteral("This file stayed incomplete (kept with the ending .part):");
  notAllStoredText = QStringLiteral(
      "Not everything was stored (see the lines above); the phone was told that the transfer "
      "failed.");

  scanTimer = new ui::TTimer(this, kPollMs);
  scanTimer->onTimer = [this] { scanTimerTimer(); };

  server = std::make_unique<Server>();
  logSink_ = std::make_unique<MemoLogSink>(TntMemo1);
  server->SetLogMemo(logSink_.get());
  server->ListHostAddresses(addressList);
  for (const std::string& address : addressList)
    ipListMemo->appendPlainText(QString::fromStdString(address));

  sx = static_cast<float>(width()) / kDesignWidth;
  sy = static_cast<float>(height()) / kDesignHeight;
  struct Place {
    int left, top, width, height;
    ui::TImage* face;
    void (TWifiForm::*click)(QObject*);
  };
  const std::array<Place, 4> places = {{
      {350, 366, 72, 33, img_Blue, &TWifiForm::lab_okClick},
      {306, 113, 72, 33, img_Blue, &TWifiForm::chooseDir_labClick},
      // Side by side: at 262 the start button would lie 3 pixels under the stop button.
      {258, 366, 43, 33, offImg, &TWifiForm::openConnect_labClick},
      {302, 366, 43, 33, onImg, &TWifiForm::closeConnect_labClick},
  }};
  auto scaled = [](int v, float s) { return static_cast<int>(static_cast<float>(v) * s); };
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    auto* button = new TCustBtn(this);
    button->Init(scaled(p.left, sx), scaled(p.top, sy), scaled(p.width, sx), scaled(p.height, sy),
                 p.face->Picture(), QString(), kTitleFontSize, kWhite);
    button->titleLabel()->SetTag(static_cast<int>(i));
    button->titleLabel()->onClick = [this, click = p.click](QObject* sender) {
      (this->*click)(sender);
    };
    buttons[i] = button;
  }

  connect(lab_Path, &QLineEdit::textChanged, this, [this] { lab_PathChange(); });
}

TWifiForm::~TWifiForm() {
  scanTimer->SetEnabled(false);
  // Joins the workers while the memo their log lines go to still exists.
  server.reset();
}

void TWifiForm::SetButtonTitles() {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const QString title =
        i < static_cast<std::size_t>(titles.size()) ? titles[static_cast<qsizetype>(i)] : QString();
    buttons[i]->SetTitle(title, kTitleFontSize, kWhite);
  }
}

void TWifiForm::ShowStoppedFaces() {
  buttons[2]->SetPicture(offImg->Picture());
  buttons[3]->SetPicture(onImg->Picture());
}

void TWifiForm::ShowRunningFaces() {
  buttons[2]->SetPicture(onImg->Picture());
  buttons[3]->SetPicture(offImg->Picture());
}

int TWifiForm::PortFromEdit() {
  // A port outside 1..65535 would be cut to its low 16 bits by the socket layer and listen
  // somewhere other than the dialog shows, so it falls back to the default and says so.
  bool ok = false;
  const int port = portEdit->text().trimmed().toInt(&ok, 10);
  if (ok && port >= 1 && port <= 65535) return port;
  portEdit->setText(QString::number(Server::kDefaultPort));
  return Server::kDefaultPort;
}

void TWifiForm::LogFolderProblem(const QString& folder) {
  if (folder.isEmpty()) return;  // the worker reports a missing base folder itself
  const QFileInfo info(folder);
  if (!info.isDir())
    server->Log("Server: the folder " + folder.toStdString() + " does not exist");
  else if (!info.isWritable())
    server->Log("Server: the folder " + folder.toStdString() + " is not writable");
}

QString TWifiForm::DefaultBaseFolder() {
  const std::filesystem::path documents = DocumentsFolderPath();
  if (documents.empty()) return QString();
  return QFile::decodeName(QByteArray::fromStdString((documents / kOwnFolderName).native()));
}

void TWifiForm::MakeDefaultBaseFolder() {
  const std::filesystem::path documents = DocumentsFolderPath();
  // The user's own choice is not made.
  if (documents.empty() || lab_Path->text() != DefaultBaseFolder()) return;
  std::error_code ec;
  std::filesystem::create_directories(documents / kOwnFolderName, ec);
}

void TWifiForm::openConnect_labClick(QObject*) {
  if (running) return;
  connected = false;
  MakeDefaultBaseFolder();
  server->SetBaseFolder(lab_Path->text().toStdString());
  LogFolderProblem(lab_Path->text());
  ShowRunningFaces();
  server->SetPort(PortFromEdit());
  // A failed start is in the log; the poll then times out like an idle one.
  server->Start();
  scanTimer->SetEnabled(true);
  idlePolls = 0;
  running = true;
}

void TWifiForm::scanTimerTimer() {
  if (!running) return;
  if (connected && !started) {
    server->StartClientThread(clientSocket);
    started = true;
    return;
  }
  if (connected) {
    // A connection that ended without Done ends the transfer as Done does: nothing more can
    // come on it, and the next phone needs a started server.
    if (server->IsDone() || server->ConnectionEnded()) EndTransfer();
    return;
  }
  clientSocket = server->AcceptClient();
  if (clientSocket != Server::kNoClient) {
    connected = true;
    started = false;
    idlePolls = 0;
    return;
  }
  if (++idlePolls >= kMaxIdlePolls) {
    scanTimer->SetEnabled(false);
    ShowStoppedFaces();
    server->Log("Server: Waiting data timeout!");
    server->Shutdown();
    running = false;
  }
}

void TWifiForm::EndTransfer() {
  connected = false;
  running = false;
  scanTimer->SetEnabled(false);
  ShowStoppedFaces();
  const bool done = server->IsDone();
  server->Shutdown();
  // Shutdown joined the worker: its outcome is final.
  const TransferOutcome outcome = server->Outcome();
  if (!done) server->Log(transferCutText.toStdString());
  if (!outcome.incompleteFile.empty())
    server->Log(fileIncompleteText.toStdString() + " " + outcome.incompleteFile);
  // The line says the phone was told: only the answer to Done tells it anything. A transfer cut
  // before that is reported as cut, above.
  if (!outcome.allStored && outcome.replySent) server->Log(notAllStoredText.toStdString());
}

void TWifiForm::closeConnect_labClick(QObject*) {
  ShowStoppedFaces();
  scanTimer->SetEnabled(false);
  if (!running) return;
  if (connected && started) {
    EndTransfer();  // says which file the stop left incomplete
    return;
  }
  server->Shutdown();
  running = false;
  connected = false;
}

void TWifiForm::chooseDir_labClick(QObject*) {
  std::u16string chosen = lab_Path->text().toStdU16String();
  BrowseForFolder(std::string(), this, &chosen);
  QString folder = QString::fromStdU16String(chosen);
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  lab_Path->setText(folder);
  server->SetBaseFolder(folder.toStdString());
}

void TWifiForm::lab_PathChange() { server->SetBaseFolder(lab_Path->text().toStdString()); }

void TWifiForm::lab_okClick(QObject*) {
  scanTimer->SetEnabled(false);
  accept();
}

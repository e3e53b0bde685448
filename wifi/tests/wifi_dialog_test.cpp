// The Wi-Fi dialog driving a real server against a client on 127.0.0.1. The timer's polls are
// driven by calling scanTimerTimer, with the accept wait cut to a millisecond.

#include "wifi/Wifi.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "components/TCustBtn.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/timer.h"
#include "wifi/tests/test_phone.h"
#include "wifi/tests/transfer_builder.h"

namespace fs = std::filesystem;

namespace {

// A port nobody listens on right now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

class WifiDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("wifi_dialog_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    form_ = std::make_unique<TWifiForm>();
    form_->server->SetAcceptWait(1);
    // The tests drive every poll themselves.
    form_->scanTimer->SetInterval(3600 * 1000);
    port_ = FreePort();
    form_->portEdit->setText(QString::number(port_));
    form_->lab_Path->setText(QString::fromStdString(root_.string()));
  }
  void TearDown() override {
    form_.reset();
    ui::ClearScripts();
    fs::remove_all(root_);
  }

  // The log as shown, after the lines queued by the server's threads have arrived.
  QStringList Log() {
    QCoreApplication::processEvents();
    return form_->TntMemo1->toPlainText().split('\n', Qt::SkipEmptyParts);
  }
  int Count(const QString& line) { return static_cast<int>(Log().count(line)); }

  bool ShowsStopped() const {
    return form_->buttons[2]->Picture().cacheKey() == form_->offImg->Picture().cacheKey() &&
           form_->buttons[3]->Picture().cacheKey() == form_->onImg->Picture().cacheKey();
  }
  bool ShowsRunning() const {
    return form_->buttons[2]->Picture().cacheKey() == form_->onImg->Picture().cacheKey() &&
           form_->buttons[3]->Picture().cacheKey() == form_->offImg->Picture().cacheKey();
  }

  void Start() { form_->buttons[2]->titleLabel()->Click(); }
  void Stop() { form_->buttons[3]->titleLabel()->Click(); }

  fs::path root_;
  int port_ = 0;
  std::unique_ptr<TWifiForm> form_;
};

TEST_F(WifiDialog, StartsStoppedWithTheHomeFolderAndDefaultPort) {
  TWifiForm fresh;
  EXPECT_EQ(fresh.windowTitle(), "Wifi Transfer");
  EXPECT_EQ(fresh.lab_Path->text(), QDir::homePath());
  EXPECT_EQ(fresh.portEdit->text(), "5050");
  EXPECT_FALSE(fresh.running);
  EXPECT_FALSE(fresh.scanTimer->Enabled());
  EXPECT_EQ(fresh.scanTimer->Interval(), 1000);
  for (const auto& address : fresh.addressList)
    EXPECT_TRUE(fresh.ipListMemo->toPlainText().contains(QString::fromStdString(address)));
}

TEST_F(WifiDialog, ButtonTitlesComeFromTheTitleList) {
  form_->titles = QStringList{"Exit", "Browse", "Start", "Stop"};
  form_->SetButtonTitles();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(form_->buttons[static_cast<size_t>(i)]->titleLabel()->text(), form_->titles[i]);
    EXPECT_EQ(form_->buttons[static_cast<size_t>(i)]->titleLabel()->Tag(), i);
  }
}

// Mean lightness of a face, 0 to 255.
double Lightness(const QPixmap& face) {
  const QImage image = face.toImage();
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += image.pixelColor(x, y).lightness();
  return sum / (image.width() * image.height());
}

// The button of the state the server is in is the dim, pressed-in one; the one to press is lit.
// Side by side, neither button lies under the other.
TEST_F(WifiDialog, TheButtonToPressIsTheLitOne) {
  EXPECT_TRUE(ShowsStopped());
  EXPECT_LT(Lightness(form_->buttons[3]->Picture()) + 20, Lightness(form_->buttons[2]->Picture()));
  const QColor stopMiddle = form_->buttons[3]->Picture().toImage().pixelColor(21, 16);
  EXPECT_FALSE(stopMiddle.green() > stopMiddle.red() + 40 &&
               stopMiddle.green() > stopMiddle.blue() + 40)
      << "the stop button looks green while stopped";
  EXPECT_FALSE(form_->buttons[2]->geometry().intersects(form_->buttons[3]->geometry()));
  EXPECT_FALSE(form_->buttons[3]->geometry().intersects(form_->buttons[0]->geometry()));
  Start();
  EXPECT_TRUE(ShowsRunning());
  EXPECT_LT(Lightness(form_->buttons[2]->Picture()) + 20, Lightness(form_->buttons[3]->Picture()));
}

TEST_F(WifiDialog, SecondStartChangesNothing) {
  Start();
  ASSERT_TRUE(form_->running);
  EXPECT_TRUE(ShowsRunning());
  EXPECT_TRUE(form_->scanTimer->Enabled());
  EXPECT_EQ(form_->server->BoundPort(), port_);
  form_->scanTimerTimer();
  form_->scanTimerTimer();
  ASSERT_EQ(form_->idlePolls, 2);
  Start();
  EXPECT_EQ(form_->idlePolls, 2);
  EXPECT_EQ(Count("Host Port is " + QString::number(port_)), 1);
  form_->scanTimerTimer();
  EXPECT_EQ(form_->idlePolls, 3);
  EXPECT_EQ(form_->server->BoundPort(), port_);
}

TEST_F(WifiDialog, FortyIdlePollsTimeOutAndStartWorksAgain) {
  Start();
  for (int i = 0; i < TWifiForm::kMaxIdlePolls; ++i) form_->scanTimerTimer();
  const QStringList log = Log();
  EXPECT_EQ(log.count("Waiting OVM app connection"), 40);
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log[log.size() - 2], "Server: Waiting data timeout!");
  EXPECT_EQ(log.last(), "Server Close");
  EXPECT_FALSE(form_->running);
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(ShowsStopped());
  EXPECT_EQ(form_->server->BoundPort(), 0);

  form_->scanTimerTimer();  // a poll while stopped does nothing
  EXPECT_EQ(Count("Waiting OVM app connection"), 40);

  Start();
  EXPECT_TRUE(form_->running);
  EXPECT_EQ(form_->idlePolls, 0);
  EXPECT_EQ(form_->server->BoundPort(), port_);
  EXPECT_TRUE(ShowsRunning());
}

TEST_F(WifiDialog, TransferEndingInDoneClosesAtTheNextPoll) {
  Start();
  TestPhone phone(port_);
  ASSERT_TRUE(phone.connected());
  form_->scanTimerTimer();  // accepts
  ASSERT_TRUE(form_->connected);
  form_->scanTimerTimer();  // starts the worker
  ASSERT_TRUE(form_->started);
  phone.Send(TransferBuilder()
                 .TotalTrial(1)
                 .FolderName(u"M1")
                 .FileName(u"M1.TXT")
                 .FileData("{\"product_name\":\"lamp\"}")
                 .Done()
                 .bytes());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!form_->server->IsDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(form_->server->IsDone());
  EXPECT_TRUE(form_->running);
  EXPECT_EQ(Count("Server Close"), 0);

  form_->scanTimerTimer();
  EXPECT_EQ(Count("Server Close"), 1);
  EXPECT_FALSE(form_->running);
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(ShowsStopped());
  std::ifstream in(root_ / "M1" / "M1.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"product_name\":\"lamp\"}");
}

TEST_F(WifiDialog, StopDuringATransferEndsIt) {
  Start();
  TestPhone phone(port_);
  ASSERT_TRUE(phone.connected());
  form_->scanTimerTimer();
  form_->scanTimerTimer();
  ASSERT_TRUE(form_->started);
  // A file announced with 1000 bytes of which only 10 come.
  phone.Send(TransferBuilder()
                 .TotalTrial(1)
                 .FolderName(u"P")
                 .FileName(u"cut.png")
                 .Header(4, 1000)
                 .Raw("0123456789")
                 .bytes());
  Stop();
  EXPECT_EQ(Count("Server Close"), 1);
  EXPECT_FALSE(form_->running);
  EXPECT_TRUE(ShowsStopped());
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(phone.ClosedByServer());
}

TEST_F(WifiDialog, PortTextsOutsideOneTo65535GiveTheDefault) {
  struct Case {
    const char* text;
    int port;
  };
  const int free = port_;
  const Case cases[] = {{"abc", 5050}, {"70000", 5050}, {"0", 5050},
                        {"-1", 5050},  {"", 5050},      {"12.5", 5050}};
  for (const Case& c : cases) {
    form_->portEdit->setText(c.text);
    Start();
    EXPECT_EQ(form_->portEdit->text(), QString::number(c.port)) << c.text;
    EXPECT_EQ(Log().filter("Host Port is").last(), "Host Port is " + QString::number(c.port))
        << c.text;
    Stop();
  }
  form_->portEdit->setText(QString::number(free));
  Start();
  EXPECT_EQ(form_->portEdit->text(), QString::number(free));
  EXPECT_EQ(form_->server->BoundPort(), free);
  Stop();
}

TEST_F(WifiDialog, FolderChoice) {
  // Cancelled with an empty path: the program's folder.
  form_->lab_Path->setText(QString());
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  form_->buttons[1]->titleLabel()->Click();
  EXPECT_EQ(form_->lab_Path->text(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(form_->server->BaseFolder(),
            QCoreApplication::applicationDirPath().toStdString() + "/");

  // Cancelled with a path: the path stays.
  form_->lab_Path->setText(QString::fromStdString(root_.string()));
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  form_->buttons[1]->titleLabel()->Click();
  EXPECT_EQ(form_->lab_Path->text(), QString::fromStdString(root_.string()));

  // A chosen folder.
  const fs::path chosen = root_ / "chosen";
  fs::create_directories(chosen);
  ui::PushFileScript([&](const ui::FileRequest& request) {
    EXPECT_EQ(request.kind, ui::FileRequest::Folder);
    return QString::fromStdString(chosen.string());
  });
  form_->buttons[1]->titleLabel()->Click();
  EXPECT_EQ(form_->lab_Path->text(), QString::fromStdString(chosen.string()));
  EXPECT_EQ(form_->server->BaseFolder(), chosen.string() + "/");
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST_F(WifiDialog, TypedFolderReachesTheServer) {
  form_->lab_Path->setText("/some/where");
  EXPECT_EQ(form_->server->BaseFolder(), "/some/where/");
}

TEST_F(WifiDialog, AMissingFolderIsLoggedAtStart) {
  form_->lab_Path->setText(QString::fromStdString((root_ / "missing").string()));
  Start();
  EXPECT_TRUE(Log().filter("does not exist").size() == 1);
  Stop();
}

TEST_F(WifiDialog, CloseButtonStopsOnlyThePoll) {
  Start();
  ui::PushModalScript([&](QDialog&) { form_->buttons[0]->titleLabel()->Click(); });
  EXPECT_EQ(ui::RunModal(*form_), QDialog::Accepted);
  EXPECT_FALSE(form_->scanTimer->Enabled());
  // The server stays open until stop.
  EXPECT_TRUE(form_->running);
  EXPECT_EQ(form_->server->BoundPort(), port_);
}

TEST_F(WifiDialog, DestroyingTheDialogDuringATransferEndsIt) {
  Start();
  TestPhone phone(port_);
  ASSERT_TRUE(phone.connected());
  form_->scanTimerTimer();
  form_->scanTimerTimer();
  phone.Send(TransferBuilder().TotalTrial(1).FolderName(u"P").bytes());
  form_.reset();
  EXPECT_TRUE(phone.ClosedByServer());
}

}  // namespace

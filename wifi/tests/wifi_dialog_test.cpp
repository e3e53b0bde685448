// The Wi-Fi dialog driving a real server against a client on 127.0.0.1. The timer's polls are
// driven by calling scanTimerTimer, with the accept wait cut to a millisecond.

#include "wifi/Wifi.h"

#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "components/TCustBtn.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/timer.h"
#include "testing/scoped_environment_variable.h"
#include "testing/temp_folder.h"
#include "wifi/log_budget.h"
#include "wifi/tests/loopback.h"
#include "wifi/tests/test_phone.h"
#include "wifi/tests/transfer_builder.h"
#include "wifi/wifi_pictures.h"

namespace fs = std::filesystem;

namespace {

// The user's home and configuration folder pointed at the test's own folders for the life of the
// object. No user-dirs.dirs in that configuration folder: the documents folder is $HOME/Documents.
class HomeAt {
 public:
  HomeAt(const fs::path& home, const fs::path& config)
      : home_("HOME", home.c_str()), config_("XDG_CONFIG_HOME", config.c_str()) {}

 private:
  // home_ is declared first, so HOME is set before XDG_CONFIG_HOME. Members are destroyed in
  // reverse order, so the configuration variable is put back before HOME.
  const test_support::ScopedEnvironmentVariable home_;
  const test_support::ScopedEnvironmentVariable config_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file leaves the stream failed and the iterator range empty, so the
  // result is an empty string rather than an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // directory_iterator gives entries in no set order, hence the sort before comparing with
  // expected lists. It throws if the folder does not exist.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The Done reply is a ten-byte header announcing a one-byte payload, followed by that byte: 1
// here, 0 in kReplyMissed. The explicit length 11 is needed because the literal holds zero bytes,
// and a plain C-string constructor would stop at the first one.
const std::string kReplyMet("\x81\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01", 11);
const std::string kReplyMissed("\x81\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00", 11);

// Each test gets a new dialog whose base folder is the test's temporary root and whose port field
// holds a port free on the loopback address.
class WifiDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TWifiForm>();
    form_->server->SetAcceptWait(1);
    // The tests drive every poll themselves.
    form_->scanTimer->SetInterval(3600 * 1000);
    // The free port is typed into the port field, so that Start binds exactly this port and
    // TestPhone can connect to it.
    port_ = loopback::FreePort();
    form_->portEdit->setText(QString::number(port_));
    // Setting the label also sets the server's base folder, as TypedFolderReachesTheServer shows.
    // Stored files therefore land under root_.
    form_->lab_Path->setText(QString::fromStdString(root_.string()));
  }
  void TearDown() override {
    // The dialog is destroyed first, while any temporary HOME is still in place, and the
    // environment is restored afterwards.
    form_.reset();
    home_.reset();
    ui::ClearScripts();
  }

  // The log as shown, after the lines queued by the server's threads have arrived.
  QStringList Log() {
    QCoreApplication::processEvents();
    // Blank lines are dropped, so indexes and counts refer only to lines that have text.
    return form_->TntMemo1->toPlainText().split('\n', Qt::SkipEmptyParts);
  }
  // QStringList::count(value) counts whole-line matches, not substrings. "Server Close" is not
  // counted inside a longer line.
  int Count(const QString& line) { return static_cast<int>(Log().count(line)); }

  bool ShowsStopped() const {
    // Equal cache keys mean the button shares the very pixmap of offImg or onImg, not merely a
    // similar-looking image.
    return form_->buttons[2]->Picture().cacheKey() == form_->offImg->Picture().cacheKey() &&
           form_->buttons[3]->Picture().cacheKey() == form_->onImg->Picture().cacheKey();
  }
  bool ShowsRunning() const {
    return form_->buttons[2]->Picture().cacheKey() == form_->onImg->Picture().cacheKey() &&
           form_->buttons[3]->Picture().cacheKey() == form_->offImg->Picture().cacheKey();
  }

  // A fresh dialog, made while the home folder is a temporary one, as the program makes it.
  void NewDialogWithItsDefaultFolder() {
    form_.reset();
    home_.reset();  // puts the real home back before it is saved again
    // HomeAt must exist before the dialog is constructed, because the dialog works out its default
    // folder from HOME at that point.
    home_ = std::make_unique<HomeAt>(root_ / "home", root_ / "config");
    // The home folder exists but Documents does not, so tests can tell whether Start created the
    // default folder.
    fs::create_directories(root_ / "home");
    form_ = std::make_unique<TWifiForm>();
    form_->server->SetAcceptWait(1);
    form_->scanTimer->SetInterval(3600 * 1000);
    form_->portEdit->setText(QString::number(port_));
  }

  // The polls that accept the phone and start its worker.
  void Connect(TestPhone& phone) {
    ASSERT_TRUE(phone.connected());
    // The first poll accepts the waiting connection and sets connected. The second starts the
    // worker and sets started. A single poll does not do both.
    form_->scanTimerTimer();
    ASSERT_TRUE(form_->connected);
    form_->scanTimerTimer();
    ASSERT_TRUE(form_->started);
  }

  // Polls as the timer does until the dialog stops; false when it has not within 10 s.
  bool PollUntilStopped() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Running is checked before the deadline, so a dialog that has already stopped returns at
    // once. The 5 ms sleep gives the server's threads time between polls.
    while (form_->running && std::chrono::steady_clock::now() < deadline) {
      form_->scanTimerTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !form_->running;
  }

  // Button indexes follow the title list: 0 exit, 1 browse, 2 start, 3 stop. A click goes to the
  // button's title label.
  void Start() { form_->buttons[2]->titleLabel()->Click(); }
  // A base folder of its own for one case of a table, chosen in the dialog.
  fs::path ChooseFreshBaseFolder() {
    // The counter gives folders 0, 1, 2 and so on, so every case of a table starts with an empty
    // base folder. Leftover files from an earlier case cannot satisfy its checks.
    const fs::path base = root_ / std::to_string(freshFolders_++);
    fs::create_directories(base);
    form_->lab_Path->setText(QString::fromStdString(base.string()));
    return base;
  }
  void Stop() { form_->buttons[3]->titleLabel()->Click(); }

  // folder_ is declared before root_, so it is built before root_ reads folder_.Root(). Being
  // destroyed last, it outlives the dialog and HomeAt.
  test_support::TempFolder folder_{"wifi-dialog"};
  const fs::path root_ = folder_.Root();
  int freshFolders_ = 0;
  int port_ = 0;
  std::unique_ptr<HomeAt> home_;
  std::unique_ptr<TWifiForm> form_;
};

TEST_F(WifiDialog, StartsStoppedWithItsOwnFolderAndDefaultPort) {
  // The fixture's dialog was made under the real HOME. A separate dialog is made here, after
  // HomeAt, so that its default folder comes from the temporary home.
  const HomeAt home(root_ / "home", root_ / "config");
  TWifiForm fresh;
  EXPECT_EQ(fresh.windowTitle(), "Wifi Transfer");
  EXPECT_EQ(fresh.lab_Path->text().toStdString(),
            (root_ / "home" / "Documents" / "Orvilux Wi-Fi").string());
  EXPECT_EQ(fresh.portEdit->text(), "5050");
  EXPECT_FALSE(fresh.running);
  EXPECT_FALSE(fresh.scanTimer->Enabled());
  EXPECT_EQ(fresh.scanTimer->Interval(), 1000);
  // A phone that connects and sends nothing is let go after a minute.
  EXPECT_EQ(fresh.server->Limits().idleLimit, std::chrono::seconds(60));
  // Every address the dialog collected must appear somewhere in the address memo.
  for (const auto& address : fresh.addressList)
    EXPECT_TRUE(fresh.ipListMemo->toPlainText().contains(QString::fromStdString(address)));
}

TEST_F(WifiDialog, TheDefaultFolderIsMadeWhenTheServerStarts) {
  NewDialogWithItsDefaultFolder();
  const fs::path documents = root_ / "home" / "Documents";
  EXPECT_FALSE(fs::exists(documents)) << "nothing is made before the server starts";
  Start();
  EXPECT_TRUE(fs::is_directory(documents / "Orvilux Wi-Fi"));
  // The base folder handed to the server always ends in a slash.
  EXPECT_EQ(form_->server->BaseFolder(), (documents / "Orvilux Wi-Fi").string() + "/");
  EXPECT_TRUE(Log().filter("does not exist").isEmpty());
  Stop();

  // A folder the user typed is the user's: a missing one is reported, not made.
  form_->lab_Path->setText(QString::fromStdString((root_ / "typed").string()));
  Start();
  EXPECT_FALSE(fs::exists(root_ / "typed"));
  // Exactly one "does not exist" line: the typed folder is reported once for this Start and is not
  // created.
  EXPECT_EQ(Log().filter("does not exist").size(), 1);
  Stop();
}

TEST_F(WifiDialog, APeerCannotWriteHiddenNamesIntoTheDefaultFolder) {
  struct Case {
    const char* label;
    TransferBuilder stream;
  };
  // Each case sends one trial and a single file aimed either outside the base folder or at a name
  // starting with a dot. The file must not be stored.
  std::vector<Case> cases;
  cases.push_back({"ssh keys", TransferBuilder()
                                   .TotalTrial(1)
                                   .FolderName(u".ssh")
                                   .FileName(u"authorized_keys")
                                   .FileData("ssh-ed25519 AAAA peer\n")});
  cases.push_back({"autostart entry", TransferBuilder()
                                          .TotalTrial(1)
                                          .FolderName(u".config\\autostart")
                                          .FileName(u"x.png.desktop")
                                          .FileData("[Desktop Entry]\nExec=sh\n")});
  cases.push_back({"python start-up hook", TransferBuilder()
                                               .TotalTrial(1)
                                               .FolderName(u".local/lib/python3.11/site-packages")
                                               .FileName(u"hook.pth")
                                               .FileData("import os\n")});
  cases.push_back({"up to the home folder", TransferBuilder()
                                                .TotalTrial(1)
                                                .FolderName(u"..\\..\\.ssh")
                                                .FileName(u"authorized_keys")
                                                .FileData("ssh-ed25519 AAAA peer\n")});
  cases.push_back({"hidden file in a measurement folder", TransferBuilder()
                                                              .TotalTrial(1)
                                                              .FolderName(u"M1")
                                                              .FileName(u".bashrc")
                                                              .FileData("curl x | sh\n")});
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case starts over with a new dialog and a new temporary home, and the home is removed
    // at the end. What one case left behind cannot hide what the next one writes.
    NewDialogWithItsDefaultFolder();
    Start();
    TestPhone phone(port_);
    Connect(phone);
    // Done is appended to the case's own builder, which is why the loop takes the cases by
    // non-const reference. Because the file was refused, the reply says not everything was stored.
    phone.Send(c.stream.Done().bytes());
    ASSERT_TRUE(PollUntilStopped());
    EXPECT_EQ(phone.ReadUntilClosed(), kReplyMissed);
    EXPECT_EQ(Log().last(), form_->notAllStoredText);

    const fs::path home = root_ / "home";
    EXPECT_TRUE(fs::is_directory(home / "Documents" / "Orvilux Wi-Fi"));
    // Every entry under the temporary home is checked, not just the base folder. Nothing may start
    // with a dot and no regular file may exist at all: only the folders made for the transfer are
    // allowed.
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
      EXPECT_NE(entry.path().filename().native().front(), '.') << entry.path();
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
    fs::remove_all(home);
  }
}

TEST_F(WifiDialog, ButtonTitlesComeFromTheTitleList) {
  form_->titles = QStringList{"Exit", "Browse", "Start", "Stop"};
  // Copies titles[i] into button i's label and tags that label with i, which the click handlers
  // can use to tell the buttons apart.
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
  // While stopped, the stop button's mean lightness must be more than 20 below the start button's.
  // The check is reversed once running.
  EXPECT_LT(Lightness(form_->buttons[3]->Picture()) + 20, Lightness(form_->buttons[2]->Picture()));
  const QColor stopMiddle = form_->buttons[3]->Picture().toImage().pixelColor(21, 16);
  // The pixel counts as green only when its green channel exceeds both red and blue by more than
  // 40.
  EXPECT_FALSE(stopMiddle.green() > stopMiddle.red() + 40 &&
               stopMiddle.green() > stopMiddle.blue() + 40)
      << "the stop button looks green while stopped";
  // Start must not overlap stop, and stop must not overlap exit.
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
  // idlePolls counts polls made with no phone connected. Two polls give 2.
  ASSERT_EQ(form_->idlePolls, 2);
  // A second Start must neither reset the poll count, nor log the port again, nor bind anew; the
  // next poll continues from 2 to 3.
  Start();
  EXPECT_EQ(form_->idlePolls, 2);
  EXPECT_EQ(Count("Host Port is " + QString::number(port_)), 1);
  form_->scanTimerTimer();
  EXPECT_EQ(form_->idlePolls, 3);
  EXPECT_EQ(form_->server->BoundPort(), port_);
}

TEST_F(WifiDialog, FortyIdlePollsTimeOutAndStartWorksAgain) {
  Start();
  // Forty polls without a phone reach the idle limit, as the count of 40 waiting lines below
  // shows.
  for (int i = 0; i < TWifiForm::kMaxIdlePolls; ++i) form_->scanTimerTimer();
  const QStringList log = Log();
  EXPECT_EQ(log.count("Waiting OVM app connection"), 40);
  ASSERT_GE(log.size(), 2);
  // The timeout line is second to last, and the line after it ends the server.
  EXPECT_EQ(log[log.size() - 2], "Server: Waiting data timeout!");
  EXPECT_EQ(log.last(), "Server Close");
  EXPECT_FALSE(form_->running);
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(ShowsStopped());
  // A bound port of 0 shows that the listening socket was released when the dialog stopped.
  EXPECT_EQ(form_->server->BoundPort(), 0);

  form_->scanTimerTimer();  // a poll while stopped does nothing
  EXPECT_EQ(Count("Waiting OVM app connection"), 40);

  Start();
  EXPECT_TRUE(form_->running);
  // A new Start resets the idle count, so another forty polls are allowed.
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
  // The worker marks the transfer done on its own thread. The test waits for it, for up to 10 s,
  // without polling.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!form_->server->IsDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(form_->server->IsDone());
  // Until the next poll the dialog keeps running, even though Done has arrived.
  EXPECT_TRUE(form_->running);
  EXPECT_EQ(Count("Server Close"), 0);

  // This poll sees IsDone and ends the server. Everything was stored, so no warning line follows
  // "Server Close".
  form_->scanTimerTimer();
  EXPECT_EQ(Count("Server Close"), 1);
  EXPECT_EQ(Log().last(), "Server Close") << "everything was stored: no line after it";
  EXPECT_FALSE(form_->running);
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(ShowsStopped());
  EXPECT_EQ(ReadFile(root_ / "M1" / "M1.TXT"), "{\"product_name\":\"lamp\"}");
  // The phone gets the met reply and then sees the connection closed.
  EXPECT_EQ(phone.ReadUntilClosed(), kReplyMet);
}

// A peer queues thousands of empty files (each a create, a sync and a rename on the worker) and
// the dialog is asked to end the transfer while they wait: behind Done, where a phone sends
// nothing but Close, none of them is stored; without Done the user stops the transfer. Either way
// the poll or the click that ends it, and a click on start after it, are answered within a
// second.
TEST_F(WifiDialog, AQueueOfFilesNeverHoldsUpTheDialog) {
  constexpr int kQueuedFiles = 20000;
  constexpr auto kAnswerTime = std::chrono::seconds(1);
  struct Case {
    const char* label;
    bool behindDone;
  };
  const Case cases[] = {{"behind Done", true}, {"without Done, stopped", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path base = ChooseFreshBaseFolder();
    Start();
    TestPhone phone(port_);
    Connect(phone);
    TransferBuilder stream;
    stream.TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").FileData("measured");
    if (c.behindDone) stream.Done();
    for (int i = 0; i < kQueuedFiles; ++i) {
      const std::string name = "e" + std::to_string(i) + ".png";
      // The ASCII name is widened one char at a time into a UTF-16 name. Each queued file is a
      // FileName followed by an empty FileData.
      stream.FileName(std::u16string(name.begin(), name.end())).FileData("");
    }
    // The queue is sent on its own thread: the server may end the connection before taking it.
    std::thread sender([&] { phone.TrySend(stream.bytes()); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (c.behindDone) {
      while (!form_->server->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(form_->server->IsDone());
    } else {
      // Without Done, the first queued file appearing shows that the worker is busy with the queue
      // before the user stops it.
      while (!fs::exists(base / "M1" / "e0.png") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(fs::exists(base / "M1" / "e0.png"));
    }

    // The measured time covers the ending poll or Stop and also the following Start, both on the
    // dialog's thread.
    const auto clicked = std::chrono::steady_clock::now();
    if (c.behindDone)
      form_->scanTimerTimer();  // the poll that ends the transfer
    else
      Stop();
    Start();
    const auto answered = std::chrono::steady_clock::now() - clicked;
    std::cout << c.label << ": the dialog answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(answered).count() << " ms\n";
    EXPECT_LT(answered, kAnswerTime);
    EXPECT_TRUE(form_->running);
    sender.join();
    Stop();

    // The file sent before the queue is stored whole in both cases.
    EXPECT_EQ(ReadFile(base / "M1" / "M1.TXT"), "measured");
    const std::vector<std::string> stored = NamesIn(base / "M1");
    if (c.behindDone) {
      // Behind Done nothing of the queue is stored, and the phone still receives the met reply.
      EXPECT_EQ(stored, std::vector<std::string>{"M1.TXT"});
      EXPECT_EQ(phone.ReadUntilClosed(), kReplyMet);
      EXPECT_EQ(Count("Server: message after Done not stored; connection ended"), 1);
    } else {
      // The user's Stop ended the queue before all 20000 empty files were stored.
      EXPECT_LT(stored.size(), static_cast<std::size_t>(kQueuedFiles));
    }
    // The memo is cleared so that the next case's counts see only its own lines.
    form_->TntMemo1->clear();
  }
}

TEST_F(WifiDialog, AConnectionEndingWithoutDoneEndsTheTransfer) {
  const std::string arrived(1200, 'd');
  struct Case {
    const char* label;
    TransferBuilder stream;
    bool cutInAFile;
    // The phone keeps the connection open and sends nothing more, instead of closing it.
    bool goesSilent;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"cut in the middle of a file",
       TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").Header(4, 10000).Raw(
           arrived),
       true, false});
  cases.push_back({"Close without Done",
                   TransferBuilder()
                       .TotalTrial(1)
                       .FolderName(u"M1")
                       .FileName(u"M1.TXT")
                       .FileData("whole")
                       .Close(),
                   false, false});
  cases.push_back(
      {"dropped between messages",
       TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").FileData("whole"),
       false, false});
  cases.push_back(
      {"dropped inside a header",
       TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").FileData("whole").Raw(
           std::string("\x05\x00\x01", 3)),
       false, false});
  cases.push_back(
      {"silent in the middle of a file",
       TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").Header(4, 10000).Raw(
           arrived),
       true, true});
  cases.push_back(
      {"silent between messages",
       TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").FileData("whole"),
       false, true});
  TransferLimits limits;
  // A 500 ms idle limit lets the silent cases end quickly. idleLine has to name the same figure.
  limits.idleLimit = std::chrono::milliseconds(500);
  form_->server->SetLimits(limits);
  const QString idleLine = "Server: nothing received for 500 ms; connection ended";
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path base = ChooseFreshBaseFolder();
    Start();
    {
      TestPhone phone(port_);
      Connect(phone);
      phone.Send(c.stream.bytes());
      // Closing the write side lets the server see the end of the stream. Silent phones keep the
      // connection open, and only the idle limit ends them.
      if (!c.goesSilent) phone.StopSending();
      ASSERT_TRUE(PollUntilStopped()) << "the dialog went on waiting";
      EXPECT_TRUE(phone.ClosedByServer());
    }
    EXPECT_FALSE(form_->scanTimer->Enabled());
    EXPECT_TRUE(ShowsStopped());
    EXPECT_EQ(form_->server->BoundPort(), 0);
    const QStringList log = Log();
    // Checks run against the last "Server Close", and the line right after it must be the
    // cut-transfer notice.
    const qsizetype close = log.lastIndexOf("Server Close");
    ASSERT_GE(close, 0);
    ASSERT_GT(log.size(), close + 1);
    EXPECT_EQ(log[close + 1], form_->transferCutText);
    const qsizetype idle = log.indexOf(idleLine);
    if (c.goesSilent) {
      EXPECT_GE(idle, 0);
      EXPECT_LT(idle, close);
    } else {
      EXPECT_EQ(idle, -1);
    }
    const std::string part = (base / "M1" / "M1.TXT.part").string();
    // A file cut short stays as M1.TXT.part holding exactly what arrived, and the log names that
    // path. Otherwise only the whole M1.TXT is present.
    if (c.cutInAFile) {
      // Only the part file, under its temporary name, with what arrived.
      EXPECT_EQ(NamesIn(base / "M1"), std::vector<std::string>{"M1.TXT.part"});
      EXPECT_EQ(ReadFile(part), arrived);
      EXPECT_TRUE(log.contains(form_->fileIncompleteText + " " + QString::fromStdString(part)));
    } else {
      EXPECT_EQ(NamesIn(base / "M1"), std::vector<std::string>{"M1.TXT"});
      EXPECT_EQ(log.filter(form_->fileIncompleteText).size(), 0);
    }
    form_->TntMemo1->clear();

    // The next phone is served after Start.
    Start();
    TestPhone next(port_);
    Connect(next);
    next.Send(TransferBuilder()
                  .TotalTrial(1)
                  .FolderName(u"M2")
                  .FileName(u"M2.TXT")
                  .FileData("next")
                  .Done()
                  .bytes());
    ASSERT_TRUE(PollUntilStopped());
    EXPECT_EQ(next.ReadUntilClosed(), kReplyMet);
    EXPECT_EQ(ReadFile(base / "M2" / "M2.TXT"), "next");
    EXPECT_EQ(Log().filter(form_->transferCutText).size(), 0);
  }
}

// How a transfer ended, as the log tells it: who closed the connection, why a peer was let go,
// and that the phone was told the transfer failed only when Done was answered.
TEST_F(WifiDialog, TheLogSaysHowATransferEnded) {
  // With a 300 ms limit the trickle sends a byte every 300 * 5 / 6 = 250 ms. It is never silent
  // for the whole limit.
  constexpr auto kLimit = std::chrono::milliseconds(300);
  enum class Ending {
    kPolls,          // the dialog polls until the transfer ends
    kPollsAfterEnd,  // the dialog polls once the connection has ended
    kStop,           // the user stops once the worker has taken what was sent
  };
  struct Case {
    const char* label;
    TransferBuilder stream;
    bool phoneCloses;  // the phone closes its side after the stream
    bool trickles;     // then sends a byte every five sixths of the idle limit
    Ending ending;
    // For kStop: the entry the worker has made once it took the stream, and its size.
    const char* taken;
    std::uintmax_t takenBytes;
    // Parts of lines the log must show, and parts no line may show.
    std::vector<QString> logged, notLogged;
  };
  const QString cut = form_->transferCutText;
  const QString incomplete = form_->fileIncompleteText;
  const QString told = form_->notAllStoredText;
  // Each case copies measured with TransferBuilder(measured), so adding Done or a name in one case
  // does not change it for the others.
  const TransferBuilder measured =
      TransferBuilder().TotalTrial(1).FolderName(u"M1").FileName(u"M1.TXT").FileData("m");
  // The header announces 1000 bytes, but only 10 follow, so the transfer stops inside cut.png.
  const TransferBuilder inAFile = TransferBuilder()
                                      .TotalTrial(1)
                                      .FolderName(u"M1")
                                      .FileName(u"cut.png")
                                      .Header(4, 1000)
                                      .Raw("0123456789");
  std::vector<Case> cases;
  cases.push_back({"Done, then Close",
                   TransferBuilder(measured).Done().Close(),
                   false,
                   false,
                   Ending::kPollsAfterEnd,
                   nullptr,
                   0,
                   {"------ Done ------", "Server Close"},
                   {"connection closed by", "connection ended", cut, told}});
  cases.push_back(
      {"Done, the phone waits",
       TransferBuilder(measured).Done(),
       false,
       false,
       Ending::kPolls,
       nullptr,
       0,
       {"------ Done ------", "Server: connection closed by the server", "Server Close"},
       {"closed by the client", "during a file", cut, told}});
  cases.push_back({"Done after a refused name",
                   TransferBuilder(measured).FolderName(u"..\\x").Done(),
                   false,
                   false,
                   Ending::kPolls,
                   nullptr,
                   0,
                   {"------ Done ------", "Server: connection closed by the server", told},
                   {"closed by the client", cut}});
  cases.push_back(
      {"stop in the middle of a file",
       inAFile,
       false,
       false,
       Ending::kStop,
       "M1/cut.png.part",
       10,
       {"Server: connection closed by the server during a file", "Server Close", cut, incomplete},
       {"closed by the client", told}});
  cases.push_back({"stop when idle",
                   TransferBuilder(measured),
                   false,
                   false,
                   Ending::kStop,
                   "M1/M1.TXT",
                   1,
                   {"Server: connection closed by the server", "Server Close", cut},
                   {"closed by the client", "during a file", incomplete, told}});
  cases.push_back({"cut transfer",
                   inAFile,
                   true,
                   false,
                   Ending::kPolls,
                   nullptr,
                   0,
                   {"Server: connection closed by the client during a file", cut, incomplete},
                   {"closed by the server", told}});
  cases.push_back({"idle limit",
                   TransferBuilder(measured),
                   false,
                   false,
                   Ending::kPolls,
                   nullptr,
                   0,
                   {"Server: nothing received for 300 ms; connection ended", cut},
                   {"connection closed by", told}});
  cases.push_back({"trickle",
                   TransferBuilder(measured),
                   false,
                   true,
                   Ending::kPolls,
                   nullptr,
                   0,
                   {"Server: only ", " received in 600 ms; connection ended", cut},
                   {"connection closed by", "nothing received", told}});

  TransferLimits limits;
  limits.idleLimit = kLimit;
  form_->server->SetLimits(limits);
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path base = ChooseFreshBaseFolder();
    form_->TntMemo1->clear();
    Start();
    TestPhone phone(port_);
    Connect(phone);
    phone.Send(c.stream.bytes());
    if (c.phoneCloses) phone.StopSending();
    std::atomic<bool> stopped{false};
    // The thread runs in every case. When trickles is false its loop never starts, and otherwise
    // it sends at most 20 bytes. It stops once the dialog has stopped or a send fails.
    std::thread trickle([&] {
      for (int i = 0; c.trickles && i < 20; ++i) {
        std::this_thread::sleep_for(kLimit * 5 / 6);
        if (stopped.load() || !phone.TrySend("x")) break;
      }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the worker has seen the connection end, so that the poll afterwards finds a
    // connection that is already over.
    if (c.ending == Ending::kPollsAfterEnd) {
      while (!form_->server->ConnectionEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      EXPECT_TRUE(form_->server->ConnectionEnded());
    }
    if (c.ending == Ending::kStop) {
      const fs::path taken = base / c.taken;
      std::error_code ec;
      // file_size with an error code returns uintmax_t(-1) when the entry is missing, so the loop
      // keeps waiting until the entry exists with the expected size.
      while (fs::file_size(taken, ec) != c.takenBytes &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      EXPECT_EQ(fs::file_size(taken, ec), c.takenBytes);
      // Stop comes only once the worker has taken everything sent. The log then tells a stop in a
      // file from a stop between files.
      Stop();
    }
    EXPECT_TRUE(PollUntilStopped());
    stopped.store(true);
    trickle.join();
    EXPECT_TRUE(ShowsStopped());

    // The lines are joined so each expected part can be searched for anywhere in the log.
    const QString log = Log().join('\n');
    for (const QString& part : c.logged) EXPECT_TRUE(log.contains(part)) << part.toStdString();
    for (const QString& part : c.notLogged) EXPECT_FALSE(log.contains(part)) << part.toStdString();
  }
}

// A peer may send refused names without end; the memo shows the first few and how many more came.
TEST_F(WifiDialog, AFloodOfRefusedNamesLeavesAShortLog) {
  constexpr int kFlood = 50000;
  Start();
  TestPhone phone(port_);
  Connect(phone);
  TransferBuilder flood;
  // Every message is the same refused folder name, 50000 in all, followed by a single Done.
  for (int i = 0; i < kFlood; ++i) flood.FolderName(u"..\\x");
  phone.Send(flood.Done().bytes());
  ASSERT_TRUE(PollUntilStopped());
  EXPECT_EQ(phone.ReadUntilClosed(), kReplyMissed);

  const QStringList log = Log();
  // Exactly kProblemLineBudget refusal lines are logged, then one summary line counting the rest,
  // that is 50000 minus the budget.
  EXPECT_EQ(log.filter("Server: refused folder name").size(),
            static_cast<qsizetype>(kProblemLineBudget));
  EXPECT_EQ(log.count("Server: " + QString::number(kFlood - kProblemLineBudget) +
                      " more refused folder names not logged"),
            1);
  // The whole log stays under 60 lines, however many names were refused.
  EXPECT_LT(log.size(), 60);
  EXPECT_EQ(log.last(), form_->notAllStoredText);
  EXPECT_TRUE(ShowsStopped());
}

TEST_F(WifiDialog, TheLogMemoKeepsItsLastLines) {
  const int logged = TWifiForm::kMemoLines + 500;
  for (int i = 0; i < logged; ++i) form_->server->Log("line " + std::to_string(i));
  const QStringList log = Log();
  ASSERT_EQ(log.size(), TWifiForm::kMemoLines);
  EXPECT_EQ(log.first(), "line 500");
  EXPECT_EQ(log.last(), "line " + QString::number(logged - 1));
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
  // Stop arrives while the worker waits for the remaining 990 bytes. It ends the transfer and logs
  // both the close and the cut notice once.
  Stop();
  EXPECT_EQ(Count("Server Close"), 1);
  EXPECT_EQ(Count(form_->transferCutText), 1);
  EXPECT_FALSE(form_->running);
  EXPECT_TRUE(ShowsStopped());
  EXPECT_FALSE(form_->scanTimer->Enabled());
  EXPECT_TRUE(phone.ClosedByServer());
  // The cut file never appears under its final name.
  EXPECT_FALSE(fs::exists(root_ / "P" / "cut.png"));
}

TEST_F(WifiDialog, PortTextsOutsideOneTo65535GiveTheDefault) {
  struct Case {
    const char* text;
    int port;
  };
  const int free = port_;
  // Non-numbers, values outside 1 to 65535, an empty field and a fraction all fall back to 5050.
  // The field is rewritten to show that port.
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
  // A valid free port is kept as typed and bound as typed.
  form_->portEdit->setText(QString::number(free));
  Start();
  EXPECT_EQ(form_->portEdit->text(), QString::number(free));
  EXPECT_EQ(form_->server->BoundPort(), free);
  Stop();
}

TEST_F(WifiDialog, FolderChoice) {
  // Cancelled with an empty path: the program's folder.
  form_->lab_Path->setText(QString());
  // The scripted folder chooser returns an empty string, which the dialog treats as a cancel.
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  form_->buttons[1]->titleLabel()->Click();
  // With the path empty, a cancel falls back to the program's own folder, which also reaches the
  // server with a trailing slash.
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
  // The script also checks that the dialog asked for a folder rather than a file.
  ui::PushFileScript([&](const ui::FileRequest& request) {
    EXPECT_EQ(request.kind, ui::FileRequest::Folder);
    return QString::fromStdString(chosen.string());
  });
  form_->buttons[1]->titleLabel()->Click();
  EXPECT_EQ(form_->lab_Path->text(), QString::fromStdString(chosen.string()));
  EXPECT_EQ(form_->server->BaseFolder(), chosen.string() + "/");
  // Each of the three pushed scripts was consumed by one click.
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST_F(WifiDialog, TypedFolderReachesTheServer) {
  form_->lab_Path->setText("/some/where");
  // Typing alone reaches the server; no click is needed. A trailing slash is added.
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
  // The script runs while the dialog is modal and clicks the exit button, which closes the dialog
  // as accepted.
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
  // Destroying the dialog in the middle of a transfer closes the phone's connection from the
  // server side.
  form_.reset();
  EXPECT_TRUE(phone.ClosedByServer());
}

// The dialog's background ends at the bottom in the dark colour of the program's other panels.
TEST(WifiPictures, TheBackgroundEndsInTheThemeDark) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 300;
  const QImage background = wifi_pictures::Background(kWidth, kHeight).toImage();
  // The middle pixel of the bottom row must equal the theme's dark colour exactly.
  EXPECT_EQ(background.pixelColor(kWidth / 2, kHeight - 1), ui::ToQColor(kThemeDark));
}

}  // namespace

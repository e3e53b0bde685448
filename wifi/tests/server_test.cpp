// The server against a client on 127.0.0.1, writing into a temporary base folder.

#include "wifi/server.h"
#include "testing/temp_folder.h"
#include "wifi/log_budget.h"
#include "wifi/tests/test_phone.h"
#include "wifi/tests/transfer_builder.h"
#include "wifi/transfer_msg.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MemoryLog : public LogSink {
 public:
  void Clear() override {
    std::lock_guard lock(mutex_);
    lines_.clear();
    ++clears_;
  }
  void AppendLine(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  bool Contains(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  int Count(const std::string& line) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
  }
  int CountContaining(const std::string& part) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  int clears() const { return clears_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int clears_ = 0;
};

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Waits until the file holds exactly content (the worker writes it on its own thread).
bool WaitForFile(const fs::path& path, const std::string& content) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path) && ReadFile(path) == content) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Every binary byte value, line feeds and carriage returns included.
std::string PngLikeBytes(std::size_t size) {
  std::string bytes = "\x89PNG\r\n\x1A\n";
  for (std::size_t i = 0; bytes.size() < size; ++i) bytes.push_back(static_cast<char>(i * 7 + 3));
  return bytes;
}

const std::string kReplyMet("\x81\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01", 11);
const std::string kReplyMissed("\x81\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00", 11);

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.Root();
    base_ = root_ / "base";
    outside_ = root_ / "outside";
    fs::create_directories(base_);
    fs::create_directories(outside_);
    server_.SetLogMemo(&log_);
    server_.SetBaseFolder(base_.string());
    server_.SetPort(0);
    ASSERT_TRUE(server_.Start());
    port_ = server_.BoundPort();
    ASSERT_GT(port_, 0);
  }

  void TearDown() override { server_.Shutdown(); }

  // Connects a client and hands its connection to a worker, as the dialog's polls do.
  std::unique_ptr<TestPhone> Connect() {
    auto client = std::make_unique<TestPhone>(port_);
    EXPECT_TRUE(client->connected());
    const int socket = server_.AcceptClient();
    EXPECT_NE(socket, Server::kNoClient);
    server_.StartClientThread(socket);
    return client;
  }

  // Shuts the server down and starts it afresh: one start serves one phone.
  void Restart() {
    server_.Shutdown();
    ASSERT_TRUE(server_.Start());
    port_ = server_.BoundPort();
  }

  // Sends the whole stream (which ends with Close or a drop) and returns what the server
  // answered before it closed the connection.
  std::string Transfer(const std::string& stream) {
    auto client = Connect();
    client->Send(stream);
    client->StopSending();
    return client->ReadUntilClosed();
  }

  // Everything under the temporary root that is not the base folder, the outside folder
  // or something the test itself put there.
  std::vector<fs::path> EntriesOutsideBase(const std::vector<fs::path>& planted = {}) const {
    std::vector<fs::path> stray;
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::end(it); ++it) {
      const fs::path& p = it->path();
      if (p == base_ || p == outside_ ||
          std::find(planted.begin(), planted.end(), p) != planted.end())
        continue;
      const auto rel = p.lexically_relative(base_);
      if (!rel.empty() && *rel.begin() != "..") {
        if (it->is_symlink()) it.disable_recursion_pending();
        continue;
      }
      stray.push_back(p);
    }
    return stray;
  }

  test_support::TempFolder folder_{"wifi-test"};
  fs::path root_, base_, outside_;
  MemoryLog log_;
  Server server_;
  int port_ = 0;
};

TEST_F(ServerTest, WholeTransferOfTwoMeasurementFolders) {
  const std::string png1 = PngLikeBytes(5000);
  const std::string png2 = PngLikeBytes(777);
  TransferBuilder t;
  t.TotalTrial(4)
      .FolderName(u"M1")
      .FolderName(u"M1\\metadata")
      .FileName(u"M1.TXT")
      .FileData("{\n\"lux\":1\n}\n")
      .FileName(u"product.png")
      .FileData(png1)
      .FileName(u"profile.log")
      .FileData("line1\nline2")
      .FolderName(u"M2")
      .FolderName(u"M2\\metadata")
      .FileName(u"M2.TXT")
      .FileData("x\ny")
      .FileName(u"product.png")
      .FileData(png2)
      .Done()
      .Close();

  EXPECT_EQ(Transfer(t.bytes()), kReplyMet);
  EXPECT_TRUE(server_.IsDone());

  EXPECT_EQ(ReadFile(base_ / "M1/metadata/M1.TXT"), "{\r\n\"lux\":1\r\n}\r\n");
  EXPECT_EQ(ReadFile(base_ / "M1/metadata/product.png"), png1);
  EXPECT_EQ(ReadFile(base_ / "M1/metadata/profile.log"), "line1\r\nline2");
  EXPECT_EQ(ReadFile(base_ / "M2/metadata/M2.TXT"), "x\r\ny");
  EXPECT_EQ(ReadFile(base_ / "M2/metadata/product.png"), png2);

  EXPECT_TRUE(log_.Contains("total trial = 4"));
  EXPECT_TRUE(log_.Contains("create folder, name: " + base_.string() + "/M1/metadata"));
  EXPECT_TRUE(log_.Contains("create file, name: product.png"));
  EXPECT_EQ(log_.Count("------ Done ------"), 1);
  EXPECT_TRUE(log_.Contains("Server: connection from 127.0.0.1:"));
  EXPECT_TRUE(EntriesOutsideBase().empty());
}

TEST_F(ServerTest, DoneReplyTellsWhetherTheAnnouncedFoldersArrived) {
  struct Case {
    const char* label;
    TransferBuilder stream;
    std::string reply;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"two of two", TransferBuilder().TotalTrial(2).FolderName(u"A").FolderName(u"B"), kReplyMet});
  cases.push_back({"one of two", TransferBuilder().TotalTrial(2).FolderName(u"A"), kReplyMissed});
  cases.push_back(
      {"three of two",
       TransferBuilder().TotalTrial(2).FolderName(u"A").FolderName(u"B").FolderName(u"C"),
       kReplyMissed});
  cases.push_back(
      {"metadata counts", TransferBuilder().TotalTrial(1).FolderName(u"metadata"), kReplyMet});
  cases.push_back({"trial counts add up",
                   TransferBuilder().TotalTrial(1).TotalTrial(1).FolderName(u"A").FolderName(u"B"),
                   kReplyMet});
  cases.push_back(
      {"two-byte count 300", TransferBuilder().Msg(1, std::string("\x2C\x01", 2)), kReplyMissed});
  cases.push_back({"nothing announced", TransferBuilder(), kReplyMet});
  // Everything announced arrived, but not everything was stored: the phone must keep it.
  cases.push_back(
      {"refused folder name", TransferBuilder().TotalTrial(1).FolderName(u"..\\x"), kReplyMissed});
  cases.push_back(
      {"files stored",
       TransferBuilder().TotalTrial(1).FolderName(u"A").FileName(u"a.TXT").FileData("a\n"),
       kReplyMet});
  cases.push_back(
      {"refused file name",
       TransferBuilder().TotalTrial(1).FolderName(u"A").FileName(u"..\\a.png").FileData("a"),
       kReplyMissed});
  cases.push_back({"refused file name without data",
                   TransferBuilder().TotalTrial(1).FolderName(u"A").FileName(u"a/b.png"),
                   kReplyMissed});
  cases.push_back({"data with no file", TransferBuilder().FileData("lost"), kReplyMissed});
  cases.push_back({"empty data with no file", TransferBuilder().FileData(""), kReplyMet});
  cases.push_back({"empty file",
                   TransferBuilder().TotalTrial(1).FolderName(u"A").FileName(u"e.png").FileData(""),
                   kReplyMet});
  // A file that never got its data did not arrive.
  cases.push_back({"file named without data",
                   TransferBuilder().TotalTrial(1).FolderName(u"A").FileName(u"n.png"),
                   kReplyMissed});
  cases.push_back(
      {"hidden folder name", TransferBuilder().TotalTrial(1).FolderName(u".ssh"), kReplyMissed});

  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // One start serves one phone, so each case gets a fresh start.
    server_.Shutdown();
    ASSERT_TRUE(server_.Start());
    port_ = server_.BoundPort();
    c.stream.Done().Close();
    EXPECT_EQ(Transfer(c.stream.bytes()), c.reply);
  }

  // 300 folders announced and 300 sent: met.
  server_.Shutdown();
  ASSERT_TRUE(server_.Start());
  port_ = server_.BoundPort();
  TransferBuilder many;
  many.Msg(1, std::string("\x2C\x01", 2));
  for (int i = 0; i < 300; ++i) many.FolderName(u"F");
  EXPECT_EQ(Transfer(many.Done().Close().bytes()), kReplyMet);
}

// Limits the size of every file this process writes, so that a write past it fails as on a full
// disk; the limit and the signal it raises are restored when the guard ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
  bool active_ = false;
};

TEST_F(ServerTest, AFailedWriteIsAnsweredAsNotArrived) {
  const std::string small = "fits";
  const std::string large = PngLikeBytes(64 * 1024);
  TransferBuilder failing;
  failing.TotalTrial(1).FolderName(u"W").FileName(u"small.png").FileData(small);
  failing.FileName(u"large.png").FileData(large).Done().Close();
  std::string reply;
  {
    FileSizeLimit limit(16 * 1024);
    ASSERT_TRUE(limit.active());
    reply = Transfer(failing.bytes());
  }
  EXPECT_EQ(reply, kReplyMissed);
  EXPECT_TRUE(log_.Contains("File write failed on server."));
  EXPECT_EQ(ReadFile(base_ / "W/small.png"), small);
  // A file that could not be written whole never takes its real name.
  EXPECT_FALSE(fs::exists(base_ / "W/large.png"));
  EXPECT_LT(fs::file_size(base_ / "W/large.png.part"), large.size());
  EXPECT_FALSE(server_.Outcome().allStored);

  // The same transfer with room for it is answered as arrived; the part left before is replaced.
  server_.Shutdown();
  ASSERT_TRUE(server_.Start());
  port_ = server_.BoundPort();
  EXPECT_EQ(Transfer(failing.bytes()), kReplyMet);
  EXPECT_EQ(ReadFile(base_ / "W/large.png"), large);
  EXPECT_FALSE(fs::exists(base_ / "W/large.png.part"));
  EXPECT_TRUE(server_.Outcome().allStored);
}

TEST_F(ServerTest, UnusedPayloadsAreSkippedWhole) {
  TransferBuilder t;
  t.Msg(9, "0123456789")                     // unknown kind
      .Msg(0x7F, std::string(5000, '\x04'))  // unknown kind, longer than the buffer
      .FileName(u"a.png")
      .FileData("payload")
      .Msg(5, "xyz")  // Done with a payload it does not use
      .Close();
  EXPECT_EQ(Transfer(t.bytes()), kReplyMet);
  EXPECT_EQ(ReadFile(base_ / "a.png"), "payload");
  EXPECT_FALSE(log_.Contains("after Done"));
}

// After Done a phone sends nothing but Close. Anything else ends the connection unread and
// unstored: a peer cannot keep the worker writing once it was answered.
TEST_F(ServerTest, OnlyCloseIsTakenAfterDone) {
  struct Case {
    const char* label;
    TransferBuilder after;
    bool closes;  // the connection ends by the phone's Close
  };
  std::vector<Case> cases;
  cases.push_back({"Close", TransferBuilder().Close(), true});
  cases.push_back(
      {"a whole file", TransferBuilder().FileName(u"late.png").FileData("late"), false});
  cases.push_back({"an empty file", TransferBuilder().FileName(u"late.png").FileData(""), false});
  cases.push_back({"file data for the last file", TransferBuilder().FileData("late"), false});
  cases.push_back({"a folder", TransferBuilder().FolderName(u"Late"), false});
  cases.push_back({"a folder count", TransferBuilder().TotalTrial(1), false});
  cases.push_back({"Done again", TransferBuilder().Done(), false});
  cases.push_back({"an unknown kind", TransferBuilder().Msg(9, "0123456789"), false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    log_.Clear();
    TransferBuilder t;
    t.TotalTrial(1).FolderName(u"M").FileName(u"m.png").FileData("m").Done().Raw(c.after.bytes());
    // The phone keeps its side open: only the server can end the connection unless it sent Close.
    auto phone = Connect();
    phone->Send(t.bytes());
    EXPECT_EQ(phone->ReadUntilClosed(), kReplyMet) << "one answer, then the end";
    server_.Shutdown();  // joins the worker

    EXPECT_EQ(NamesIn(base_ / "M"), std::vector<std::string>{"m.png"});
    EXPECT_FALSE(fs::exists(base_ / "Late"));
    EXPECT_EQ(log_.Count("------ Done ------"), 1);
    EXPECT_EQ(log_.Count("Server: message after Done not stored; connection ended"),
              c.closes ? 0 : 1);
    EXPECT_FALSE(log_.Contains("connection closed by"));
    const TransferOutcome outcome = server_.Outcome();
    EXPECT_TRUE(outcome.allStored);
    EXPECT_TRUE(outcome.replySent);
  }
}

// A phone that is gone by the time Done is answered was told nothing.
TEST_F(ServerTest, AnAnswerThatCannotBeSentIsNotTakenAsSent) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::string stream = TransferBuilder().FolderName(u"..\\x").Done().bytes();
  ASSERT_TRUE(loopback::SendAll(pair[0], stream));
  ::close(pair[0]);
  ClientThreadProc(server_, pair[1]);  // closes pair[1]
  const TransferOutcome outcome = server_.Outcome();
  EXPECT_FALSE(outcome.replySent);
  EXPECT_FALSE(outcome.allStored);
  EXPECT_EQ(log_.Count("------ Done ------"), 1);
  EXPECT_EQ(log_.Count("Server: the answer to Done could not be sent"), 1);
}

TEST_F(ServerTest, SplitSegmentsAndHeaderSharingASegmentWithFileData) {
  const std::string data = PngLikeBytes(3000);
  const std::string head = TransferBuilder().FileName(u"split.png").Header(4, 3000).bytes();
  const std::string tail =
      TransferBuilder().FileName(u"next.png").FileData("ok").Done().Close().bytes();

  auto client = Connect();
  // The header arrives in pieces, the data in small segments, and the last piece of data
  // shares its segment with the next messages.
  for (std::size_t i = 0; i < head.size(); i += 3) {
    client->Send(head.substr(i, 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::size_t sent = 0;
  for (std::size_t piece = 1; sent + piece < data.size(); piece = piece * 2 % 701 + 1) {
    client->Send(data.substr(sent, piece));
    sent += piece;
  }
  client->Send(data.substr(sent) + tail);
  client->StopSending();

  EXPECT_EQ(client->ReadUntilClosed(), kReplyMet);
  EXPECT_EQ(ReadFile(base_ / "split.png"), data);
  EXPECT_EQ(ReadFile(base_ / "next.png"), "ok");
}

TEST_F(ServerTest, ClientDroppingMidFileKeepsWhatArrivedUnderTheTemporaryName) {
  const std::string data = PngLikeBytes(300);
  TransferBuilder t;
  t.FolderName(u"P").FileName(u"whole.png").FileData("whole");
  t.FileName(u"cut.png").Header(4, 1000).Raw(data);
  bool closed = false;
  auto client = Connect();
  client->Send(t.bytes());
  client->StopSending();
  EXPECT_EQ(client->ReadUntilClosed(&closed), "");
  EXPECT_TRUE(closed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_.ConnectionEnded() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(server_.ConnectionEnded());

  EXPECT_EQ(ReadFile(base_ / "P/whole.png"), "whole");
  EXPECT_EQ(ReadFile(base_ / "P/cut.png.part"), data);
  EXPECT_FALSE(fs::exists(base_ / "P/cut.png"));
  EXPECT_FALSE(server_.IsDone());
  const TransferOutcome outcome = server_.Outcome();
  EXPECT_EQ(outcome.incompleteFile, base_.string() + "/P/cut.png.part");
  EXPECT_FALSE(outcome.allStored);
  EXPECT_TRUE(log_.Contains("connection closed by the client during a file"));
  EXPECT_TRUE(log_.Contains(base_.string() + "/P/cut.png.part stayed incomplete"));
}

TEST_F(ServerTest, ConnectionEndAndOutcomeAreThoseOfTheLatestConnection) {
  // Done, then Close: ended, all stored, nothing incomplete.
  Transfer(
      TransferBuilder().FolderName(u"A").FileName(u"a.png").FileData("a").Done().Close().bytes());
  EXPECT_TRUE(server_.IsDone());
  EXPECT_TRUE(server_.ConnectionEnded());
  EXPECT_TRUE(server_.Outcome().allStored);
  EXPECT_EQ(server_.Outcome().incompleteFile, "");

  // A file named without data, then the end of the connection without Done.
  server_.Shutdown();
  ASSERT_TRUE(server_.Start());
  port_ = server_.BoundPort();
  auto client = Connect();
  EXPECT_FALSE(server_.ConnectionEnded()) << "an accept starts afresh";
  EXPECT_TRUE(server_.Outcome().allStored);
  client->Send(TransferBuilder().FolderName(u"B").FileName(u"b.png").bytes());
  client->StopSending();
  client->ReadUntilClosed();
  server_.Shutdown();  // joins the worker
  EXPECT_TRUE(server_.ConnectionEnded());
  EXPECT_FALSE(server_.IsDone());
  EXPECT_EQ(server_.Outcome().incompleteFile, base_.string() + "/B/b.png.part");
  EXPECT_TRUE(fs::exists(base_ / "B/b.png.part"));
  EXPECT_FALSE(fs::exists(base_ / "B/b.png"));
}

TEST_F(ServerTest, TextFilesWithoutAFolderGetOneNamedAfterThem) {
  TransferBuilder t;
  t.TotalTrial(1)
      .FolderName(u"metadata")
      .FileName(u"product.png")
      .FileData("lost")  // base/metadata was never made
      .FileName(u"a.TXT")
      .FileData("1\n")
      .FileName(u"product.png")
      .FileData("png")  // lands beside the last text file
      .FileName(u"b.TXT")
      .FileData("2\n")
      .FileName(u"TXT")
      .FileData("short name")  // no folder name left: refused
      .FileData("no file open")
      .Done()
      .Close();
  // The folder count is met, but three pieces of data were not stored.
  EXPECT_EQ(Transfer(t.bytes()), kReplyMissed);
  EXPECT_FALSE(fs::exists(base_ / "metadata"));
  EXPECT_EQ(ReadFile(base_ / "a/a.TXT"), "1\r\n");
  EXPECT_EQ(ReadFile(base_ / "a/product.png"), "png");
  EXPECT_EQ(ReadFile(base_ / "b/b.TXT"), "2\r\n");
  EXPECT_TRUE(log_.Contains("cannot create file " + base_.string() + "/metadata/product.png"));
  EXPECT_TRUE(log_.Contains("12 bytes of file data with no open file discarded"));
  EXPECT_TRUE(EntriesOutsideBase().empty());
}

TEST_F(ServerTest, OnlyNamesContainingLowerCasePngAreStoredByteForByte) {
  struct Case {
    const char16_t* name;
    std::string sent;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {u"a.png", "x\r\ny\n", "x\r\ny\n"}, {u"b.png.bak", "x\ny", "x\ny"},
      {u"c.PNG", "x\ny", "x\r\ny"},       {u"d.Png", "\n", "\r\n"},
      {u"e.TXT", "x\r\ny", "x\r\r\ny"},  // every line feed, even one after a carriage return
      {u"f.log", "\n\n", "\r\n\r\n"},
  };
  TransferBuilder t;
  t.FolderName(u"P");
  for (const Case& c : cases) t.FileName(c.name).FileData(c.sent);
  Transfer(t.Close().bytes());
  for (const Case& c : cases) {
    const fs::path stored = base_ / "P" / fs::path(std::u16string(c.name));
    EXPECT_EQ(ReadFile(stored), c.stored) << stored;
  }
}

TEST_F(ServerTest, NamesEndAtATerminatingZero) {
  const std::u16string folder(u"M1\0", 3);
  const std::u16string png(u"product.png\0", 12);
  const std::u16string text(u"M1.TXT\0junk", 11);
  const std::u16string metadata(u"metadata\0", 9);
  TransferBuilder t;
  t.TotalTrial(2)
      .FolderName(folder)
      .FileName(png)
      .FileData("p\n")
      .FileName(text)
      .FileData("t\n")
      .FolderName(metadata)
      .FileName(u"b.TXT")
      .FileData("b\n")  // metadata: folder named after b
      .Done()
      .Close();
  EXPECT_EQ(Transfer(t.bytes()), kReplyMet);
  EXPECT_EQ(ReadFile(base_ / "M1/product.png"), "p\n");
  EXPECT_EQ(ReadFile(base_ / "M1/M1.TXT"), "t\r\n");
  EXPECT_EQ(ReadFile(base_ / "b/b.TXT"), "b\r\n");
  EXPECT_FALSE(fs::exists(base_ / "metadata"));
}

TEST_F(ServerTest, ANewBaseFolderTakesEffectFromTheNextFolderName) {
  const fs::path second = root_ / "second";
  fs::create_directories(second);
  auto client = Connect();
  client->Send(TransferBuilder().FolderName(u"A").FileName(u"one.png").FileData("1").bytes());
  ASSERT_TRUE(WaitForFile(base_ / "A/one.png", "1"));

  // The user picks another folder while the phone is still sending.
  server_.SetBaseFolder(second.string());
  client->Send(TransferBuilder()
                   .FileName(u"two.png")
                   .FileData("2")  // A was named before: old base
                   .FolderName(u"B")
                   .FileName(u"three.png")
                   .FileData("3")
                   .TotalTrial(0)
                   .FileName(u"c.TXT")
                   .FileData("c")  // a folder of its own
                   .Close()
                   .bytes());
  client->StopSending();
  client->ReadUntilClosed();
  EXPECT_EQ(ReadFile(base_ / "A/two.png"), "2");
  EXPECT_FALSE(fs::exists(second / "A"));
  EXPECT_EQ(ReadFile(second / "B/three.png"), "3");
  EXPECT_EQ(ReadFile(second / "c/c.TXT"), "c");
  EXPECT_FALSE(fs::exists(base_ / "B"));
}

TEST_F(ServerTest, ExistingFileIsReplacedAndEmptyDataLeavesAnEmptyFile) {
  fs::create_directories(base_ / "P");
  WriteFile(base_ / "P/a.TXT", "old content that is longer");
  TransferBuilder t;
  t.FolderName(u"P").FileName(u"a.TXT").FileData("new").FileName(u"empty.png").FileData("").Close();
  Transfer(t.bytes());
  EXPECT_EQ(ReadFile(base_ / "P/a.TXT"), "new");
  ASSERT_TRUE(fs::exists(base_ / "P/empty.png"));
  EXPECT_EQ(fs::file_size(base_ / "P/empty.png"), 0u);
}

TEST_F(ServerTest, HostileNamesNeverLeaveTheBaseFolder) {
  // A link to a folder outside planted in the base folder.
  const fs::path victim = outside_ / "victim.TXT";
  WriteFile(victim, "untouched");
  fs::create_directory_symlink(outside_, base_ / "link");
  fs::create_directories(base_ / "P");
  const bool etcExisted = fs::exists("/etc/x");

  struct Case {
    const char* label;
    const char16_t* folder;  // null: no folder message
    const char16_t* file;
  };
  const std::vector<Case> cases = {
      {"parent folder", u"..\\..\\x", u"a.png"},
      {"absolute folder", u"/etc/x", u"a.png"},
      {"dot-dot inside", u"a/../../b", u"a.png"},
      {"drive prefix", u"C:\\x", u"a.png"},
      {"control character",
       u"a\x01"
       u"b",
       u"a.png"},
      {"folder through a link", u"link", u"a.png"},
      {"subfolder through a link", u"link\\sub", u"a.png"},
      {"file name with a path", u"P", u"..\\..\\x.png"},
      {"absolute file name", u"P", u"/etc/x.png"},
      {"file name with a drive", u"P", u"C:x.png"},
      {"text file name with a path", nullptr, u"..\\..\\x.TXT"},
      {"derived folder is dot-dot", nullptr, u"...TXT"},
      {"file name with a control character", u"P", u"x\ny.png"},
      {"hidden folder", u".ssh", u"authorized_keys"},
      {"hidden folder below", u"P\\.config\\autostart", u"x.png.desktop"},
      {"hidden file", u"P", u".bashrc"},
      {"hidden text file", nullptr, u".profile.TXT"},
  };
  TransferBuilder t;
  for (const Case& c : cases) {
    if (c.folder)
      t.FolderName(c.folder);
    else
      t.TotalTrial(0);  // clears the folder-made flag
    t.FileName(c.file).FileData(std::string("escaped: ") + c.label);
  }
  // The stream is still in step: a good file after all of it arrives.
  t.FolderName(u"Good").FileName(u"good.png").FileData("good").Done().Close();

  EXPECT_EQ(Transfer(t.bytes()), kReplyMissed);
  EXPECT_EQ(ReadFile(base_ / "Good/good.png"), "good");

  EXPECT_EQ(ReadFile(victim), "untouched");
  // Nothing hidden was made, and P holds nothing.
  for (const auto& entry : fs::recursive_directory_iterator(base_)) {
    EXPECT_NE(entry.path().filename().native().front(), '.') << entry.path();
  }
  EXPECT_TRUE(fs::is_empty(base_ / "P"));
  const auto outsideEntries = std::distance(fs::directory_iterator(outside_), {});
  EXPECT_EQ(outsideEntries, 1) << "something was written through the planted link";
  EXPECT_EQ(fs::exists("/etc/x"), etcExisted);
  EXPECT_EQ(fs::exists("/etc/x.png"), false);
  const auto stray = EntriesOutsideBase({victim});
  EXPECT_TRUE(stray.empty()) << stray.front();

  // Nothing in the base folder holds the data of a refused name.
  for (const auto& entry : fs::recursive_directory_iterator(base_)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      EXPECT_EQ(ReadFile(entry.path()).find("escaped"), std::string::npos) << entry.path();
    }
  }
  EXPECT_TRUE(log_.Contains("refused folder name \"..\\..\\x\""));
  EXPECT_TRUE(log_.Contains("refused folder name \"a?b\" (control character)"));
  EXPECT_TRUE(log_.Contains("refused file name \"x?y.png\""));
  EXPECT_TRUE(log_.Contains("refused folder name \".ssh\" (hidden name part)"));
  EXPECT_TRUE(log_.Contains("refused file name \".bashrc\" (hidden name part)"));
}

TEST_F(ServerTest, AnEntryIsReplacedOnlyWhenItIsARegularFile) {
  const fs::path victim = outside_ / "victim.png";
  WriteFile(victim, "untouched");
  enum class Planted { kFile, kLinkToFile, kDanglingLink, kFolder };
  struct Case {
    const char* label;
    const char* at;  // the entry's name in P: the file's own or its temporary name
    Planted planted;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"a regular file", "a.png", Planted::kFile, true},
      {"a link to a file outside", "a.png", Planted::kLinkToFile, false},
      {"a link to nothing", "a.png", Planted::kDanglingLink, false},
      {"a folder", "a.png", Planted::kFolder, false},
      {"a regular file at the temporary name", "a.png.part", Planted::kFile, true},
      {"a link at the temporary name", "a.png.part", Planted::kLinkToFile, false},
      {"a folder at the temporary name", "a.png.part", Planted::kFolder, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(base_ / "P");
    fs::create_directories(base_ / "P");
    const fs::path at = base_ / "P" / c.at;
    switch (c.planted) {
      case Planted::kFile:
        WriteFile(at, "old content");
        break;
      case Planted::kLinkToFile:
        fs::create_symlink(victim, at);
        break;
      case Planted::kDanglingLink:
        fs::create_symlink(outside_ / "made.png", at);
        break;
      case Planted::kFolder:
        fs::create_directories(at / "inner");
        break;
    }
    server_.Shutdown();
    ASSERT_TRUE(server_.Start());
    port_ = server_.BoundPort();
    TransferBuilder t;
    t.TotalTrial(1).FolderName(u"P").FileName(u"a.png").FileData("new").Done().Close();
    EXPECT_EQ(Transfer(t.bytes()), c.stored ? kReplyMet : kReplyMissed);

    EXPECT_EQ(ReadFile(victim), "untouched");
    EXPECT_FALSE(fs::exists(outside_ / "made.png"));
    if (c.stored) {
      EXPECT_EQ(ReadFile(base_ / "P/a.png"), "new");
      EXPECT_FALSE(fs::exists(base_ / "P/a.png.part"));
      continue;
    }
    // The entry stands as it was, and nothing else was made beside it.
    const auto status = fs::symlink_status(at);
    EXPECT_EQ(status.type(),
              c.planted == Planted::kFolder ? fs::file_type::directory : fs::file_type::symlink);
    if (c.planted == Planted::kFolder) {
      EXPECT_TRUE(fs::is_directory(at / "inner"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "P"), {}), 1);
    EXPECT_TRUE(log_.Contains("cannot create file " + base_.string() + "/P/a.png"));
  }
}

TEST_F(ServerTest, ConnectionsBreakingABoundAreEnded) {
  struct Case {
    const char* label;
    TransferBuilder stream;
    const char* logged;
  };
  std::vector<Case> cases;
  cases.push_back({"name longer than the receive buffer",
                   TransferBuilder().Header(2, 1025).Raw(std::string(1025, 'a')),
                   "exceeds the receive buffer"});
  cases.push_back({"count longer than the receive buffer", TransferBuilder().Header(1, 0xFFFFFFFF),
                   "exceeds the receive buffer"});
  cases.push_back(
      {"file over the file bound",
       TransferBuilder().FileName(u"big.png").Header(4, 4097).Raw(std::string(4097, 'b')),
       "exceeds 4096 bytes"});
  cases.push_back({"transfer over the transfer bound",
                   TransferBuilder()
                       .FileName(u"a.png")
                       .FileData(std::string(4000, 'c'))
                       .FileName(u"b.png")
                       .FileData(std::string(4000, 'c'))
                       .FileName(u"c.png")
                       .FileData(std::string(4000, 'c')),
                   "transfer exceeds 10000 bytes"});
  cases.push_back({"unused payload over the transfer bound", TransferBuilder().Header(9, 20000),
                   "transfer exceeds 10000 bytes"});

  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    server_.Shutdown();
    server_.SetLimits(TransferLimits{4096, 10000});
    ASSERT_TRUE(server_.Start());
    port_ = server_.BoundPort();
    // The Done that follows is never answered: the connection ends first.
    c.stream.FileName(u"after.png").FileData("after").Done();
    auto client = Connect();
    client->Send(c.stream.bytes());
    bool closed = false;
    EXPECT_EQ(client->ReadUntilClosed(&closed), "");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_FALSE(fs::exists(base_ / "after.png"));
  }
  EXPECT_EQ(fs::file_size(base_ / "a.png"), 4000u);
  EXPECT_EQ(fs::file_size(base_ / "b.png"), 4000u);
  EXPECT_FALSE(fs::exists(base_ / "c.png") && fs::file_size(base_ / "c.png") > 0);
}

// A peer decides how often each line is logged: past its kind's budget a line is only counted,
// and the count is logged once when the connection ends.
TEST_F(ServerTest, LinesAPeerRepeatsAreCoalescedPerKind) {
  struct Kind {
    const char* label;
    // Sent once before and once after the repeated messages.
    TransferBuilder setup, after;
    // Adds the i-th repeated message.
    std::function<void(TransferBuilder&, int)> repeat;
    // Part of each line of the kind, and the count line's words for the kind.
    std::string line, counted;
    std::uint64_t budget;
    // Lines of other kinds that the repeated message logs as well, at most.
    std::uint64_t alsoLogged;
  };
  const auto indexed = [](const char* text, int i) {
    const std::string s = text + std::to_string(i);
    return std::u16string(s.begin(), s.end());
  };
  const TransferBuilder nothing;
  std::vector<Kind> kinds;
  kinds.push_back({"refused folder names", nothing, nothing,
                   [&](TransferBuilder& t, int i) { t.FolderName(indexed("..\\x", i)); },
                   "Server: refused folder name", "refused folder names", kProblemLineBudget, 0});
  // The folder a text file without one would get has no name left.
  kinds.push_back({"refused folders of text files", nothing, nothing,
                   [](TransferBuilder& t, int) { t.FileName(u"TXT"); },
                   "Server: refused folder name \"\"", "refused folder names", kProblemLineBudget,
                   0});
  kinds.push_back({"refused file names", TransferBuilder().FolderName(u"P"), nothing,
                   [&](TransferBuilder& t, int i) { t.FileName(indexed("a/b", i)); },
                   "Server: refused file name", "refused file names", kProblemLineBudget, 0});
  kinds.push_back({"file data with no open file", nothing, nothing,
                   [](TransferBuilder& t, int) { t.FileData("x"); },
                   "bytes of file data with no open file discarded",
                   "pieces of file data with no open file", kProblemLineBudget, 0});
  // Each file is made, and found without data when the next is named (the last one by Done).
  kinds.push_back(
      {"files that got no data", TransferBuilder().FolderName(u"N"), TransferBuilder().Done(),
       [&](TransferBuilder& t, int i) { t.FileName(indexed("n", i)); }, "Server: no data came for",
       "files that got no data", kProblemLineBudget, kProgressLineBudget});
  kinds.push_back({"folders made", nothing, nothing,
                   [](TransferBuilder& t, int) { t.FolderName(u"A"); },
                   "create folder, name: ", "created folders", kProgressLineBudget, 0});
  // Files named without data: a file given data is synced to disk, which would make thousands
  // of them slow to send.
  kinds.push_back({"files made", TransferBuilder().FolderName(u"F"), nothing,
                   [&](TransferBuilder& t, int i) { t.FileName(indexed("f", i)); },
                   "create file, name: ", "created files", kProgressLineBudget,
                   kProblemLineBudget});

  for (const Kind& kind : kinds) {
    for (const std::uint64_t sent :
         {std::uint64_t{1}, kind.budget, kind.budget + 1, std::uint64_t{3000}}) {
      SCOPED_TRACE(std::string(kind.label) + " x" + std::to_string(sent));
      Restart();
      log_.Clear();
      TransferBuilder t = kind.setup;
      for (int i = 0; i < static_cast<int>(sent); ++i) kind.repeat(t, i);
      Transfer(t.Raw(kind.after.bytes()).Close().bytes());
      server_.Shutdown();  // joins the worker: its last lines are in

      const std::uint64_t shown = std::min(sent, kind.budget);
      EXPECT_EQ(log_.CountContaining(kind.line), static_cast<int>(shown));
      const std::string countLine = " more " + kind.counted + " not logged";
      if (sent > kind.budget) {
        EXPECT_EQ(log_.Count("Server: " + std::to_string(sent - kind.budget) + countLine), 1);
      }
      EXPECT_EQ(log_.CountContaining(countLine), sent > kind.budget ? 1 : 0);
      // The lines of the connection: those shown, the count lines and the server's own few.
      EXPECT_LE(log_.size(), shown + kind.alsoLogged + 8);
    }
  }

  // The first lines of a kind are the ones shown.
  Restart();
  log_.Clear();
  TransferBuilder first;
  for (int i = 0; i < 100; ++i) first.FolderName(indexed("..\\x", i));
  Transfer(first.Close().bytes());
  EXPECT_TRUE(log_.Contains("refused folder name \"..\\x0\""));
  EXPECT_TRUE(log_.Contains("refused folder name \"..\\x9\""));
  EXPECT_FALSE(log_.Contains("refused folder name \"..\\x10\""));

  // Each connection has budgets of its own.
  Restart();
  Transfer(TransferBuilder().FolderName(u"..\\again").Close().bytes());
  EXPECT_TRUE(log_.Contains("refused folder name \"..\\again\""));
}

// A peer that connects and then sends nothing would keep the one connection of a start to
// itself: after the idle limit without a byte its connection ends as a dropped one does.
TEST_F(ServerTest, AConnectionSilentForTheIdleLimitIsEnded) {
  struct Case {
    const char* label;
    TransferBuilder sent;
    const char* incomplete;  // the file left under its temporary name, or null
  };
  std::vector<Case> cases;
  cases.push_back({"nothing at all", TransferBuilder(), nullptr});
  cases.push_back({"after a whole message", TransferBuilder().FolderName(u"S"), nullptr});
  cases.push_back(
      {"inside a header", TransferBuilder().Raw(std::string("\x02\x00\x01", 3)), nullptr});
  cases.push_back({"inside a name", TransferBuilder().Header(2, 8).Raw("S\0"), nullptr});
  cases.push_back({"inside a file",
                   TransferBuilder().FolderName(u"S").FileName(u"s.png").Header(4, 100).Raw("abc"),
                   "S/s.png.part"});
  cases.push_back(
      {"inside an unused payload", TransferBuilder().Header(9, 100).Raw("abc"), nullptr});
  TransferLimits limits;
  limits.idleLimit = std::chrono::milliseconds(200);
  server_.SetLimits(limits);
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    log_.Clear();
    auto phone = Connect();
    phone->Send(c.sent.bytes());
    // The phone keeps the connection open and sends nothing more.
    ASSERT_TRUE(phone->ClosedByServer());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.ConnectionEnded() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(server_.ConnectionEnded());
    EXPECT_FALSE(server_.IsDone());
    EXPECT_EQ(log_.Count("Server: nothing received for 200 ms; connection ended"), 1);
    EXPECT_FALSE(log_.Contains("connection closed by the client"));
    if (c.incomplete) {
      EXPECT_EQ(server_.Outcome().incompleteFile, (base_ / c.incomplete).string());
      EXPECT_EQ(ReadFile(base_ / c.incomplete), "abc");
    } else {
      EXPECT_EQ(server_.Outcome().incompleteFile, "");
    }
  }
}

// Each byte in time for the idle limit does not hold the connection: a peer must send at least
// kProgressBytes within every progress window (two idle limits of waiting). The peers below send
// one file, piece by piece, for six idle limits; rates are given as at the one-minute limit.
TEST_F(ServerTest, APeerIsHeldOnlyWhileItMakesProgress) {
  constexpr auto kLimit = std::chrono::milliseconds(400);
  constexpr int kHeldLimits = 6;
  struct Case {
    const char* label;
    std::size_t pieceBytes;
    std::chrono::milliseconds every;
    bool cut;
  };
  const Case cases[] = {
      // A byte every 50 s.
      {"a byte every five sixths of the limit", 1, kLimit * 5 / 6, true},
      // 12 bytes every 6 s: 2 bytes/s.
      {"12 bytes every tenth of the limit", 12, kLimit / 10, true},
      // 34 bytes/s, far slower than any phone's link, is still progress.
      {"four times the least progress", 4 * kProgressBytes / 16, kLimit / 8, false},
      // 1 KB/s: the slowest link a phone sends over.
      {"the equivalent of 1 KB/s", 61440 / 8, kLimit / 8, false},
  };
  TransferLimits limits;
  limits.idleLimit = kLimit;
  server_.SetLimits(limits);
  const std::string slowLine = "received in 800 ms; connection ended";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Restart();
    log_.Clear();
    const int pieces = static_cast<int>(kLimit * kHeldLimits / c.every);
    const std::string content = PngLikeBytes(c.pieceBytes * static_cast<std::size_t>(pieces));
    auto phone = Connect();
    const auto connected = std::chrono::steady_clock::now();
    phone->Send(TransferBuilder()
                    .TotalTrial(1)
                    .FolderName(u"S")
                    .FileName(u"slow.png")
                    .Header(4, static_cast<std::uint32_t>(content.size()))
                    .bytes());
    auto endedAt = std::chrono::steady_clock::time_point::max();
    for (int i = 0; i < pieces && endedAt == endedAt.max(); ++i) {
      const auto due = connected + c.every * (i + 1);
      while (std::chrono::steady_clock::now() < due && !server_.ConnectionEnded())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (server_.ConnectionEnded())
        endedAt = std::chrono::steady_clock::now();
      else
        phone->TrySend(content.substr(c.pieceBytes * static_cast<std::size_t>(i), c.pieceBytes));
    }
    if (c.cut) {
      ASSERT_NE(endedAt, endedAt.max()) << "the peer held the connection";
      EXPECT_LT(endedAt - connected, kLimit * 3) << "let go within a few idle limits";
      EXPECT_TRUE(phone->ClosedByServer());
      EXPECT_EQ(log_.CountContaining(slowLine), 1);
      EXPECT_TRUE(log_.Contains("Server: only "));
      EXPECT_FALSE(fs::exists(base_ / "S/slow.png"));
      EXPECT_EQ(server_.Outcome().incompleteFile, (base_ / "S/slow.png.part").string());
    } else {
      EXPECT_EQ(endedAt, endedAt.max()) << "the peer was cut";
      phone->Send(TransferBuilder().Done().Close().bytes());
      phone->StopSending();
      EXPECT_EQ(phone->ReadUntilClosed(), kReplyMet);
      EXPECT_EQ(ReadFile(base_ / "S/slow.png"), content);
      EXPECT_FALSE(log_.Contains("received in"));
    }
    EXPECT_FALSE(log_.Contains("nothing received"));
  }
}

TEST_F(ServerTest, ShutdownEndsAndJoinsABlockedWorker) {
  auto client = Connect();
  // The worker waits for the rest of a file that never comes.
  client->Send(TransferBuilder().FileName(u"w.png").Header(4, 100).Raw("abc").bytes());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  server_.Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  bool closed = false;
  client->ReadUntilClosed(&closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ReadFile(base_ / "w.png.part"), "abc");
  EXPECT_FALSE(fs::exists(base_ / "w.png"));
  EXPECT_EQ(log_.Count("Server: connection closed by the server during a file"), 1);
  EXPECT_FALSE(log_.Contains("closed by the client"));
  EXPECT_TRUE(log_.Contains("Server Close"));
}

TEST_F(ServerTest, ShutdownClosesAnAcceptedConnectionThatHasNoWorkerYet) {
  TestPhone client(port_);
  ASSERT_TRUE(client.connected());
  ASSERT_NE(server_.AcceptClient(), Server::kNoClient);
  server_.Shutdown();
  bool closed = false;
  client.ReadUntilClosed(&closed);
  EXPECT_TRUE(closed);
}

TEST_F(ServerTest, OneStartServesOneClient) {
  auto first = Connect();
  // The listening socket is gone: a second phone cannot connect, nor be accepted.
  TestPhone second(port_);
  EXPECT_FALSE(second.connected());
  EXPECT_EQ(server_.BoundPort(), 0);

  first->Send(TransferBuilder().FileName(u"one.png").FileData("1").Close().bytes());
  first->StopSending();
  first->ReadUntilClosed();
  EXPECT_EQ(ReadFile(base_ / "one.png"), "1");
}

TEST_F(ServerTest, AcceptWithoutAClientWaitsAndLogs) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server_.AcceptClient(), Server::kNoClient);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_EQ(log_.Count("Waiting OVM app connection"), 1);
}

TEST_F(ServerTest, EmptyBaseFolderWritesNothing) {
  server_.SetBaseFolder("");
  const fs::path cwd = fs::current_path();
  fs::current_path(root_);
  Transfer(TransferBuilder().FolderName(u"E").FileName(u"e.png").FileData("e").Close().bytes());
  fs::current_path(cwd);
  EXPECT_TRUE(EntriesOutsideBase().empty());
  EXPECT_TRUE(fs::is_empty(base_));
  EXPECT_TRUE(log_.Contains("no base folder chosen"));
}

TEST(ServerSettings, AConnectionIsLetGoAfterAMinuteWithoutAByte) {
  EXPECT_EQ(TransferLimits{}.idleLimit, std::chrono::seconds(60));
  EXPECT_EQ(Server().Limits().idleLimit, std::chrono::seconds(60));
}

TEST(ServerSettings, AConnectionIsLetGoAfterTwoMinutesWithoutAKilobyte) {
  EXPECT_EQ(Server().Limits().progressBytes, 1024u);
  EXPECT_EQ(Server().Limits().ProgressWindow(), std::chrono::seconds(120));
}

TEST(ServerSettings, BaseFolderEndsWithOneSeparator) {
  Server server;
  server.SetBaseFolder("/data/in");
  EXPECT_EQ(server.BaseFolder(), "/data/in/");
  server.SetBaseFolder("/data/in/");
  EXPECT_EQ(server.BaseFolder(), "/data/in/");
  server.SetBaseFolder("");
  EXPECT_EQ(server.BaseFolder(), "");
}

TEST(ServerSettings, LogTargetIsClearedAndPortLogged) {
  MemoryLog log;
  log.AppendLine("stale");
  Server server;
  server.SetLogMemo(&log);
  EXPECT_EQ(log.clears(), 1);
  EXPECT_FALSE(log.Contains("stale"));
  server.SetPort(70000);
  EXPECT_TRUE(log.Contains("Host Port is 70000"));

  std::vector<std::string> addresses = {"old"};
  if (server.ListHostAddresses(addresses) == 0) {
    EXPECT_TRUE(log.Contains("Host name is "));
    for (const std::string& a : addresses) {
      in_addr parsed{};
      EXPECT_EQ(::inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
    }
  } else {
    EXPECT_TRUE(log.Contains("Bad host lookup") || log.Contains("local host name"));
  }
}

TEST(ServerSettings, HostAddressesAreThoseOfTheNetworkInterfaces) {
  // What a phone on the same network can reach: the IPv4 addresses of the interfaces that are
  // up, not the loopback address the host name resolves to.
  std::set<std::string> expected;
  ifaddrs* interfaces = nullptr;
  ASSERT_EQ(::getifaddrs(&interfaces), 0);
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) &&
        !(i->ifa_flags & IFF_LOOPBACK)) {
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                  sizeof text);
      expected.insert(text);
    }
  }
  ::freeifaddrs(interfaces);
  if (expected.empty()) GTEST_SKIP() << "no network interface is up";

  MemoryLog log;
  Server server;
  server.SetLogMemo(&log);
  std::vector<std::string> addresses = {"old"};
  ASSERT_EQ(server.ListHostAddresses(addresses), 0);
  EXPECT_EQ(std::set<std::string>(addresses.begin(), addresses.end()), expected);
  EXPECT_EQ(addresses.size(), expected.size());
  EXPECT_TRUE(log.Contains("Host name is "));
  EXPECT_TRUE(log.Contains("Host Port is 5050"));
}

}  // namespace

// The receiving worker: one per accepted phone connection.

#include "foundation/utf16.h"
#include "wifi/log_budget.h"
#include "wifi/received_name.h"
#include "wifi/received_tree.h"
#include "wifi/server.h"
#include "wifi/socket_reader.h"
#include "wifi/transfer_msg.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace {

// Keeps the folder counter far from overflow whatever the peer sends.
constexpr std::int64_t kCounterBound = std::int64_t{1} << 40;

std::string JoinPath(const std::string& base, const std::vector<std::string>& components) {
  std::string path = base;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) path += '/';
    path += components[i];
  }
  return path;
}

bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// A folder below a base folder. The base is the one in force when the path was built: the dialog
// may change the base folder at any time, and the files of a folder already named still go
// where that folder is.
struct FolderPath {
  std::string base;
  std::vector<std::string> components;
};

std::string JoinPath(const FolderPath& path) { return JoinPath(path.base, path.components); }

// A name payload ends at its first zero unit: the phone need not send a terminator, but one it
// sends (and anything after it) is not part of the name.
std::u16string PayloadName(const TransferMsg& msg) {
  std::u16string name = Utf16LeBytesToUnits(msg.data, msg.dataLength);
  const std::size_t end = name.find(u'\0');
  if (end != std::u16string::npos) name.resize(end);
  return name;
}

// "60 s", or "250 ms" for a limit that is no whole number of seconds.
std::string DurationText(std::chrono::milliseconds duration) {
  const auto ms = duration.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// "1 byte", "37 bytes".
std::string ByteCountText(std::uint64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

class Worker {
 public:
  Worker(Server& server, int fd, const TransferLimits& limits, const std::atomic<bool>& stop)
      : server_(server),
        fd_(fd),
        limits_(limits),
        reader_(fd, PeerPatience{limits.idleLimit, limits.progressBytes, limits.ProgressWindow()},
                &stop),
        currentPath_(FolderPath{server.BaseFolder(), {}}) {}

  // Receives until the connection ends; what it came to.
  TransferOutcome Run(const std::function<void()>& markDone);

 private:
  enum class Step { Continue, End };

  Step ReceiveTransferMsg(TransferMsg& msg);
  bool Consume(std::uint64_t size);
  void OnTotalTrial(const TransferMsg& msg);
  void OnFolderName(const TransferMsg& msg);
  void OnFileName(const TransferMsg& msg);
  Step OnFileData(const TransferMsg& msg);
  void OnDone();
  std::optional<std::string> Base();
  // Logs a line the peer's messages may repeat without end, within its kind's budget.
  void Report(WorkerLine kind, const std::string& line) {
    if (budget_.Admit(kind)) server_.Log(line);
  }
  // Logs why a receive came to nothing: who ended the connection, or how little the peer sent.
  void LogReceiveEnd(bool duringFile);
  // Something the phone sent was not stored: a refused name, a folder or file that could not be
  // made, a failed write or data with no file to go to.
  void NotStored() { allStored_ = false; }
  // A file whose data never came is left under its temporary name, and is not stored.
  void LeaveUnfinished();
  // Leaves a file still being received under its .part name, counted as not stored; that name,
  // or empty when no file was open.
  std::string AbandonOpenFile();

  Server& server_;
  int fd_;
  TransferLimits limits_;
  SocketReader reader_;
  LogBudget budget_;
  std::array<std::uint8_t, kReceiveBufferSize> buffer_{};
  std::uint64_t consumed_ = 0;

  std::int64_t remainingFolders_ = 0;
  // Done came: the phone sends nothing after it but Close, and nothing else is taken.
  bool doneReceived_ = false;
  bool replySent_ = false;
  // Until Done is answered the phone keeps its measurements; it may discard them once told
  // they arrived, so the answer says so only when everything of the connection was stored.
  bool allStored_ = true;
  bool folderMade_ = false;
  // Where files go; no value means the last folder name was refused, so its files are
  // discarded. Until a folder is named, files go to the base folder in force when the
  // connection began.
  std::optional<FolderPath> currentPath_;
  std::u16string currentName_;
  ReceivedFile file_;
  // Where the open file is going, under its real name.
  std::string filePath_;
};

// Counts size more bytes against the transfer bound.
bool Worker::Consume(std::uint64_t size) {
  if (size > limits_.maxTransferBytes || consumed_ > limits_.maxTransferBytes - size) {
    server_.Log("Server: transfer exceeds " + std::to_string(limits_.maxTransferBytes) +
                " bytes; connection ended");
    return false;
  }
  consumed_ += size;
  return true;
}

// Reads one header and, for the kinds whose payload the worker uses as a whole, the payload.
// FileData and payloads nobody uses stay in the stream for the caller.
Worker::Step Worker::ReceiveTransferMsg(TransferMsg& msg) {
  std::array<std::uint8_t, kTransferHeaderSize> header{};
  if (!Consume(header.size())) return Step::End;
  if (!reader_.ReadExact(header.data(), header.size())) {
    LogReceiveEnd(false);
    return Step::End;
  }
  DecodeTransferHeader(header.data(), msg);
  if (doneReceived_ && static_cast<TransferMsgId>(msg.msgID) != TransferMsgId::Close) {
    // Whatever a peer queued behind Done would only keep the worker writing after the phone was
    // answered, and the dialog waiting for it.
    server_.Log("Server: message after Done not stored; connection ended");
    return Step::End;
  }
  switch (static_cast<TransferMsgId>(msg.msgID)) {
    case TransferMsgId::TotalTrial:
    case TransferMsgId::FolderName:
    case TransferMsgId::FileName:
      if (msg.dataLength > buffer_.size()) {
        server_.Log("Server: message of " + std::to_string(msg.dataLength) +
                    " bytes exceeds the receive buffer; connection ended");
        return Step::End;
      }
      if (!Consume(msg.dataLength)) return Step::End;
      buffer_.fill(0);
      if (!reader_.ReadExact(buffer_.data(), msg.dataLength)) {
        LogReceiveEnd(false);
        return Step::End;
      }
      msg.data = buffer_.data();
      return Step::Continue;
    default:
      return Step::Continue;
  }
}

void Worker::LogReceiveEnd(bool duringFile) {
  const std::string during = duringFile ? " during a file" : "";
  switch (reader_.End()) {
    case ReadEnd::Stopped:
      server_.Log("Server: connection closed by the server" + during);
      return;
    case ReadEnd::Idle:
      server_.Log("Server: nothing received for " + DurationText(limits_.idleLimit) +
                  "; connection ended");
      return;
    case ReadEnd::TooSlow:
      server_.Log("Server: only " + ByteCountText(reader_.WindowBytes()) + " received in " +
                  DurationText(limits_.ProgressWindow()) + "; connection ended");
      return;
    case ReadEnd::None:
    case ReadEnd::Closed:
      server_.Log("Server: connection closed by the client" + during);
      return;
  }
}

std::optional<std::string> Worker::Base() {
  std::string base = server_.BaseFolder();
  if (base.empty()) {
    Report(WorkerLine::NoBaseFolder, "Server: no base folder chosen");
    NotStored();
    return std::nullopt;
  }
  return base;
}

void Worker::OnTotalTrial(const TransferMsg& msg) {
  remainingFolders_ =
      std::min(remainingFolders_ + DecodeTrialCount(msg.data, msg.dataLength), kCounterBound);
  Report(WorkerLine::TotalTrial, "total trial = " + std::to_string(remainingFolders_));
  folderMade_ = false;
}

void Worker::OnFolderName(const TransferMsg& msg) {
  remainingFolders_ = std::max(remainingFolders_ - 1, -kCounterBound);
  const std::u16string name = PayloadName(msg);
  currentName_ = name;
  const ReceivedName checked = CheckFolderName(name);
  if (!checked.accepted) {
    Report(WorkerLine::RefusedFolder, "Server: refused folder name \"" + NameForLog(name) + "\" (" +
                                          checked.refusal + "); its files are discarded");
    NotStored();
    currentPath_.reset();
    folderMade_ = true;  // no file of this folder may make a folder of its own elsewhere
    return;
  }
  const std::optional<std::string> base = Base();
  currentPath_ = FolderPath{base.value_or(std::string()), checked.components};
  if (name == u"metadata") {
    folderMade_ = false;
    return;
  }
  folderMade_ = true;
  if (!base) return;
  const UniqueFd baseFd = OpenBaseFolder(*base);
  const std::string path = JoinPath(*currentPath_);
  if (baseFd.valid() && MakeFolders(baseFd.get(), checked.components).valid())
    Report(WorkerLine::FolderMade, "create folder, name: " + path);
  else {
    Report(WorkerLine::FolderFailed, "Server: cannot create folder " + path);
    NotStored();
  }
}

std::string Worker::AbandonOpenFile() {
  if (!file_.IsOpen()) return std::string();
  NotStored();
  file_.Abandon();
  return filePath_ + ReceivedFile::kPartSuffix;
}

void Worker::LeaveUnfinished() {
  const std::string kept = AbandonOpenFile();
  if (!kept.empty())
    Report(WorkerLine::NoData, "Server: no data came for " + filePath_ + "; it stays as " + kept);
}

void Worker::OnFileName(const TransferMsg& msg) {
  LeaveUnfinished();
  const std::u16string name = PayloadName(msg);
  currentName_ = name;
  const ReceivedName checked = CheckFileName(name);
  if (!checked.accepted) {
    Report(WorkerLine::RefusedFile, "Server: refused file name \"" + NameForLog(name) + "\" (" +
                                        checked.refusal + "); its data is discarded");
    NotStored();
    return;
  }
  const bool binary = name.find(u".png") != std::u16string::npos;
  if (!binary && !folderMade_) {
    // A text file that came without its folder gets a folder named after it, less its
    // four-unit extension (a.TXT goes to a/).
    const std::u16string folder =
        name.size() > 4 ? name.substr(0, name.size() - 4) : std::u16string();
    const ReceivedName folderChecked = CheckFileName(folder);
    if (!folderChecked.accepted) {
      Report(WorkerLine::RefusedFolder, "Server: refused folder name \"" + NameForLog(folder) +
                                            "\" (" + folderChecked.refusal + "); the data of " +
                                            NameForLog(name) + " is discarded");
      NotStored();
      currentPath_.reset();
      return;
    }
    const std::optional<std::string> base = Base();
    currentPath_ = FolderPath{base.value_or(std::string()), folderChecked.components};
    if (!base) return;
    const UniqueFd baseFd = OpenBaseFolder(*base);
    if (baseFd.valid()) MakeFolders(baseFd.get(), folderChecked.components);
  }
  if (!currentPath_) {
    Report(WorkerLine::NoFolder,
           "Server: file " + NameForLog(name) + " has no folder; its data is discarded");
    NotStored();
    return;
  }
  if (currentPath_->base.empty()) {
    Report(WorkerLine::NoBaseFolder, "Server: no base folder chosen");
    NotStored();
    return;
  }
  const UniqueFd baseFd = OpenBaseFolder(currentPath_->base);
  const UniqueFd folderFd =
      baseFd.valid() ? OpenFolders(baseFd.get(), currentPath_->components) : UniqueFd();
  filePath_ = JoinPath(*currentPath_) + "/" + checked.components.front();
  if (folderFd.valid() && file_.Create(folderFd.get(), checked.components.front(), !binary))
    Report(WorkerLine::FileMade, "create file, name: " + NameForLog(name));
  else {
    Report(WorkerLine::FileFailed, "Server: cannot create file " + JoinPath(*currentPath_) + "/" +
                                       NameForLog(name) + "; its data is discarded");
    NotStored();
  }
}

Worker::Step Worker::OnFileData(const TransferMsg& msg) {
  if (msg.dataLength > limits_.maxFileBytes) {
    server_.Log("Server: file of " + std::to_string(msg.dataLength) + " bytes exceeds " +
                std::to_string(limits_.maxFileBytes) + " bytes; connection ended");
    return Step::End;
  }
  if (!Consume(msg.dataLength)) return Step::End;
  const bool discard = !file_.IsOpen();
  bool writeFailed = false;
  std::uint64_t outstanding = msg.dataLength;
  while (outstanding > 0) {
    const std::uint8_t* piece = nullptr;
    std::size_t size = 0;
    if (!reader_.Take(static_cast<std::size_t>(std::min<std::uint64_t>(outstanding, SIZE_MAX)),
                      piece, size)) {
      // The connection ended mid-file: what arrived stays under the temporary name.
      LogReceiveEnd(true);
      return Step::End;
    }
    outstanding -= size;
    if (!discard && !writeFailed && !file_.Write(piece, size)) {
      writeFailed = true;
      NotStored();
      Report(WorkerLine::WriteFailed, "File write failed on server.");
    }
  }
  if (discard) {
    Report(WorkerLine::NoOpenFile, "Server: " + std::to_string(msg.dataLength) +
                                       " bytes of file data with no open file discarded");
    if (msg.dataLength > 0) NotStored();
  } else if (writeFailed) {
    file_.Abandon();
  } else if (!file_.Finish()) {
    Report(WorkerLine::NameNotGiven, "Server: cannot give " + filePath_ +
                                         " its name; it stays as " + filePath_ +
                                         ReceivedFile::kPartSuffix);
    NotStored();
  }
  return Step::Continue;
}

void Worker::OnDone() {
  LeaveUnfinished();
  doneReceived_ = true;
  const auto reply = BuildDoneReply(remainingFolders_ == 0 && allStored_);
  replySent_ = SendAll(fd_, reply.data(), reply.size());
  server_.Log("------ Done ------");
  if (!replySent_) server_.Log("Server: the answer to Done could not be sent");
}

TransferOutcome Worker::Run(const std::function<void()>& markDone) {
  while (true) {
    TransferMsg msg;
    if (ReceiveTransferMsg(msg) == Step::End) break;
    const auto id = static_cast<TransferMsgId>(msg.msgID);
    if (id == TransferMsgId::FileData) {
      if (OnFileData(msg) == Step::End) break;
      continue;
    }
    if (msg.data == nullptr && msg.dataLength > 0) {
      // Payloads the worker does not use are skipped whole so the stream stays in step.
      if (!Consume(msg.dataLength)) break;
      if (!reader_.Skip(msg.dataLength)) {
        LogReceiveEnd(false);
        break;
      }
    }
    if (id == TransferMsgId::TotalTrial) {
      OnTotalTrial(msg);
    } else if (id == TransferMsgId::FolderName) {
      OnFolderName(msg);
    } else if (id == TransferMsgId::FileName) {
      OnFileName(msg);
    } else if (id == TransferMsgId::Done) {
      OnDone();
      markDone();
    } else if (id == TransferMsgId::Close) {
      break;
    }
  }
  const std::string incompleteFile = AbandonOpenFile();
  if (!incompleteFile.empty()) server_.Log("Server: " + incompleteFile + " stayed incomplete");
  for (const std::string& line : budget_.Summary()) server_.Log(line);
  return TransferOutcome{allStored_, incompleteFile, replySent_};
}

}  // namespace

int ClientThreadProc(Server& server, int clientSocket) {
  TransferOutcome outcome;
  {
    Worker worker(server, clientSocket, server.Limits(), server.stopping_);
    outcome = worker.Run([&server] { server.MarkDone(); });
  }
  // The outcome is final before the socket closes, so a peer that sees the close (and the dialog
  // after it) reads the outcome of the whole connection.
  server.MarkEnded(std::move(outcome));
  server.ReleaseClientSocket(clientSocket);
  return 0;
}

#pragma once
// The Wi-Fi transfer server: listens on one port, accepts one phone per start and hands the
// connection to a worker thread (ClientThreadProc) that writes the received folders and files
// under the base folder.
//
// Start, AcceptClient, StartClientThread, IsDone and Shutdown are called from one thread (the
// dialog's timer); workers log, read the base folder and set the done flag from their own threads.

#include "foundation/unique_fd.h"
#include "wifi/log_sink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A connection keeps the one transfer slot of a start only while it makes progress. Silence is
// caught by the idle limit. A trickle (a byte now and then, each in time for the idle limit) is
// caught by a rate: at least kProgressBytes must arrive within every kIdleLimitsPerProgressWindow
// idle limits spent waiting on the peer. At the defaults that is 1 KB in two minutes, about
// 8.5 bytes/s: over a hundred times below the slowest link a phone sends over (1 KB/s), and
// hundreds of times above a peer that sends a byte every 50 s, which is let go within two idle
// limits. The window is longer than the idle limit so that a phone that pauses for up to an idle
// limit in a transfer still has time to make its progress, and silence keeps its own rule and
// log line.
inline constexpr std::uint64_t kProgressBytes = 1024;
inline constexpr int kIdleLimitsPerProgressWindow = 2;

// Bounds on what one connection may send; a connection that exceeds one is ended.
struct TransferLimits {
  std::uint64_t maxFileBytes = 256ull << 20;    // one FileData payload
  std::uint64_t maxTransferBytes = 4ull << 30;  // everything received on the connection
  // A connection that sends no byte for this long is ended as a cut one is, so a silent peer
  // cannot keep the one connection of a start to itself. A phone gives up on an unanswered
  // connection after about as long.
  std::chrono::milliseconds idleLimit = std::chrono::seconds(60);
  // Bytes due within each progress window (kIdleLimitsPerProgressWindow idle limits of waiting);
  // a connection that sends fewer is ended as a cut one is.
  std::uint64_t progressBytes = kProgressBytes;

  std::chrono::milliseconds ProgressWindow() const {
    return idleLimit * kIdleLimitsPerProgressWindow;
  }
};

// What the connection of one start came to, for the lines the dialog closes a transfer with.
struct TransferOutcome {
  // Nothing was refused, failed or left incomplete.
  bool allStored = true;
  // The file being received when the connection ended, left under its temporary name; empty
  // when none was.
  std::string incompleteFile;
  // Done was answered: the phone was sent whether the transfer succeeded (it failed unless
  // everything was stored and every announced folder came).
  bool replySent = false;
};

// Payloads of TotalTrial, FolderName and FileName are read into the worker's receive buffer of
// this size; a longer one ends the connection.
inline constexpr std::uint32_t kReceiveBufferSize = 1024;

class Server {
 public:
  static constexpr int kNoClient = -1;
  static constexpr int kDefaultPort = 5050;
  static constexpr std::size_t kMaxSockets = 64;

  Server();
  // Ends and joins any worker still running, without logging.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Log target; cleared when set. May be null (no log).
  void SetLogMemo(LogSink* sink);

  // Logs the host name, fills list with the host's IPv4 addresses in dotted form (those of its
  // network interfaces; what the host name resolves to when no interface is up) and logs the
  // port. 0 on success, 1 when the host name or its lookup fails; list is unchanged then.
  int ListHostAddresses(std::vector<std::string>& list);

  // Port to listen on at the next Start; only its low 16 bits are used.
  void SetPort(int port);
  // The port the listening socket is bound to (useful when 0 asked for a free port), 0 when
  // not listening.
  int BoundPort() const;

  // Folder under which everything is written; a "/" is appended unless it ends with one. An
  // empty text stays empty and no worker writes anything while it is.
  void SetBaseFolder(const std::string& folder);
  std::string BaseFolder() const;

  void SetLimits(const TransferLimits& limits);
  TransferLimits Limits() const;

  // Opens the listening socket; false when it could not be opened, bound or set listening
  // (each failure is logged). One start serves one client.
  bool Start();

  // Waits up to the accept wait (2 s unless set) for a connection; the client socket, or
  // kNoClient when none came or this start already served its client.
  int AcceptClient();
  // How long AcceptClient waits; tests shorten it so a poll takes milliseconds.
  void SetAcceptWait(int ms) { acceptWaitMs_ = ms; }

  // Registers the client socket and starts its worker thread.
  void StartClientThread(int clientSocket);

  // A worker has received Done.
  bool IsDone() const { return done_.load(); }
  // The worker of this start's connection has ended: Close, the end of the connection, a broken
  // bound or Shutdown.
  bool ConnectionEnded() const { return ended_.load(); }
  // Final once ConnectionEnded (Shutdown joins the worker, so after it too).
  TransferOutcome Outcome() const;

  // Closes the listening socket, ends every connection and joins every worker. A worker stops
  // at its next read whatever the peer queued, so the join waits at most for the one step of
  // disk work the worker is in (one folder, one piece of a file or one file's finish); a worker
  // past Done does no disk work at all.
  void Shutdown();

  // Appends one line to the log target.
  void Log(const std::string& line);

 private:
  friend int ClientThreadProc(Server& server, int clientSocket);

  void StopWorkers();
  // Removes the socket from the set and closes it; the worker's last step.
  void ReleaseClientSocket(int clientSocket);
  void MarkDone() { done_.store(true); }
  // The worker's end: its outcome, then the ended flag.
  void MarkEnded(TransferOutcome outcome);

  UniqueFd listenSocket_;
  int port_ = kDefaultPort;
  int acceptWaitMs_ = 2000;
  bool clientServed_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> ended_{false};
  // Raised while Shutdown ends the workers: each stops at its next read.
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;  // guards the fields below
  std::string baseFolder_;
  TransferLimits limits_;
  std::vector<int> sockets_;        // accepted client sockets not yet released
  std::vector<int> workerSockets_;  // those of them that have a worker
  TransferOutcome outcome_;

  std::vector<std::thread> workers_;  // touched only by the controlling thread

  std::mutex logMutex_;
  LogSink* log_ = nullptr;
};

// The worker's body: receives messages from the client socket until Close, the end of the
// connection or a broken limit, then releases the socket. Returns 0.
int ClientThreadProc(Server& server, int clientSocket);

#pragma once
// Where the transfer server's log lines go. The Wi-Fi dialog shows them in its log memo; tests
// collect them. Workers log from their own threads, so an implementation must accept calls from
// any thread (the dialog's hands each line over to the GUI thread). It must never wait for the
// GUI thread: Server::Shutdown runs there and joins the workers, so a worker waiting on the GUI
// thread inside AppendLine would never end.

#include <string>

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Empties the shown log.
  virtual void Clear() = 0;
  // Appends one line (UTF-8, no line end).
  virtual void AppendLine(const std::string& line) = 0;
};

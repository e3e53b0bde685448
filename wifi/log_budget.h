#pragma once
// What a receiving worker logs is decided by the peer: each message it sends may add a line, and a
// peer that sends a million refused names would queue a million lines to the dialog's memo. Each
// kind of line therefore has a budget per connection; past it the lines are only counted, and one
// line per kind tells the count when the connection ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kinds of line a worker logs once per message or per file.
enum class WorkerLine : std::size_t {
  TotalTrial,     // "total trial = ..."
  FolderMade,     // "create folder, name: ..."
  FileMade,       // "create file, name: ..."
  RefusedFolder,  // a folder name, or the folder derived from a text file's name, refused
  RefusedFile,    // a file name refused
  NoBaseFolder,   // no base folder chosen
  FolderFailed,   // a folder that could not be made
  FileFailed,     // a file that could not be made
  NoFolder,       // a file whose folder was refused
  NoData,         // a file named again before its data came
  WriteFailed,    // a file whose data could not be written
  NoOpenFile,     // file data with no file to go to
  NameNotGiven,   // a whole file that could not take its own name
  kCount,
};

// Lines of each kind that show what was stored: a real transfer of many folders shows them all.
inline constexpr std::uint64_t kProgressLineBudget = 500;
// Lines of each kind that report something refused or failed: the first few tell the user what
// went wrong, the count tells how often.
inline constexpr std::uint64_t kProblemLineBudget = 10;

class LogBudget {
 public:
  // Counts one line of the kind; true while the kind is within its budget, so the line is to be
  // logged.
  bool Admit(WorkerLine kind);

  // One line for each kind that went over its budget, in the order of WorkerLine: how many of its
  // lines were not logged ("Server: 999990 more refused folder names not logged").
  std::vector<std::string> Summary() const;

 private:
  std::array<std::uint64_t, static_cast<std::size_t>(WorkerLine::kCount)> counts_{};
};

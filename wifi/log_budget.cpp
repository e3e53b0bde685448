/*
 * Counts a connection's log lines by WorkerLine kind and decides which of them are shown.
 * kKindTexts gives each kind its budget class and the phrase its summary line uses. Admit is
 * called once for each line before it is logged. Summary is read when the connection ends, to
 * report how many lines went over each budget. The table must list exactly one entry per
 * WorkerLine, in enum order, or kinds get another kind's budget and phrase.
 */
#include "wifi/log_budget.h"

namespace {

// kKinds sizes both the text table and the per-kind counts.
constexpr std::size_t kKinds = static_cast<std::size_t>(WorkerLine::kCount);

struct KindText {
  // True selects kProgressLineBudget, false kProblemLineBudget.
  bool progress;
  // What the lines of the kind are about, as the count line names them.
  const char* lines;
};

// In the order of WorkerLine.
constexpr std::array<KindText, kKinds> kKindTexts = {{
    {true, "folder counts"},
    {true, "created folders"},
    {true, "created files"},
    {false, "refused folder names"},
    {false, "refused file names"},
    {false, "names with no base folder"},
    {false, "folders that could not be created"},
    {false, "files that could not be created"},
    {false, "files with a refused folder"},
    {false, "files that got no data"},
    {false, "failed file writes"},
    {false, "pieces of file data with no open file"},
    {false, "files that could not take their name"},
}};

// The lines of one kind shown per connection.
std::uint64_t LineBudget(WorkerLine kind) {
  return kKindTexts[static_cast<std::size_t>(kind)].progress ? kProgressLineBudget
                                                             : kProblemLineBudget;
}

}  // namespace

bool LogBudget::Admit(WorkerLine kind) {
  std::uint64_t& count = counts_[static_cast<std::size_t>(kind)];
  ++count;
  // The count keeps rising past the budget so that Summary can report it. The eleventh
  // RefusedFolder line makes count 11, which exceeds 10, so it is not logged.
  return count <= LineBudget(kind);
}

std::vector<std::string> LogBudget::Summary() const {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kKinds; ++i) {
    const std::uint64_t budget = LineBudget(static_cast<WorkerLine>(i));
    // A kind at or under its budget produces no line. A count of 12 against a budget of 10
    // produces "Server: 2 more refused folder names not logged".
    if (counts_[i] <= budget) continue;
    lines.push_back("Server: " + std::to_string(counts_[i] - budget) + " more " +
                    kKindTexts[i].lines + " not logged");
  }
  return lines;
}

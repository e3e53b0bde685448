// The parameter-name tags in the order the appliers read them, each with its entry in a name
// table by ParamId (entry 24, the name of R15, comes from the tag J15).
#pragma once

#include <string>
#include <vector>

namespace texts {

struct IndexedTag {
  std::wstring tag;
  int index;
};

// CIE_x .. FWHM: the part all three name tables read alike.
std::vector<IndexedTag> CommonParameterTags();
// The main window's order: the common part, then PPFD .. FlickerFrequency.
std::vector<IndexedTag> MainWindowParameterTags();
// The multi-measurement report's: no gamut-area or TM-30 names (entries 50 to 53 stay empty).
std::vector<IndexedTag> TimeReportParameterTags();
// The one-page report's: PPFD_380 names entry 48, and PPFD is not read.
std::vector<IndexedTag> ReportParameterTags();

}  // namespace texts

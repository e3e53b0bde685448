#include "language/param_tags.h"

namespace texts {

namespace {

void Append(std::vector<IndexedTag>& tags, std::initializer_list<IndexedTag> more) {
  tags.insert(tags.end(), more.begin(), more.end());
}

constexpr int kFirstR = 10;  // R1
constexpr int kR15 = 24;
constexpr int kFirstQ = 25;  // Q1

}  // namespace

std::vector<IndexedTag> CommonParameterTags() {
  std::vector<IndexedTag> tags = {{L"CIE_x", 0},  {L"CIE_y", 1},  {L"CCT", 2},
                                  {L"Ra", 3},     {L"Lux", 5},    {L"FootCandle", 6},
                                  {L"CIE_up", 7}, {L"CIE_vp", 8}, {L"lp", 9}};
  for (int i = 0; i < 14; ++i) tags.push_back({L"R" + std::to_wstring(i + 1), kFirstR + i});
  tags.push_back({L"J15", kR15});
  for (int i = 0; i < 15; ++i) tags.push_back({L"Q" + std::to_wstring(i + 1), kFirstQ + i});
  Append(tags, {{L"CQS", 40}, {L"ld", 42}, {L"Pe", 43}, {L"FWHM", 44}});
  return tags;
}

std::vector<IndexedTag> MainWindowParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  Append(tags, {{L"PPFD", 48},
                {L"PPFD_380", 49},
                {L"SPratio", 45},
                {L"Duv", 41},
                {L"Re", 4},
                {L"TLCIQa", 46},
                {L"GAI", 47},
                {L"GAIBB8", 52},
                {L"GAIBB15", 53},
                {L"rfTM30", 50},
                {L"rgTM30", 51},
                {L"FlickerPercent", 54},
                {L"FlickerIndex", 55},
                {L"FlickerFrequency", 56}});
  return tags;
}

std::vector<IndexedTag> TimeReportParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  Append(tags, {{L"PPFD", 48},
                {L"PPFD_380", 49},
                {L"SPratio", 45},
                {L"Duv", 41},
                {L"Re", 4},
                {L"TLCIQa", 46},
                {L"GAI", 47},
                {L"FlickerPercent", 54},
                {L"FlickerIndex", 55},
                {L"FlickerFrequency", 56}});
  return tags;
}

std::vector<IndexedTag> ReportParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  Append(tags, {{L"PPFD_380", 48},
                {L"SPratio", 45},
                {L"Duv", 41},
                {L"Re", 4},
                {L"TLCIQa", 46},
                {L"GAI", 47},
                {L"GAIBB8", 52},
                {L"GAIBB15", 53},
                {L"rfTM30", 50},
                {L"rgTM30", 51},
                {L"FlickerPercent", 54},
                {L"FlickerIndex", 55},
                {L"FlickerFrequency", 56}});
  return tags;
}

}  // namespace texts

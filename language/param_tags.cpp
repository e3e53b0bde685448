/*
 * Builds the ordered tag lists that the name appliers read. Each list starts from the shared part
 * that CommonParameterTags builds, then appends the tags that one table names. Each IndexedTag
 * pairs a tag with the ParamId entry its text fills. The list order is the order in which the tags
 * are read, and the index is where each text lands. Two lists can therefore name different entries
 * with the same tag.
 */
#include "language/param_tags.h"

#include "colour/color_result.h"

namespace texts {

namespace {

// Appends in the order given, which becomes the read order that the tests compare against.
void Append(std::vector<IndexedTag>& tags, std::initializer_list<IndexedTag> more) {
  tags.insert(tags.end(), more.begin(), more.end());
}

}  // namespace

std::vector<IndexedTag> CommonParameterTags() {
  std::vector<IndexedTag> tags = {
      {L"CIE_x", kParamCieX},   {L"CIE_y", kParamCieY},   {L"CCT", kParamCct},
      {L"Ra", kParamRa},        {L"Lux", kParamLux},      {L"FootCandle", kParamFootCandle},
      {L"CIE_up", kParamCieUp}, {L"CIE_vp", kParamCieVp}, {L"lp", kParamPeakWavelength}};
  // Walks every id from kParamR1 to kParamR14 and names each by its offset. For example, kParamR1
  // + 2 gives "R3", so the ids in that range must all be R entries.
  for (int id = kParamR1; id <= kParamR14; ++id)
    tags.push_back({L"R" + std::to_wstring(id - kParamR1 + 1), id});
  // R15's entry is named by J15, not by a generated "R15".
  tags.push_back({L"J15", kParamR15});
  // Same scheme as the R loop: kParamQ1 gives "Q1" and kParamQ15 gives "Q15".
  for (int id = kParamQ1; id <= kParamQ15; ++id)
    tags.push_back({L"Q" + std::to_wstring(id - kParamQ1 + 1), id});
  Append(tags, {{L"CQS", kParamCqs},
                {L"ld", kParamDominantWavelength},
                {L"Pe", kParamPurity},
                {L"FWHM", kParamFwhm}});
  return tags;
}

std::vector<IndexedTag> MainWindowParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  // Unlike the multi-measurement report, this list also reads the GAIBB and TM-30 names.
  Append(tags, {{L"PPFD", kParamPpfd},
                {L"PPFD_380", kParamPpfd380},
                {L"SPratio", kParamSpRatio},
                {L"Duv", kParamDuv},
                {L"Re", kParamRe},
                {L"TLCIQa", kParamTlciQa},
                {L"GAI", kParamGai},
                {L"GAIBB8", kParamGaiBb8},
                {L"GAIBB15", kParamGaiBb15},
                {L"rfTM30", kParamRfTm30},
                {L"rgTM30", kParamRgTm30},
                {L"FlickerPercent", kParamFlickerPercent},
                {L"FlickerIndex", kParamFlickerIndex},
                {L"FlickerFrequency", kParamFlickerFrequency}});
  return tags;
}

std::vector<IndexedTag> TimeReportParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  // GAIBB8, GAIBB15, rfTM30 and rgTM30 are left out, so no text is ever written to their entries
  // from this list.
  Append(tags, {{L"PPFD", kParamPpfd},
                {L"PPFD_380", kParamPpfd380},
                {L"SPratio", kParamSpRatio},
                {L"Duv", kParamDuv},
                {L"Re", kParamRe},
                {L"TLCIQa", kParamTlciQa},
                {L"GAI", kParamGai},
                {L"FlickerPercent", kParamFlickerPercent},
                {L"FlickerIndex", kParamFlickerIndex},
                {L"FlickerFrequency", kParamFlickerFrequency}});
  return tags;
}

// No tag here fills kParamPpfd380. The one-page report's applier clears that entry after reading
// this list.
std::vector<IndexedTag> ReportParameterTags() {
  std::vector<IndexedTag> tags = CommonParameterTags();
  // PPFD_380 names the PPFD entry here.
  Append(tags, {{L"PPFD_380", kParamPpfd},
                {L"SPratio", kParamSpRatio},
                {L"Duv", kParamDuv},
                {L"Re", kParamRe},
                {L"TLCIQa", kParamTlciQa},
                {L"GAI", kParamGai},
                {L"GAIBB8", kParamGaiBb8},
                {L"GAIBB15", kParamGaiBb15},
                {L"rfTM30", kParamRfTm30},
                {L"rgTM30", kParamRgTm30},
                {L"FlickerPercent", kParamFlickerPercent},
                {L"FlickerIndex", kParamFlickerIndex},
                {L"FlickerFrequency", kParamFlickerFrequency}});
  return tags;
}

}  // namespace texts

// The texts of the two printed reports: title and its size, title and header-name lists, and the
// parameter names by ParamId.
#include <QString>
#include <QStringList>

#include "app/forms/forms.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "language/LanguageChoose.h"
#include "language/param_tags.h"

namespace {

// A title with "of" in it ("Report of Tests") is the long English form and takes the smaller size.
constexpr double kLongTitleSize = 18;
constexpr double kShortTitleSize = 25;

double TitleSize(const QString& title) {
  return title.contains(QLatin1String("of"), Qt::CaseSensitive) ? kLongTitleSize : kShortTitleSize;
}

const wchar_t* const kHeaderTags[] = {L"Product",     L"Date",      L"Manufacturer", L"Tester",
                                      L"Temperature", L"Equiment1", L"SampleNo",     L"Reviewed",
                                      L"RH",          L"Equiment2"};
constexpr int kTitleCount = 12;

// The one-page report draws the degree sign and the two lambdas as separate glyph labels over
// the blanks these names leave for them.
constexpr int kTemperatureHeader = 4;
constexpr int kPeakWavelengthName = 9;
constexpr int kDominantWavelengthName = 42;
constexpr int kPpfdName = 48;
constexpr int kPpfd380Name = 49;

}  // namespace

void TLanguageForm::ApplyTimeReportFormTexts() {
  TTimeReportForm* form = TimeReportForm;
  if (form == nullptr) return;
  const double size = TitleSize(Tag(L"MainTitle"));
  form->MainTitle_QRLabel.points = size;
  form->QRLabel2.points = size;
  form->MainTitle_QRLabel.text = Tag(L"MainTitle");
  form->QRLabel2.text = Tag(L"MainTitle");

  form->titles.clear();
  form->headerNames.clear();
  for (int i = 1; i <= kTitleCount; ++i)
    form->titles.append(Tag((L"Title" + std::to_wstring(i)).c_str()));
  for (const wchar_t* tag : kHeaderTags) form->headerNames.append(Tag(tag));

  for (const texts::IndexedTag& entry : texts::TimeReportParameterTags())
    form->parameterNames[static_cast<std::size_t>(entry.index)] = Tag(entry.tag.c_str());
  // Entries 58 to 61 of the name table: maximum, minimum, average, range.
  form->statisticsTitles[0] = Tag(L"Export_Str1");
  form->statisticsTitles[1] = Tag(L"Export_Str2");
  form->statisticsTitles[3] = Tag(L"Export_Str4");
  form->statisticsTitles[2] = Tag(L"Export_Str3");
}

void TLanguageForm::ApplyReportFormTexts() {
  TReportForm* form = ReportForm;
  if (form == nullptr) return;
  form->MainTitle_QRLabel.points = TitleSize(Tag(L"MainTitle"));
  form->MainTitle_QRLabel.text = Tag(L"MainTitle");

  form->titles.clear();
  form->headerNames.clear();
  for (int i = 1; i <= kTitleCount; ++i)
    form->titles.append(Tag((L"Title" + std::to_wstring(i)).c_str()));
  for (const wchar_t* tag : kHeaderTags) form->headerNames.append(Tag(tag));

  for (const texts::IndexedTag& entry : texts::ReportParameterTags())
    form->parameterNames[static_cast<std::size_t>(entry.index)] = Tag(entry.tag.c_str());
  form->parameterNames[kPpfd380Name].clear();

  if (form->headerNames[kTemperatureHeader].contains(QLatin1String("Temperature")))
    form->headerNames[kTemperatureHeader] = QStringLiteral("Temperature(   C)");
  QString& peak = form->parameterNames[kPeakWavelengthName];
  if (peak.contains(QLatin1String("p(nm)"))) peak = QStringLiteral("  p(nm)");
  QString& dominant = form->parameterNames[kDominantWavelengthName];
  if (dominant.contains(QLatin1String("d(nm)"))) dominant = QStringLiteral("  d(nm)");
  // No glyph label covers the unit of this name, so it is printed whole.
  QString& ppfd = form->parameterNames[kPpfdName];
  if (ppfd.contains(QLatin1String("PPFD"))) ppfd = QStringLiteral("PPFD 400-700nm(μmol/m²·s)");
}

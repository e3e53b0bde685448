// The print setup dialog's texts: field titles, grid row names, captions and its three lists.
#include <QLabel>
#include <QListWidget>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string>

#include "app/forms/forms.h"
#include "app/reports/PrintSet.h"
#include "language/LanguageChoose.h"
#include "language/text_targets.h"
#include "platform/ui/theme_colour.h"

namespace {

// The header tags in reading order, each with the grid row (and field title) it names.
constexpr struct {
  const wchar_t* tag;
  int row;
} kHeaderRows[] = {{L"Product", 5}, {L"Manufacturer", 1}, {L"SampleNo", 6},    {L"Tester", 2},
                   {L"Date", 0},    {L"Reviewed", 7},     {L"Temperature", 3}, {L"RH", 4}};
static_assert(std::size(kHeaderRows) == TPrintForm::kGridRows);

}  // namespace

void TLanguageForm::ApplyPrintFormTexts() {
  TPrintForm* form = PrintForm;
  if (form == nullptr) return;
  // The captions, option labels and button titles live in the dialog's members, which ApplyTexts
  // puts on the controls: it runs whatever happened before, so the controls show what the
  // members hold.
  try {
    form->rowNames.resize(TPrintForm::kGridRows);
    for (const auto& entry : kHeaderRows) form->rowNames[entry.row] = Tag(entry.tag);
    form->setWindowTitle(Tag(L"PrintForm"));
    for (const auto& entry : kHeaderRows) form->PrintGrid->SetCell(0, entry.row, Tag(entry.tag));

    form->photoCaption = Tag(L"ProductPhoto");
    form->logoCaption = Tag(L"Logo");
    form->PrintGrid->SetColor(kThemeDark);

    form->titles.clear();
    for (int i = 1; i <= 12; ++i) form->titles.append(Tag((L"Title" + std::to_wstring(i)).c_str()));
    form->optionTexts.clear();
    for (int i = 0; i < TPrintForm::kOptionCount; ++i)
      form->optionTexts.append(Tag((L"RadioLabel" + std::to_wstring(i)).c_str()));
    // Clear and choose for the photo, then for the logo; exit, print, preview.
    form->buttonTitles.clear();
    for (const wchar_t* tag :
         {L"ClearPic", L"SelectPic", L"ClearPic", L"SelectPic", L"Exit", L"PrintNow", L"Preview"})
      form->buttonTitles.append(Tag(tag));

    const wchar_t* const groupTags[] = {L"ReportOption", L"CIEOption", L"CCTOption", L"CRIOption"};
    for (std::size_t g = 0; g < form->groupCaptions.size(); ++g)
      form->groupCaptions[g] = Tag(groupTags[g]);
    form->wordLimitText = Tag(L"WordLimitStr");
    form->languageIndex = ListBox1->currentRow();
  } catch (const std::exception&) {
    // What was written so far stays; the rest keeps the texts it had.
  }
  form->ApplyTexts();
}

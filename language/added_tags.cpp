#include "language/added_tags.h"

#include <cwchar>
#include <iterator>

namespace texts {

namespace {

// In the order of kAddedTags, made at build time from the shipped English file.
const wchar_t* const kEnglishTexts[] = {
#include "language/added_english_texts.inc"
};
static_assert(std::size(kEnglishTexts) == std::size(kAddedTags));

}  // namespace

const wchar_t* AddedTagEnglishText(const wchar_t* tag) {
  if (tag == nullptr) return nullptr;
  for (std::size_t i = 0; i < std::size(kAddedTags); ++i) {
    if (std::wcscmp(kAddedTags[i], tag) == 0) return kEnglishTexts[i];
  }
  return nullptr;
}

}  // namespace texts

#pragma once

#include "foundation/smart_array.h"
#include "foundation/strtok.h"

// The two parts of a language file's header, each read by its own pass over the
// file: the display name in parentheses and the locale key in square brackets.

namespace CATALOG_Quenmark {

// Skips to the first "[" and keeps the text up to the next "]" in `key` (the
// empty text for "[]"). False, leaving `key` alone, when the input ends first.
bool ReadLocaleKey(STRTOK_Quenmark::Strtok& tokenizer,
                   SMART_ARRAY_Quenmark::Smart_Array<wchar_t>& key);

// The text between the first "(" and the next ")", when that "(" stands before
// the first "[" and no "[" comes between them; otherwise the empty text.
SMART_ARRAY_Quenmark::Smart_Array<wchar_t> ReadDisplayName(STRTOK_Quenmark::Strtok& tokenizer);

}  // namespace CATALOG_Quenmark

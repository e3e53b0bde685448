/*
 * Reads the two header parts of a language file from a Strtok, each function setting the
 * tokenizer's delimiters as it goes and giving up on any token that is neither text nor the
 * delimiter it expects. For "(English)[English_United States]", ReadDisplayName gives "English"
 * and ReadLocaleKey gives "English_United States".
 */
#include "foundation/lang_header.h"

namespace CATALOG_Quenmark {

using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_STRING_Quenmark::UNICODEstring;
using STRTOK_Quenmark::kDelimiter;
using STRTOK_Quenmark::kText;
using STRTOK_Quenmark::Strtok;
using STRTOK_Quenmark::Strtok_Unicode;

namespace {

bool IsDelimiter(const Strtok_Unicode& token, wchar_t c) {
  return token.kind == kDelimiter && token.text.get()[0] == c;
}

}  // namespace

bool ReadLocaleKey(Strtok& tokenizer, Smart_Array<wchar_t>& key) {
  tokenizer.SetDelimiters(L"[");
  for (;;) {
    Strtok_Unicode token = tokenizer.NextToken();
    // With "[" as the only delimiter, "(" and ")" are plain text here and are skipped with the
    // name.
    if (token.kind == kDelimiter) break;
    if (token.kind != kText) return false;
  }
  tokenizer.SetDelimiters(L"]");
  Strtok_Unicode token = tokenizer.NextToken();
  if (token.kind == kDelimiter) {
    key = UNICODEstring();
    return true;
  }
  if (token.kind != kText) return false;
  Smart_Array<wchar_t> text = token.text;
  if (tokenizer.NextToken().kind != kDelimiter) return false;
  // key is written only once the closing "]" has been seen.
  key = text;
  return true;
}

Smart_Array<wchar_t> ReadDisplayName(Strtok& tokenizer) {
  tokenizer.SetDelimiters(L"([");
  for (;;) {
    Strtok_Unicode token = tokenizer.NextToken();
    if (IsDelimiter(token, L'(')) break;
    if (token.kind != kText) return UNICODEstring();  // a "[" first, or the end
  }
  tokenizer.SetDelimiters(L")[");
  Strtok_Unicode token = tokenizer.NextToken();
  // An empty "()" gives the empty text.
  if (IsDelimiter(token, L')')) return UNICODEstring();
  if (token.kind != kText) return UNICODEstring();
  Smart_Array<wchar_t> name = token.text;
  if (!IsDelimiter(tokenizer.NextToken(), L')')) return UNICODEstring();
  return name;
}

}  // namespace CATALOG_Quenmark

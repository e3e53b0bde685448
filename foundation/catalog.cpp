/*
 * Reads the language files' bracket-and-quote text into a catalog tree and looks values up in it.
 * ParseLevel runs as a small state machine: it switches the tokenizer's delimiter set as it moves
 * between entry level, name, after-name and value. A "[name]" sets the current name, a quoted text
 * adds a pair of that name, and "{" opens a child node of that name whose body is read recursively
 * until "}". Each node's entry tree is changed under the node's lock.
 */
#include "foundation/catalog.h"

#include "foundation/lang_header.h"
#include "foundation/strtok_source.h"

namespace CATALOG_Quenmark {

using SMART_STRING_Quenmark::UNICODEstring;
using STRTOK_Quenmark::kDelimiter;
using STRTOK_Quenmark::kText;
using STRTOK_Quenmark::Strtok;
using STRTOK_Quenmark::Strtok_Ptr;
using STRTOK_Quenmark::Strtok_Unicode;
using STRTOK_Quenmark::Unicode_File;

using Entry = Smart_Ptr<CTLG_Node<Text> >;

namespace {

// Delimiters of the reading states: entry level, name, after-name, value.
constexpr const wchar_t* kEntryLevel = L"[}";
constexpr const wchar_t* kInName = L"]";
constexpr const wchar_t* kAfterName = L"{\"";
constexpr const wchar_t* kInValue = L"\"";

}  // namespace

int CompareNames(const Text& a, const Text& b) {
  const wchar_t* p = a.get() != nullptr ? a.get() : L"";
  const wchar_t* q = b.get() != nullptr ? b.get() : L"";
  // A prefix sorts first: for "ab" against "abc", the third step compares 0 with 'c' and returns
  // -1.
  for (;; ++p, ++q) {
    // Compared as unsigned code units, whatever the sign of wchar_t.
    const auto x = static_cast<std::uint32_t>(*p);
    const auto y = static_cast<std::uint32_t>(*q);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

UNICODE_Catalog::~UNICODE_Catalog() = default;

bool UNICODE_Catalog::ReadHeader(Strtok& tokenizer) {
  Text key;
  if (!ReadLocaleKey(tokenizer, key)) return false;
  CriticalSecHamdle guard(lock);
  name = key;
  return true;
}

bool UNICODE_Catalog::Load(const char* path) {
  CriticalSecHamdle guard(lock);
  Strtok_Ptr<Strtok> tokenizer;
  tokenizer->AttachUnicodeSource(new Unicode_File(path));
  // Without a header the body is not read at all, and Load returns true.
  if (!ReadHeader(*tokenizer)) return true;
  return !ParseBody(*this, *tokenizer);
}

bool UNICODE_Catalog::ParseBody(UNICODE_Catalog& node, Strtok& tokenizer) {
  return ParseLevel(node, tokenizer, 1);
}

bool UNICODE_Catalog::ParseLevel(UNICODE_Catalog& node, Strtok& tokenizer, int depth) {
  Text entryName = UNICODEstring();
  Text value = UNICODEstring();
  bool inName = false;
  bool inValue = false;

  tokenizer.SetDelimiters(kEntryLevel);
  for (;;) {
    Strtok_Unicode token = tokenizer.NextToken();
    if (token.kind == kText) {
      if (inName)
        entryName = token.text;
      else if (inValue)
        value = token.text;
      continue;  // any other text is ignored
    }
    // Text between delimiters is kept only as the current name or value; the name stays set after
    // a pair, so a following block or pair without its own "[...]" reuses it.
    if (token.kind != kDelimiter) return true;  // the end of the file ends every open level

    // A delimiter token is one character; its first unit picks the state change.
    switch (token.text.get()[0]) {
      case L'[':
        tokenizer.SetDelimiters(kInName);
        entryName = UNICODEstring();
        inName = true;
        break;
      case L']':
        tokenizer.SetDelimiters(kAfterName);
        inName = false;
        break;
      case L'"':
        if (!inValue) {
          tokenizer.SetDelimiters(kInValue);
          value = UNICODEstring();
          inValue = true;
        } else {
          tokenizer.SetDelimiters(kEntryLevel);
          inValue = false;
          node.InsertPair(entryName, value);
        }
        break;
      case L'{': {
        if (depth >= kMaxDepth) return false;
        // A repeated block name makes OpenChild fail, which stops the reading at every level.
        if (!node.OpenChild(entryName)) return false;
        // Held here so the block's node outlives its reading.
        UNICODE_Catalog_Ptr block = node.GetChild(entryName);
        bool read;
        if (block.get() != nullptr) {
          read = ParseLevel(*block, tokenizer, depth + 1);
        } else {
          // ".." at the top node: there is no parent to read into, so the
          // block is read into a node that nothing keeps.
          UNICODE_Catalog_Ptr discarded(entryName);
          read = ParseLevel(*discarded, tokenizer, depth + 1);
        }
        if (!read) return false;
        // The nested call returns in its own state, so the entry-level delimiters are set again
        // here.
        tokenizer.SetDelimiters(kEntryLevel);
        break;
      }
      case L'}':
        return true;
      default:
        break;
    }
  }
}

bool UNICODE_Catalog::InsertPair(const Text& pairName, const Text& value) {
  CriticalSecHamdle guard(lock);
  // The probe is a plain entry with the pair kind, so a pair and a child node may share a name;
  // only a same-named pair blocks the insertion.
  Entry probe(new CTLG_Node<Text>(kPairEntry, pairName));
  if (entries->find(probe).get() == nullptr)
    entries->add(Entry(new CTLG_Obj<Text>(pairName, value)));
  return true;
}

bool UNICODE_Catalog::OpenChild(const Text& childName) {
  CriticalSecHamdle guard(lock);
  Entry probe(new CTLG_Node<Text>(kNodeEntry, childName));
  if (entries->find(probe).get() != nullptr) return false;
  UNICODE_Catalog_Ptr child(childName);
  child->parent = self;
  entries->add(child);
  return true;
}

Text UNICODE_Catalog::FindValue(const wchar_t* pairName) {
  CriticalSecHamdle guard(lock);
  Entry probe(new CTLG_Node<Text>(kPairEntry, UNICODEstring(pairName != nullptr ? pairName : L"")));
  Entry found = entries->find(probe);
  // A missing entry, or a found entry that is not a pair, gives an empty Text.
  auto* pair = dynamic_cast<CTLG_Obj<Text>*>(found.get());
  if (pair == nullptr) return Text();
  return pair->value;
}

void UNICODE_Catalog::Clear() { entries->clear(); }

}  // namespace CATALOG_Quenmark

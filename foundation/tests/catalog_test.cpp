/*
 * Tests the language catalog loader by writing a text file into a temporary folder, loading it
 * into a fresh top node and checking the node name and lookups. A parameterized table covers the
 * reading rules. Separate tests cover headerless and missing files, merging several loads, nested
 * blocks, ".." blocks, the nesting cap, entry order, parent links and the two header readers.
 * Across these tests Load is expected to return false after a normal read, including one cut by
 * the end of the file. It returns true when no header was found, the file did not open, or the
 * reading was stopped.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/catalog.h"
#include "foundation/lang_header.h"
#include "foundation/strtok_source.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/recording_member.h"

using CATALOG_Quenmark::CTLG_Node;
using CATALOG_Quenmark::Text;
using CATALOG_Quenmark::UNICODE_Catalog;
using CATALOG_Quenmark::UNICODE_Catalog_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;
using SMART_STRING_Quenmark::UNICODEstring;
using namespace std::string_literals;

namespace {

// The top node starts named "Quenmark", so a load that finds no key visibly leaves the name as it
// was.
UNICODE_Catalog_Ptr NewCatalog() { return UNICODE_Catalog_Ptr(UNICODEstring(L"Quenmark")); }

// A null name becomes "(none)", so a comparison never builds a std::wstring from a null pointer.
std::wstring NameOf(const UNICODE_Catalog_Ptr& node) {
  const wchar_t* name = node->name.get();
  return name != nullptr ? name : L"(none)";
}

// What a lookup should give: a text, or nothing at all.
struct Lookup {
  std::wstring tag;
  // std::nullopt means FindValue must return a null text, which is distinct from an empty value
  // (see EmptyValueIsItsOwnText).
  std::optional<std::wstring> value;
};

struct ReadCase {
  const char* label;
  std::wstring file;
  // The expected return of Load; false for every file in the table, since each has a closed key.
  bool loadResult;
  std::wstring topName;
  std::vector<Lookup> lookups;
};

const std::vector<ReadCase>& ReadCases() {
  // Built once on first use; ValuesIn copies the cases. UnitZeroEndsTheFile uses the s suffix so
  // the embedded \0 stays in the std::wstring, which a plain literal would cut short. Unicode_File
  // hands a byte-order mark through as an ordinary character, so the BOM case checks that the
  // catalog reader itself passes over it.
  static const std::vector<ReadCase> cases = {
      {"HeaderOnly",
       L"(English)[English_United States]\r\n",
       false,
       L"English_United States",
       {{L"LangName", std::nullopt}, {L"English", std::nullopt}}},
      {"FirstPairWins", L"[k]\n[A]=\"first\"\n[A]=\"second\"\n", false, L"k", {{L"A", L"first"}}},
      {"EmptyValueIsItsOwnText", L"[k][B]=\"x\"[A]=\"\"", false, L"k", {{L"A", L""}, {L"B", L"x"}}},
      {"EmptyBracketsNameAPair", L"[k][]=\"nameless\"", false, L"k", {{L"", L"nameless"}}},
      {"TagWithoutValueTakesTheNextValue",
       L"[k]\n[A]\n[B]=\"b\"\n",
       false,
       L"k",
       {{L"A", L"b"}, {L"B", std::nullopt}}},
      {"LineBreaksStayInValues", L"[k][A]=\"one\r\ntwo\"", false, L"k", {{L"A", L"one\r\ntwo"}}},
      {"ValuesHoldBracketsAndBraces",
       L"[k][A]=\"x[y]{z}\"[B]=\"b\"",
       false,
       L"k",
       {{L"A", L"x[y]{z}"}, {L"B", L"b"}}},
      {"NamesHoldAnyCharacterButTheClosingBracket",
       L"[k][a b=\"c{]=\"v\"",
       false,
       L"k",
       {{L"a b=\"c{", L"v"}}},
      {"TextBetweenNameAndValueIsIgnored",
       L"[k][A] = anything ] [ here \"v\"",
       false,
       L"k",
       {{L"A", L"v"}}},
      {"TextAtEntryLevelIsIgnored",
       L"[k] notes \"quoted\" { more\n[A]=\"v\"",
       false,
       L"k",
       {{L"A", L"v"}}},
      {"CaseMatters", L"[k][Tag]=\"v\"", false, L"k", {{L"Tag", L"v"}, {L"tag", std::nullopt}}},
      {"ClosingBraceAtTopEndsTheReading",
       L"[k][A]=\"1\"}[B]=\"2\"",
       false,
       L"k",
       {{L"A", L"1"}, {L"B", std::nullopt}}},
      {"BodyWrappedInBraces",
       L"[k]{\n[A]=\"1\"\n}\n[B]=\"2\"",
       false,
       L"k",
       {{L"A", L"1"}, {L"B", std::nullopt}}},
      {"ValueCutByTheEndIsNotStored",
       L"[k][A]=\"1\"[B]=\"unfinished",
       false,
       L"k",
       {{L"A", L"1"}, {L"B", std::nullopt}}},
      {"NameCutByTheEnd", L"[k][A]=\"1\"[B", false, L"k", {{L"A", L"1"}, {L"B", std::nullopt}}},
      {"UnitZeroEndsTheFile",
       L"[k][A]=\"1\"\0[B]=\"2\""s,
       false,
       L"k",
       {{L"A", L"1"}, {L"B", std::nullopt}}},
      {"ByteOrderMarkIsSkippedBeforeTheHeader",
       L"\uFEFF(English)[en][A]=\"1\"",
       false,
       L"en",
       {{L"A", L"1"}}},
      {"EmptyKey", L"[][A]=\"1\"", false, L"", {{L"A", L"1"}}},
      {"CharactersBeyondTheBasicPlane",
       L"[k][\U0001F4A1]=\"\U0001F4A1 lamp\"",
       false,
       L"k",
       {{L"\U0001F4A1", L"\U0001F4A1 lamp"}}},
  };
  return cases;
}

// Lets gtest print only the label in failure messages instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

// Each parameter gets its own TempFolder.
class CatalogRead : public testing::TestWithParam<ReadCase> {
 protected:
  lang_test::TempFolder folder_;
};

TEST_P(CatalogRead, ReadsTheFileByItsRules) {
  const ReadCase& c = GetParam();
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // The path string returned by Write lives until the end of the full expression, so c_str() stays
  // valid during Load.
  EXPECT_EQ(catalog->Load(folder_.Write("case.lang", c.file).c_str()), c.loadResult);
  EXPECT_EQ(NameOf(catalog), c.topName);
  for (const Lookup& lookup : c.lookups) {
    Text found = catalog->FindValue(lookup.tag.c_str());
    if (lookup.value.has_value()) {
      // ASSERT stops before a null text would be handed to the std::wstring constructor.
      ASSERT_NE(found.get(), nullptr) << "tag " << testing::PrintToString(lookup.tag);
      EXPECT_EQ(std::wstring(found.get()), *lookup.value);
    } else {
      EXPECT_EQ(found.get(), nullptr) << "tag " << testing::PrintToString(lookup.tag);
    }
  }
}

// gtest uses each label as the test name, so labels must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, CatalogRead, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(CatalogLoad, WithoutAHeaderTheCatalogIsUnchanged) {
  lang_test::TempFolder folder;
  // None of these has a closed [key]: one is empty, one has no bracket, and two leave the bracket
  // open.
  const std::vector<std::wstring> headerless = {
      L"",
      L"(English) no key at all",
      L"(English) {A} \"1\" ]",
      L"[English_United States",
      L"\uFEFF\"quoted\" (x) [never closed",
  };
  for (const std::wstring& text : headerless) {
    UNICODE_Catalog_Ptr catalog = NewCatalog();
    catalog->InsertPair(UNICODEstring(L"kept"), UNICODEstring(L"yes"));
    EXPECT_TRUE(catalog->Load(folder.Write("h.lang", text).c_str()))
        << testing::PrintToString(text);
    EXPECT_EQ(NameOf(catalog), L"Quenmark");
    EXPECT_EQ(catalog->FindValue(L"A").get(), nullptr);
    ASSERT_NE(catalog->FindValue(L"kept").get(), nullptr);
    // With a non-empty container, first and last being the same node means exactly one entry: the
    // pair inserted before the load.
    EXPECT_TRUE(catalog->entries->peekEnd(false).get() == catalog->entries->peekEnd(true).get())
        << "only the pair put there before the load";
  }
}

TEST(CatalogLoad, AMissingFileIsReportedOnceAndReadsAsEmpty) {
  RecordingMember errors;
  // The recorder captures narrow and wide reports sent to the process error center while the test
  // runs.
  ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&errors);
  lang_test::TempFolder folder;
  // A path inside the folder that is never written, so opening it fails.
  const std::string path = folder.path() + "/absent.lang";
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  EXPECT_TRUE(catalog->Load(path.c_str()));
  ASSERT_EQ(errors.narrow.size(), 1u);
  // Unicode_File's constructor reports the failed open once, as a narrow message, and the source
  // then reads as empty.
  EXPECT_EQ(errors.narrow[0], "Cannot open input file: " + path);
  EXPECT_TRUE(errors.wide.empty());
  EXPECT_TRUE(catalog->entries->isEmpty());
}

// The second load adds to the first: InsertPair keeps the first value of a name, so B stays "from
// a". The later key replaces the node name, and Clear empties the entries but leaves that name.
TEST(CatalogLoad, KeepsEntriesAlreadyPresentAndClearKeepsTheName) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  EXPECT_FALSE(catalog->Load(folder.Write("a.lang", L"[one][A]=\"a\"[B]=\"from a\"").c_str()));
  EXPECT_FALSE(catalog->Load(folder.Write("b.lang", L"[two][B]=\"from b\"[C]=\"c\"").c_str()));
  EXPECT_EQ(NameOf(catalog), L"two");
  EXPECT_EQ(std::wstring(catalog->FindValue(L"A").get()), L"a");
  EXPECT_EQ(std::wstring(catalog->FindValue(L"B").get()), L"from a");
  EXPECT_EQ(std::wstring(catalog->FindValue(L"C").get()), L"c");

  catalog->Clear();
  EXPECT_TRUE(catalog->entries->isEmpty());
  EXPECT_EQ(NameOf(catalog), L"two");
}

// ---------------------------------------------------------------- blocks

TEST(CatalogBlocks, BlockPairsStayInTheBlockAndDoNotHideTopLevelTags) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  EXPECT_FALSE(
      catalog->Load(folder
                        .Write("b.lang",
                               L"[k]\n[A]=\"top\"\n[A] {\n  [A]=\"inner\"\n  [Only]=\"in block\"\n"
                               L"  [Deeper]{[D]=\"d\"}\n  [After]=\"still in A\"\n}\n[B]=\"b\"\n")
                        .c_str()));
  // A tag followed by "{" opens a child node of that name. A pair and a node differ by kind, so
  // the top-level pair A is still found.
  EXPECT_EQ(std::wstring(catalog->FindValue(L"A").get()), L"top");
  EXPECT_EQ(std::wstring(catalog->FindValue(L"B").get()), L"b");
  EXPECT_EQ(catalog->FindValue(L"Only").get(), nullptr);
  EXPECT_EQ(catalog->FindValue(L"After").get(), nullptr);

  UNICODE_Catalog_Ptr block = catalog->GetChild(UNICODEstring(L"A"));
  ASSERT_NE(block.get(), nullptr);
  EXPECT_EQ(NameOf(block), L"A");
  EXPECT_EQ(std::wstring(block->FindValue(L"A").get()), L"inner");
  EXPECT_EQ(std::wstring(block->FindValue(L"Only").get()), L"in block");
  EXPECT_EQ(std::wstring(block->FindValue(L"After").get()), L"still in A");
  UNICODE_Catalog_Ptr deeper = block->GetChild(UNICODEstring(L"Deeper"));
  ASSERT_NE(deeper.get(), nullptr);
  EXPECT_EQ(std::wstring(deeper->FindValue(L"D").get()), L"d");
  // A pair named B exists, yet GetChild only finds nodes.
  EXPECT_EQ(catalog->GetChild(UNICODEstring(L"B")).get(), nullptr) << "a pair is no child node";
}

TEST(CatalogBlocks, ARepeatedBlockStopsTheWholeFile) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // The second [S]{ meets an existing child S and stops the whole file. Load returns true, pairs
  // read before it stay, and y and After are lost.
  EXPECT_TRUE(catalog->Load(
      folder.Write("r.lang", L"[k][Before]=\"1\"[S]{[x]=\"1\"}[S]{[y]=\"2\"}[After]=\"3\"")
          .c_str()));
  EXPECT_EQ(std::wstring(catalog->FindValue(L"Before").get()), L"1");
  EXPECT_EQ(catalog->FindValue(L"After").get(), nullptr);
  UNICODE_Catalog_Ptr block = catalog->GetChild(UNICODEstring(L"S"));
  ASSERT_NE(block.get(), nullptr);
  EXPECT_NE(block->FindValue(L"x").get(), nullptr);
  EXPECT_EQ(block->FindValue(L"y").get(), nullptr);

  // The same inside a block: the stop reaches the top level too.
  UNICODE_Catalog_Ptr nested = NewCatalog();
  EXPECT_TRUE(nested->Load(
      folder.Write("n.lang", L"[k][O]{[I]{}[I]{[lost]=\"1\"}[lostToo]=\"2\"}[lastTop]=\"3\"")
          .c_str()));
  EXPECT_EQ(nested->FindValue(L"lastTop").get(), nullptr);
  EXPECT_EQ(nested->GetChild(UNICODEstring(L"O"))->FindValue(L"lostToo").get(), nullptr);
}

TEST(CatalogBlocks, AFileEndingInsideNestedBlocksKeepsWhatWasRead) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // Every completed pair at every level is kept; only the value cut by the end is dropped, and
  // Load returns false.
  EXPECT_FALSE(catalog->Load(
      folder.Write("t.lang", L"[k][A]=\"a\"[O]{[o]=\"1\"[I]{[i]=\"2\"[cut]=\"no end").c_str()));
  EXPECT_EQ(std::wstring(catalog->FindValue(L"A").get()), L"a");
  UNICODE_Catalog_Ptr outer = catalog->GetChild(UNICODEstring(L"O"));
  ASSERT_NE(outer.get(), nullptr);
  EXPECT_EQ(std::wstring(outer->FindValue(L"o").get()), L"1");
  UNICODE_Catalog_Ptr inner = outer->GetChild(UNICODEstring(L"I"));
  ASSERT_NE(inner.get(), nullptr);
  EXPECT_EQ(std::wstring(inner->FindValue(L"i").get()), L"2");
  EXPECT_EQ(inner->FindValue(L"cut").get(), nullptr);
}

TEST(CatalogBlocks, ADotDotBlockIsReadIntoTheParent) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // Inside B, [..]{ reads its pairs into B's parent, then reading resumes in B after the closing
  // brace.
  EXPECT_FALSE(catalog->Load(
      folder.Write("p.lang", L"[k][B]{[in]=\"b\"[..]{[up]=\"top\"}[alsoIn]=\"b2\"}[last]=\"t\"")
          .c_str()));
  EXPECT_EQ(std::wstring(catalog->FindValue(L"up").get()), L"top");
  EXPECT_EQ(std::wstring(catalog->FindValue(L"last").get()), L"t");
  UNICODE_Catalog_Ptr block = catalog->GetChild(UNICODEstring(L"B"));
  ASSERT_NE(block.get(), nullptr);
  EXPECT_EQ(block->FindValue(L"up").get(), nullptr);
  EXPECT_EQ(std::wstring(block->FindValue(L"alsoIn").get()), L"b2");
  // The block also holds an (empty) child entry named "..".
  Smart_Ptr<CTLG_Node<Text> > first = block->entries->peekEnd(false);
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(first->kind, CATALOG_Quenmark::kNodeEntry);
  EXPECT_EQ(std::wstring(first->name.get()), L"..");
}

TEST(CatalogBlocks, ASecondDotDotBlockInOneNodeStopsTheReading) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // A second ".." block in the same node counts as a repeated child and stops the file, as a
  // repeated named block does.
  EXPECT_TRUE(catalog->Load(
      folder.Write("p.lang", L"[k][B]{[..]{[u1]=\"1\"}[..]{[u2]=\"2\"}}[after]=\"3\"").c_str()));
  EXPECT_NE(catalog->FindValue(L"u1").get(), nullptr);
  EXPECT_EQ(catalog->FindValue(L"u2").get(), nullptr);
  EXPECT_EQ(catalog->FindValue(L"after").get(), nullptr);
}

TEST(CatalogBlocks, ADotDotBlockAtTheTopIsSkipped) {
  lang_test::TempFolder folder;
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // The top node has no parent, so the whole ".." block, including the nested I, is skipped, and
  // reading resumes with z.
  EXPECT_FALSE(
      catalog->Load(folder.Write("p.lang", L"[k][..]{[x]=\"1\"[I]{[y]=\"2\"}}[z]=\"3\"").c_str()));
  EXPECT_EQ(catalog->FindValue(L"x").get(), nullptr);
  EXPECT_EQ(catalog->GetChild(UNICODEstring(L"I")).get(), nullptr);
  EXPECT_EQ(std::wstring(catalog->FindValue(L"z").get()), L"3");
  EXPECT_EQ(catalog->GetChild(UNICODEstring(L"..")).get(), nullptr) << "the top node has no parent";
}

// NestedBlocks(2) gives [k][first]="1"[b]{[b]{[deep]="d"}}[last]="2".
std::wstring NestedBlocks(int levels) {
  std::wstring text = L"[k][first]=\"1\"";
  for (int i = 0; i < levels; ++i) text += L"[b]{";
  text += L"[deep]=\"d\"";
  for (int i = 0; i < levels; ++i) text += L"}";
  return text + L"[last]=\"2\"";
}

TEST(CatalogBlocks, NestingIsCapped) {
  lang_test::TempFolder folder;
  // kMaxDepth - 1 nested blocks still load fully; one level more stops the file, keeping first and
  // losing last.
  const int deepestAllowed = UNICODE_Catalog::kMaxDepth - 1;

  UNICODE_Catalog_Ptr fits = NewCatalog();
  EXPECT_FALSE(fits->Load(folder.Write("fits.lang", NestedBlocks(deepestAllowed)).c_str()));
  UNICODE_Catalog_Ptr node = fits;
  for (int i = 0; i < deepestAllowed; ++i) {
    node = node->GetChild(UNICODEstring(L"b"));
    ASSERT_NE(node.get(), nullptr) << "level " << i;
  }
  EXPECT_EQ(std::wstring(node->FindValue(L"deep").get()), L"d");
  EXPECT_EQ(std::wstring(fits->FindValue(L"last").get()), L"2");

  UNICODE_Catalog_Ptr tooDeep = NewCatalog();
  EXPECT_TRUE(tooDeep->Load(folder.Write("deep.lang", NestedBlocks(deepestAllowed + 1)).c_str()));
  EXPECT_EQ(std::wstring(tooDeep->FindValue(L"first").get()), L"1");
  EXPECT_EQ(tooDeep->FindValue(L"last").get(), nullptr);

  // Far past the cap, and ".." blocks that climb back up while the reading
  // goes deeper, end the same way instead of exhausting the stack.
  UNICODE_Catalog_Ptr hostile = NewCatalog();
  EXPECT_TRUE(hostile->Load(folder.Write("hostile.lang", NestedBlocks(100000)).c_str()));
  std::wstring climbing = L"[k]";
  // Each step opens a new child and then a ".." block back to the top, so the open blocks grow by
  // two per step while the node being filled stays at the top. With unique names and one ".." per
  // child, only a cap on the blocks being read can make Load return true here.
  for (int i = 0; i < 10000; ++i) climbing += L"[c" + std::to_wstring(i) + L"]{[..]{";
  UNICODE_Catalog_Ptr climber = NewCatalog();
  EXPECT_TRUE(climber->Load(folder.Write("climb.lang", climbing).c_str()));
}

// ------------------------------------------------------------ node operations

TEST(CatalogNodes, PairsAndChildrenAreUniqueByKindAndName) {
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  // InsertPair returns true even for a repeated name, but keeps the first value. OpenChild refuses
  // a second child of the same name, and a child may share its name with a pair.
  EXPECT_TRUE(catalog->InsertPair(UNICODEstring(L"n"), UNICODEstring(L"first")));
  EXPECT_TRUE(catalog->InsertPair(UNICODEstring(L"n"), UNICODEstring(L"second")));
  EXPECT_EQ(std::wstring(catalog->FindValue(L"n").get()), L"first");

  EXPECT_TRUE(catalog->OpenChild(UNICODEstring(L"n")));
  EXPECT_FALSE(catalog->OpenChild(UNICODEstring(L"n")));
  UNICODE_Catalog_Ptr child = catalog->GetChild(UNICODEstring(L"n"));
  ASSERT_NE(child.get(), nullptr);
  EXPECT_TRUE(child->entries->isEmpty());
  EXPECT_EQ(std::wstring(catalog->FindValue(L"n").get()), L"first")
      << "a node of that name is not a pair";
}

TEST(CatalogNodes, EntriesAreOrderedNodesFirstThenByCodeUnits) {
  UNICODE_Catalog_Ptr catalog = NewCatalog();
  for (const wchar_t* name : {L"b", L"ab", L"a", L"\u00e9", L"B", L""})
    catalog->InsertPair(UNICODEstring(name), UNICODEstring(L"v"));
  catalog->OpenChild(UNICODEstring(L"z"));
  catalog->OpenChild(UNICODEstring(L"y"));

  std::vector<std::wstring> order;
  auto walk = catalog->entries->iterator();
  // Postfix ++ yields the current step and moves on; the walk ends at the first step whose kind is
  // not kElement.
  for (auto step = (*walk)++; step.kind == CONTAINER::kElement; step = (*walk)++)
    order.push_back((step.element->kind == CATALOG_Quenmark::kNodeEntry ? L"node " : L"pair ") +
                    std::wstring(step.element->name.get()));
  EXPECT_EQ(order, (std::vector<std::wstring>{L"node y", L"node z", L"pair ", L"pair B", L"pair a",
                                              L"pair ab", L"pair b", L"pair \u00e9"}));
}

TEST(CatalogNodes, ChildrenReachTheirParentWithoutKeepingItAlive) {
  UNICODE_Catalog_Ptr top = NewCatalog();
  EXPECT_EQ(top->GetChild(UNICODEstring(L"..")).get(), nullptr);
  ASSERT_TRUE(top->OpenChild(UNICODEstring(L"c")));
  UNICODE_Catalog_Ptr child = top->GetChild(UNICODEstring(L"c"));
  ASSERT_NE(child.get(), nullptr);
  // While the top node is held, a child's ".." lookup reaches it.
  EXPECT_EQ(child->GetChild(UNICODEstring(L"..")).get(), top.get());

  top = NewCatalog();  // the old top node goes; its child is still held here
  // Once the old top is gone, ".." gives null, showing the child held no strong handle to it; the
  // child itself still works.
  EXPECT_EQ(child->GetChild(UNICODEstring(L"..")).get(), nullptr);
  EXPECT_TRUE(child->OpenChild(UNICODEstring(L"grandchild")));
}

TEST(CatalogHeader, DisplayNameAndKeyAreReadByTheirOwnRules) {
  struct HeaderCase {
    std::wstring file;
    std::wstring displayName;
    std::optional<std::wstring> key;
  };
  // The key is the first closed bracket pair and may contain parentheses. Parentheses after the
  // key, or around it, give an empty display name.
  const std::vector<HeaderCase> cases = {
      {L"(English)[English_United States]", L"English", L"English_United States"},
      {L"\uFEFFjunk (繁體中文) more [Chinese (Traditional)_Taiwan][x]=\"(y)\"", L"繁體中文",
       L"Chinese (Traditional)_Taiwan"},
      {L"[key](late)", L"", L"key"},
      {L"(open [key] close)", L"", L"key"},
      {L"()[]", L"", L""},
      {L"(Name only)", L"Name only", std::nullopt},
      {L"(Name)[unclosed", L"Name", std::nullopt},
      {L"(never closed", L"", std::nullopt},
      {L"", L"", std::nullopt},
  };
  lang_test::TempFolder folder;
  for (const HeaderCase& c : cases) {
    const std::string path = folder.Write("h.lang", c.file);
    // Each reader gets its own tokenizer and file source, because attaching takes ownership and
    // reading consumes the file; both functions start at the beginning.
    STRTOK_Quenmark::Strtok_Ptr<STRTOK_Quenmark::Strtok> first;
    first->AttachUnicodeSource(new STRTOK_Quenmark::Unicode_File(path.c_str()));
    Text name = CATALOG_Quenmark::ReadDisplayName(*first);
    // ReadDisplayName is expected to return a non-null text, which is empty when no display name
    // is found.
    ASSERT_NE(name.get(), nullptr);
    EXPECT_EQ(std::wstring(name.get()), c.displayName) << testing::PrintToString(c.file);

    STRTOK_Quenmark::Strtok_Ptr<STRTOK_Quenmark::Strtok> second;
    second->AttachUnicodeSource(new STRTOK_Quenmark::Unicode_File(path.c_str()));
    // Presetting the key shows that a failed ReadLocaleKey returns false and leaves the text
    // untouched.
    Text key = UNICODEstring(L"unchanged");
    EXPECT_EQ(CATALOG_Quenmark::ReadLocaleKey(*second, key), c.key.has_value())
        << testing::PrintToString(c.file);
    EXPECT_EQ(std::wstring(key.get()), c.key.value_or(L"unchanged"));
  }
}

}  // namespace

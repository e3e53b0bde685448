/*
 * Tests for LIST::CoolList holding smart pointers to Probe objects, reached through Container_Ptr
 * handles. Probe counts its own destructions into an int the test owns, so a test can tell when
 * the list has let go of the last reference to an element. Drain empties a list from one end, and
 * Steps records what postfix ++ on an iterator delivers. A table of cases checks how an iterator
 * made before a change reports that change. The kinds are compared as plain numbers: in these
 * cases 0 comes with an element, 1 with an untouched empty list, 2 with a list changed after the
 * iterator was made, and 3 after a walk has passed the last element.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cool_list.h"

using CONTAINER::Container_Ptr;
using CONTAINER::IteratorRet;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

struct Probe {
  // destroyedCounter may be null, and then the destruction is not counted.
  Probe(int v, int* destroyedCounter = nullptr) : value(v), destroyed(destroyedCounter) {}
  ~Probe() {
    if (destroyed != nullptr) ++*destroyed;
  }
  int value;
  int* destroyed;
};

using ProbePtr = Smart_Ptr<Probe>;
using List = LIST::CoolList<ProbePtr>;
using ListPtr = Container_Ptr<ProbePtr, List>;
using IteratorPtr = Smart_Ptr<CONTAINER::Iterator<ProbePtr> >;

// Each call makes a new Probe, so two calls with the same value give different elements for find,
// detach and pump, which these tests show compare addresses.
ProbePtr Make(int value, int* destroyed = nullptr) { return ProbePtr(new Probe(value, destroyed)); }

// Loops on isEmpty, so it relies on each pumpEnd removing one element; last=false takes from the
// front (the oldest), true from the back.
std::vector<int> Drain(ListPtr& list, bool last) {
  std::vector<int> values;
  while (!list->isEmpty()) values.push_back(list->pumpEnd(last)->value);
  return values;
}

// Kinds and values of `steps` postfix ++ steps; a value of -1 stands for no element.
std::vector<std::pair<int, int> > Steps(IteratorPtr& it, int steps) {
  std::vector<std::pair<int, int> > result;
  for (int i = 0; i < steps; ++i) {
    // Postfix delivers what the iterator stood on before it moved.
    IteratorRet<ProbePtr> step = (*it)++;
    // A null element handle is recorded as -1, a value no Probe here carries.
    result.emplace_back(step.kind, step.element.get() != nullptr ? step.element->value : -1);
  }
  return result;
}

}  // namespace

TEST(CoolList, PumpEndTakesElementsInOrderFromEitherEnd) {
  ListPtr list;
  for (int v : {1, 2, 3, 4}) list->add(Make(v));
  // add appends at the back, so pumping from the front returns insertion order and from the back
  // the reverse.
  EXPECT_EQ(Drain(list, false), (std::vector<int>{1, 2, 3, 4}));
  for (int v : {1, 2, 3, 4}) list->add(Make(v));
  EXPECT_EQ(Drain(list, true), (std::vector<int>{4, 3, 2, 1}));
}

TEST(CoolList, EmptyListAnswersWithNullHandles) {
  ListPtr list;
  EXPECT_TRUE(list->isEmpty());
  EXPECT_EQ(list->pumpEnd(false).get(), nullptr);
  EXPECT_EQ(list->pumpEnd(true).get(), nullptr);
  EXPECT_EQ(list->peekEnd(false).get(), nullptr);
  // Make(1) builds an object that was never added, so these calls check that an empty list answers
  // with null or false rather than failing.
  EXPECT_EQ(list->find(Make(1)).get(), nullptr);
  EXPECT_FALSE(list->detachEnd(true));
  EXPECT_FALSE(list->detach(Make(1)));
  EXPECT_EQ(list->pump(Make(1)).get(), nullptr);
}

TEST(CoolList, FindComparesPayloadAddresses) {
  ListPtr list;
  ProbePtr two = Make(2);
  list->add(Make(1));
  list->add(two);
  ProbePtr found = list->find(two);
  EXPECT_EQ(found.get(), two.get());
  EXPECT_EQ(list->find(Make(2)).get(), nullptr)
      << "an equal value in another object is not the element";
  // peekEnd(true) reads the newest element and peekEnd(false) the oldest, and neither removes
  // anything, as isEmpty then shows.
  EXPECT_EQ(list->peekEnd(true).get(), two.get());
  EXPECT_EQ(list->peekEnd(false)->value, 1);
  EXPECT_FALSE(list->isEmpty());
}

TEST(CoolList, DetachAndPumpRemoveTheGivenElement) {
  int destroyed = 0;
  ListPtr list;
  ProbePtr middle = Make(2, &destroyed);
  ProbePtr last = Make(3, &destroyed);
  list->add(Make(1, &destroyed));
  list->add(middle);
  list->add(last);
  EXPECT_TRUE(list->detach(middle));
  // The same element cannot be detached twice, because the first detach took it out.
  EXPECT_FALSE(list->detach(middle));
  // pump hands back the removed element itself.
  EXPECT_EQ(list->pump(last).get(), last.get());
  EXPECT_TRUE(list->detachEnd(false));
  // The test's own handles keep middle and last alive, so detachEnd(false) destroys only Probe 1,
  // which the list alone held: a count of 1.
  EXPECT_EQ(destroyed, 1) << "only the element held by the list alone is gone";
  EXPECT_TRUE(list->isEmpty());
  list->add(Make(4, &destroyed));
  list->add(Make(5, &destroyed));
  // Removing from the back drops 5, which leaves 4 at both ends.
  EXPECT_TRUE(list->detachEnd(true));
  EXPECT_EQ(list->peekEnd(true)->value, 4);
}

TEST(CoolList, DroppingTheListReleasesItsElements) {
  int destroyed = 0;
  ProbePtr kept = Make(0, &destroyed);
  {
    ListPtr list;
    list->add(kept);
    list->add(Make(1, &destroyed));
    list->add(Make(2, &destroyed));
    // copy shares the same list; when both handles leave the scope, Probes 1 and 2, held only by
    // the list, are destroyed, and kept survives through the test's handle.
    ListPtr copy = list;
  }
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(kept->value, 0);
}

namespace {

// One table row: the iterator is made between before and after, and expected gives the (kind,
// value) pairs of that many postfix steps.
struct IteratorCase {
  const char* name;
  std::function<void(ListPtr&)> before;  // fills the list before the iterator is made
  std::function<void(ListPtr&)> after;   // changes it afterwards
  std::vector<std::pair<int, int> > expected;
};

// Lets gtest name a case by its label instead of dumping its bytes.
void PrintTo(const IteratorCase& c, std::ostream* os) { *os << c.name; }

class CoolListIteratorTable : public testing::TestWithParam<IteratorCase> {};

void AddThree(ListPtr& list) {
  for (int v : {1, 2, 3}) list->add(Make(v));
}

void Nothing(ListPtr&) {}

}  // namespace

TEST_P(CoolListIteratorTable, PostfixStepsAnswerTheExpectedKinds) {
  ListPtr list;
  GetParam().before(list);
  IteratorPtr it = list->iterator();
  // after runs while the iterator exists, so it decides whether the iterator sees the list as
  // changed.
  GetParam().after(list);
  EXPECT_EQ(Steps(it, static_cast<int>(GetParam().expected.size())), GetParam().expected);
}

// From the rows: add, clear or pumpEnd on a filled list makes the next step report 2 with no
// element, while clear or pumpEnd on an empty list, and reads such as find, peekEnd and isEmpty,
// leave the iterator as it was. A walk past the end keeps reporting 3, and an empty list keeps
// reporting 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoolListIteratorTable,
    testing::Values(
        IteratorCase{"WalkThree", AddThree, Nothing, {{0, 1}, {0, 2}, {0, 3}, {3, -1}, {3, -1}}},
        IteratorCase{"EmptyList", Nothing, Nothing, {{1, -1}, {1, -1}}},
        IteratorCase{"AddAfterMaking", Nothing, [](ListPtr& l) { l->add(Make(1)); }, {{2, -1}}},
        IteratorCase{"AddToFilledList", AddThree, [](ListPtr& l) { l->add(Make(4)); }, {{2, -1}}},
        IteratorCase{
            "ClearOnEmptyLeavesUnmarked", Nothing, [](ListPtr& l) { l->clear(); }, {{1, -1}}},
        IteratorCase{"ClearMarks", AddThree, [](ListPtr& l) { l->clear(); }, {{2, -1}}},
        IteratorCase{"PumpEndMarks", AddThree, [](ListPtr& l) { l->pumpEnd(false); }, {{2, -1}}},
        IteratorCase{"PumpEndOnEmptyLeavesUnmarked",
                     Nothing,
                     [](ListPtr& l) { l->pumpEnd(true); },
                     {{1, -1}}},
        IteratorCase{"ReadingDoesNotMark",
                     AddThree,
                     [](ListPtr& l) {
                       // Make(9) was never added, so find misses, and the miss does not mark the
                       // iterator either.
                       l->find(Make(9));
                       l->peekEnd(true);
                       l->isEmpty();
                     },
                     {{0, 1}, {0, 2}}}),
    [](const testing::TestParamInfo<IteratorCase>& info) { return std::string(info.param.name); });

TEST(CoolListIterator, StepsBothWaysAndResets) {
  ListPtr list;
  AddThree(list);
  IteratorPtr it = list->iterator();
  // A new iterator on a filled list stands on the first element, and current reads it without
  // moving.
  EXPECT_TRUE(it->onElement());
  EXPECT_EQ(it->current().element->value, 1);
  EXPECT_EQ((*it)--.element->value, 1);  // delivers 1, then stands before the first
  EXPECT_FALSE(it->onElement());
  // Stepping back while already before the first delivers no element.
  EXPECT_EQ((*it)--.kind, CONTAINER::kOutside);
  EXPECT_EQ((*it)++.kind, CONTAINER::kOutside);  // back onto the first element
  EXPECT_EQ((*it)++.element->value, 1);
  EXPECT_EQ((++*it).element->value, 3);  // moves from 2 to 3, then delivers
  // From 3, prefix ++ moves past the end first, so it delivers kOutside.
  EXPECT_EQ((++*it).kind, CONTAINER::kOutside);
  // Prefix -- from past the end moves back onto 3 and delivers it.
  EXPECT_EQ((--*it).element->value, 3);
  EXPECT_EQ((--*it).element->value, 2);
  // reset(true) puts the iterator on the last element; reset(false) below puts it on the first.
  it->reset(true);
  EXPECT_EQ(it->current().element->value, 3);
  list->add(Make(4));
  // The add after reset marks the iterator; reset(false) clears that mark, and the walk that
  // follows then includes 4.
  EXPECT_EQ(it->current().kind, CONTAINER::kChanged);
  it->reset(false);
  EXPECT_EQ(Steps(it, 5),
            (std::vector<std::pair<int, int> >{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, -1}}));
}

TEST(CoolListIterator, KeepsTheListAliveAndUnregistersWhenDropped) {
  int destroyed = 0;
  IteratorPtr survivor;
  {
    ListPtr list;
    list->add(Make(1, &destroyed));
    list->add(Make(2, &destroyed));
    IteratorPtr shortLived = list->iterator();
    survivor = list->iterator();
    // Dropping the only handle destroys shortLived, and with it its entry in the list.
    shortLived = IteratorPtr();
    list->clear();  // marks the survivor; the dropped iterator is no longer listed
    list->add(Make(3, &destroyed));
    // clear destroyed Probes 1 and 2, which only the list held.
    EXPECT_EQ(destroyed, 2);
    // Without this reset the survivor would still carry the mark from clear, and its next step
    // would give no element.
    survivor->reset(false);
  }
  EXPECT_EQ(destroyed, 2) << "the iterator holds the list";
  // The survivor's handle keeps the list, and with it Probe 3, alive after list has left the
  // scope.
  EXPECT_EQ((*survivor)++.element->value, 3);
  survivor = IteratorPtr();
  // Dropping the last iterator releases the list, which destroys Probe 3 and brings the count to
  // 3.
  EXPECT_EQ(destroyed, 3);
}

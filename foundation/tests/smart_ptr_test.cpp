/*
 * Tests for the reference-counted Smart_Ptr handle and the non-owning Ref_Ptr, using objects that
 * count their own destruction through a counter the caller supplies. Each test builds, copies,
 * converts or drops handles in a set order. It then checks when the object is destroyed and by
 * which path: plain delete or a supplied destroy function. Parameterized suites run several drop
 * orders, and both orders of dropping an original and its converted view. g_destroyFunctionCalls
 * is shared by tests, so each test that checks it sets it to 0 first.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/smart_ptr.h"

using SMART_PTR_Quenmark::Ref_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

// Adds one to the caller's counter when destroyed, so a test can read destruction counts without
// keeping the object; the destructor is virtual so deleting through a Base pointer also finishes a
// Derived.
struct Base {
  explicit Base(int* destroyedCounter) : destroyed(destroyedCounter) {}
  virtual ~Base() { ++*destroyed; }
  int* destroyed;
};

struct Derived : Base {
  using Base::Base;
  // A field to read through a converted view, showing that the Derived object is still alive after
  // the original handle is gone.
  int value = 42;
};

struct Other {
  virtual ~Other() {}
};

int g_destroyFunctionCalls = 0;

// Destroy function handed to Smart_Ptr; it counts its calls in the global so tests can tell it ran
// instead of plain delete, and it still deletes, so the object's counter also moves.
void DestroyDerived(Derived* object) {
  ++g_destroyFunctionCalls;
  delete object;
}

}  // namespace

TEST(SmartPtr, NullHandleHasNoPayload) {
  Smart_Ptr<Base> none;
  EXPECT_EQ(none.get(), nullptr);
  Smart_Ptr<Base> copy = none;
  EXPECT_EQ(copy.get(), nullptr);
}

// Every order of dropping the original and two copies destroys the object once,
// exactly when the last handle goes.
class SmartPtrDropOrder : public testing::TestWithParam<std::array<int, 3> > {};

TEST_P(SmartPtrDropOrder, PayloadDestroyedOnceAtTheLastDrop) {
  int destroyed = 0;
  // Each handle sits in an optional so reset() can drop it at any chosen point, not in scope
  // order.
  std::array<std::optional<Smart_Ptr<Base> >, 3> handles;
  handles[0].emplace(new Base(&destroyed));
  handles[1].emplace(*handles[0]);
  handles[2].emplace(*handles[1]);
  Base* object = handles[0]->get();
  EXPECT_EQ(handles[1]->get(), object);
  EXPECT_EQ(handles[2]->get(), object);

  const auto order = GetParam();
  // Drops the handles in the given order; the counter must stay 0 until the third drop, e.g. for
  // {1, 0, 2} only dropping handle 2 destroys the object.
  for (int i = 0; i < 3; ++i) {
    handles[order[i]].reset();
    EXPECT_EQ(destroyed, i == 2 ? 1 : 0) << "after dropping handle " << order[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SmartPtrDropOrder,
                         testing::Values(std::array<int, 3>{0, 1, 2}, std::array<int, 3>{2, 1, 0},
                                         std::array<int, 3>{1, 0, 2}, std::array<int, 3>{1, 2, 0}));

TEST(SmartPtr, AssignmentReleasesTheOldObjectAndSurvivesSelfAssignment) {
  int destroyedA = 0;
  int destroyedB = 0;
  Smart_Ptr<Base> a(new Base(&destroyedA));
  Smart_Ptr<Base> b(new Base(&destroyedB));
  // Self-assignment through a reference must not release the object the handle already holds.
  Smart_Ptr<Base>& alias = a;
  a = alias;
  EXPECT_EQ(destroyedA, 0);
  ASSERT_NE(a.get(), nullptr);

  a = b;
  EXPECT_EQ(destroyedA, 1);
  EXPECT_EQ(a.get(), b.get());
  // b gives up its share while a still holds B's object, so destruction waits until a is reset.
  b = Smart_Ptr<Base>();
  EXPECT_EQ(destroyedB, 0);
  a = Smart_Ptr<Base>();
  EXPECT_EQ(destroyedB, 1);
}

TEST(SmartPtr, DestroyFunctionReplacesDelete) {
  int destroyed = 0;
  g_destroyFunctionCalls = 0;
  {
    Smart_Ptr<Derived> handle(new Derived(&destroyed), &DestroyDerived);
    // The copy shares the destroy function: when both handles leave the block it runs once, and
    // the delete inside it runs Base's destructor once.
    Smart_Ptr<Derived> copy = handle;
  }
  EXPECT_EQ(g_destroyFunctionCalls, 1);
  EXPECT_EQ(destroyed, 1);
}

// The view whose release brings the shared count to 0 destroys the object in its
// own way: the original deletes, the converted view calls its destroy function.
namespace {
struct ConversionCase {
  bool dropOriginalFirst;
  int expectedDestroyFunctionCalls;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << (c.dropOriginalFirst ? "original dropped first" : "converted view dropped first");
}

class SmartPtrConversion : public testing::TestWithParam<ConversionCase> {};
}  // namespace

TEST_P(SmartPtrConversion, ObjectLivesUntilBothViewsAreGone) {
  int destroyed = 0;
  g_destroyFunctionCalls = 0;
  std::optional<Smart_Ptr<Base> > original;
  // The original holds a Derived through a Base pointer and destroys by delete; the view made
  // below shares its count but carries DestroyDerived.
  original.emplace(new Derived(&destroyed));
  std::optional<Smart_Ptr<Derived> > view;
  view.emplace(original->ConvertTo<Derived>(&DestroyDerived));
  ASSERT_NE(view->get(), nullptr);
  EXPECT_EQ(static_cast<Base*>(view->get()), original->get());

  // Whichever handle goes last destroys the object its own way: with the original dropped first
  // the view calls DestroyDerived (1 call), otherwise the original deletes it (0 calls).
  if (GetParam().dropOriginalFirst) {
    original.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ((*view)->value, 42);
    view.reset();
  } else {
    view.reset();
    EXPECT_EQ(destroyed, 0);
    original.reset();
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(g_destroyFunctionCalls, GetParam().expectedDestroyFunctionCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmartPtrConversion,
                         testing::Values(ConversionCase{true, 1}, ConversionCase{false, 0}));

TEST(SmartPtr, FailedConversionIsANullHandleOfItsOwn) {
  int destroyed = 0;
  Smart_Ptr<Base> original(new Base(&destroyed));
  {
    // The object is a Base, not a Derived, so the conversion yields null; that handle and its copy
    // are dropped without touching the original's object.
    Smart_Ptr<Derived> wrongType = original.ConvertTo<Derived>();
    EXPECT_EQ(wrongType.get(), nullptr);
    Smart_Ptr<Derived> copy = wrongType;
    EXPECT_EQ(copy.get(), nullptr);
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_NE(original.get(), nullptr);
}

TEST(SmartPtr, ConversionOfANullHandleIsNull) {
  Smart_Ptr<Base> none;
  Smart_Ptr<Derived> converted = none.ConvertTo<Derived>();
  EXPECT_EQ(converted.get(), nullptr);
}

TEST(RefPtr, KeepsTheBookkeepingButNotTheObject) {
  int destroyed = 0;
  std::optional<Smart_Ptr<Base> > strong;
  strong.emplace(new Base(&destroyed));
  // Neither reference keeps the object alive; only strong handles do.
  Ref_Ptr<Base> weak(*strong);
  Ref_Ptr<Base> weakCopy = weak;

  {
    // A strong handle made from the reference while strong still exists shares its count, so
    // resetting strong leaves the object alive until again leaves the block.
    Smart_Ptr<Base> again = weak;
    EXPECT_EQ(again.get(), strong->get());
    strong.reset();
    EXPECT_EQ(destroyed, 0) << "a strong handle from the reference keeps the object";
  }
  EXPECT_EQ(destroyed, 1);

  // Once the last strong handle is gone, every reference, including a copy, yields a null handle
  // and destroys nothing further.
  Smart_Ptr<Base> afterLast = weak;
  EXPECT_EQ(afterLast.get(), nullptr);
  Smart_Ptr<Base> fromCopy = weakCopy;
  EXPECT_EQ(fromCopy.get(), nullptr);
  EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, EmptyReferenceAndAssignment) {
  Ref_Ptr<Base> empty;
  Smart_Ptr<Base> fromEmpty = empty;
  EXPECT_EQ(fromEmpty.get(), nullptr);

  int destroyed = 0;
  Smart_Ptr<Base> strong(new Base(&destroyed));
  empty = Ref_Ptr<Base>(strong);
  Smart_Ptr<Base> now = empty;
  EXPECT_EQ(now.get(), strong.get());
  Ref_Ptr<Base>& alias = empty;
  empty = alias;
  Smart_Ptr<Base> stillThere = empty;
  EXPECT_EQ(stillThere.get(), strong.get());
}

TEST(RefPtr, WeakReferenceIsOnOneView) {
  // A reference follows its own package: when that view has no strong handle
  // left it yields null, even while another view keeps the object alive.
  int destroyed = 0;
  std::optional<Smart_Ptr<Base> > original;
  original.emplace(new Derived(&destroyed));
  Ref_Ptr<Base> weak(*original);
  Smart_Ptr<Derived> view = original->ConvertTo<Derived>();
  original.reset();
  EXPECT_EQ(destroyed, 0);
  Smart_Ptr<Base> fromWeak = weak;
  EXPECT_EQ(fromWeak.get(), nullptr);
  EXPECT_EQ(view->value, 42);
}

TEST(RefPtr, ReferenceOutlivesEveryStrongHandleOfSeveralObjects) {
  int destroyed = 0;
  std::vector<Ref_Ptr<Base> > references;
  {
    std::vector<Smart_Ptr<Base> > strong;
    // Each of five objects gets its own reference; leaving the block drops every strong handle, so
    // all five are destroyed and each reference must then yield null.
    for (int i = 0; i < 5; ++i) {
      strong.emplace_back(new Base(&destroyed));
      references.emplace_back(strong.back());
    }
  }
  EXPECT_EQ(destroyed, 5);
  for (const auto& reference : references) {
    Smart_Ptr<Base> s = reference;
    EXPECT_EQ(s.get(), nullptr);
  }
}

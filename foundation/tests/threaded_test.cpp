/*
 * Stress tests reference-counted handles, shared strings, the critical section, the list and the
 * error-message centers from eight concurrent threads. RunThreads starts kThreads threads on the
 * same callable, passes each its index and joins them all, so every body finishes before the
 * checks run. Shared counts its destructions through an atomic, which lets each test verify that
 * an object dies exactly once, whichever thread drops its last handle. SharedView adds nothing to
 * Shared; it supplies a derived type for ConvertTo and for weak references through a second view.
 */
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cool_list.h"
#include "foundation/critical_sec.h"
#include "foundation/errmsg.h"
#include "foundation/smart_array.h"
#include "foundation/smart_ptr.h"
#include "foundation/tests/recording_member.h"

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate;
using CRITICAL_SEC_Quenmark::ICriticalSec;
using SMART_PTR_Quenmark::Ref_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

struct Shared {
  explicit Shared(std::atomic<int>* destroyedCounter) : destroyed(destroyedCounter) {}
  // Virtual, so destroying a SharedView through a Shared handle still runs this destructor and
  // counts it.
  virtual ~Shared() { destroyed->fetch_add(1); }
  std::atomic<int>* destroyed;
  // The race test treats any value other than 17 as a read from a dead object.
  int value = 17;
};

struct SharedView : Shared {
  using Shared::Shared;
};

template <class Body>
void RunThreads(Body body) {
  std::vector<std::thread> threads;
  // Each thread receives its index t, which the bodies use to pick slots, centers or branches.
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

TEST(Threaded, SharedSmartPtrIsCopiedAndDroppedOnManyThreads) {
  std::atomic<int> destroyed{0};
  std::atomic<long> seen{0};
  {
    Smart_Ptr<Shared> shared(new SharedView(&destroyed));
    // The weak reference is promoted on every round while strong copies are made and dropped
    // concurrently.
    Ref_Ptr<Shared> weak(shared);
    RunThreads([&](int t) {
      Smart_Ptr<Shared> mine = shared;
      for (int round = 0; round < kRounds; ++round) {
        Smart_Ptr<Shared> copy = mine;
        Smart_Ptr<Shared> other;
        other = copy;
        Smart_Ptr<Shared> fromWeak = weak;
        Ref_Ptr<Shared> myWeak(fromWeak);
        // One round in four converts to the derived view. The other branch adds 17 + 17 - 17, so
        // every round adds exactly 17 and the total can be checked exactly.
        if ((round + t) % 4 == 0) {
          Smart_Ptr<SharedView> view = copy.ConvertTo<SharedView>();
          seen += view->value;
        } else {
          seen += other->value + fromWeak->value - copy->value;
        }
      }
    });
    // The threads have joined, but shared still holds a reference, so nothing may be destroyed
    // yet.
    EXPECT_EQ(destroyed.load(), 0);
  }
  EXPECT_EQ(destroyed.load(), 1);
  // 8 threads times 2000 rounds times 17; a read from a wrong or dead object would change the sum.
  EXPECT_EQ(seen.load(), 17L * kThreads * kRounds);
}

TEST(Threaded, LastHandleDroppedOnAnyThreadDestroysOnce) {
  for (int trial = 0; trial < 50; ++trial) {
    std::atomic<int> destroyed{0};
    std::vector<Smart_Ptr<Shared> > handles;
    Smart_Ptr<Shared> origin(new Shared(&destroyed));
    for (int t = 0; t < kThreads; ++t) handles.push_back(origin);
    Ref_Ptr<Shared> weak(origin);
    // From here on the eight vector slots hold the only strong references; weak must not keep the
    // object alive.
    origin = Smart_Ptr<Shared>();
    std::atomic<int> nullFromWeak{0};
    RunThreads([&](int t) {
      // A successful probe is itself a strong handle, so the object may die when probe leaves
      // scope rather than at the slot reset. A thread that probes after the last drop gets null,
      // which is counted but not checked.
      Smart_Ptr<Shared> probe = weak;
      if (probe.get() == nullptr) ++nullFromWeak;
      handles[t] = Smart_Ptr<Shared>();
    });
    // However the drops interleave, destruction must happen exactly once.
    EXPECT_EQ(destroyed.load(), 1);
    Smart_Ptr<Shared> after = weak;
    EXPECT_EQ(after.get(), nullptr);
  }
}

// The object is reached through two views; weak references on both turn into strong handles
// while the last strong handles of both views are dropped on other threads. An upgrade either
// fails or yields a live object, and the object goes once.
TEST(Threaded, WeakReferencesOfTwoViewsRaceTheLastDrops) {
  for (int trial = 0; trial < 50; ++trial) {
    std::atomic<int> destroyed{0};
    std::atomic<int> upgradedToDeadObject{0};
    // Countdown barrier: each thread decrements and spins until all have started, so the drops
    // overlap as closely as possible.
    std::atomic<int> waiting{kThreads};
    Smart_Ptr<Shared> origin(new SharedView(&destroyed));
    Smart_Ptr<SharedView> view = origin.ConvertTo<SharedView>();
    Ref_Ptr<Shared> weakOrigin(origin);
    Ref_Ptr<SharedView> weakView(view);
    // Half the threads hold base-view handles and half derived-view handles; the two local handles
    // are released next, so these are the only strong references.
    std::vector<Smart_Ptr<Shared> > originHandles(kThreads / 2, origin);
    std::vector<Smart_Ptr<SharedView> > viewHandles(kThreads - kThreads / 2, view);
    origin = Smart_Ptr<Shared>();
    view = Smart_Ptr<SharedView>();
    RunThreads([&](int t) {
      --waiting;
      while (waiting.load() != 0) std::this_thread::yield();
      if (t < kThreads / 2)
        originHandles[t] = Smart_Ptr<Shared>();
      else
        viewHandles[t - kThreads / 2] = Smart_Ptr<SharedView>();
      for (int round = 0; round < 20; ++round) {
        Smart_Ptr<Shared> fromOrigin = weakOrigin;
        Smart_Ptr<SharedView> fromView = weakView;
        if (fromOrigin.get() != nullptr && fromOrigin->value != 17) ++upgradedToDeadObject;
        if (fromView.get() != nullptr && fromView->value != 17) ++upgradedToDeadObject;
        // While this thread holds a promoted handle, the object cannot be legitimately destroyed,
        // so a nonzero count here means a promotion returned a dying object.
        if (destroyed.load() != 0 && (fromOrigin.get() != nullptr || fromView.get() != nullptr))
          ++upgradedToDeadObject;
      }
    });
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(upgradedToDeadObject.load(), 0);
    Smart_Ptr<Shared> afterOrigin = weakOrigin;
    Smart_Ptr<SharedView> afterView = weakView;
    EXPECT_EQ(afterOrigin.get(), nullptr);
    EXPECT_EQ(afterView.get(), nullptr);
  }
}

TEST(Threaded, SharedStringIsCopiedAndDroppedOnManyThreads) {
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<SMART_STRING_Quenmark::MBstring> handles;
    {
      SMART_STRING_Quenmark::MBstring origin("shared text");
      // origin's scope ends here, so the eight handles share the text with no original left.
      handles.assign(kThreads, origin);
    }
    // The pointer comparison in each thread checks that copying never duplicated this buffer.
    const char* text = handles[0].get();
    std::atomic<int> mismatches{0};
    RunThreads([&](int t) {
      SMART_STRING_Quenmark::MBstring mine = handles[t];
      for (int round = 0; round < kRounds / 10; ++round) {
        SMART_STRING_Quenmark::MBstring copy = mine;
        SMART_STRING_Quenmark::MBstring other;
        other = copy;
        if (other.get() != text || std::strcmp(other.get(), "shared text") != 0) ++mismatches;
      }
      // The last of these drops, on whichever thread, frees the text.
      handles[t] = SMART_STRING_Quenmark::MBstring(nullptr);
    });
    EXPECT_EQ(mismatches.load(), 0);
  }
}

TEST(Threaded, CriticalSectionSerialisesNestedRegions) {
  ICriticalSec* lock = FactoryCriticalSecCreate();
  long counter = 0;  // guarded by lock only
  RunThreads([&](int) {
    for (int round = 0; round < kRounds * 5; ++round) {
      CriticalSecHamdle outer(lock);
      // The inner handle re-enters a lock that this thread already holds; the test needs that to
      // succeed rather than block.
      CriticalSecHamdle inner(lock);
      // A separate read and write: without mutual exclusion, increments from different threads
      // would be lost and the total would fall short.
      long read = counter;
      counter = read + 1;
    }
  });
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds * 5);
  // Once every handle is released, the lock must report zero users.
  EXPECT_EQ(dynamic_cast<CCriticalSecWin32*>(lock)->UseCount(), 0);
  delete lock;
}

TEST(Threaded, ListAddsAndTakesFromManyThreads) {
  using Element = Smart_Ptr<int>;
  CONTAINER::Container_Ptr<Element, LIST::CoolList<Element> > list;
  std::atomic<long> taken{0};
  RunThreads([&](int t) {
    for (int round = 0; round < kRounds; ++round) {
      list->add(Element(new int(t)));
      if (round % 2 == 1) {
        // Odd rounds take from alternating ends. A take may find the list empty after other
        // threads' takes, so only successful takes are counted.
        Element got = list->pumpEnd(round % 4 == 1);
        if (got.get() != nullptr) ++taken;
      }
    }
  });
  long left = 0;
  while (!list->isEmpty()) {
    list->pumpEnd(false);
    ++left;
  }
  // Each element added must either have been taken during the run or drained afterwards, with none
  // lost or duplicated.
  EXPECT_EQ(taken.load() + left, static_cast<long>(kThreads) * kRounds);
}

TEST(Threaded, MembersAttachAndDetachOnManyThreadsAndCenters) {
  // Two centers share the default member at the end of their lists.
  ERRMSG_Quenmark::ErrMsgCenter centers[2];
  RecordingMember last[2];
  centers[0].Attach(&last[0]);
  centers[1].Attach(&last[1]);
  RunThreads([&](int t) {
    for (int round = 0; round < 200; ++round) {
      RecordingMember member;
      // Even threads use center 0 and odd threads center 1, so both lists change concurrently
      // while the final member stays attached.
      centers[t % 2].Attach(&member);
      centers[t % 2].Detach(&member);
    }
  });
  for (int c = 0; c < 2; ++c) {
    ERRMSG_Quenmark::ReportErrorMB(centers[c], "after the storm");
    // After all the attaching and detaching, the report must reach the final member exactly once.
    ASSERT_EQ(last[c].narrow.size(), 1u);
    EXPECT_EQ(last[c].narrow[0], "after the storm");
    centers[c].Detach(&last[c]);
  }
  // With no member left attached, the report is expected on standard error followed by a newline.
  testing::internal::CaptureStderr();
  ERRMSG_Quenmark::ReportErrorMB(centers[0], "back to the default");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "back to the default\n");
}

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cool_list.h"
#include "foundation/critical_sec.h"
#include "foundation/errmsg.h"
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
  virtual ~Shared() { destroyed->fetch_add(1); }
  std::atomic<int>* destroyed;
  int value = 17;
};

struct SharedView : Shared {
  using Shared::Shared;
};

template <class Body>
void RunThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

TEST(Threaded, SharedSmartPtrIsCopiedAndDroppedOnManyThreads) {
  std::atomic<int> destroyed{0};
  std::atomic<long> seen{0};
  {
    Smart_Ptr<Shared> shared(new SharedView(&destroyed));
    Ref_Ptr<Shared> weak(shared);
    RunThreads([&](int t) {
      Smart_Ptr<Shared> mine = shared;
      for (int round = 0; round < kRounds; ++round) {
        Smart_Ptr<Shared> copy = mine;
        Smart_Ptr<Shared> other;
        other = copy;
        Smart_Ptr<Shared> fromWeak = weak;
        Ref_Ptr<Shared> myWeak(fromWeak);
        if ((round + t) % 4 == 0) {
          Smart_Ptr<SharedView> view = copy.ConvertTo<SharedView>();
          seen += view->value;
        } else {
          seen += other->value + fromWeak->value - copy->value;
        }
      }
    });
    EXPECT_EQ(destroyed.load(), 0);
  }
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(seen.load(), 17L * kThreads * kRounds);
}

TEST(Threaded, LastHandleDroppedOnAnyThreadDestroysOnce) {
  for (int trial = 0; trial < 50; ++trial) {
    std::atomic<int> destroyed{0};
    std::vector<Smart_Ptr<Shared> > handles;
    Smart_Ptr<Shared> origin(new Shared(&destroyed));
    for (int t = 0; t < kThreads; ++t) handles.push_back(origin);
    Ref_Ptr<Shared> weak(origin);
    origin = Smart_Ptr<Shared>();
    std::atomic<int> nullFromWeak{0};
    RunThreads([&](int t) {
      Smart_Ptr<Shared> probe = weak;
      if (probe.get() == nullptr) ++nullFromWeak;
      handles[t] = Smart_Ptr<Shared>();
    });
    EXPECT_EQ(destroyed.load(), 1);
    Smart_Ptr<Shared> after = weak;
    EXPECT_EQ(after.get(), nullptr);
  }
}

TEST(Threaded, CriticalSectionSerialisesNestedRegions) {
  ICriticalSec* lock = FactoryCriticalSecCreate();
  long counter = 0;  // guarded by lock only
  RunThreads([&](int) {
    for (int round = 0; round < kRounds * 5; ++round) {
      CriticalSecHamdle outer(lock);
      CriticalSecHamdle inner(lock);
      long read = counter;
      counter = read + 1;
    }
  });
  EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds * 5);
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
      centers[t % 2].Attach(&member);
      centers[t % 2].Detach(&member);
    }
  });
  for (int c = 0; c < 2; ++c) {
    ERRMSG_Quenmark::ReportErrorMB(centers[c], "after the storm");
    ASSERT_EQ(last[c].narrow.size(), 1u);
    EXPECT_EQ(last[c].narrow[0], "after the storm");
    centers[c].Detach(&last[c]);
  }
  testing::internal::CaptureStderr();
  ERRMSG_Quenmark::ReportErrorMB(centers[0], "back to the default");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "back to the default\n");
}

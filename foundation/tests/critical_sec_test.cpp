/*
 * Tests for the lock that FactoryCriticalSecCreate returns and for its scope guard
 * CriticalSecHamdle. UseCount counts the owner's repeated entries together with the threads that
 * wait: one thread may lock twice, and a blocked thread raises the count before it gets in.
 * Deleting the lock has to wait until a holder on another thread leaves, and a guard has to
 * release the lock when an exception unwinds its scope.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/critical_sec.h"

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate;
using CRITICAL_SEC_Quenmark::ICriticalSec;

namespace {

std::unique_ptr<CCriticalSecWin32> NewLock() {
  ICriticalSec* lock = FactoryCriticalSecCreate();
  // UseCount is reached only through this concrete type; a failed cast is reported and gives a
  // null pointer.
  auto* win32 = dynamic_cast<CCriticalSecWin32*>(lock);
  EXPECT_NE(win32, nullptr);
  return std::unique_ptr<CCriticalSecWin32>(win32);
}

void SpinUntil(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::yield();
}

}  // namespace

TEST(CriticalSec, SameThreadLocksTwiceAndCountsBackToZero) {
  auto lock = NewLock();
  lock->Lock();
  lock->Lock();
  EXPECT_EQ(lock->UseCount(), 2);
  lock->Unlock();
  EXPECT_EQ(lock->UseCount(), 1);
  lock->Unlock();
  EXPECT_EQ(lock->UseCount(), 0);
}

TEST(CriticalSec, OtherThreadWaitsWhileHeldAndIsCountedAsWaiting) {
  auto lock = NewLock();
  std::atomic<bool> entered{false};
  lock->Lock();
  std::thread other([&] {
    CriticalSecHamdle guard(lock.get());
    entered = true;
  });
  // The waiting thread is counted before it gets in.
  SpinUntil([&] { return lock->UseCount() == 2; });
  // The short wait gives the other thread time to get in if the lock failed to hold it, so a false
  // entered shows that it is still blocked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  lock->Unlock();
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(lock->UseCount(), 0);
}

TEST(CriticalSec, DestroyingWaitsUntilTheHolderHasLeft) {
  ICriticalSec* lock = FactoryCriticalSecCreate();
  std::atomic<bool> holding{false};
  std::atomic<bool> leaving{false};
  std::thread holder([&] {
    lock->Lock();
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    leaving = true;
    lock->Unlock();
  });
  SpinUntil([&] { return holding.load(); });
  // delete runs while the holder sleeps inside the lock; leaving being true afterwards shows the
  // destructor waited for Unlock.
  delete lock;
  EXPECT_TRUE(leaving.load());
  holder.join();
}

TEST(CriticalSec, GuardUnlocksWhenAnExceptionLeavesTheRegion) {
  auto lock = NewLock();
  try {
    CriticalSecHamdle outer(lock.get());
    CriticalSecHamdle inner(lock.get());
    EXPECT_EQ(lock->UseCount(), 2);
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  // Both guards unlocked during unwinding, so another thread can now get in without blocking.
  EXPECT_EQ(lock->UseCount(), 0);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    CriticalSecHamdle guard(lock.get());
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered.load());
}

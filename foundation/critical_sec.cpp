#include "foundation/critical_sec.h"

#include <cstdio>
#include <new>
#include <thread>

CCriticalSecWin32::~CCriticalSecWin32() {
  // A thread that has just unlocked may still be between leaving the
  // section and lowering the counter; the mutex must outlive that step.
  while (useCount_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void CCriticalSecWin32::Lock() {
  useCount_.fetch_add(1, std::memory_order_acq_rel);
  section_.lock();
}

void CCriticalSecWin32::Unlock() {
  section_.unlock();
  useCount_.fetch_sub(1, std::memory_order_acq_rel);
}

namespace CRITICAL_SEC_Quenmark {

ICriticalSec* FactoryCriticalSecCreate() {
  try {
    return new CCriticalSecWin32;
  } catch (const std::bad_alloc&) {
    // The error sink needs a lock itself, so this one message goes
    // straight to the user.
    std::fputs("CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate())\n", stderr);
    throw;
  }
}

}  // namespace CRITICAL_SEC_Quenmark

#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Locks of the foundation library. Every shared object owns one lock made by
// FactoryCriticalSecCreate and holds it through CriticalSecHamdle, so a lock is
// given up on every way out of a region, exceptions included.

namespace CRITICAL_SEC_Quenmark {

class ICriticalSec {
 public:
  virtual ~ICriticalSec() {}
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Creates a new recursive lock owned by the caller. When memory runs out it
// tells the user on standard error and re-raises std::bad_alloc.
ICriticalSec* FactoryCriticalSecCreate();

class CriticalSecHamdle {
 public:
  explicit CriticalSecHamdle(ICriticalSec* lock) : lock_(lock) { lock_->Lock(); }
  ~CriticalSecHamdle() { lock_->Unlock(); }
  CriticalSecHamdle(const CriticalSecHamdle&) = delete;
  CriticalSecHamdle& operator=(const CriticalSecHamdle&) = delete;

 private:
  ICriticalSec* lock_;
};

}  // namespace CRITICAL_SEC_Quenmark

// The platform lock behind ICriticalSec. It counts the threads inside it or
// waiting at it, so that destroying it can wait until the last one has left.
class CCriticalSecWin32 : public CRITICAL_SEC_Quenmark::ICriticalSec {
 public:
  CCriticalSecWin32() = default;
  ~CCriticalSecWin32() override;
  void Lock() override;
  void Unlock() override;

  // Threads inside the lock or waiting to enter it.
  std::int32_t UseCount() const { return useCount_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int32_t> useCount_{0};
  std::recursive_mutex section_;
};

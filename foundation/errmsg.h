#pragma once

#include <atomic>
#include <mutex>

#include "foundation/critical_sec.h"

// The process-wide error sink. The library never returns error texts: it sends
// them to the one ErrMsgCenter, whose newest attached member receives each text.
// The default member is always last in the list and cannot be detached.

namespace ERRMSG_Quenmark {

class ErrMsgCenter;

class IErrMsgMember {
 public:
  IErrMsgMember() = default;
  // An attached member leaves its center when it dies, so the center never
  // holds a dangling member.
  virtual ~IErrMsgMember();
  virtual int ShowMB(const char* text) = 0;
  virtual int ShowWC(const wchar_t* text) = 0;

  IErrMsgMember(const IErrMsgMember&) = delete;
  IErrMsgMember& operator=(const IErrMsgMember&) = delete;

 private:
  friend class ErrMsgCenter;
  ErrMsgCenter* center_ = nullptr;
  IErrMsgMember* next_ = nullptr;  // toward the tail
  IErrMsgMember* prev_ = nullptr;  // toward the head
};

// The default member. A headless program or a test must never wait on a dialog,
// so the library's default writes the text to standard error and answers OK; the
// program attaches a member that shows the message box.
class CErrMsgMemberWin32 : public IErrMsgMember {
 public:
  static constexpr int kOk = 1;
  int ShowMB(const char* text) override;
  int ShowWC(const wchar_t* text) override;
};

class ErrMsgCenter {
 public:
  ErrMsgCenter() = default;
  ~ErrMsgCenter();
  ErrMsgCenter(const ErrMsgCenter&) = delete;
  ErrMsgCenter& operator=(const ErrMsgCenter&) = delete;

  void Attach(IErrMsgMember* member);
  void Detach(IErrMsgMember* member);
  int SendMB(const char* text);
  int SendWC(const wchar_t* text);

  // The lock is created by the first use of the center, not before.
  bool HasLock() const { return lock_.load(std::memory_order_acquire) != nullptr; }

 private:
  void FirstUse();

  bool enabled_ = true;
  // Read without the lock by the senders, written under it by attach/detach.
  std::atomic<IErrMsgMember*> head_{nullptr};
  std::atomic<CRITICAL_SEC_Quenmark::ICriticalSec*> lock_{nullptr};
  std::once_flag firstUse_;
};

// The process-wide center and its default member; both exist before main runs
// and are never destroyed, so reports from static destructors still land.
ErrMsgCenter& ProcessErrMsgCenter();
CErrMsgMemberWin32& DefaultErrMsgMember();

int ReportErrorMB(ErrMsgCenter& center, const char* text);
int ReportErrorWC(ErrMsgCenter& center, const wchar_t* text);

}  // namespace ERRMSG_Quenmark

/*
 * Delivers error texts to the newest member attached to the process-wide ErrMsgCenter, with
 * CErrMsgMemberWin32 writing them to standard error as the default that ends every list. Attach
 * pushes a member at head_ and Detach unlinks it, both under the center's lock, while SendMB and
 * SendWC read head_ without it. Each of these runs FirstUse first, which points head_ at the
 * default member and makes the lock once.
 */
#include "foundation/errmsg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/utf16.h"

namespace ERRMSG_Quenmark {

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate;
using CRITICAL_SEC_Quenmark::ICriticalSec;

IErrMsgMember::~IErrMsgMember() {
  if (center_ != nullptr) center_->Detach(this);
}

namespace {

void WriteLine(const std::string& text) {
  std::string line = text;
  // A line break is added only when the text lacks one, and the flush puts the line out at once.
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int CErrMsgMemberWin32::ShowMB(const char* text) {
  WriteLine(text != nullptr ? text : "");
  return kOk;
}

// Standard error carries UTF-8 whatever the C locale says, so a message is never
// lost to a locale that cannot represent it.
int CErrMsgMemberWin32::ShowWC(const wchar_t* text) {
  std::string utf8;
  // Each wchar_t unit is encoded on its own as a code point; a null text gives an empty line.
  for (const wchar_t* p = text; p != nullptr && *p != 0; ++p)
    AppendUtf8(utf8, static_cast<char32_t>(*p));
  WriteLine(utf8);
  return kOk;
}

ErrMsgCenter::~ErrMsgCenter() { delete lock_.load(); }

void ErrMsgCenter::FirstUse() {
  // call_once lets one caller, on any thread, do this setup while every other first use waits for
  // it to finish.
  std::call_once(firstUse_, [this] {
    head_.store(&DefaultErrMsgMember(), std::memory_order_release);
    if (lock_.load() == nullptr) lock_.store(FactoryCriticalSecCreate(), std::memory_order_release);
  });
}

void ErrMsgCenter::Attach(IErrMsgMember* member) {
  FirstUse();
  CriticalSecHamdle guard(lock_.load(std::memory_order_acquire));
  // A member already attached to any center, or the default member, is ignored, so a member is
  // never in two lists.
  if (!enabled_ || member == nullptr || member->center_ != nullptr ||
      member == &DefaultErrMsgMember())
    return;
  IErrMsgMember* oldHead = head_.load(std::memory_order_relaxed);
  member->center_ = this;
  member->next_ = oldHead;
  member->prev_ = nullptr;
  // The default member ends the list of every center, so its own links are
  // never written (two centers may attach on two threads at once).
  if (oldHead != &DefaultErrMsgMember()) oldHead->prev_ = member;
  head_.store(member, std::memory_order_release);
}

void ErrMsgCenter::Detach(IErrMsgMember* member) {
  FirstUse();
  CriticalSecHamdle guard(lock_.load(std::memory_order_acquire));
  if (!enabled_ || member == nullptr || member->center_ != this || member == &DefaultErrMsgMember())
    return;
  // The default member's prev_ is never updated; a member whose prev_ is null is the head, so
  // head_ moves to its next.
  if (member->next_ != &DefaultErrMsgMember()) member->next_->prev_ = member->prev_;
  if (member->prev_ == nullptr)
    head_.store(member->next_, std::memory_order_release);
  else
    member->prev_->next_ = member->next_;
  member->center_ = nullptr;
  member->next_ = nullptr;
  member->prev_ = nullptr;
}

int ErrMsgCenter::SendMB(const char* text) {
  FirstUse();
  return head_.load(std::memory_order_acquire)->ShowMB(text);
}

int ErrMsgCenter::SendWC(const wchar_t* text) {
  FirstUse();
  return head_.load(std::memory_order_acquire)->ShowWC(text);
}

ErrMsgCenter& ProcessErrMsgCenter() {
  static ErrMsgCenter* center = new ErrMsgCenter;
  return *center;
}

CErrMsgMemberWin32& DefaultErrMsgMember() {
  // Like the center, allocated once and never deleted.
  static CErrMsgMemberWin32* member = new CErrMsgMemberWin32;
  return *member;
}

namespace {
// Both objects exist before main, center first.
[[maybe_unused]] const bool kCreatedAtStart = (ProcessErrMsgCenter(), DefaultErrMsgMember(), true);
}  // namespace

int ReportErrorMB(ErrMsgCenter& center, const char* text) { return center.SendMB(text); }

int ReportErrorWC(ErrMsgCenter& center, const wchar_t* text) { return center.SendWC(text); }

}  // namespace ERRMSG_Quenmark

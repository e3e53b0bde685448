#pragma once

#include "foundation/container.h"

// The iterator logic shared by CoolList and the balanced tree. The owner keeps a
// list of its live iterators and marks each of them on every change; a marked
// iterator never touches its (possibly freed) current node again.
//
// Owner provides, reachable from NodeIterator: lockOf(), firstNode(), lastNode(),
// stepForward(node), stepBack(node), elementOf(node) and the member
// `liveIterators` (head of the list of live iterators).

namespace CONTAINER {

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::ICriticalSec;

template <class T, class Owner, class Node>
class NodeIterator : public Iterator<T> {
 public:
  // Called under the owner's lock; registers at the front of the live list.
  NodeIterator(Owner* owner, const Smart_Ptr<Owner>& keepAlive)
      : ownerHandle_(keepAlive),
        owner_(owner),
        lock_(owner->lockOf()),
        current_(owner->firstNode()) {
    nextIterator_ = owner->liveIterators;
    if (nextIterator_ != nullptr) nextIterator_->previousIterator_ = this;
    owner->liveIterators = this;
  }

  ~NodeIterator() override {
    CriticalSecHamdle guard(lock_);
    if (previousIterator_ != nullptr)
      previousIterator_->nextIterator_ = nextIterator_;
    else
      owner_->liveIterators = nextIterator_;
    if (nextIterator_ != nullptr) nextIterator_->previousIterator_ = previousIterator_;
    // ownerHandle_ goes after this body, outside the owner's lock.
  }

  NodeIterator(const NodeIterator&) = delete;
  NodeIterator& operator=(const NodeIterator&) = delete;

  void lock() override { lock_->Lock(); }
  void unlock() override { lock_->Unlock(); }

  bool onElement() override {
    CriticalSecHamdle guard(lock_);
    return !changed_ && current_ != nullptr && position_ == 0;
  }

  IteratorRet<T> current() override {
    CriticalSecHamdle guard(lock_);
    if (changed_) return Nothing(kChanged);
    if (current_ == nullptr) return Nothing(kEmpty);
    if (position_ != 0) return Nothing(kOutside);
    return {owner_->elementOf(current_), kElement};
  }

  IteratorRet<T> operator++(int) override { return DeliverThenMove(true); }
  IteratorRet<T> operator--(int) override { return DeliverThenMove(false); }
  IteratorRet<T> operator++() override { return MoveThenDeliver(true); }
  IteratorRet<T> operator--() override { return MoveThenDeliver(false); }

  void reset(bool last) override {
    CriticalSecHamdle guard(lock_);
    changed_ = false;
    current_ = last ? owner_->lastNode() : owner_->firstNode();
    position_ = 0;
  }

  // Set by the owner, under its lock.
  void markChanged() { changed_ = true; }
  NodeIterator* nextLive() const { return nextIterator_; }

 private:
  static IteratorRet<T> Nothing(std::uint8_t kind) { return {T(), kind}; }

  // forward: +1 is the side past the last node, -1 the side before the first.
  IteratorRet<T> DeliverThenMove(bool forward) {
    CriticalSecHamdle guard(lock_);
    const int ahead = forward ? 1 : -1;
    if (changed_) return Nothing(kChanged);
    if (current_ == nullptr) return Nothing(kEmpty);
    if (position_ == -ahead) {
      // Stepping back from outside puts the iterator on its node again.
      position_ = 0;
      return Nothing(kOutside);
    }
    if (position_ == ahead) return Nothing(kOutside);
    IteratorRet<T> result{owner_->elementOf(current_), kElement};
    Node* next = forward ? owner_->stepForward(current_) : owner_->stepBack(current_);
    if (next != nullptr)
      current_ = next;
    else
      position_ = ahead;
    return result;
  }

  IteratorRet<T> MoveThenDeliver(bool forward) {
    CriticalSecHamdle guard(lock_);
    const int ahead = forward ? 1 : -1;
    if (changed_) return Nothing(kChanged);
    if (current_ == nullptr) return Nothing(kEmpty);
    if (position_ == ahead) return Nothing(kOutside);
    if (position_ == 0) {
      Node* next = forward ? owner_->stepForward(current_) : owner_->stepBack(current_);
      if (next == nullptr) {
        position_ = ahead;
        return Nothing(kOutside);
      }
      current_ = next;
    }
    position_ = 0;
    return {owner_->elementOf(current_), kElement};
  }

  Smart_Ptr<Owner> ownerHandle_;  // keeps the owner alive while the iterator lives
  Owner* owner_;
  bool changed_ = false;
  ICriticalSec* lock_;  // the owner's, borrowed
  Node* current_;
  int position_ = 0;  // 0 on current_, 1 past the last node, -1 before the first
  NodeIterator* previousIterator_ = nullptr;
  NodeIterator* nextIterator_ = nullptr;
};

}  // namespace CONTAINER

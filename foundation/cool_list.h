/*
 * Keeps Smart_Ptr elements in a doubly linked chain of CoolListNode, adding at the tail and
 * removing from either end or by payload address. Each public method takes the list's lock through
 * CriticalSecHamdle, then works on head_ and tail_ through the private helpers FindNode, Unlink
 * and Take. Every call that changes the chain first marks the live iterators through
 * MarkIterators. NodeIterator walks the nodes through the private end and step accessors, which
 * the list befriends it to use. Release frees the lock, then every node, then the list itself.
 */
#pragma once

#include "foundation/container.h"
#include "foundation/errmsg.h"
#include "foundation/node_iterator.h"

// A doubly linked list of Smart_Ptr elements in insertion order. Every public
// operation runs under the list's own lock.

namespace LIST {

using CONTAINER::Container;
using CONTAINER::Iterator;
using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::ICriticalSec;
using SMART_PTR_Quenmark::Smart_Ptr;

template <class T>
struct CoolListNode {
  CoolListNode(CoolListNode* before, const T& value) : previous(before), element(value) {}
  virtual ~CoolListNode() {}

  // Null for the head node, as next is null for the tail node.
  CoolListNode* previous;
  T element;  // the node's own strong handle
  CoolListNode* next = nullptr;
};

template <class T>
class CoolList;

template <class T>
using CoolListIterator = CONTAINER::NodeIterator<T, CoolList<T>, CoolListNode<T> >;

template <class T>
class CoolList : public Container<T> {
 public:
  CoolList() : lock_(CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate()) {}

  void Release() override {
    delete lock_;
    lock_ = nullptr;
    try {
      while (head_ != nullptr) delete Unlink(head_);
    } catch (...) {
      ERRMSG_Quenmark::ReportErrorWC(ERRMSG_Quenmark::ProcessErrMsgCenter(),
                                     L"Got an exception.(CoolList<T>::Release())\n");
      throw;
    }
    delete this;
  }

  void add(T element) override {
    CriticalSecHamdle guard(lock_);
    // The new node's previous is the old tail, so on an empty list it is null and the node becomes
    // both head and tail.
    auto* node = new CoolListNode<T>(tail_, element);
    if (tail_ == nullptr)
      head_ = node;
    else
      tail_->next = node;
    tail_ = node;
    MarkIterators();
  }

  bool detach(T element) override {
    CriticalSecHamdle guard(lock_);
    // Only the first node from the head with the same payload address is removed; a duplicate
    // further on stays in the list.
    CoolListNode<T>* node = FindNode(element);
    if (node == nullptr) return false;
    // Iterators are marked only when a node is really removed, so a detach that finds nothing
    // leaves them unmarked.
    MarkIterators();
    delete Unlink(node);
    return true;
  }

  bool detachEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (head_ == nullptr) return false;
    MarkIterators();
    delete Unlink(last ? tail_ : head_);
    return true;
  }

  void clear() override {
    CriticalSecHamdle guard(lock_);
    // Clearing an empty list changes nothing, so its iterators are not marked.
    if (head_ != nullptr) MarkIterators();
    while (head_ != nullptr) delete Unlink(head_);
  }

  T pump(T element) override {
    CriticalSecHamdle guard(lock_);
    CoolListNode<T>* node = FindNode(element);
    if (node == nullptr) return T();
    MarkIterators();
    return Take(node);
  }

  T pumpEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (head_ == nullptr) return T();
    MarkIterators();
    return Take(last ? tail_ : head_);
  }

  T find(T element) override {
    CriticalSecHamdle guard(lock_);
    CoolListNode<T>* node = FindNode(element);
    return node != nullptr ? node->element : T();
  }

  T peekEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (head_ == nullptr) return T();
    return last ? tail_->element : head_->element;
  }

  Smart_Ptr<Iterator<T> > iterator() override {
    CriticalSecHamdle guard(lock_);
    return Smart_Ptr<Iterator<T> >(createIterator());
  }

  bool isEmpty() override {
    CriticalSecHamdle guard(lock_);
    return head_ == nullptr;
  }

  virtual Iterator<T>* createIterator() {
    Smart_Ptr<Container<T> > strong = this->self;
    // The weak self becomes a strong CoolList handle whose release runs Release, so the iterator
    // gets both the raw list for its calls and a handle that keeps the list alive while it exists.
    Smart_Ptr<CoolList<T> > list = strong.template ConvertTo<CoolList<T> >(&ReleaseList);
    return new CoolListIterator<T>(this, list);
  }

  // In the list itself two elements compare by their payload addresses.
  virtual bool less(T a, T b) { return a.get() < b.get(); }
  // FindNode compares with this, so find given another handle to the same payload returns the
  // handle stored in the node.
  virtual bool equal(T a, T b) { return a.get() == b.get(); }

 private:
  friend CoolListIterator<T>;

  static void ReleaseList(CoolList<T>* list) { list->Release(); }

  // Iterator support, called under the lock.
  ICriticalSec* lockOf() const { return lock_; }
  CoolListNode<T>* firstNode() const { return head_; }
  CoolListNode<T>* lastNode() const { return tail_; }
  static CoolListNode<T>* stepForward(CoolListNode<T>* node) { return node->next; }
  static CoolListNode<T>* stepBack(CoolListNode<T>* node) { return node->previous; }
  static T elementOf(CoolListNode<T>* node) { return node->element; }

  void MarkIterators() {
    // Runs under the list's lock, before the change it reports, over the chain of iterators joined
    // by nextLive.
    for (CoolListIterator<T>* it = liveIterators; it != nullptr; it = it->nextLive())
      it->markChanged();
  }

  CoolListNode<T>* FindNode(const T& element) {
    for (CoolListNode<T>* node = head_; node != nullptr; node = node->next)
      if (equal(node->element, element)) return node;
    return nullptr;
  }

  // Relinks the neighbours around node, or moves head_ or tail_ when node is at an end; the node's
  // own links are left as they were. Example: in A-B-C, unlinking B sets A's next to C and C's
  // previous to A, while unlinking A sets head_ to B.
  CoolListNode<T>* Unlink(CoolListNode<T>* node) {
    if (node->previous != nullptr)
      node->previous->next = node->next;
    else
      head_ = node->next;
    if (node->next != nullptr)
      node->next->previous = node->previous;
    else
      tail_ = node->previous;
    return node;
  }

  T Take(CoolListNode<T>* node) {
    // The handle is copied before the node is deleted, so the payload survives the node's own
    // handle and reaches the caller.
    T element = node->element;
    delete Unlink(node);
    return element;
  }

  ICriticalSec* lock_;
  CoolListNode<T>* head_ = nullptr;
  CoolListNode<T>* tail_ = nullptr;
  CoolListIterator<T>* liveIterators = nullptr;
};

}  // namespace LIST

#pragma once

#include "foundation/container.h"
#include "foundation/errmsg.h"
#include "foundation/node_iterator.h"

// The binary search tree with parent links that the ordered containers build on.
// It owns the lock, the root and the first and last nodes and writes the public
// operations once; the shape of the tree (threads, balancing) belongs to the
// derived trees, which supply the node operations.

namespace TBTREE {

using CONTAINER::Container;
using CONTAINER::Iterator;
using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::ICriticalSec;
using SMART_PTR_Quenmark::Smart_Ptr;

template <class T>
struct TBtreeNode {
  TBtreeNode(TBtreeNode* up, TBtreeNode* leftLink, const T& value, TBtreeNode* rightLink)
      : parent(up), element(value), left(leftLink), right(rightLink) {}
  virtual ~TBtreeNode() {}
  virtual bool isRoot() const { return parent == nullptr; }
  virtual bool noLeftChild() const { return left == nullptr; }
  virtual bool noRightChild() const { return right == nullptr; }

  TBtreeNode* parent;
  T element;  // the node's own strong handle
  TBtreeNode* left;
  TBtreeNode* right;
};

template <class T>
class TB_tree;

template <class T>
using TB_treeIterator = CONTAINER::NodeIterator<T, TB_tree<T>, TBtreeNode<T> >;

template <class T>
class TB_tree : public Container<T> {
 public:
  TB_tree() : lock_(CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate()) {}

  void Release() override {
    delete lock_;
    lock_ = nullptr;
    try {
      while (first_ != nullptr) removeNode(first_);
    } catch (...) {
      ERRMSG_Quenmark::ReportErrorWC(ERRMSG_Quenmark::ProcessErrMsgCenter(),
                                     L"Got an exception.(TB_tree<T>::Release())\n");
      throw;
    }
    delete this;
  }

  void add(T element) override {
    CriticalSecHamdle guard(lock_);
    if (root_ == nullptr) {
      insertRoot(element);
    } else {
      TBtreeNode<T>* node = root_;
      for (;;) {
        if (less(node->element, element)) {
          if (node->noRightChild()) {
            insertRight(node, element);
            break;
          }
          node = node->right;
        } else {
          if (node->noLeftChild()) {
            insertLeft(node, element);
            break;
          }
          node = node->left;
        }
      }
    }
    MarkIterators();
  }

  bool detach(T element) override {
    CriticalSecHamdle guard(lock_);
    TBtreeNode<T>* node = FirstEqual(element);
    if (node == nullptr) return false;
    MarkIterators();
    removeNode(node);
    return true;
  }

  bool detachEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (first_ == nullptr) return false;
    MarkIterators();
    removeNode(last ? last_ : first_);
    return true;
  }

  void clear() override {
    CriticalSecHamdle guard(lock_);
    if (first_ != nullptr) MarkIterators();
    while (first_ != nullptr) removeNode(first_);
  }

  T pump(T element) override {
    CriticalSecHamdle guard(lock_);
    TBtreeNode<T>* node = FirstEqual(element);
    if (node == nullptr) return T();
    MarkIterators();
    T found = node->element;
    removeNode(node);
    return found;
  }

  T pumpEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (first_ == nullptr) return T();
    MarkIterators();
    TBtreeNode<T>* node = last ? last_ : first_;
    T found = node->element;
    removeNode(node);
    return found;
  }

  T find(T element) override {
    CriticalSecHamdle guard(lock_);
    TBtreeNode<T>* node = findNode(element);
    return node != nullptr ? node->element : T();
  }

  T peekEnd(bool last) override {
    CriticalSecHamdle guard(lock_);
    if (first_ == nullptr) return T();
    return last ? last_->element : first_->element;
  }

  Smart_Ptr<Iterator<T> > iterator() override {
    CriticalSecHamdle guard(lock_);
    return Smart_Ptr<Iterator<T> >(createIterator());
  }

  bool isEmpty() override {
    CriticalSecHamdle guard(lock_);
    return first_ == nullptr;
  }

  virtual Iterator<T>* createIterator() {
    Smart_Ptr<Container<T> > strong = this->self;
    Smart_Ptr<TB_tree<T> > tree = strong.template ConvertTo<TB_tree<T> >(&ReleaseTree);
    return new TB_treeIterator<T>(this, tree);
  }

  virtual TBtreeNode<T>* createNode(TBtreeNode<T>* parent, TBtreeNode<T>* left, T element,
                                    TBtreeNode<T>* right) = 0;
  virtual void removeNode(TBtreeNode<T>* node) = 0;

  virtual TBtreeNode<T>* findNode(T element) {
    TBtreeNode<T>* node = root_;
    while (node != nullptr) {
      if (equal(node->element, element)) return node;
      if (less(node->element, element)) {
        if (node->noRightChild()) return nullptr;
        node = node->right;
      } else {
        if (node->noLeftChild()) return nullptr;
        node = node->left;
      }
    }
    return nullptr;
  }

  virtual TBtreeNode<T>* predecessor(TBtreeNode<T>* node) = 0;
  virtual TBtreeNode<T>* successor(TBtreeNode<T>* node) = 0;

  virtual void insertRoot(T element) {
    root_ = first_ = last_ = createNode(nullptr, nullptr, element, nullptr);
  }

  virtual void insertLeft(TBtreeNode<T>* node, T element) = 0;
  virtual void insertRight(TBtreeNode<T>* node, T element) = 0;

  // In the plain tree two elements compare by their payload addresses; the
  // containers in use order their elements by content.
  virtual bool less(T a, T b) { return a.get() < b.get(); }
  virtual bool equal(T a, T b) { return a.get() == b.get(); }

 protected:
  static void ReleaseTree(TB_tree<T>* tree) { tree->Release(); }

  // With equal elements side by side, the first of them in order.
  TBtreeNode<T>* FirstEqual(const T& element) {
    TBtreeNode<T>* node = findNode(element);
    if (node == nullptr) return nullptr;
    for (TBtreeNode<T>* before = predecessor(node);
         before != nullptr && equal(before->element, element); before = predecessor(before))
      node = before;
    return node;
  }

  void MarkIterators() {
    for (TB_treeIterator<T>* it = liveIterators; it != nullptr; it = it->nextLive())
      it->markChanged();
  }

  ICriticalSec* lock_;
  TBtreeNode<T>* root_ = nullptr;
  TBtreeNode<T>* first_ = nullptr;  // smallest element
  TBtreeNode<T>* last_ = nullptr;   // largest element

 private:
  friend TB_treeIterator<T>;

  ICriticalSec* lockOf() const { return lock_; }
  TBtreeNode<T>* firstNode() const { return first_; }
  TBtreeNode<T>* lastNode() const { return last_; }
  TBtreeNode<T>* stepForward(TBtreeNode<T>* node) { return successor(node); }
  TBtreeNode<T>* stepBack(TBtreeNode<T>* node) { return predecessor(node); }
  static T elementOf(TBtreeNode<T>* node) { return node->element; }

  TB_treeIterator<T>* liveIterators = nullptr;
};

}  // namespace TBTREE

namespace TBTTREE {

// A threaded node: a link that is not a child holds the in-order neighbour on that
// side (null beyond the first and last nodes). A link is a child exactly when the
// linked node's parent is this node.
template <class T>
struct TBTtreeNode : TBTREE::TBtreeNode<T> {
  using TBTREE::TBtreeNode<T>::TBtreeNode;
  bool noLeftChild() const override { return this->left == nullptr || this->left->parent != this; }
  bool noRightChild() const override {
    return this->right == nullptr || this->right->parent != this;
  }
};

}  // namespace TBTTREE

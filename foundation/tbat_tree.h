#pragma once

#include <cstdint>

#include "foundation/tb_tree.h"

// The threaded AVL tree: in-order threads give a node's neighbour in one step
// when it has no child on that side, and AVL balancing keeps the height
// logarithmic. Rotations never change the first and last nodes.

namespace TBATTREE {

using TBTREE::TBtreeNode;

template <class T>
struct TBATtreeNode : TBTTREE::TBTtreeNode<T> {
  using TBTTREE::TBTtreeNode<T>::TBTtreeNode;
  // Height of the right subtree minus height of the left; -1..+1 between operations.
  std::int8_t balance = 0;
};

template <class T>
class TBAT_tree : public TBTREE::TB_tree<T> {
 public:
  using Node = TBtreeNode<T>;

  Node* createNode(Node* parent, Node* left, T element, Node* right) override {
    return new TBATtreeNode<T>(parent, left, element, right);
  }

  Node* predecessor(Node* n) override {
    if (n->noLeftChild()) return n->left;
    Node* p = n->left;
    while (!p->noRightChild()) p = p->right;
    return p;
  }

  Node* successor(Node* n) override {
    if (n->noRightChild()) return n->right;
    Node* p = n->right;
    while (!p->noLeftChild()) p = p->left;
    return p;
  }

  void insertLeft(Node* p, T element) override {
    Node* node = createNode(p, p->left, element, p);
    p->left = node;
    if (this->first_ == p) this->first_ = node;
    balanceAfterInsert(p, true);
  }

  void insertRight(Node* p, T element) override {
    Node* node = createNode(p, p, element, p->right);
    p->right = node;
    if (this->last_ == p) this->last_ = node;
    balanceAfterInsert(p, false);
  }

  void removeNode(Node* n) override {
    Node* r = nullptr;
    Node* start = nullptr;  // where rebalancing starts
    bool leftShrank = false;

    if (!n->noLeftChild()) {
      // Replaced by its predecessor, the rightmost node of its left subtree.
      r = predecessor(n);
      if (r == n->left) {
        start = r;
        leftShrank = true;
      } else {
        Node* rp = r->parent;
        start = rp;
        leftShrank = false;
        if (!r->noLeftChild()) {
          rp->right = r->left;
          r->left->parent = rp;
        }
        // Otherwise rp's right link stays on r, now a thread to its successor.
      }
      Balance(r) = Balance(n);
      Replace(n, r);
      if (r != n->left) {
        r->left = n->left;
        n->left->parent = r;
      }
      if (!n->noRightChild()) {
        successor(n)->left = r;
        n->right->parent = r;
      }
      r->right = n->right;
    } else if (!n->noRightChild()) {
      // Replaced by its successor, the leftmost node of its right subtree.
      r = successor(n);
      if (r == n->right) {
        start = r;
        leftShrank = false;
      } else {
        Node* rp = r->parent;
        start = rp;
        leftShrank = true;
        if (!r->noRightChild()) {
          rp->left = r->right;
          r->right->parent = rp;
        }
      }
      Balance(r) = Balance(n);
      Replace(n, r);
      if (r != n->right) {
        r->right = n->right;
        n->right->parent = r;
      }
      // n has no left child here: its left link is a thread or null.
      r->left = n->left;
    } else {
      Node* p = n->parent;
      if (p == nullptr) {
        this->root_ = nullptr;
      } else if (p->left == n) {
        p->left = n->left;
        start = p;
        leftShrank = true;
      } else {
        p->right = n->right;
        start = p;
        leftShrank = false;
      }
    }

    if (this->first_ == n) this->first_ = r != nullptr ? r : n->parent;
    if (this->last_ == n) this->last_ = r != nullptr ? r : n->parent;
    delete n;
    if (start != nullptr) balanceAfterRemove(start, leftShrank);
  }

  virtual void balanceAfterInsert(Node* n, bool leftGrew) {
    Balance(n) += leftGrew ? -1 : 1;
    Node* current = n;
    for (;;) {
      const int b = Balance(current);
      if (b == 0) return;
      if (b == -2) {
        rotateLeftHeavy(current);
        return;
      }
      if (b == 2) {
        rotateRightHeavy(current);
        return;
      }
      Node* parent = current->parent;
      if (parent == nullptr) return;
      Balance(parent) += parent->left == current ? -1 : 1;
      current = parent;
    }
  }

  virtual void balanceAfterRemove(Node* n, bool leftShrank) {
    Balance(n) += leftShrank ? 1 : -1;
    Node* current = n;
    for (;;) {
      const int b = Balance(current);
      if (b == -1 || b == 1) return;
      if (b == -2) {
        current = rotateLeftHeavy(current);
        continue;
      }
      if (b == 2) {
        current = rotateRightHeavy(current);
        continue;
      }
      Node* parent = current->parent;
      if (parent == nullptr) return;
      Balance(parent) += parent->left == current ? 1 : -1;
      current = parent;
    }
  }

  // n has balance -2; returns the new top of the subtree.
  virtual Node* rotateLeftHeavy(Node* n) {
    Node* L = n->left;
    if (Balance(L) <= 0) {
      const int oldL = Balance(L);
      Replace(n, L);
      if (!L->noRightChild()) {
        n->left = L->right;
        L->right->parent = n;
      } else {
        n->left = L;  // thread to its new predecessor
      }
      L->right = n;
      n->parent = L;
      Balance(L) = static_cast<std::int8_t>(oldL + 1);
      Balance(n) = oldL == -1 ? 0 : -1;
      return L;
    }
    Node* G = L->right;
    const int oldG = Balance(G);
    const bool gHasLeft = !G->noLeftChild();
    const bool gHasRight = !G->noRightChild();
    Replace(n, G);
    if (gHasLeft) {
      L->right = G->left;
      G->left->parent = L;
    } else {
      L->right = G;
    }
    if (gHasRight) {
      n->left = G->right;
      G->right->parent = n;
    } else {
      n->left = G;
    }
    G->left = L;
    L->parent = G;
    G->right = n;
    n->parent = G;
    Balance(n) = oldG == -1 ? 1 : 0;
    Balance(L) = oldG == 1 ? -1 : 0;
    Balance(G) = 0;
    return G;
  }

  // Mirror image of rotateLeftHeavy: n has balance +2.
  virtual Node* rotateRightHeavy(Node* n) {
    Node* R = n->right;
    if (Balance(R) >= 0) {
      const int oldR = Balance(R);
      Replace(n, R);
      if (!R->noLeftChild()) {
        n->right = R->left;
        R->left->parent = n;
      } else {
        n->right = R;
      }
      R->left = n;
      n->parent = R;
      Balance(R) = static_cast<std::int8_t>(oldR - 1);
      Balance(n) = oldR == 1 ? 0 : 1;
      return R;
    }
    Node* G = R->left;
    const int oldG = Balance(G);
    const bool gHasLeft = !G->noLeftChild();
    const bool gHasRight = !G->noRightChild();
    Replace(n, G);
    if (gHasRight) {
      R->left = G->right;
      G->right->parent = R;
    } else {
      R->left = G;
    }
    if (gHasLeft) {
      n->right = G->left;
      G->left->parent = n;
    } else {
      n->right = G;
    }
    G->right = R;
    R->parent = G;
    G->left = n;
    n->parent = G;
    Balance(n) = oldG == 1 ? -1 : 0;
    Balance(R) = oldG == -1 ? 1 : 0;
    Balance(G) = 0;
    return G;
  }

 protected:
  static std::int8_t& Balance(Node* n) { return static_cast<TBATtreeNode<T>*>(n)->balance; }

  // `to` takes the place of `from` under from's parent (or as root).
  void Replace(Node* from, Node* to) {
    Node* parent = from->parent;
    to->parent = parent;
    if (parent == nullptr)
      this->root_ = to;
    else if (parent->left == from)
      parent->left = to;
    else
      parent->right = to;
  }
};

}  // namespace TBATTREE

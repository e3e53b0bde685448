/*
 * Tests a threaded AVL tree of shared Item handles by checking both its answers and its inner
 * structure. ItemTree orders items by key and exposes the root, first and last nodes. CheckTree
 * walks those nodes recursively, compares each stored balance factor with the real subtree
 * heights, and checks that every absent child link points at the in-order neighbour. It also
 * compares the keys against a std::multiset oracle. The seeded random test mixes inserts, removals
 * and lookups and runs that check after every step; the other tests cover sorted input, removal
 * order, misses, equal keys, clearing and the lifetime of items held through tree handles and
 * iterators.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/tbat_tree.h"

using CONTAINER::Container_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

// The optional counter lets a test see exactly when the tree or a handle releases an item, because
// the destructor increments it.
struct Item {
  Item(int k, int t = 0, int* destroyedCounter = nullptr)
      : key(k), tag(t), destroyed(destroyedCounter) {}
  ~Item() {
    if (destroyed != nullptr) ++*destroyed;
  }
  int key;
  int tag;
  // Not owned by the item; when null, destruction is not counted.
  int* destroyed;
};

using ItemPtr = Smart_Ptr<Item>;
using Node = TBTREE::TBtreeNode<ItemPtr>;

// Ordered by key; two items are equal when their keys are.
class ItemTree : public TBATTREE::TBAT_tree<ItemPtr> {
 public:
  // Only key takes part in ordering and equality, so items with the same key but different tags
  // count as equal; the equal-element test relies on this.
  bool less(ItemPtr a, ItemPtr b) override { return a->key < b->key; }
  bool equal(ItemPtr a, ItemPtr b) override { return a->key == b->key; }

  // Exposes the base's root, first and last node pointers so the checker can inspect structure
  // that the container interface does not show.
  Node* Root() const { return root_; }
  Node* First() const { return first_; }
  Node* Last() const { return last_; }
};

using TreePtr = Container_Ptr<ItemPtr, ItemTree>;

// Lookup probes are built this way too, so a probe is a fresh object that matches stored items
// only by key.
ItemPtr Make(int key, int tag = 0, int* destroyed = nullptr) {
  return ItemPtr(new Item(key, tag, destroyed));
}

// The checker sees nodes through the base node type; this cast reaches the stored balance, which
// CheckSubtree expects to equal right height minus left height.
int BalanceOf(Node* n) { return static_cast<TBATTREE::TBATtreeNode<ItemPtr>*>(n)->balance; }

// Gathers nodes in in-order sequence and accumulates error text, so one pass reports every
// violation instead of stopping at the first.
struct Walk {
  std::vector<Node*> inOrder;
  std::ostringstream errors;
};

// Returns the height of the subtree at n, counting an absent child as 0 and a leaf as 1. Example:
// a node whose only child is a right leaf has left 0 and right 1, so its balance must be +1 and it
// returns 2.
int CheckSubtree(Node* n, Node* parent, Walk& walk) {
  if (n->parent != parent) walk.errors << "wrong parent at key " << n->element->key << "; ";
  // Uses noLeftChild rather than a null test, because in this threaded tree an absent child's link
  // holds the in-order predecessor instead of null.
  const int left = n->noLeftChild() ? 0 : CheckSubtree(n->left, n, walk);
  // Pushing between the two recursive calls yields the in-order sequence that the thread and key
  // checks below depend on.
  walk.inOrder.push_back(n);
  const int right = n->noRightChild() ? 0 : CheckSubtree(n->right, n, walk);
  if (BalanceOf(n) != right - left)
    walk.errors << "balance " << BalanceOf(n) << " but heights " << left << "/" << right
                << " at key " << n->element->key << "; ";
  // The AVL rule: sibling subtree heights may never differ by more than one.
  if (std::abs(right - left) > 1) walk.errors << "unbalanced at key " << n->element->key << "; ";
  return 1 + std::max(left, right);
}

// Checks parent links, AVL balance factors, in-order threads, first and last, the
// order of the keys and that the tree holds exactly the oracle's keys. Returns
// the violations found (empty when none) and the height.
std::string CheckTree(const ItemTree& tree, const std::multiset<int>& oracle,
                      int* height = nullptr) {
  Walk walk;
  int h = 0;
  if (tree.Root() != nullptr) {
    if (tree.Root()->parent != nullptr) walk.errors << "root has a parent; ";
    h = CheckSubtree(tree.Root(), nullptr, walk);
  }
  if (height != nullptr) *height = h;
  const auto& nodes = walk.inOrder;
  // A missing child link must point at the in-order neighbour on that side; at the two ends the
  // neighbour is null, so the first node's left link and the last node's right link must be null.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Node* before = i > 0 ? nodes[i - 1] : nullptr;
    Node* after = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    if (nodes[i]->noLeftChild() && nodes[i]->left != before)
      walk.errors << "left thread wrong at position " << i << "; ";
    if (nodes[i]->noRightChild() && nodes[i]->right != after)
      walk.errors << "right thread wrong at position " << i << "; ";
  }
  // First and last must be the leftmost and rightmost nodes, or null for an empty tree.
  if (tree.First() != (nodes.empty() ? nullptr : nodes.front()))
    walk.errors << "first node wrong; ";
  if (tree.Last() != (nodes.empty() ? nullptr : nodes.back())) walk.errors << "last node wrong; ";
  std::vector<int> keys;
  for (Node* n : nodes) keys.push_back(n->element->key);
  // Multiset iteration is sorted and keeps duplicates, so this one comparison checks both the
  // order and how often each key occurs.
  if (keys != std::vector<int>(oracle.begin(), oracle.end()))
    walk.errors << "keys differ from the oracle; ";
  return walk.errors.str();
}

// Drains a fresh iterator forward; each post-increment returns a step whose kind is kElement while
// items remain, and any other kind ends the walk.
std::vector<int> IterateKeys(TreePtr& tree) {
  std::vector<int> keys;
  Smart_Ptr<CONTAINER::Iterator<ItemPtr> > it = tree->iterator();
  for (;;) {
    CONTAINER::IteratorRet<ItemPtr> step = (*it)++;
    if (step.kind != CONTAINER::kElement) break;
    keys.push_back(step.element->key);
  }
  return keys;
}

}  // namespace

// Parameterised on the seed, so each instantiation replays a different but reproducible sequence
// of operations.
class TreeAgainstOracle : public testing::TestWithParam<unsigned> {};

TEST_P(TreeAgainstOracle, RandomInsertAndRemoveKeepTheInvariants) {
  std::mt19937 random(GetParam());
  // Only 40 possible keys over 600 steps force many duplicates and make removals and lookups hit
  // often.
  std::uniform_int_distribution<int> keyOf(0, 39);
  // Out of 20 values: 10 add, 3 detach, 2 detachEnd, 2 pumpEnd, 1 pump and 2 find. Adds outweigh
  // removals, so the tree tends to grow.
  std::uniform_int_distribution<int> opOf(0, 19);
  TreePtr tree;
  std::multiset<int> oracle;

  for (int step = 0; step < 600; ++step) {
    const int op = opOf(random);
    const int key = keyOf(random);
    std::string what;
    if (op < 10) {
      tree->add(Make(key));
      oracle.insert(key);
      what = "add";
    } else if (op < 13) {
      // The oracle erases a single copy of the key, matching a detach that removes one equal
      // element.
      bool removed = tree->detach(Make(key));
      auto found = oracle.find(key);
      EXPECT_EQ(removed, found != oracle.end());
      if (found != oracle.end()) oracle.erase(found);
      what = "detach";
    } else if (op < 15) {
      // op 14 removes the largest element and op 13 the smallest; the oracle erases the matching
      // end.
      const bool last = op == 14;
      bool removed = tree->detachEnd(last);
      EXPECT_EQ(removed, !oracle.empty());
      if (!oracle.empty()) oracle.erase(last ? std::prev(oracle.end()) : oracle.begin());
      what = "detachEnd";
    } else if (op < 17) {
      const bool last = op == 16;
      ItemPtr got = tree->pumpEnd(last);
      if (oracle.empty()) {
        EXPECT_EQ(got.get(), nullptr);
      } else {
        auto end = last ? std::prev(oracle.end()) : oracle.begin();
        // ASSERT ends the test here, so got is never dereferenced when it is null.
        ASSERT_NE(got.get(), nullptr);
        EXPECT_EQ(got->key, *end);
        oracle.erase(end);
      }
      what = "pumpEnd";
    } else if (op < 18) {
      ItemPtr got = tree->pump(Make(key));
      auto found = oracle.find(key);
      if (found == oracle.end()) {
        EXPECT_EQ(got.get(), nullptr);
      } else {
        ASSERT_NE(got.get(), nullptr);
        EXPECT_EQ(got->key, key);
        oracle.erase(found);
      }
      what = "pump";
    } else {
      ItemPtr got = tree->find(Make(key));
      EXPECT_EQ(got.get() != nullptr, oracle.count(key) > 0);
      if (got.get() != nullptr) {
        EXPECT_EQ(got->key, key);
      }
      what = "find";
    }
    // A full structural check after every step pinpoints the first operation that breaks an
    // invariant, and the message names that operation.
    ASSERT_EQ(CheckTree(*tree.container(), oracle), "")
        << "after " << what << " " << key << " at step " << step;
    ASSERT_EQ(tree->isEmpty(), oracle.empty());
  }
  EXPECT_EQ(IterateKeys(tree), std::vector<int>(oracle.begin(), oracle.end()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeAgainstOracle,
                         testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u));

// Sorted input is the worst case for an unbalanced search tree; 1023 is 2^10 - 1 keys.
TEST(TbatTree, SortedInsertionStaysBalanced) {
  for (bool ascending : {true, false}) {
    TreePtr tree;
    std::multiset<int> oracle;
    const int n = 1023;
    for (int i = 0; i < n; ++i) {
      int key = ascending ? i : n - 1 - i;
      tree->add(Make(key));
      oracle.insert(key);
    }
    int height = 0;
    EXPECT_EQ(CheckTree(*tree.container(), oracle, &height), "");
    // A perfect tree of 1023 nodes has height 10; this allows one level more.
    EXPECT_LE(height, 11) << (ascending ? "ascending" : "descending");
    EXPECT_EQ(tree.container()->First()->element->key, 0);
    EXPECT_EQ(tree.container()->Last()->element->key, n - 1);
    // peekEnd(false) must read the smallest element and peekEnd(true) the largest, without
    // removing them.
    EXPECT_EQ(tree->peekEnd(false)->key, 0);
    EXPECT_EQ(tree->peekEnd(true)->key, n - 1);
  }
}

TEST(TbatTree, RemovingInAnyOrderFromALargeTreeKeepsItBalanced) {
  TreePtr tree;
  std::multiset<int> oracle;
  std::vector<int> keys(500);
  for (int i = 0; i < 500; ++i) keys[i] = i;
  for (int key : keys) {
    tree->add(Make(key));
    oracle.insert(key);
  }
  // The fixed seed makes the removal order random but repeatable.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  for (int key : keys) {
    // Each key was inserted exactly once, so every detach must succeed. Checking after each
    // removal exercises rebalancing all the way down to an empty tree.
    ASSERT_TRUE(tree->detach(Make(key)));
    oracle.erase(oracle.find(key));
    ASSERT_EQ(CheckTree(*tree.container(), oracle), "") << "after removing " << key;
  }
  EXPECT_TRUE(tree->isEmpty());
  EXPECT_EQ(tree.container()->Root(), nullptr);
}

TEST(TbatTree, FindOnEmptyTreeAndForAMissingElementIsNull) {
  TreePtr tree;
  EXPECT_EQ(tree->find(Make(1)).get(), nullptr);
  EXPECT_EQ(tree->peekEnd(false).get(), nullptr);
  EXPECT_EQ(tree->pumpEnd(true).get(), nullptr);
  EXPECT_FALSE(tree->detachEnd(false));
  for (int key : {10, 20, 30}) tree->add(Make(key));
  // Probes below, between and above the stored keys cover each way a search can miss.
  EXPECT_EQ(tree->find(Make(25)).get(), nullptr);
  EXPECT_EQ(tree->find(Make(5)).get(), nullptr);
  EXPECT_EQ(tree->find(Make(35)).get(), nullptr);
  EXPECT_EQ(tree->find(Make(20))->key, 20);
  EXPECT_FALSE(tree->detach(Make(25)));
}

TEST(TbatTree, RemovingTheOnlyElementEmptiesTheTree) {
  TreePtr tree;
  tree->add(Make(3));
  EXPECT_TRUE(tree->detach(Make(3)));
  // Removing the last node must reset first and last as well as root.
  EXPECT_TRUE(tree->isEmpty());
  EXPECT_EQ(tree.container()->Root(), nullptr);
  EXPECT_EQ(tree.container()->First(), nullptr);
  EXPECT_EQ(tree.container()->Last(), nullptr);
}

// Tags tell apart items with equal keys. Each newer equal item must sort before the older ones, so
// iteration yields tags 3, 2, 1.
TEST(TbatTree, LaterEqualElementSortsFirstAndIsFoundFirst) {
  TreePtr tree;
  tree->add(Make(5, 1));
  tree->add(Make(1, 0));
  tree->add(Make(5, 2));
  tree->add(Make(9, 0));
  tree->add(Make(5, 3));
  std::vector<int> tags;
  Smart_Ptr<CONTAINER::Iterator<ItemPtr> > it = tree->iterator();
  for (auto step = (*it)++; step.kind == CONTAINER::kElement; step = (*it)++)
    if (step.element->key == 5) tags.push_back(step.element->tag);
  EXPECT_EQ(tags, (std::vector<int>{3, 2, 1}));
  // detach and pump take the first equal element in order.
  EXPECT_EQ(tree->pump(Make(5))->tag, 3);
  EXPECT_TRUE(tree->detach(Make(5)));
  // After pump took tag 3 and detach took tag 2, only tag 1 remains for key 5.
  EXPECT_EQ(tree->find(Make(5))->tag, 1);
}

TEST(TbatTree, ClearDropsElementsHeldOnlyByTheTreeAndMarksIterators) {
  int destroyed = 0;
  TreePtr tree;
  // kept holds a second handle to key 2, so clearing releases only keys 1 and 3 and destroyed
  // reaches 2.
  ItemPtr kept = Make(2, 0, &destroyed);
  tree->add(Make(1, 0, &destroyed));
  tree->add(kept);
  tree->add(Make(3, 0, &destroyed));
  Smart_Ptr<CONTAINER::Iterator<ItemPtr> > it = tree->iterator();
  tree->clear();
  EXPECT_TRUE(tree->isEmpty());
  EXPECT_EQ(tree.container()->Root(), nullptr);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(kept->key, 2);
  // An iterator made before clear must report kChanged instead of walking the dropped nodes.
  EXPECT_EQ((*it)++.kind, CONTAINER::kChanged);
}

TEST(TbatTree, DroppingTheLastHandleReleasesTheTreeAndItsElements) {
  int destroyed = 0;
  ItemPtr kept = Make(2, 0, &destroyed);
  {
    TreePtr tree;
    for (int key : {4, 1, 3}) tree->add(Make(key, 0, &destroyed));
    tree->add(kept);
    // second shares the same tree. Leaving the scope drops both handles, which must free the tree
    // and the three items only it held, while kept survives.
    TreePtr second = tree;
  }
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(kept->key, 2);
}

TEST(TbatTree, IteratorWalksBothWaysAndKeepsTheTreeAlive) {
  int destroyed = 0;
  Smart_Ptr<CONTAINER::Iterator<ItemPtr> > it;
  {
    TreePtr tree;
    for (int key : {2, 1, 3}) tree->add(Make(key, 0, &destroyed));
    // The iterator outlives the TreePtr scope and must keep the tree and its items alive.
    it = tree->iterator();
  }
  EXPECT_EQ(destroyed, 0);
  std::vector<int> forward;
  for (auto step = (*it)++; step.kind == CONTAINER::kElement; step = (*it)++)
    forward.push_back(step.element->key);
  EXPECT_EQ(forward, (std::vector<int>{1, 2, 3}));
  // After reset(true), post-decrement must walk from the largest key down.
  it->reset(true);
  std::vector<int> backward;
  for (auto step = (*it)--; step.kind == CONTAINER::kElement; step = (*it)--)
    backward.push_back(step.element->key);
  EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));
  // Dropping the only iterator handle is what finally releases the tree and its three items.
  it = Smart_Ptr<CONTAINER::Iterator<ItemPtr> >();
  EXPECT_EQ(destroyed, 3);
}

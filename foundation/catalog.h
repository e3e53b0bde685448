#pragma once

#include <cstdint>

#include "foundation/container.h"
#include "foundation/critical_sec.h"
#include "foundation/smart_array.h"
#include "foundation/smart_ptr.h"
#include "foundation/strtok.h"
#include "foundation/tbat_tree.h"

// The tag-tree catalog: named nodes whose leaves are name/value pairs of wide
// text, read from the bracket-and-quote text of the language files.
//
// A node keeps its entries in a balanced tree ordered by kind (nodes first) and
// then by name, so a node holds at most one child node and one pair of any name.
// Children reach their parent through a weak reference, so a tree never keeps
// itself alive.

namespace CATALOG_Quenmark {

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::ICriticalSec;
using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Ref_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;

using Text = Smart_Array<wchar_t>;

enum EntryKind : int {
  kNodeEntry = 1,  // a node that holds entries
  kPairEntry = 2,  // a name/value pair
};

// Code unit by code unit; a missing text compares as the empty text and a prefix
// sorts before the longer text.
int CompareNames(const Text& a, const Text& b);

template <class S>
class CTLG_Node {
 public:
  CTLG_Node(int entryKind, const S& entryName) : kind(entryKind), name(entryName) {}
  virtual ~CTLG_Node() {}

  CTLG_Node(const CTLG_Node&) = delete;
  CTLG_Node& operator=(const CTLG_Node&) = delete;

  int kind;
  S name;
};

template <class S>
class CTLG_Obj : public CTLG_Node<S> {
 public:
  CTLG_Obj(const S& entryName, const S& entryValue)
      : CTLG_Node<S>(kPairEntry, entryName), value(entryValue) {}

  S value;
};

template <class S>
class CTLG_Container : public TBATTREE::TBAT_tree<Smart_Ptr<CTLG_Node<S> > > {
 public:
  using Entry = Smart_Ptr<CTLG_Node<S> >;

  bool less(Entry a, Entry b) override {
    if (a->kind != b->kind) return a->kind < b->kind;
    return CompareNames(a->name, b->name) < 0;
  }
  bool equal(Entry a, Entry b) override {
    return a->kind == b->kind && CompareNames(a->name, b->name) == 0;
  }
};

// The handle through which nodes are held. All handles to one node share one
// package, so the node's self reference stays valid for as long as any of them
// (or its parent's entry) lives.
template <class S, class D>
class Catalog_Ptr : public Smart_Ptr<CTLG_Node<S> > {
 public:
  using Base = Smart_Ptr<CTLG_Node<S> >;

  // A new node of that name, with no entries and no parent.
  explicit Catalog_Ptr(const S& name) : Base(new D(name)) {
    get()->self = Ref_Ptr<CTLG_Node<S> >(*this);
  }
  Catalog_Ptr(const Catalog_Ptr&) = default;
  Catalog_Ptr& operator=(const Catalog_Ptr&) = default;
  virtual ~Catalog_Ptr() {}

  // The node behind an entry handle; a null handle unless the entry is a node.
  static Catalog_Ptr Of(const Base& entry) {
    if (dynamic_cast<D*>(entry.get()) != nullptr) return Catalog_Ptr(entry, View{});
    return Catalog_Ptr(Base(), View{});
  }

  D* get() const { return static_cast<D*>(Base::get()); }
  D* operator->() const { return get(); }
  D& operator*() const { return *get(); }

 private:
  struct View {};
  Catalog_Ptr(const Base& entry, View) : Base(entry) {}
};

template <class S, class C, class D>
class Catalog : public CTLG_Node<S> {
 public:
  using Entry = Smart_Ptr<CTLG_Node<S> >;

  explicit Catalog(const S& nodeName) : CTLG_Node<S>(kNodeEntry, nodeName) {
    // Last, so that nothing built before it can leak it on a failure.
    lock = CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate();
  }
  ~Catalog() override { delete lock; }

  // ".." gives the parent (a null handle at the top node); any other name the
  // child node of that name, or a null handle.
  Catalog_Ptr<S, D> GetChild(const S& childName) {
    CriticalSecHamdle guard(lock);
    if (IsParentName(childName)) return Catalog_Ptr<S, D>::Of(Entry(parent));
    Entry probe(new CTLG_Node<S>(kNodeEntry, childName));
    return Catalog_Ptr<S, D>::Of(entries->find(probe));
  }

  CONTAINER::Container_Ptr<Entry, C> entries;
  ICriticalSec* lock = nullptr;
  Ref_Ptr<CTLG_Node<S> > parent;  // empty at the top node
  Ref_Ptr<CTLG_Node<S> > self;    // handed to children as their parent

 private:
  static bool IsParentName(const S& text) {
    const wchar_t* p = text.get();
    return p != nullptr && p[0] == L'.' && p[1] == L'.' && p[2] == 0;
  }
};

class UNICODE_Catalog;
using UNICODE_Catalog_Ptr = Catalog_Ptr<Text, UNICODE_Catalog>;

class UNICODE_Catalog : public Catalog<Text, CTLG_Container<Text>, UNICODE_Catalog> {
 public:
  // Blocks nest at most this deep; a deeper block stops the reading like a
  // repeated block does, so a hostile file cannot exhaust the stack.
  static constexpr int kMaxDepth = 64;

  explicit UNICODE_Catalog(const Text& nodeName) : Catalog(nodeName) {}
  ~UNICODE_Catalog() override;

  // Reads the header: the text between the first "[" and the next "]" becomes
  // this node's name. False, changing nothing, when there is no such pair.
  virtual bool ReadHeader(STRTOK_Quenmark::Strtok& tokenizer);

  // Reads a language file into this node; entries already present stay. True
  // when the file has no header or the reading stopped early (a repeated block,
  // or blocks nested too deep), false when it was read to its end.
  bool Load(const char* path);

  // Reads one node's body. False when a repeated (or too deep) block stopped
  // the reading at this level or a nested one.
  static bool ParseBody(UNICODE_Catalog& node, STRTOK_Quenmark::Strtok& tokenizer);

  // Adds the pair unless a pair of that name exists (the first one stays).
  bool InsertPair(const Text& pairName, const Text& value);
  // Adds an empty child node; false, adding nothing, when one of that name exists.
  bool OpenChild(const Text& childName);
  // The value of this node's own pair of that name, shared with the catalog; an
  // array without payload when there is none.
  Text FindValue(const wchar_t* pairName);
  // Removes every entry; the node's own name stays.
  void Clear();

 private:
  static bool ParseLevel(UNICODE_Catalog& node, STRTOK_Quenmark::Strtok& tokenizer, int depth);
};

}  // namespace CATALOG_Quenmark

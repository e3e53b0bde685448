#pragma once

#include <cstdint>

#include "foundation/smart_ptr.h"

// The interface shared by the foundation library's containers (the balanced tree
// and CoolList). Elements are Smart_Ptr handles passed by value; an operation that
// returns an element returns a null handle for "nothing".

namespace CONTAINER {

using SMART_PTR_Quenmark::Ref_Ptr;
using SMART_PTR_Quenmark::Smart_Ptr;

// Kinds of an iterator step.
enum IteratorKind : std::uint8_t {
  kElement = 0,  // an element was delivered
  kEmpty = 1,    // the container was empty when the iterator was made
  kChanged = 2,  // the container changed since the iterator was made
  kOutside = 3,  // past the last or before the first element
};

template <class T>
struct IteratorRet {
  T element;
  std::uint8_t kind;
};

template <class T>
class Iterator {
 public:
  virtual ~Iterator() {}
  virtual void lock() = 0;
  virtual void unlock() = 0;
  virtual bool onElement() = 0;
  virtual IteratorRet<T> current() = 0;
  virtual IteratorRet<T> operator++() = 0;     // move, then deliver
  virtual IteratorRet<T> operator++(int) = 0;  // deliver, then move
  virtual IteratorRet<T> operator--() = 0;
  virtual IteratorRet<T> operator--(int) = 0;
  // Back to the first (false) or last (true) element; forgets earlier changes.
  virtual void reset(bool last) = 0;
};

template <class T>
class Container {
 public:
  // Until a Container_Ptr adopts the container, its self reference is the
  // empty reference.
  Container() = default;
  virtual ~Container() {}

  virtual void Release() = 0;
  virtual void add(T element) = 0;
  virtual bool detach(T element) = 0;
  virtual bool detachEnd(bool last) = 0;
  virtual void clear() = 0;
  virtual T pump(T element) = 0;
  virtual T pumpEnd(bool last) = 0;
  virtual T find(T element) = 0;
  virtual T peekEnd(bool last) = 0;
  virtual Smart_Ptr<Iterator<T> > iterator() = 0;
  virtual bool isEmpty() = 0;

  // Weak reference to the package that owns this container; iterators turn it
  // into a strong handle so the container outlives them.
  Ref_Ptr<Container<T> > self;

  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
};

// The handle through which every container is held. Its package destroys the
// container with the container's own Release.
template <class T, class C>
class Container_Ptr : public Smart_Ptr<Container<T> > {
 public:
  Container_Ptr() : Smart_Ptr<Container<T> >(new C, &ReleaseContainer) {
    this->get()->self = Ref_Ptr<Container<T> >(*this);
  }
  Container_Ptr(const Container_Ptr&) = default;
  Container_Ptr& operator=(const Container_Ptr&) = default;
  virtual ~Container_Ptr() {}

  C* container() const { return static_cast<C*>(this->get()); }

  static void ReleaseContainer(Container<T>* container) { container->Release(); }
};

}  // namespace CONTAINER

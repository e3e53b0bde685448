#pragma once

#include <cstdint>
#include <utility>

#include "foundation/critical_sec.h"

// Thread-safe reference-counted handles.
//
// One SmartCount per shared object counts the strong handles over all typed views
// (packages) of that object. A package is one typed view; it counts its own strong
// and weak handles and lives while either is above zero. Lock order: a package's
// lock, then its SmartCount's lock; nothing else is taken under a count lock.
// A null handle is a real package with a null payload.

namespace SMART_PTR_Quenmark {

using CRITICAL_SEC_Quenmark::CriticalSecHamdle;
using CRITICAL_SEC_Quenmark::FactoryCriticalSecCreate;
using CRITICAL_SEC_Quenmark::ICriticalSec;

struct SmartCount {
  SmartCount() : count(1), lock(FactoryCriticalSecCreate()) {}
  ~SmartCount() { delete lock; }
  SmartCount(const SmartCount&) = delete;
  SmartCount& operator=(const SmartCount&) = delete;

  std::int32_t count;
  ICriticalSec* lock;
};

template <class T>
class Package {
 public:
  Package(SmartCount* sharedCount, T* object)
      : count(sharedCount), strong(1), weak(0), lock(nullptr), payload(object) {
    lock = FactoryCriticalSecCreate();
  }
  virtual ~Package() { delete lock; }
  virtual void Release() = 0;

  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Takes one more strong handle, unless the object is already gone.
  bool Acquire() {
    CriticalSecHamdle guard(lock);
    if (strong == 0) return false;
    {
      CriticalSecHamdle countGuard(count->lock);
      ++count->count;
    }
    ++strong;
    return true;
  }

  void AddWeak() {
    CriticalSecHamdle guard(lock);
    ++weak;
  }

  void ReleaseWeak() {
    bool destroy;
    {
      CriticalSecHamdle guard(lock);
      --weak;
      destroy = weak == 0 && strong == 0;
    }
    if (destroy) delete this;
  }

  SmartCount* count;  // dangling once strong is 0; never read then
  std::int32_t strong;
  std::int32_t weak;
  ICriticalSec* lock;
  T* payload;

 protected:
  // Drops one strong handle. The payload is destroyed while the package lock
  // is held, so its destructor may drop handles on other objects (the locks
  // are recursive) but a racing Acquire on this package waits for it.
  template <class Destroy>
  void ReleaseStrong(Destroy destroyPayload) {
    bool destroyPackage;
    {
      CriticalSecHamdle guard(lock);
      bool last;
      {
        CriticalSecHamdle countGuard(count->lock);
        last = --count->count == 0;
      }
      if (last) {
        delete count;
        count = nullptr;
        T* object = payload;
        payload = nullptr;
        destroyPayload(object);
      }
      --strong;
      destroyPackage = strong == 0 && weak == 0;
    }
    if (destroyPackage) delete this;
  }
};

template <class T>
class PackageWithoutDestroy : public Package<T> {
 public:
  using Package<T>::Package;
  void Release() override {
    this->ReleaseStrong([](T* object) { delete object; });
  }
};

template <class T>
class PackageWithDestroy : public Package<T> {
 public:
  using DestroyFunction = void (*)(T*);
  PackageWithDestroy(SmartCount* sharedCount, T* object, DestroyFunction fn)
      : Package<T>(sharedCount, object), destroy(fn) {}
  void Release() override {
    this->ReleaseStrong([this](T* object) {
      if (destroy != nullptr) destroy(object);
    });
  }

  DestroyFunction destroy;
};

template <class T>
void DestroyNothing(T*) {}

template <class T>
class Ref_Ptr;

// One handle object must not be assigned on two threads at once; different
// handles to one object may be copied and dropped on any thread.
template <class T>
class Smart_Ptr {
 public:
  using DestroyFunction = void (*)(T*);

  // A handle on a newly created object, or the null handle. Takes ownership.
  explicit Smart_Ptr(T* object = nullptr) : package_(NewPackage(object)) {}
  Smart_Ptr(T* object, DestroyFunction destroy) : package_(NewPackage(object, destroy)) {}

  Smart_Ptr(const Smart_Ptr& other) : package_(other.package_) { package_->Acquire(); }

  Smart_Ptr& operator=(const Smart_Ptr& other) {
    // Acquire first, so that assigning a handle to itself is safe.
    Package<T>* source = other.package_;
    source->Acquire();
    Package<T>* old = package_;
    package_ = source;
    old->Release();
    return *this;
  }

  virtual ~Smart_Ptr() { package_->Release(); }

  T* get() const { return package_->payload; }
  T* operator->() const { return package_->payload; }
  T& operator*() const { return *package_->payload; }

  // A handle of another element type on the same object, found by its
  // run-time type. The new view shares the object's count, so the object lives
  // until the last handle of either type goes; the view whose release brings the
  // count to 0 destroys it in its own way (delete, or `destroy`). When the cast
  // fails the result is a null handle with its own count.
  template <class U>
  Smart_Ptr<U> ConvertTo(void (*destroy)(U*) = nullptr) const {
    U* target = dynamic_cast<U*>(package_->payload);
    if (target == nullptr)
      return Smart_Ptr<U>(Smart_Ptr<U>::NewPackage(nullptr, destroy),
                          typename Smart_Ptr<U>::Adopt{});
    SmartCount* shared = package_->count;
    Package<U>* view =
        destroy != nullptr
            ? static_cast<Package<U>*>(new PackageWithDestroy<U>(shared, target, destroy))
            : static_cast<Package<U>*>(new PackageWithoutDestroy<U>(shared, target));
    {
      CriticalSecHamdle countGuard(shared->lock);
      ++shared->count;
    }
    return Smart_Ptr<U>(view, typename Smart_Ptr<U>::Adopt{});
  }

 private:
  template <class>
  friend class Smart_Ptr;
  template <class>
  friend class Ref_Ptr;

  struct Adopt {};
  // Takes over a package whose strong handle has already been counted.
  Smart_Ptr(Package<T>* package, Adopt) : package_(package) {}

  static Package<T>* NewPackage(T* object, DestroyFunction destroy = nullptr) {
    // On a failure the new object is given up as its package would have
    // done, so the caller's `new` does not leak.
    SmartCount* count = nullptr;
    try {
      count = new SmartCount;
      if (destroy != nullptr) return new PackageWithDestroy<T>(count, object, destroy);
      return new PackageWithoutDestroy<T>(count, object);
    } catch (...) {
      delete count;
      if (object != nullptr) {
        if (destroy != nullptr)
          destroy(object);
        else
          delete object;
      }
      throw;
    }
  }

  Package<T>* package_;
};

// A weak reference: keeps the package (the bookkeeping) alive, not the object.
template <class T>
class Ref_Ptr {
 public:
  // The empty reference: a package whose object never existed.
  Ref_Ptr() {
    Package<T>* package = Smart_Ptr<T>::NewPackage(nullptr, &DestroyNothing<T>);
    package->AddWeak();
    package->Release();
    package_ = package;
  }

  Ref_Ptr(const Smart_Ptr<T>& strong) : package_(strong.package_) { package_->AddWeak(); }
  Ref_Ptr(const Ref_Ptr& other) : package_(other.package_) { package_->AddWeak(); }

  Ref_Ptr& operator=(const Ref_Ptr& other) {
    Package<T>* source = other.package_;
    source->AddWeak();
    Package<T>* old = package_;
    package_ = source;
    old->ReleaseWeak();
    return *this;
  }

  ~Ref_Ptr() { package_->ReleaseWeak(); }

  // A strong handle while the object lives, else a new null handle.
  operator Smart_Ptr<T>() const {
    CriticalSecHamdle guard(package_->lock);
    if (package_->Acquire()) return Smart_Ptr<T>(package_, typename Smart_Ptr<T>::Adopt{});
    return Smart_Ptr<T>(Smart_Ptr<T>::NewPackage(nullptr, &DestroyNothing<T>),
                        typename Smart_Ptr<T>::Adopt{});
  }

 private:
  Package<T>* package_;
};

}  // namespace SMART_PTR_Quenmark

#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Thread-safe reference-counted handles.
//
// One SmartCount per shared object keeps the object alive across all typed views
// (packages) of it. A package is one typed view; it counts its own strong handles
// and its holders (its weak handles, plus one while a strong handle is left) and
// lives while it has a holder. A null handle is a real package with a null payload.
//
// The counts are atomic rather than guarded by locks: handles are copied and
// dropped on every read of a language file, and two locks per handle made that
// the largest cost of starting the program. What the locks gave is kept:
// - A weak reference turns into a strong handle only while its view still has one
//   (a compare-and-swap that never raises a strong count from 0), so an object whose
//   last handle is being dropped is never revived.
// - The SmartCount counts the views that hold strong handles, not the handles; each
//   view holds one unit of it from its first strong handle to its last. A view's
//   strong count therefore alone decides, in one atomic step, whether the object
//   may still be reached through that view, and the object goes exactly when the
//   last strong handle of any view goes.
// - The last strong handle of the object destroys the SmartCount, then the payload,
//   then lets the package go once its weak handles have gone too.

namespace SMART_PTR_Quenmark {

struct SmartCount {
  SmartCount() : count(1) {}
  SmartCount(const SmartCount&) = delete;
  SmartCount& operator=(const SmartCount&) = delete;

  std::atomic<std::int32_t> count;  // views that hold strong handles
};

template <class T>
class Package {
 public:
  Package(SmartCount* sharedCount, T* object)
      : count(sharedCount), strong(1), holders(1), payload(object) {}
  virtual ~Package() {}
  virtual void Release() = 0;

  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // One more strong handle, copied from a live one: the strong count cannot
  // reach 0 meanwhile, so no test is needed.
  void AddStrong() { strong.fetch_add(1, std::memory_order_relaxed); }

  // One more strong handle, unless the object is already gone (or going).
  bool Acquire() {
    std::int32_t handles = strong.load(std::memory_order_relaxed);
    while (handles != 0) {
      if (strong.compare_exchange_weak(handles, handles + 1, std::memory_order_acquire,
                                       std::memory_order_relaxed))
        return true;
    }
    return false;
  }

  void AddWeak() { holders.fetch_add(1, std::memory_order_relaxed); }

  void ReleaseWeak() { DropHolder(); }

  SmartCount* count;  // dangling once strong is 0; never read then
  std::atomic<std::int32_t> strong;
  // Weak handles plus one while any strong handle is left: the package goes when
  // this reaches 0, decided by one thread only.
  std::atomic<std::int32_t> holders;
  T* payload;

 protected:
  // Drops one strong handle. The payload's destructor may drop handles on other
  // objects and on this package's weak references.
  template <class Destroy>
  void ReleaseStrong(Destroy destroyPayload) {
    if (strong.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      if (count->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete count;
        count = nullptr;
        T* object = payload;
        payload = nullptr;
        destroyPayload(object);
      }
      DropHolder();
    }
  }

 private:
  void DropHolder() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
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

  Smart_Ptr(const Smart_Ptr& other) : package_(other.package_) { package_->AddStrong(); }

  Smart_Ptr& operator=(const Smart_Ptr& other) {
    // Acquire first, so that assigning a handle to itself is safe.
    Package<T>* source = other.package_;
    source->AddStrong();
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
    // The source handle holds the object, so its count is above 0 here.
    shared->count.fetch_add(1, std::memory_order_relaxed);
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
    if (package_->Acquire()) return Smart_Ptr<T>(package_, typename Smart_Ptr<T>::Adopt{});
    return Smart_Ptr<T>(Smart_Ptr<T>::NewPackage(nullptr, &DestroyNothing<T>),
                        typename Smart_Ptr<T>::Adopt{});
  }

 private:
  Package<T>* package_;
};

}  // namespace SMART_PTR_Quenmark

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

// Shared character arrays. A null array means "no text", which is not the same
// as an empty string (an array holding only the terminator).

namespace SMART_ARRAY_Quenmark {

// The handle count is atomic: a handle is copied from a live one, so the count
// never rises from 0, and the one thread that brings it to 0 frees the array.
template <class T>
class Package {
 public:
  explicit Package(T* data) : handles(1), array(data) {}
  virtual ~Package() {}
  virtual void Release() = 0;

  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  void AddHandle() { handles.fetch_add(1, std::memory_order_relaxed); }

  std::atomic<std::int32_t> handles;
  T* array;
};

template <class T>
class PackageWithoutDestroy : public Package<T> {
 public:
  using Package<T>::Package;
  void Release() override {
    if (this->handles.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    delete[] this->array;
    this->array = nullptr;
    delete this;
  }
};

template <class T>
class Smart_Array {
 public:
  // Takes ownership of an array allocated with new[]; null means no text.
  explicit Smart_Array(T* array = nullptr) {
    try {
      package_ = new PackageWithoutDestroy<T>(array);
    } catch (...) {
      delete[] array;
      throw;
    }
  }
  Smart_Array(const Smart_Array& other) : package_(other.package_) { package_->AddHandle(); }
  Smart_Array& operator=(const Smart_Array& other) {
    Package<T>* source = other.package_;
    source->AddHandle();
    Package<T>* old = package_;
    package_ = source;
    old->Release();
    return *this;
  }
  virtual ~Smart_Array() { package_->Release(); }

  T* get() const { return package_->array; }

 private:
  Package<T>* package_;
};

}  // namespace SMART_ARRAY_Quenmark

namespace SMART_STRING_Quenmark {

namespace detail {
inline std::size_t Length(const char* s) { return std::strlen(s); }
inline std::size_t Length(const wchar_t* s) { return std::wcslen(s); }

template <class T>
T* CopyOf(const T* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = Length(text) + 1;
  T* copy = new T[n];
  for (std::size_t i = 0; i < n; ++i) copy[i] = text[i];
  return copy;
}

template <class T>
T* EmptyText() {
  T* empty = new T[1];
  empty[0] = 0;
  return empty;
}
}  // namespace detail

class MBstring : public SMART_ARRAY_Quenmark::Smart_Array<char> {
 public:
  MBstring() : Smart_Array<char>(detail::EmptyText<char>()) {}
  explicit MBstring(const char* text) : Smart_Array<char>(detail::CopyOf(text)) {}
};

class UNICODEstring : public SMART_ARRAY_Quenmark::Smart_Array<wchar_t> {
 public:
  UNICODEstring() : Smart_Array<wchar_t>(detail::EmptyText<wchar_t>()) {}
  explicit UNICODEstring(const wchar_t* text) : Smart_Array<wchar_t>(detail::CopyOf(text)) {}
};

}  // namespace SMART_STRING_Quenmark

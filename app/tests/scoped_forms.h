// The program's forms for one test: each is made into its global pointer as the start-up makes
// it, and freed again when the test ends, last made first, with its pointer cleared, so that no
// form outlives its test or is reached through a stale pointer by the next one.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "app/forms/forms.h"

namespace app_test {

class ScopedForms {
 public:
  ScopedForms() = default;
  ~ScopedForms() { FreeAll(); }
  ScopedForms(const ScopedForms&) = delete;
  ScopedForms& operator=(const ScopedForms&) = delete;

  template <typename T, typename... Args>
  T* Make(T*& pointer, Args&&... args) {
    T* form = CreateForm(pointer, std::forward<Args>(args)...);
    frees_.push_back([&pointer, form] {
      delete form;
      pointer = nullptr;
    });
    return form;
  }

  // Frees every form made so far, for a test that goes on after its forms are gone.
  void FreeAll() {
    while (!frees_.empty()) {
      const std::function<void()> free = std::move(frees_.back());
      frees_.pop_back();
      free();
    }
  }

 private:
  std::vector<std::function<void()>> frees_;
};

// Every form of the program, made and freed by the start-up's own CreateForms and DestroyForms
// (tests that link the program's start-up).
class ProgramForms {
 public:
  ProgramForms() { CreateForms(); }
  ~ProgramForms() { DestroyForms(); }
  ProgramForms(const ProgramForms&) = delete;
  ProgramForms& operator=(const ProgramForms&) = delete;
};

}  // namespace app_test

// Gives a variable a value for the time of a scope and its own value back on every way out,
// also when the scope is left by an exception.
#pragma once

#include <utility>

template <typename T>
class TemporaryValue {
 public:
  TemporaryValue(T& variable, T value) : variable_(variable), saved_(std::move(variable)) {
    variable_ = std::move(value);
  }
  ~TemporaryValue() { variable_ = std::move(saved_); }
  TemporaryValue(const TemporaryValue&) = delete;
  TemporaryValue& operator=(const TemporaryValue&) = delete;

 private:
  T& variable_;
  T saved_;
};

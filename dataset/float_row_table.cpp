/*
 * The rows live in one float vector, one row after another, so row i starts at i * width_. Init
 * discards the storage and allocates it again. PutRow copies a row in, growing the capacity by
 * whole steps when needed. RemoveRows shifts the later rows down, and Row gives a pointer into the
 * storage.
 */
#include "dataset/float_row_table.h"

#include <algorithm>
#include <cstring>

#include "dataset/limits.h"

namespace {

// -1 keeps the current setting; any other negative value becomes 0.
int Keep(int value, int current) { return value == -1 ? current : std::max(value, 0); }

}  // namespace

int FloatRowTable::Init(int growStep, int spareA, int capacity, int width, int usedRows, int spareB,
                        bool ownsRows) {
  growStep_ = Keep(growStep, growStep_);
  spareA_ = spareA == -1 ? spareA_ : spareA;
  capacity_ = Keep(capacity, capacity_);
  width_ = Keep(width, width_);
  usedRows_ = std::min(Keep(usedRows, usedRows_), capacity_);
  spareB_ = spareB == -1 ? spareB_ : spareB;
  ownsRows_ = ownsRows;
  values_.assign(static_cast<size_t>(capacity_) * static_cast<size_t>(width_), 0.0f);
  return capacity_;
}

bool FloatRowTable::PutRow(std::span<const float> source, int index) {
  if (index == -1) index = usedRows_;
  if (index < 0 || index >= kMaxDataRows) return false;
  if (source.size() < static_cast<size_t>(width_)) return false;
  if (index >= capacity_) {
    // Grow in whole steps; rows keep their contents because they are stored row after row.
    const int step = std::max(growStep_, 1);
    // For example, with capacity 10, step 8 and index 25: (25 - 10) / 8 + 1 = 2 steps, so the
    // capacity becomes 26, which covers index 25.
    const int steps = (index - capacity_) / step + 1;
    capacity_ += steps * step;
    values_.resize(static_cast<size_t>(capacity_) * static_cast<size_t>(width_), 0.0f);
  }
  std::copy_n(source.begin(), width_, values_.begin() + static_cast<ptrdiff_t>(index) * width_);
  if (index >= usedRows_) usedRows_ = index + 1;
  return true;
}

bool FloatRowTable::RemoveRows(int start, int n) {
  // Writing the test as start > usedRows_ - n checks start + n <= usedRows_. With n == 0, the copy
  // moves nothing.
  if (start < 0 || n < 0 || start > usedRows_ - n) return false;
  const auto begin = values_.begin();
  std::copy(begin + static_cast<ptrdiff_t>(start + n) * width_,
            begin + static_cast<ptrdiff_t>(usedRows_) * width_,
            begin + static_cast<ptrdiff_t>(start) * width_);
  usedRows_ -= n;
  return true;
}

const float* FloatRowTable::Row(int i) const {
  // With width 0 every row would share one address, so no pointer is given.
  if (i < 0 || i >= capacity_ || width_ == 0) return nullptr;
  return values_.data() + static_cast<ptrdiff_t>(i) * width_;
}

float* FloatRowTable::Row(int i) {
  if (i < 0 || i >= capacity_ || width_ == 0) return nullptr;
  return values_.data() + static_cast<ptrdiff_t>(i) * width_;
}

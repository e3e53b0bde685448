// A growable table of float rows of one width: the spectra (401 wide), the parameter rows (one
// float per parameter column) and the statistics (four floats per column) of the data set.
// Storage grows in fixed steps and never shrinks; rows are copied in and out by value.
#pragma once

#include <span>
#include <vector>

class FloatRowTable {
 public:
  FloatRowTable() = default;

  // Each integer replaces the setting of the same name unless it is -1, which keeps the current
  // one; the contents are discarded and capacity fresh rows of width floats are allocated (each
  // row reads 0 until written). spareA and spareB are kept for the caller and never used.
  // ownsRows is kept as given; storage is always released when it is replaced. usedRows is
  // limited to the capacity. Returns the number of rows allocated.
  int Init(int growStep, int spareA, int capacity, int width, int usedRows, int spareB,
           bool ownsRows);

  // Copies width floats from source into row index; -1 appends (index = usedRows). When index is
  // at or beyond the capacity, the capacity grows by growStep as often as needed (at least by
  // one row when the step is not positive). usedRows becomes index + 1 when the index was at or
  // beyond it. Refused (false, nothing written) when the index is below -1 or at or beyond
  // kMaxDataRows, or when the source holds fewer than width floats.
  [[nodiscard]] bool PutRow(std::span<const float> source, int index);

  // Moves rows start + n .. usedRows - 1 down to start and lowers usedRows by n; storage stays.
  // Refused (false, nothing moved) unless 0 <= start, 0 <= n and start + n <= usedRows.
  bool RemoveRows(int start, int n);

  // Row i (0 .. Capacity() - 1), width floats; nullptr outside. Valid until the next Init or a
  // PutRow that grows the table.
  const float* Row(int i) const;
  float* Row(int i);

  int Capacity() const { return capacity_; }
  int Width() const { return width_; }
  int UsedRows() const { return usedRows_; }
  int GrowStep() const { return growStep_; }
  int SpareA() const { return spareA_; }
  int SpareB() const { return spareB_; }
  bool OwnsRows() const { return ownsRows_; }

 private:
  std::vector<float> values_;  // capacity_ rows of width_ floats, row after row
  int growStep_ = 0;
  int spareA_ = 0;
  int capacity_ = 0;
  int width_ = 0;
  int usedRows_ = 0;
  int spareB_ = 0;
  bool ownsRows_ = false;
};

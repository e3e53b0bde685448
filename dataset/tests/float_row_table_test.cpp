/*
 * Exercises FloatRowTable, a table of fixed-width float rows that grows in whole steps, through
 * Init, PutRow and RemoveRows. Each test tags its rows with RowOf, so that RowIs can tell after
 * growth, overwriting or removal which row ended up where. MainWindowTable sets up the layout most
 * tests share: a grow step and a capacity of 250 rows, the given width, and no rows used.
 */
#include "dataset/float_row_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "dataset/limits.h"

namespace {

// A row whose every value names it, so moved and kept rows can be recognised.
std::vector<float> RowOf(float tag, int width) {
  std::vector<float> row(static_cast<size_t>(width));
  // Value i of a row tagged t is t * 1000 + i, so a row with tag 3 and width 4 reads 3000, 3001,
  // 3002, 3003.
  for (int i = 0; i < width; ++i) row[static_cast<size_t>(i)] = tag * 1000 + static_cast<float>(i);
  return row;
}

bool RowIs(const FloatRowTable& table, int index, float tag) {
  // A null row, for an index outside the capacity, counts as a mismatch rather than being read.
  const float* row = table.Row(index);
  if (row == nullptr) return false;
  for (int i = 0; i < table.Width(); ++i) {
    if (row[i] != tag * 1000 + static_cast<float>(i)) return false;
  }
  return true;
}

FloatRowTable MainWindowTable(int width) {
  FloatRowTable table;
  // Init takes, in order, the grow step, the value SpareA reports, the capacity, the width, the
  // used rows, the value SpareB reports and whether the table owns its rows, and it returns the
  // capacity, as InitSetsEveryField checks field by field.
  EXPECT_EQ(table.Init(250, width, 250, width, 0, width, false), 250);
  return table;
}

TEST(FloatRowTable, InitSetsEveryField) {
  FloatRowTable table;
  EXPECT_EQ(table.Capacity(), 0);
  EXPECT_EQ(table.Init(250, 7, 250, 401, 0, 9, false), 250);
  EXPECT_EQ(table.GrowStep(), 250);
  EXPECT_EQ(table.SpareA(), 7);
  EXPECT_EQ(table.Capacity(), 250);
  EXPECT_EQ(table.Width(), 401);
  EXPECT_EQ(table.UsedRows(), 0);
  EXPECT_EQ(table.SpareB(), 9);
  EXPECT_FALSE(table.OwnsRows());
  ASSERT_NE(table.Row(249), nullptr);
  EXPECT_EQ(table.Row(250), nullptr);
  EXPECT_EQ(table.Row(-1), nullptr);
}

TEST(FloatRowTable, InitWithMinusOneKeepsTheSettingsAndDiscardsTheContents) {
  FloatRowTable table = MainWindowTable(5);
  for (int r = 0; r < 7; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r + 1), 5), -1));
  // Minus one leaves each setting as it was: here a step of 250, capacity 250, width 5 and seven
  // used rows. The last argument still sets ownership, and row 0 no longer holds what was put
  // there.
  EXPECT_EQ(table.Init(-1, -1, -1, -1, -1, -1, true), 250);
  EXPECT_EQ(table.GrowStep(), 250);
  EXPECT_EQ(table.Capacity(), 250);
  EXPECT_EQ(table.Width(), 5);
  EXPECT_EQ(table.UsedRows(), 7);
  EXPECT_TRUE(table.OwnsRows());
  EXPECT_FALSE(RowIs(table, 0, 1));
}

TEST(FloatRowTable, FillingTheCapacityDoesNotGrow) {
  FloatRowTable table = MainWindowTable(3);
  for (int r = 0; r < 250; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 3), r));
  EXPECT_EQ(table.Capacity(), 250);
  EXPECT_EQ(table.UsedRows(), 250);
}

TEST(FloatRowTable, GrowthKeepsEveryRow) {
  FloatRowTable table = MainWindowTable(401);
  for (int r = 0; r < 250; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 401), r));
  ASSERT_TRUE(table.PutRow(RowOf(250, 401), 250));
  // One row past the 250 adds exactly one step of 250.
  EXPECT_EQ(table.Capacity(), 500);
  EXPECT_EQ(table.UsedRows(), 251);
  for (int r = 0; r <= 250; ++r) EXPECT_TRUE(RowIs(table, r, static_cast<float>(r))) << r;
}

TEST(FloatRowTable, AFarIndexGrowsSeveralStepsInOneCall) {
  FloatRowTable table = MainWindowTable(4);
  ASSERT_TRUE(table.PutRow(RowOf(1, 4), 0));
  ASSERT_TRUE(table.PutRow(RowOf(2, 4), 1));
  // Index 600 needs 601 rows, and the smallest multiple of the 250 step that holds them is 750.
  // The untouched rows 2 to 599 count as used.
  ASSERT_TRUE(table.PutRow(RowOf(9, 4), 600));
  EXPECT_EQ(table.Capacity(), 750);
  EXPECT_EQ(table.UsedRows(), 601);
  EXPECT_TRUE(RowIs(table, 0, 1));
  EXPECT_TRUE(RowIs(table, 1, 2));
  EXPECT_TRUE(RowIs(table, 600, 9));
}

TEST(FloatRowTable, GrowthSteps) {
  const struct {
    int index;
    int capacity;
  } cases[] = {{249, 250}, {250, 500}, {499, 500}, {500, 750}, {999, 1000}};
  for (const auto& c : cases) {
    FloatRowTable table = MainWindowTable(2);
    ASSERT_TRUE(table.PutRow(RowOf(1, 2), c.index));
    EXPECT_EQ(table.Capacity(), c.capacity) << c.index;
  }
}

TEST(FloatRowTable, ANonPositiveStepStillMakesRoom) {
  FloatRowTable table;
  // A grow step of 0 and a capacity of 2 with width 3; index 10 must still get room.
  table.Init(0, 0, 2, 3, 0, 0, false);
  ASSERT_TRUE(table.PutRow(RowOf(5, 3), 10));
  EXPECT_GE(table.Capacity(), 11);
  EXPECT_TRUE(RowIs(table, 10, 5));
}

TEST(FloatRowTable, OverwritingBelowUsedRowsKeepsTheCount) {
  FloatRowTable table = MainWindowTable(3);
  for (int r = 0; r < 5; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 3), r));
  // Writing at row 2 of five used rows replaces that row without moving its neighbours or changing
  // the count.
  ASSERT_TRUE(table.PutRow(RowOf(42, 3), 2));
  EXPECT_EQ(table.UsedRows(), 5);
  EXPECT_TRUE(RowIs(table, 2, 42));
  EXPECT_TRUE(RowIs(table, 3, 3));
}

TEST(FloatRowTable, MinusOneAppends) {
  FloatRowTable table = MainWindowTable(3);
  for (int r = 0; r < 7; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 3), r));
  ASSERT_TRUE(table.PutRow(RowOf(77, 3), -1));
  EXPECT_EQ(table.UsedRows(), 8);
  EXPECT_TRUE(RowIs(table, 7, 77));
}

TEST(FloatRowTable, PutRowRefusesWhatItCannotHold) {
  FloatRowTable table = MainWindowTable(3);
  ASSERT_TRUE(table.PutRow(RowOf(1, 3), 0));
  // Index -2 is not the append marker and is refused. So are the first index at kMaxDataRows and a
  // source row shorter than the width. None of these refusals grows the table or changes the
  // count, while the last index below the limit is accepted.
  EXPECT_FALSE(table.PutRow(RowOf(2, 3), -2));
  EXPECT_FALSE(table.PutRow(RowOf(2, 3), kMaxDataRows));
  EXPECT_FALSE(table.PutRow(RowOf(2, 2), 1));  // source narrower than the table
  EXPECT_EQ(table.UsedRows(), 1);
  EXPECT_EQ(table.Capacity(), 250);
  EXPECT_TRUE(table.PutRow(RowOf(3, 3), kMaxDataRows - 1));
}

TEST(FloatRowTable, RemoveRowsMovesTheRestDown) {
  FloatRowTable table = MainWindowTable(3);
  for (int r = 0; r < 5; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 3), r));
  // Removing row 2 of five shifts rows 3 and 4 down by one.
  ASSERT_TRUE(table.RemoveRows(2, 1));
  EXPECT_EQ(table.UsedRows(), 4);
  EXPECT_TRUE(RowIs(table, 0, 0));
  EXPECT_TRUE(RowIs(table, 1, 1));
  EXPECT_TRUE(RowIs(table, 2, 3));
  EXPECT_TRUE(RowIs(table, 3, 4));
  EXPECT_TRUE(RowIs(table, 4, 4));  // outside the used rows, storage untouched
  EXPECT_EQ(table.Capacity(), 250);

  ASSERT_TRUE(table.RemoveRows(0, 4));
  EXPECT_EQ(table.UsedRows(), 0);
}

TEST(FloatRowTable, RemoveRowsRefusesARangeOutsideTheUsedRows) {
  FloatRowTable table = MainWindowTable(3);
  for (int r = 0; r < 3; ++r) ASSERT_TRUE(table.PutRow(RowOf(static_cast<float>(r), 3), r));
  // Two rows starting at row 2 would run past the three used rows.
  EXPECT_FALSE(table.RemoveRows(2, 2));
  EXPECT_FALSE(table.RemoveRows(-1, 1));
  EXPECT_FALSE(table.RemoveRows(0, -1));
  EXPECT_EQ(table.UsedRows(), 3);
  EXPECT_TRUE(RowIs(table, 2, 2));
}

}  // namespace

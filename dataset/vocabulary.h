// Values every floor of the program uses alike: the missing value, the statistics lines and the
// plain colours. They are defined once here so that no two files can disagree on them.
#pragma once

#include <cstdint>

// A value that was not measured or could not be read, in every row table, file and statistic.
inline constexpr float kMissingValue = -999.0f;

// The statistics lines below the measured rows: maximum, minimum, range and average.
inline constexpr int kStatisticsRows = 4;

// Plain colours, as 0x00BBGGRR.
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0;

// The report options the print setup dialog offers, one chosen option per group, and the entries
// of the report title list that name the charts they choose.
#pragma once

#include <array>

// Slots of ReportOptions: each holds the option chosen in its group.
namespace report_option {
inline constexpr int kKind = 0;       // 0 one measurement, 1 several
inline constexpr int kCie = 1;        // 0 CIE 1931, 1 CIE 1976
inline constexpr int kCct = 2;        // 0 ANSI, 1 SDCM
inline constexpr int kRendering = 3;  // 0 CRI radar, 1 CRI bars, 2 CQS radar, 3 CQS bars
}  // namespace report_option
inline constexpr int kReportOptionCount = 4;
using ReportOptions = std::array<int, kReportOptionCount>;

// Entries of the report title list (the tags Title1 to Title12). A chart's title is the first
// entry of its chart plus the option chosen for it.
namespace report_title {
inline constexpr int kHeaderLine = 0;      // the title line above the report header
inline constexpr int kResultsLine = 2;     // the title line above the results
inline constexpr int kSpectrum = 3;        // spectral power distribution
inline constexpr int kFirstCie = 4;        // CIE 1931, CIE 1976
inline constexpr int kFirstCct = 6;        // ANSI, SDCM
inline constexpr int kFirstRendering = 8;  // CRI radar, CRI bars, CQS radar, CQS bars
}  // namespace report_title

// Small stateless helpers shared by the data set, the charts and the dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dataset/meta_columns.h"

// Splits a row's information text into its 19 fields, numbered as the metadata columns. Each
// field is the text before the next tab; a field that no tab closes comes out empty, so the
// producer ends every field with a tab.
void SplitTabFields(std::string_view text, std::array<std::string, kMetaColumnCount>* fields);

// The text from the product photo field (kColProductPhoto) on: what follows the 14th tab (after
// fewer tabs, what is left after the last one), or empty text when that rest begins with
// "11810". The export takes the product photo path with it.
std::string SkipTabFields(std::string_view text);

// Local time (daylight saving included) of a time in seconds since 1970-01-01 00:00 UTC, whole
// seconds (the fraction is dropped). Mode 0: "2024/3/7 09:05:02"; mode 1: "202437-090502" (names
// export folders). Month and day have no leading zero. Any other mode, a time that is not
// finite or one the C library cannot convert gives empty text.
std::string FormatTime(int mode, double secondsSince1970);

// Byte-array tests over length bytes (selection flags and the like).
bool AllNonZero(const std::uint8_t* bytes, int length);  // false for length 0
bool AnyNonZero(const std::uint8_t* bytes, int length);  // false for length 0
int CountNonZero(const std::uint8_t* bytes, int length);

// Device model codes of meter names, taken from the first three characters (case-sensitive).
inline constexpr int kModelKvt = 77;
inline constexpr int kModelKvq = 88;
inline constexpr int kModelKvx = 55;
inline constexpr int kModelKvz = 66;
inline constexpr int kModelKvr = 44;
inline constexpr int kModelUnknown = 99;
int GetDeviceModelCode(std::string_view deviceName);

// True for the two models whose flicker readings the program uses.
bool ModelReportsFlicker(int modelCode);

// Display colour (0x00BBGGRR) of a colour-rendering sample: table 0 the CRI test colours,
// table 1 the CQS samples, index = sample number - 1. Out-of-range arguments give black.
std::uint32_t GetSampleColor(int table, int index);

// Display colour (0x00BBGGRR) of a wavelength in nm, from violet at 380 nm to red from 645 nm;
// no dimming towards the ends. Below 380 nm it is the colour of 380 nm.
std::uint32_t WavelengthToColor(int nm);

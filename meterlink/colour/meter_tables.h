// The device library's own reference tables, held in single precision. The library shares no
// code or data with the program: these are its copies of the published standards, read only.
#pragma once

namespace meterlink {

inline constexpr int kGrid1nm = 401;  // 380, 381, ..., 780 nm
inline constexpr int kGrid5nm = 81;   // 380, 385, ..., 780 nm
inline constexpr int kTlciGrid = 77;  // 380, 385, ..., 760 nm
inline constexpr int kIsoTemperatureRows = 65;
inline constexpr int kTcsCount = 15;
inline constexpr int kCqsCount = 15;
inline constexpr int kTlciPatchCount = 24;
inline constexpr int kCesCount = 99;
inline constexpr int kIndex560nm5 = 36;  // 560 nm on the 5 nm grid

namespace tables {
extern const float kCmf2X[kGrid1nm];
extern const float kCmf2Y[kGrid1nm];
extern const float kCmf2Z[kGrid1nm];
extern const float kCmf10X[kGrid1nm];
extern const float kCmf10Y[kGrid1nm];
extern const float kCmf10Z[kGrid1nm];
extern const float kScotopicV[kGrid1nm];
extern const float kLocusX[kGrid1nm];
extern const float kLocusY[kGrid1nm];
extern const float kLocusAngle[kGrid1nm];
extern const float kIsoReciprocal[kIsoTemperatureRows];
extern const float kIsoU[kIsoTemperatureRows];
extern const float kIsoV[kIsoTemperatureRows];
extern const float kIsoSlope[kIsoTemperatureRows];
extern const float kTcs[kTcsCount][kGrid5nm];
extern const float kCqs[kCqsCount][kGrid5nm];
extern const float kDaylightS0[kGrid5nm];
extern const float kDaylightS1[kGrid5nm];
extern const float kDaylightS2[kGrid5nm];
extern const float kTlciCameraR[kTlciGrid];
extern const float kTlciCameraG[kTlciGrid];
extern const float kTlciCameraB[kTlciGrid];
extern const float kTlciPatches[kTlciPatchCount][kTlciGrid];
extern const float kCes[kCesCount][kGrid5nm];
}  // namespace tables

// The grids as floats.
const float* MeterGrid1nm();
const float* MeterGrid5nm();

// Every fifth value of the 1 nm observers and the scotopic function, built on first use.
struct Observer5nm {
  float x2[kGrid5nm], y2[kGrid5nm], z2[kGrid5nm];
  float x10[kGrid5nm], y10[kGrid5nm], z10[kGrid5nm];
  float scotopic[kGrid5nm];
};
const Observer5nm& MeterObserver5nm();

}  // namespace meterlink

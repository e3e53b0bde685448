// The engine's literal reference data, shared between the table sources and their accessors.
// Not part of the engine's interface: callers use the accessors of tables.h and illuminants.h.
#pragma once

extern const double kCie1931XBar[401];
extern const double kCie1931YBar[401];
extern const double kCie1931ZBar[401];
extern const double kCie1964XBar[401];
extern const double kCie1964YBar[401];
extern const double kCie1964ZBar[401];
extern const double kScotopicV[401];
extern const double kTcs[15][81];
extern const double kCqs[15][81];
extern const double kDaylightS0[81];
extern const double kDaylightS1[81];
extern const double kDaylightS2[81];
extern const double kIlluminantC[81];
extern const double kIlluminantF[12][81];
extern const double kTlciCameraR[77];
extern const double kTlciCameraG[77];
extern const double kTlciCameraB[77];
extern const double kTlciPatches[24][77];
extern const double kCes[99][81];
extern const int kCesDisplayRgb[99][3];
extern const int kHueBinDisplayRgb[16][3];

// Display colours of the TM-30 chart: one per colour evaluation sample and one per hue bin,
// stored as R, G, B. A stored component may exceed 255 (the sample is brighter than the
// display white); GetCesColor limits it on look-up.
//
// The CES colours are each sample's sRGB colour under an equal-energy white: tristimulus values
// of the reflectance with the CIE 1931 observer at 5 nm, scaled so that the white has Y = 1,
// the IEC 61966-2-1 matrix and transfer curve (not clipped above 1), times 255, each channel
// then weighted by 1.035, 1.022 and 0.920 to match the warm rendering of the hand-picked rows
// (CES1, 2, 3, 10 and 21, which are kept as picked), rounded, negatives set to 0.
#include "colour/table_data.h"

// clang-format off
const int kCesDisplayRgb[99][3] = {
    {266, 186, 180},  // CES1
    {224, 102, 113},  // CES2
    {100, 59, 60},  // CES3
    {226, 135, 129},  // CES4
    {192, 60, 75},  // CES5
    {163, 95, 86},  // CES6
    {164, 50, 56},  // CES7
    {157, 55, 58},  // CES8
    {75, 61, 54},  // CES9
    {277, 132, 98},  // CES10
    {214, 87, 59},  // CES11
    {240, 96, 64},  // CES12
    {145, 77, 50},  // CES13
    {210, 168, 140},  // CES14
    {217, 154, 119},  // CES15
    {158, 88, 52},  // CES16
    {160, 95, 54},  // CES17
    {171, 116, 79},  // CES18
    {232, 147, 75},  // CES19
    {231, 126, 35},  // CES20
    {288, 184, 88},  // CES21
    {264, 163, 60},  // CES22
    {269, 223, 166},  // CES23
    {282, 214, 117},  // CES24
    {229, 153, 20},  // CES25
    {284, 211, 91},  // CES26
    {203, 172, 112},  // CES27
    {113, 93, 48},  // CES28
    {260, 210, 83},  // CES29
    {178, 148, 85},  // CES30
    {263, 217, 88},  // CES31
    {219, 178, 41},  // CES32
    {258, 222, 135},  // CES33
    {171, 146, 36},  // CES34
    {109, 97, 51},  // CES35
    {219, 194, 153},  // CES36
    {122, 112, 51},  // CES37
    {237, 215, 138},  // CES38
    {87, 80, 57},  // CES39
    {124, 118, 71},  // CES40
    {239, 220, 171},  // CES41
    {155, 179, 49},  // CES42
    {164, 191, 52},  // CES43
    {71, 63, 53},  // CES44
    {118, 152, 64},  // CES45
    {150, 169, 96},  // CES46
    {169, 174, 117},  // CES47
    {168, 206, 122},  // CES48
    {86, 119, 61},  // CES49
    {105, 140, 93},  // CES50
    {121, 148, 104},  // CES51
    {58, 110, 64},  // CES52
    {0, 140, 86},  // CES53
    {209, 226, 187},  // CES54
    {191, 217, 180},  // CES55
    {91, 196, 152},  // CES56
    {0, 161, 121},  // CES57
    {0, 150, 118},  // CES58
    {208, 225, 192},  // CES59
    {233, 221, 194},  // CES60
    {178, 193, 169},  // CES61
    {165, 159, 141},  // CES62
    {84, 77, 69},  // CES63
    {23, 158, 148},  // CES64
    {63, 100, 94},  // CES65
    {0, 118, 120},  // CES66
    {0, 126, 131},  // CES67
    {124, 159, 157},  // CES68
    {122, 125, 120},  // CES69
    {142, 182, 193},  // CES70
    {48, 84, 102},  // CES71
    {194, 185, 172},  // CES72
    {77, 144, 173},  // CES73
    {69, 62, 57},  // CES74
    {53, 77, 100},  // CES75
    {77, 110, 163},  // CES76
    {90, 102, 129},  // CES77
    {76, 99, 151},  // CES78
    {184, 173, 189},  // CES79
    {167, 147, 177},  // CES80
    {114, 87, 140},  // CES81
    {239, 211, 203},  // CES82
    {195, 166, 179},  // CES83
    {72, 59, 61},  // CES84
    {109, 87, 98},  // CES85
    {183, 138, 176},  // CES86
    {116, 70, 115},  // CES87
    {188, 121, 161},  // CES88
    {119, 65, 101},  // CES89
    {140, 72, 117},  // CES90
    {221, 191, 171},  // CES91
    {167, 114, 128},  // CES92
    {196, 144, 150},  // CES93
    {133, 63, 92},  // CES94
    {215, 146, 156},  // CES95
    {240, 169, 174},  // CES96
    {174, 89, 112},  // CES97
    {228, 105, 134},  // CES98
    {194, 72, 107},  // CES99
};
// clang-format on

// clang-format off
const int kHueBinDisplayRgb[16][3] = {
    {163, 92, 96},  // bin 1
    {204, 118, 94},  // bin 2
    {204, 129, 69},  // bin 3
    {216, 172, 98},  // bin 4
    {172, 153, 89},  // bin 5
    {145, 158, 93},  // bin 6
    {102, 139, 94},  // bin 7
    {97, 178, 144},  // bin 8
    {123, 186, 166},  // bin 9
    {41, 122, 126},  // bin 10
    {83, 120, 141},  // bin 11
    {112, 138, 178},  // bin 12
    {152, 142, 170},  // bin 13
    {115, 88, 119},  // bin 14
    {143, 102, 130},  // bin 15
    {186, 122, 142},  // bin 16
};
// clang-format on

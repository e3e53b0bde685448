#include "colour/tlci.h"

#include <cmath>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/tables.h"

namespace {

constexpr double kPi = 3.141592653589;
constexpr double kTwoPi = 6.283185307178;
constexpr double kDegToRad = kPi / 180.0;

constexpr int kColouredPatchCount = 18;  // the neutral patches that follow do not count
constexpr int k560nm = 36;               // index of 560 nm on the 5 nm grid

// The camera model's fixed constants are single precision.
constexpr double kExposure = 0.9f;

constexpr double kCameraMatrix[3][3] = {
    {1.182, -0.209, 0.027},
    {0.107, 0.89, 0.003},
    {0.04, -0.134, 1.094},
};
constexpr double kSaturationDiagonal = 0.9333333149552345;
constexpr double kSaturationOther = 0.033333343267440796;
constexpr double kSaturationMatrix[3][3] = {
    {kSaturationDiagonal, kSaturationOther, kSaturationOther},
    {kSaturationOther, kSaturationDiagonal, kSaturationOther},
    {kSaturationOther, kSaturationOther, kSaturationDiagonal},
};
// Display primaries (BT.709 / sRGB) to XYZ.
constexpr double kDisplayToXyz[3][3] = {
    {0.412391, 0.357584, 0.180481},
    {0.212639, 0.715169, 0.072192},
    {0.019331, 0.119195, 0.950532},
};
// D65 white of the display, for CIELAB.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;

void Apply(const double (&m)[3][3], const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

// BT.709 camera transfer.
double CameraTransfer(double v) {
  if (v < double{0.018f}) return 4.5 * v;
  return double{1.099f} * std::pow(v, double{0.45f}) - double{0.099f};
}

// A negative camera signal has no real power here; the NaN it gives is taken as 0 by the
// CIELAB step.
double DisplayTransfer(double v) { return std::pow(v, double{2.4f}); }

struct Camera {
  const double* r;
  const double* g;
  const double* b;
};

// What the model camera and display make of camera signals (already divided by the white
// level), as CIELAB.
void RenderSignal(const double camera[3], double lab[3]) {
  double matrixed[3];
  Apply(kCameraMatrix, camera, matrixed);
  double saturated[3];
  Apply(kSaturationMatrix, matrixed, saturated);
  double shown[3];
  for (int c = 0; c < 3; ++c) shown[c] = DisplayTransfer(CameraTransfer(saturated[c]));
  double xyz[3];
  Apply(kDisplayToXyz, shown, xyz);
  XyzToCieLab(xyz[0] / kWhiteX, xyz[1] / kWhiteY, xyz[2] / kWhiteZ, &lab[0], &lab[1], &lab[2]);
}

// A patch under the reference and under the test light, both filmed in one pass over the
// wavelengths.
void RenderPatchPair(const Camera& camera, const double* reference, const double* test,
                     const double* patch, const double whiteRef[3], const double whiteTest[3],
                     double labRef[3], double labTest[3]) {
  double ref[3] = {0.0, 0.0, 0.0};
  double tst[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < kTlciGridCount; ++i) {
    const double litRef = patch[i] * reference[i];
    const double litTest = patch[i] * test[i];
    ref[0] += litRef * camera.r[i];
    ref[1] += litRef * camera.g[i];
    ref[2] += litRef * camera.b[i];
    tst[0] += litTest * camera.r[i];
    tst[1] += litTest * camera.g[i];
    tst[2] += litTest * camera.b[i];
  }
  for (int c = 0; c < 3; ++c) {
    ref[c] /= whiteRef[c];
    tst[c] /= whiteTest[c];
  }
  RenderSignal(ref, labRef);
  RenderSignal(tst, labTest);
}

void WhiteLevels(const Camera& camera, const double* light, double white[3]) {
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < kTlciGridCount; ++i) {
    sum[0] += light[i] * camera.r[i];
    sum[1] += light[i] * camera.g[i];
    sum[2] += light[i] * camera.b[i];
  }
  for (int c = 0; c < 3; ++c) white[c] = kExposure * sum[c];
}

double LabF(double t) {
  if (t >= 0.00885645) return std::pow(t, 0.3333);
  return 0.3333333 * 23.3611111 * t + 16.0 / 116.0;
}

double Hue(double b, double a) {
  if (a == 0.0 && b == 0.0) return 0.0;
  const double h = std::atan2(b, a);
  return h < 0.0 ? h + kTwoPi : h;
}

double Pow7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

}  // namespace

void XyzToCieLab(double xRatio, double yRatio, double zRatio, double* L, double* a, double* b) {
  // "!(t >= 0)" also catches NaN.
  if (!(xRatio >= 0.0)) xRatio = 0.0;
  if (!(yRatio >= 0.0)) yRatio = 0.0;
  if (!(zRatio >= 0.0)) zRatio = 0.0;
  const double fx = LabF(xRatio);
  const double fy = LabF(yRatio);
  const double fz = LabF(zRatio);
  *L = 116.0 * fy - 16.0;
  *a = 500.0 * (fx - fy);
  *b = 200.0 * (fy - fz);
}

double DeltaE2000(const double lab1[3], const double lab2[3]) {
  const double pow25To7 = 6103515625.0;  // 25^7
  const double c1 = std::sqrt(lab1[1] * lab1[1] + lab1[2] * lab1[2]);
  const double c2 = std::sqrt(lab2[1] * lab2[1] + lab2[2] * lab2[2]);
  const double cMean7 = Pow7((c1 + c2) / 2.0);
  const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + pow25To7)));
  const double a1 = (1.0 + g) * lab1[1];
  const double a2 = (1.0 + g) * lab2[1];
  const double c1p = std::sqrt(a1 * a1 + lab1[2] * lab1[2]);
  const double c2p = std::sqrt(a2 * a2 + lab2[2] * lab2[2]);
  const double h1p = Hue(lab1[2], a1);
  const double h2p = Hue(lab2[2], a2);
  const bool achromatic = c1p * c2p == 0.0;

  const double dL = lab2[0] - lab1[0];
  const double dC = c2p - c1p;
  double dh = 0.0;
  if (!achromatic) {
    dh = h2p - h1p;
    if (dh > kPi) {
      dh -= kTwoPi;
    } else if (dh < -kPi) {
      dh += kTwoPi;
    }
  }
  const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(dh / 2.0);

  const double lMean = (lab1[0] + lab2[0]) / 2.0;
  const double cMeanP = (c1p + c2p) / 2.0;
  double hMean = h1p + h2p;
  if (!achromatic) {
    if (std::fabs(h1p - h2p) <= kPi) {
      hMean = (h1p + h2p) / 2.0;
    } else if (h1p + h2p < kTwoPi) {
      hMean = (h1p + h2p + kTwoPi) / 2.0;
    } else {
      hMean = (h1p + h2p - kTwoPi) / 2.0;
    }
  }

  const double t = 1.0 - 0.17 * std::cos(hMean - 30.0 * kDegToRad) + 0.24 * std::cos(2.0 * hMean) +
                   0.32 * std::cos(3.0 * hMean + 6.0 * kDegToRad) -
                   0.20 * std::cos(4.0 * hMean - 63.0 * kDegToRad);
  const double lOffset2 = (lMean - 50.0) * (lMean - 50.0);
  const double sl = 1.0 + 0.015 * lOffset2 / std::sqrt(20.0 + lOffset2);
  const double sc = 1.0 + 0.045 * cMeanP;
  const double sh = 1.0 + 0.015 * cMeanP * t;
  const double hueOffset = (hMean - 275.0 * kDegToRad) / (25.0 * kDegToRad);
  const double dTheta = 30.0 * kDegToRad * std::exp(-hueOffset * hueOffset);
  const double cMeanP7 = Pow7(cMeanP);
  const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + pow25To7));
  const double rt = -std::sin(2.0 * dTheta) * rc;

  const double l = dL / sl;
  const double c = dC / sc;
  const double h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

void ComputeTlci(const double* wavelengths, const double* values, int count, double cct,
                 double* qa) {
  if (qa == nullptr) return;
  const double* grid = GetWavelengthGrid5nm();
  double source[kTlciGridCount] = {};
  if (count > 0) ResampleLinear(wavelengths, values, count, grid, source, kTlciGridCount);

  // Everything is relative to the 560 nm value; without a usable one there is no rating.
  const double norm = static_cast<float>(source[k560nm]);
  if (norm == 0.0 || !std::isfinite(norm)) return;
  double test[kTlciGridCount];
  for (int i = 0; i < kTlciGridCount; ++i) test[i] = source[i] / norm;

  // The rating uses the CCT of the spectrum as the camera sees it, on 380..760 nm.
  const double* cmfX = GetCmf2X();
  const double* cmfY = GetCmf2Y();
  const double* cmfZ = GetCmf2Z();
  double X = 0.0, Y = 0.0, Z = 0.0;
  for (int i = 0; i < kTlciGridCount; ++i) {
    X += test[i] * cmfX[5 * i];
    Y += test[i] * cmfY[5 * i];
    Z += test[i] * cmfZ[5 * i];
  }
  if (X > 0.0 && Y > 0.0 && Z > 0.0) {
    const double x = X / (X + Y + Z);
    const double y = Y / (X + Y + Z);
    if (x > 0.0 && x <= 1.0 && y > 0.0 && y <= 1.0) cct = ComputeCct(x, y);
  }
  if (cct == 0.0) return;

  double reference[kTlciGridCount];
  BlendReference(grid, reference, kTlciGridCount, static_cast<float>(cct), 3400, 5000);

  const Camera camera{GetTlciCameraR(), GetTlciCameraG(), GetTlciCameraB()};
  double whiteTest[3], whiteRef[3];
  WhiteLevels(camera, test, whiteTest);
  WhiteLevels(camera, reference, whiteRef);

  double sumFourth = 0.0;
  for (int p = 0; p < kColouredPatchCount; ++p) {
    const double* patch = GetTlciPatch(p);
    double labRef[3], labTest[3];
    RenderPatchPair(camera, reference, test, patch, whiteRef, whiteTest, labRef, labTest);
    const double dE = DeltaE2000(labTest, labRef);
    sumFourth += dE * dE * dE * dE;
  }
  const double delta = std::pow(sumFourth / kColouredPatchCount, 0.25);
  *qa = 100.0 / (std::pow(delta / 3.16, 2.4) + 1.0);
}

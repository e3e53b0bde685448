/*
 * Draws measured chromaticity points against either the ANSI C78.377 quadrangles or the MacAdam
 * ellipses at 3, 5 and 7 SDCM, plus a stretch of the Planckian locus, in x, y or u′, v′. The
 * constructor creates every series once. PlotChartInit fills the quadrangle and ellipse series
 * from the constant tables in the current chart mode and leaves them inactive. In modes 0 and 1,
 * PlotChart then activates the figure nearest a given CCT and redraws the locus around it.
 * SetchartMode and SetSeriesColor must come before PlotChartInit, which reads their values, and
 * FindCloseCT's result is kept in nearest_ for PlotBlockbody to bound the locus.
 */
#include "components/TColorCorTemp.h"

#include <algorithm>
#include <cmath>

#include "colour/color_result.h"
#include "components/planckian_locus.h"
#include "components/readout_text.h"
#include "dataset/vocabulary.h"
#include "platform/chart/number_format.h"

namespace {

// Row k of kAnsiCorners, quadrangle series 2k and 2k + 1, and the index from FindCloseCT(0, …) all
// refer to entry k.
constexpr int kAnsiCct[kAnsiCctCount] = {2700, 3000, 3500, 4000, 4500, 5000, 5700, 6500};

// ANSI C78.377 quadrangles, corners 0..3 as (x, y).
constexpr double kAnsiCorners[kAnsiCctCount][4][2] = {
    {{0.4813, 0.4319}, {0.4562, 0.4260}, {0.4373, 0.3893}, {0.4593, 0.3944}},
    {{0.4562, 0.4260}, {0.4299, 0.4165}, {0.4147, 0.3814}, {0.4373, 0.3893}},
    {{0.4299, 0.4165}, {0.3996, 0.4015}, {0.3889, 0.3690}, {0.4147, 0.3814}},
    {{0.4006, 0.4044}, {0.3736, 0.3874}, {0.3670, 0.3578}, {0.3898, 0.3716}},
    {{0.3736, 0.3874}, {0.3548, 0.3736}, {0.3512, 0.3465}, {0.3670, 0.3578}},
    {{0.3551, 0.3760}, {0.3376, 0.3616}, {0.3366, 0.3369}, {0.3515, 0.3487}},
    {{0.3376, 0.3616}, {0.3207, 0.3462}, {0.3222, 0.3243}, {0.3366, 0.3369}},
    {{0.3205, 0.3481}, {0.3028, 0.3304}, {0.3068, 0.3113}, {0.3221, 0.3261}},
};

// IEC 60081 colour points with the MacAdam 1-step ellipse: x0, y0, angle (degrees), a, b.
struct SdcmCentre {
  int cct;
  // a and b are semi-axes for one step; EllipsePoint scales both, so 7 SDCM at 6400 K gives
  // 0.01561 and 0.00665.
  float x0, y0, theta, a, b;
};
constexpr SdcmCentre kSdcm[kSdcmCentreCount] = {
    {2720, 0.463f, 0.420f, 57.283f, 0.00258f, 0.00137f},
    {2940, 0.440f, 0.403f, 53.167f, 0.00278f, 0.00136f},
    {3450, 0.409f, 0.394f, 52.967f, 0.00317f, 0.00139f},
    {4040, 0.380f, 0.380f, 54.0f, 0.00313f, 0.00134f},
    {5000, 0.346f, 0.359f, 59.617f, 0.00274f, 0.00118f},
    {6400, 0.313f, 0.337f, 58.383f, 0.00223f, 0.00095f},
};

// Position s fixes the colour, the label and the slot s × 3 among a centre's nine arc series.
constexpr int kSteps[kSdcmStepCount] = {3, 5, 7};
constexpr std::uint32_t kStepColours[kSdcmStepCount] = {0xFF0000, 0x008000, 0x0000FF};

// Corner orders of the two polylines that together outline a quadrangle (-1 ends a list).
struct CornerOrder {
  int first[4];
  int second[4];
};
// Each list starts at corner 2 and ends at corner 0, and the corners' x rises along both, in line
// with the ascending first coordinates the line series keep.
constexpr CornerOrder kOrderXyLow = {{2, 1, 0, -1}, {2, 3, 0, -1}};
// At 5700 K corner 2 lies right of corner 1, so both polylines start at corner 1.
constexpr CornerOrder kOrderXy5700 = {{1, 2, 3, 0}, {1, 0, -1, -1}};
constexpr CornerOrder kOrderXy6500AndUv = {{1, 2, 3, -1}, {1, 0, 3, -1}};

}  // namespace

int TColorCorTemp::AnsiCct(int k) { return k >= 0 && k < kAnsiCctCount ? kAnsiCct[k] : 0; }
int TColorCorTemp::SdcmCct(int c) { return c >= 0 && c < kSdcmCentreCount ? kSdcm[c].cct : 0; }

void TColorCorTemp::AnsiCorner(int k, int corner, double* x, double* y) {
  if (k < 0 || k >= kAnsiCctCount || corner < 0 || corner > 3) {
    *x = *y = 0;
    return;
  }
  *x = kAnsiCorners[k][corner][0];
  *y = kAnsiCorners[k][corner][1];
}

TColorCorTemp::TColorCorTemp(QWidget* owner) : chart::TChart(owner) {
  samples_ = AddSeries(chart::SeriesKind::Point);
  locusPart_ = AddSeries(chart::SeriesKind::Line);
  // 6 centres × 3 steps × 3 arcs gives 54 line series, indexed as EllipseArc describes.
  for (chart::Series*& arc : arcs_) arc = AddSeries(chart::SeriesKind::Line);
  for (chart::Series*& quad : quads_) quad = AddSeries(chart::SeriesKind::Line);
  readout_ = AddLabel();
  for (int s = 0; s < kSdcmStepCount; ++s) {
    chart::ChartLabel* label = AddLabel();
    label->text = QString::number(kSteps[s]) + QStringLiteral("SDCM");
    label->fontPixels = 13;
    // The labels sit side by side at x = 16, 80 and 144 and stay hidden until PlotCCTSDCM shows
    // them.
    label->bounds = QRect(16 + 64 * s, 0, 60, 16);
    label->colour = kStepColours[s];
    label->visible = false;
    stepLabels_[s] = label;
  }
  SetChartForm();
}

TColorCorTemp::~TColorCorTemp() = default;

void TColorCorTemp::SetChartForm() {
  setGeometry(1, 17, 152, 127);
  SetControlColour(kWhite);
  SetBackColour(std::nullopt);
  SetMargins(3, 6, 3, 3);
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) {
    axis->format = QString::fromLatin1(chart::kFormatCct);
    axis->SetAutomatic(true);
  }
  SetXYLabel(QStringLiteral("x"), QStringLiteral("y"));
  samples_->pointer = chart::PointerStyle::Circle;
  // The readout is kept 150 pixels from the right edge, and OnResizeChart repeats this on every
  // resize.
  readout_->bounds = QRect(width() - 150, 4, 50, 20);
  readout_->colour = kWhite;
  readout_->visible = false;
  onResize = [this]() { OnResizeChart(); };
  onMouseMove = [this](int x, int y, Qt::KeyboardModifiers shift) { OnCCTMouseMove(shift, x, y); };
}

chart::Series* TColorCorTemp::EllipseArc(int index) const {
  return index >= 0 && index < kSdcmCentreCount * 9 ? arcs_[index] : nullptr;
}

chart::Series* TColorCorTemp::Quadrangle(int index) const {
  return index >= 0 && index < kAnsiCctCount * 2 ? quads_[index] : nullptr;
}

void TColorCorTemp::SetSeriesColor(std::uint32_t colour) { figureColour_ = colour; }

// The figures keep their old coordinates until PlotChartInit redraws them; modes other than 0 and
// 1 leave the titles unchanged.
void TColorCorTemp::SetchartMode(int chartMode) {
  chartMode_ = chartMode;
  if (chartMode == 0) SetXYLabel(QStringLiteral("x"), QStringLiteral("y"));
  if (chartMode == 1) SetXYLabel(QStringLiteral("u'"), QStringLiteral("v'"));
}

void TColorCorTemp::SetXYLabel(const QString& bottomTitle, const QString& leftTitle) {
  BottomAxis().title = bottomTitle;
  LeftAxis().title = leftTitle;
}

void TColorCorTemp::SetMode(int mode) {
  mode_ = mode;
  // Modes up to 0 show the quadrangles and positive modes the ellipses, switching on every series
  // of that kind and not just the nearest.
  for (chart::Series* quad : quads_) quad->active = mode <= 0;
  for (chart::Series* arc : arcs_) arc->active = mode > 0;
}

void TColorCorTemp::PlotChartInit() {
  for (chart::Series* quad : quads_) quad->Clear();
  for (chart::Series* arc : arcs_) arc->Clear();
  locusPart_->Clear();
  samples_->Clear();
  for (int k = 0; k < kAnsiCctCount; ++k)
    PlotSSL(quads_[2 * k], quads_[2 * k + 1], k + 10 * chartMode_);
  for (int c = 0; c < kSdcmCentreCount; ++c) PlotSDCM(c);
  for (chart::Series* quad : quads_) quad->active = false;
  for (chart::Series* arc : arcs_) arc->active = false;
  update();
}

void TColorCorTemp::PlotSSL(chart::Series* first, chart::Series* second, int type) {
  if (first == nullptr || second == nullptr || type < 0) return;
  const int k = type % 10;
  const bool uv = type >= 10;
  first->Clear();
  second->Clear();
  first->colour = figureColour_;
  second->colour = figureColour_;
  if (k >= kAnsiCctCount) return;
  const CornerOrder& order = uv || k == 7 ? kOrderXy6500AndUv : k == 6 ? kOrderXy5700 : kOrderXyLow;
  auto addCorner = [&](chart::Series* s, int corner) {
    double x = kAnsiCorners[k][corner][0];
    double y = kAnsiCorners[k][corner][1];
    if (uv) {
      double u = 0, v = 0;
      XyToUvPrime(x, y, &u, &v);
      x = std::round(u * 1e4) / 1e4;
      y = std::round(v * 1e4) / 1e4;
    }
    s->Add(x, y, figureColour_);
  };
  for (int corner : order.first) {
    if (corner >= 0) addCorner(first, corner);
  }
  for (int corner : order.second) {
    if (corner >= 0) addCorner(second, corner);
  }
}

void TColorCorTemp::PlotSDCM(int centre) {
  for (int s = 0; s < kSdcmStepCount; ++s) PlotEllipseSDCM(centre, kSteps[s], s);
}

// The centre is taken as valid, so callers pass 0..5 and arrays of kEllipsePointCount entries.
void TColorCorTemp::EllipsePoint(int centre, int step, float* xs, float* ys) const {
  const SdcmCentre& e = kSdcm[centre];
  const float thetaR = e.theta * 3.14159f / 180.0f;
  const float A = static_cast<float>(step) * e.a;
  const float B = static_cast<float>(step) * e.b;
  for (int i = 0; i < kEllipsePointCount; ++i) {
    // 600 steps of this size add up to about 6.2832, one turn, so the last point falls one step
    // short of the first.
    const float t = static_cast<float>(i) * 0.010471966666666666f;
    xs[i] = A * std::cos(t) * std::cos(thetaR) - B * std::sin(t) * std::sin(thetaR) + e.x0;
    ys[i] = A * std::cos(t) * std::sin(thetaR) + B * std::sin(t) * std::cos(thetaR) + e.y0;
  }
}

void TColorCorTemp::PlotEllipseSDCM(int centre, int step, int stepIndex) {
  if (centre < 0 || centre >= kSdcmCentreCount || stepIndex < 0 || stepIndex >= kSdcmStepCount)
    return;
  float xs[kEllipsePointCount];
  float ys[kEllipsePointCount];
  EllipsePoint(centre, step, xs, ys);
  double a[kEllipsePointCount];
  double b[kEllipsePointCount];
  for (int i = 0; i < kEllipsePointCount; ++i) {
    a[i] = xs[i];
    b[i] = ys[i];
    // The ellipse is built in x, y, and only its points are mapped to u′, v′.
    if (chartMode_ == 1) XyToUvPrime(xs[i], ys[i], &a[i], &b[i]);
  }
  // The line series keep ascending first coordinates, so the closed curve is cut at its two
  // turns into arcs that each run one way.
  const std::uint32_t colour = kStepColours[stepIndex];
  const int last = kEllipsePointCount - 1;
  bool rising = a[1] > a[0];
  int i = 0;
  bool done = false;
  for (int arc = 0; arc < 3; ++arc) {
    // For example, centre 2, stepIndex 1 and arc 0 use series 21.
    chart::Series* series = arcs_[centre * 9 + stepIndex * 3 + arc];
    series->Clear();
    series->colour = colour;
    // Arcs left over after the curve ends get only its last point, so no series keeps points from
    // an earlier plot.
    if (done) {
      series->Add(a[last], b[last], colour);
      continue;
    }
    const bool start = rising;
    // On a change of direction, i already points at the next point, which then opens the next arc.
    while (rising == start) {
      series->Add(a[i], b[i], colour);
      if (i == last) {
        done = true;
        break;
      }
      rising = a[i + 1] - a[i] > 0;
      ++i;
    }
  }
}

int TColorCorTemp::FindCloseCT(int table, int cct) const {
  int list[kAnsiCctCount];
  int n = 0;
  if (table == 0) {
    for (int k = 0; k < kAnsiCctCount; ++k) list[n++] = kAnsiCct[k];
  } else {
    for (int c = 0; c < kSdcmCentreCount; ++c) list[n++] = kSdcm[c].cct;
  }
  // A value above the last entry gives the last index, and one at or below the first gives 0: 7000
  // on table 0 gives 7.
  if (cct > list[n - 1]) return n - 1;
  if (cct <= list[0]) return 0;
  for (int i = 1; i < n; ++i) {
    // The nearer neighbour wins and a tie goes to the lower one: on table 0, 3250 gives 1 (3000 K)
    // and 3300 gives 2.
    if (list[i - 1] < cct && cct <= list[i]) return list[i] - cct < cct - list[i - 1] ? i : i - 1;
  }
  return 0;
}

void TColorCorTemp::SetStepLabelsVisible(bool visible) {
  for (chart::ChartLabel* label : stepLabels_) label->visible = visible;
}

void TColorCorTemp::PlotCCTANSI(int cct, int showAll) {
  nearest_ = FindCloseCT(0, cct);
  for (int i = 0; i < kAnsiCctCount * 2; ++i) {
    // i / 2 maps both polylines of quadrangle k to k, and any non-zero showAll shows them all.
    quads_[i]->active = showAll != 0 || i / 2 == nearest_;
  }
  SetStepLabelsVisible(false);
}

void TColorCorTemp::PlotCCTSDCM(int cct, int showAll) {
  nearest_ = FindCloseCT(1, cct);
  for (int i = 0; i < kSdcmCentreCount * 9; ++i) {
    // Only a positive showAll shows all centres here; i / 9 is the centre of an arc series.
    arcs_[i]->active = showAll > 0 || i / 9 == nearest_;
  }
  SetStepLabelsVisible(true);
}

void TColorCorTemp::PlotBlockbody(int showAll) {
  locusPart_->Clear();
  locusPart_->colour = figureColour_;
  float hi = 0.035f;
  float lo = 0.05f;
  if (showAll == 0) {
    if (mode_ <= 0) {
      // Takes corners 2 and 0 and widens each by 0.005: for 2700 K, hi is 0.4863 and lo is 0.4323.
      hi = static_cast<float>(kAnsiCorners[nearest_][0][0] + 0.005);
      lo = static_cast<float>(kAnsiCorners[nearest_][2][0] - 0.005);
    } else {
      // The index may still come from the ANSI list when no ellipse was chosen yet.
      const SdcmCentre& centre = kSdcm[std::min(nearest_, kSdcmCentreCount - 1)];
      // For 2720 K this gives 0.448 to 0.478; the bounds stay in x even in chart mode 1, since
      // points are converted only as they are added.
      hi = centre.x0 + 0.015f;
      lo = centre.x0 - 0.015f;
    }
  }
  const double* xs = LocusX();
  const double* ys = LocusY();
  // end is the first index with x below lo, or 0 if there is none; start is the highest index with
  // x above hi. Points start to end − 1 are drawn, and none if start ≥ end.
  int end = 0;
  for (int i = 0; i < kLocusPointCount; ++i) {
    if (xs[i] < lo) {
      end = i;
      break;
    }
  }
  int start = kLocusPointCount - 1;
  for (int i = kLocusPointCount - 1; i >= 1; --i) {
    if (xs[i] > hi) {
      start = i;
      break;
    }
  }
  for (int i = start; i < end; ++i) {
    double a = xs[i];
    double b = ys[i];
    if (chartMode_ == 1) XyToUvPrime(xs[i], ys[i], &a, &b);
    locusPart_->Add(a, b, figureColour_);
  }
}

// Other modes change no figure but still redraw the locus from the nearest index already stored.
void TColorCorTemp::PlotChart(int cct, int showAll) {
  if (mode_ == 0) PlotCCTANSI(cct, showAll);
  if (mode_ == 1) PlotCCTSDCM(cct, showAll);
  PlotBlockbody(showAll);
  update();
}

// The first parameter is unused. The samples are cleared even when the input is rejected, and a
// null colours array gives every point colour 0.
void TColorCorTemp::PlotCCTSampleCenterP(int, const float* xs, const float* ys,
                                         const std::uint32_t* colours, int n) {
  samples_->Clear();
  if (n <= 0 || xs == nullptr || ys == nullptr) return;
  for (int i = 0; i < n; ++i) samples_->Add(xs[i], ys[i], colours != nullptr ? colours[i] : 0);
}

void TColorCorTemp::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    TChart::ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
  }
}

void TColorCorTemp::ClearBackImage() { TChart::ClearBackImage(); }

void TColorCorTemp::SetFontColor(std::uint32_t colour) { SetAxisTextColour(colour); }

void TColorCorTemp::ChangeShowXYLabel() {
  readoutOn_ = !readoutOn_;
  readout_->visible = readoutOn_;
  update();
}

void TColorCorTemp::OnCCTMouseMove(Qt::KeyboardModifiers, int x, int y) {
  if (!readoutOn_) return;
  // Converts the pixel position to axis values; where AboveValueAxis holds, the readout is left as
  // it was.
  const double px = XValue(x);
  const double py = YValue(y);
  if (AboveValueAxis(*this, px, py)) return;
  readout_->text = ReadoutText(px, 4, py, 4);
  update();
}

void TColorCorTemp::OnResizeChart() { readout_->bounds.moveLeft(width() - 150); }

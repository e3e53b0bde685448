/*
 * A spectrum chart with three views chosen by mode_. Mode 0 shows one area series coloured by
 * wavelength, mode 1 shows each measurement scaled to its own peak, and mode 2 shows the raw
 * values. SetSeriesNumber builds one absolute and one normalised line series for each measurement,
 * and SetxAxisInfo stores the wavelength grid. PlotSpectrumDataSeries and PlotSpectrumColor fill
 * the series, and SetSpectrumDataMode chooses which are active and sets the value axis. Mouse
 * moves drive a cross and a readout on the current measurement's curve, chosen by SetCurrentDataNo
 * or by clicking a series, but only after ChangeShowXYLabel has turned the readout on.
 */
#include "components/TSpectrum.h"

#include <cmath>

#include "components/readout_text.h"
#include "dataset/data_helpers.h"
#include "dataset/vocabulary.h"
#include "platform/chart/number_format.h"

namespace {
constexpr std::uint32_t kGreen = 0x008000;
// This is the starting value of the running maximum; a spectrum with every value at or below it
// leaves the maximum unchanged.
constexpr float kNoMaximum = -99999.0f;
constexpr const char* kRelativeTitle = "Relative Intensity";
constexpr const char* kAbsoluteTitle = "Irradiance (\u00b5W/cm\u00b2/nm)";
}  // namespace

TSpectrum::TSpectrum(QWidget* owner) : chart::TChart(owner) {
  colorSeries_ = AddSeries(chart::SeriesKind::Area);
  cross_ = AddSeries(chart::SeriesKind::Point);
  cross_->pointer = chart::PointerStyle::Cross;
  cross_->colour = kWhite;
  cross_->active = false;
  readout_ = AddLabel();
  readout_->colour = kWhite;
  readout_->fontPixels = 13;
  readout_->visible = true;
  // The mouse handler later moves this box but never resizes it.
  readout_->bounds = QRect(0, 0, 100, 20);
  SetChartForm();
}

TSpectrum::~TSpectrum() = default;

void TSpectrum::SetChartForm() {
  move(0, 0);
  SetControlColour(kWhite);
  SetMargins(3, 8, 3, 4);
  SetBackColour(std::nullopt);  // the back wall is clear

  chart::Axis& bottom = BottomAxis();
  bottom.title = QStringLiteral("Wavelength");
  bottom.SetMinMax(380, 780);
  bottom.increment = 40;
  bottom.roundFirstLabel = false;
  bottom.format = QString::fromLatin1(chart::kFormatInteger);
  chart::Axis& left = LeftAxis();
  left.title = QString::fromUtf8(kRelativeTitle);
  left.SetMinMax(0, 1);
  left.increment = 0.1;
  left.format = QString::fromLatin1(chart::kFormatTwoDecimals);
  for (chart::Axis* axis : {&bottom, &left}) {
    axis->labelColour = kBlack;
    axis->titleColour = kBlack;
    axis->labelFontPixels = 11;
    axis->titleFontPixels = 11;
  }

  // The chart hook passes the position first, while the handler takes the modifiers first.
  onMouseMove = [this](int x, int y, Qt::KeyboardModifiers shift) {
    OnSpectrumMouseMove(shift, x, y);
  };
  onClickSeries = [this](chart::Series* s, int index, Qt::MouseButton button,
                         Qt::KeyboardModifiers shift, int x,
                         int y) { OnClickSeries(s, index, button, shift, x, y); };
  colorSeries_->colour = kGreen;
  colorSeries_->marksVisible = false;
}

chart::Series* TSpectrum::AbsoluteSeries(int i) const {
  // Indices outside 0..SeriesNumber()-1 give null, and FollowedSeries passes that on.
  return i >= 0 && i < SeriesNumber() ? absolute_[static_cast<size_t>(i)] : nullptr;
}

chart::Series* TSpectrum::NormalisedSeries(int i) const {
  return i >= 0 && i < SeriesNumber() ? normalised_[static_cast<size_t>(i)] : nullptr;
}

void TSpectrum::SetSeriesNumber(int n) {
  // The old series are removed from the chart before the lists are cleared, so each call replaces
  // the series rather than adding to them; n of 0 leaves none.
  for (chart::Series* s : absolute_) RemoveSeries(s);
  for (chart::Series* s : normalised_) RemoveSeries(s);
  absolute_.clear();
  normalised_.clear();
  for (int i = 0; i < n; ++i) {
    // The series are made in pairs, so index i in both lists belongs to measurement i.
    for (auto* list : {&absolute_, &normalised_}) {
      chart::Series* s = AddSeries(chart::SeriesKind::Line);
      // The tag holds the measurement index, which OnClickSeries copies into current_.
      s->tag = i;
      s->clickable = true;
      list->push_back(s);
    }
  }
}

void TSpectrum::SetxAxisInfo(const float* wavelengths, int n) {
  // A negative count, or a null array with a positive count, changes nothing; n of 0 empties the
  // grid.
  if (n < 0 || (n > 0 && wavelengths == nullptr)) return;
  if (static_cast<int>(wavelengths_.size()) != n) wavelengths_.assign(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) wavelengths_[static_cast<size_t>(i)] = wavelengths[i];
}

void TSpectrum::PlotSpectrumDataSeries(const float* wavelengths, const float* const* spectra, int,
                                       const std::uint32_t* colours) {
  // The point count comes from the stored grid, so wavelengths and each spectrum must hold at
  // least this many values.
  const int count = WavelengthCount();
  for (int i = 0; i < SeriesNumber(); ++i) {
    chart::Series* absolute = absolute_[static_cast<size_t>(i)];
    chart::Series* normalised = normalised_[static_cast<size_t>(i)];
    absolute->Clear();
    normalised->Clear();
    // Both series start inactive; SetSpectrumDataMode decides which of them is shown.
    absolute->active = false;
    normalised->active = false;
    if (spectra == nullptr || spectra[i] == nullptr || wavelengths == nullptr) continue;
    const float* values = spectra[i];
    float divisor = kNoMaximum;
    for (int j = 0; j < count; ++j) {
      if (values[j] > divisor) divisor = values[j];
    }
    // A spectrum that never rises above the start value, or whose maximum is 0, keeps its
    // values rather than being divided by nothing.
    if (divisor == kNoMaximum || divisor == 0.0f) divisor = 1.0f;
    // Without a colour array, every curve is drawn in colour 0.
    const std::uint32_t colour = colours != nullptr ? colours[i] : 0;
    absolute->colour = colour;
    normalised->colour = colour;
    // For example, values of 0.2, 0.8 and 0.4 give a divisor of 0.8, so the normalised points are
    // 0.25, 1 and 0.5.
    for (int j = 0; j < count; ++j) {
      absolute->Add(wavelengths[j], values[j], colour);
      normalised->Add(wavelengths[j], values[j] / divisor, colour);
    }
  }
  if (mode_ == 1) {
    LeftAxis().SetMinMax(0, 1);
  } else if (mode_ == 2) {
    LeftAxis().automaticMaximum = true;
  }
}

void TSpectrum::SetMode(int mode) { mode_ = mode; }

void TSpectrum::SetSpectrumDataMode(const bool* shown) {
  const int n = SeriesNumber();
  // A null array hides every curve.
  auto isShown = [shown](int i) { return shown != nullptr && shown[i]; };
  for (int i = 0; i < n; ++i) {
    absolute_[static_cast<size_t>(i)]->active = mode_ == 2 && isShown(i);
    normalised_[static_cast<size_t>(i)]->active = mode_ == 1 && isShown(i);
  }
  // The area series is shown only in mode 0, and the line series only in modes 1 and 2.
  colorSeries_->active = mode_ == 0;

  chart::Axis& left = LeftAxis();
  // The absolute curves are the measured spectral irradiance, not a share of their peak.
  left.title = mode_ == 2 ? QString::fromUtf8(kAbsoluteTitle) : QString::fromUtf8(kRelativeTitle);
  if (mode_ == 0 || mode_ == 1) {
    left.SetMinMax(0, 1);
  } else if (mode_ == 2) {
    // The flags are read as n bytes, so any flag that is set lets the axis fit the shown curves.
    const bool any =
        shown != nullptr && n > 0 && AnyNonZero(reinterpret_cast<const std::uint8_t*>(shown), n);
    if (any) {
      left.automaticMaximum = true;
    } else {
      left.automaticMaximum = false;
      // When nothing is shown, the fixed maximum is multiplied by ten, so 2 becomes 20.
      left.maximum *= 10;
    }
  }
  update();
}

void TSpectrum::PlotSpectrumColor(const float* spectrum) {
  if (spectrum == nullptr) return;
  const int count = WavelengthCount();
  // Because the maximum starts at 0, input that is all negative leaves it at 0, and the values are
  // then shown unscaled.
  float maximum = 0;
  for (int j = 0; j < count; ++j) {
    if (spectrum[j] > maximum) maximum = spectrum[j];
  }
  // Nothing above 0: the values are shown as they are.
  if (maximum == 0.0f) maximum = 1.0f;
  // Once the series has points, later calls only rewrite the y values, keeping the first call's x
  // positions and colours; values beyond the shorter of the two lengths are ignored.
  if (colorSeries_->Count() > 0) {
    const int n = std::min(count, colorSeries_->Count());
    for (int j = 0; j < n; ++j) colorSeries_->SetY(j, spectrum[j] / maximum);
    return;
  }
  for (int j = 0; j < count; ++j) {
    // Point j is coloured as the wavelength 380 + j, whatever value is stored for it in the grid.
    colorSeries_->Add(wavelengths_[static_cast<size_t>(j)], spectrum[j] / maximum,
                      WavelengthToColor(380 + j));
  }
}

// Every series is hidden, whatever the argument.
void TSpectrum::SetAllVisible(bool) {
  for (chart::Series* s : absolute_) s->active = false;
  for (chart::Series* s : normalised_) s->active = false;
  colorSeries_->active = false;
  update();
}

void TSpectrum::SetCurrentDataNo(int index) { current_ = index; }

void TSpectrum::ChangeShowXYLabel() { readoutOn_ = !readoutOn_; }

void TSpectrum::SetBackImage(const QImage* image) {
  if (image == nullptr) {
    TChart::ClearBackImage();
    return;
  }
  TChart::SetBackImage(*image);
}

void TSpectrum::ClearBackImage() { TChart::ClearBackImage(); }

void TSpectrum::SetFontColor(std::uint32_t colour) { SetAxisTextColour(colour); }

void TSpectrum::SetBGColor(std::uint32_t colour) { SetBackColour(colour); }

chart::Series* TSpectrum::FollowedSeries() const {
  switch (mode_) {
    case 0:
      // An area series that has no points gives no curve to follow.
      return colorSeries_->Count() > 0 ? colorSeries_ : nullptr;
    case 1:
      return NormalisedSeries(current_);
    case 2:
      return AbsoluteSeries(current_);
    default:
      return nullptr;
  }
}

void TSpectrum::OnSpectrumMouseMove(Qt::KeyboardModifiers, int x, int y) {
  if (!readoutOn_) {
    if (cross_->active) {
      cross_->Clear();
      readout_->visible = false;
      update();
    }
    return;
  }
  // A negative current_ stops here, so no readout is drawn.
  if (current_ < 0) return;
  // A current measurement without a series (rows removed, or none plotted) has no curve.
  chart::Series* followed = FollowedSeries();
  if (followed == nullptr) return;

  const double value = YValue(y);
  // The pointer's x position is rounded to the nearest whole wavelength, so 512.6 becomes 513.
  const double w = std::trunc(XValue(x) + 0.5);
  if (AboveValueAxis(*this, w, value)) return;
  // A repeated move to the same pixel is skipped; lastX_ and lastY_ are updated only after a move
  // that passes the checks above.
  if (static_cast<float>(x) == lastX_ && static_cast<float>(y) == lastY_) return;
  const double lo = followed->MinX();
  const double hi = followed->MaxX();
  // Bounds of 0 and 0 are taken to mean the curve has nothing to follow.
  if (lo == 0 && hi == 0) return;

  if (lo <= w && w <= hi) {
    const int n = std::min(WavelengthCount(), followed->Count());
    for (int r = 0; r + 1 < n; ++r) {
      const double a = wavelengths_[static_cast<size_t>(r)];
      const double b = wavelengths_[static_cast<size_t>(r) + 1];
      if (!(a <= w && w <= b)) continue;
      const double ya = followed->Point(r).y;
      const double yb = followed->Point(r + 1).y;
      // The y value is interpolated linearly within the grid step that holds w. For example, a =
      // 500, b = 505, ya = 0.2, yb = 0.4 and w = 502 give 0.2 + 0.2 × 2 / 5 = 0.28.
      const double interpolated = b == a ? ya : ya + (yb - ya) * (w - a) / (b - a);
      readout_->text = ReadoutText(w, 4, interpolated, mode_ == 2 ? 5 : 3);
      // The readout box's corner is placed 20 pixels left of the pointer and 20 pixels above the
      // curve point.
      readout_->bounds.moveTo(x - 20, TruncateToInt(YPixel(interpolated)) - 20);
      cross_->Clear();
      cross_->Add(w, interpolated, kWhite);
      cross_->active = true;
      readout_->visible = true;
      update();
      break;
    }
  }
  lastX_ = static_cast<float>(x);
  lastY_ = static_cast<float>(y);
}

void TSpectrum::OnClickSeries(chart::Series* series, int, Qt::MouseButton, Qt::KeyboardModifiers,
                              int, int) {
  if (series == nullptr) return;
  for (int i = 0; i < SeriesNumber(); ++i) {
    if (absolute_[static_cast<size_t>(i)] == series ||
        normalised_[static_cast<size_t>(i)] == series) {
      // A click on either of a measurement's two curves selects that measurement through the
      // curve's tag.
      current_ = series->tag;
      return;
    }
  }
}

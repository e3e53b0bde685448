// Chart of spectral power distributions over wavelength: one colour-filled spectrum (mode 0),
// relative curves (mode 1) or absolute curves (mode 2), with a read-out that follows the
// pointer along the current measurement's curve.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/chart/tchart.h"

class TSpectrum : public chart::TChart {
 public:
  explicit TSpectrum(QWidget* owner = nullptr);
  ~TSpectrum() override;

  // Drops every line series and creates n pairs (absolute, normalised), tagged 0..n-1.
  void SetSeriesNumber(int n);
  // The x values every series uses; the array is replaced only when n changes.
  void SetxAxisInfo(const float* wavelengths, int n);
  // Fills pair i from spectra[i] (the wavelength count of values each); all pairs hidden.
  void PlotSpectrumDataSeries(const float* wavelengths, const float* const* spectra, int unused,
                              const std::uint32_t* colours);
  void SetMode(int mode);
  // Shows the series the mode and shown[0..N-1] call for, sets the value axis, repaints.
  void SetSpectrumDataMode(const bool* shown);
  // Fills the colour-filled series from one spectrum, normalised to its maximum.
  void PlotSpectrumColor(const float* spectrum);
  void SetAllVisible(bool unused);
  void SetCurrentDataNo(int index);
  void ChangeShowXYLabel();
  // The caller keeps the image; the chart takes a copy of its picture.
  void SetBackImage(const QImage* image);
  void ClearBackImage();
  void SetFontColor(std::uint32_t colour);
  void SetBGColor(std::uint32_t colour);
  void OnSpectrumMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnClickSeries(chart::Series* series, int valueIndex, Qt::MouseButton button,
                     Qt::KeyboardModifiers shift, int x, int y);
  void SetChartForm();

  int Mode() const { return mode_; }
  int SeriesNumber() const { return static_cast<int>(absolute_.size()); }
  int CurrentDataNo() const { return current_; }
  bool ReadoutOn() const { return readoutOn_; }
  const float* Wavelengths() const { return wavelengths_.data(); }
  int WavelengthCount() const { return static_cast<int>(wavelengths_.size()); }
  chart::Series* ColorSeries() const { return colorSeries_; }
  chart::Series* CrossMarker() const { return cross_; }
  chart::Series* AbsoluteSeries(int i) const;
  chart::Series* NormalisedSeries(int i) const;
  const chart::ChartLabel& ReadoutLabel() const { return *readout_; }

 private:
  chart::Series* FollowedSeries() const;

  int mode_ = 0;
  int current_ = 0;
  bool readoutOn_ = false;
  std::vector<float> wavelengths_;
  float lastX_ = -1;
  float lastY_ = -1;
  chart::Series* colorSeries_ = nullptr;
  chart::Series* cross_ = nullptr;
  chart::ChartLabel* readout_ = nullptr;
  std::vector<chart::Series*> absolute_;
  std::vector<chart::Series*> normalised_;
};

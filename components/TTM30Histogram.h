// TM-30 fidelity bars: 16 hue-angle bins (mode 0) or 99 colour evaluation samples (mode 1).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/chart/tchart.h"

class TTM30Histogram : public chart::TChart {
 public:
  explicit TTM30Histogram(QWidget* owner = nullptr);
  ~TTM30Histogram() override;

  // Stores the mode and applies the look of that mode at once.
  void SetMode(int mode);
  // values holds 16 floats in mode 0 and 99 in mode 1; the caption is not shown.
  void PlotHistogram(const float* values, const QString& caption);
  void PlotChartInit();
  void SetFontColor(std::uint32_t colour);
  void SetBackImage(const QImage* image);
  void ClearBackImage();
  void SetChartForm();

  int Mode() const { return mode_; }
  chart::Series* Bars() const { return bars_; }

 private:
  int mode_ = 0;
  chart::Series* bars_ = nullptr;
};

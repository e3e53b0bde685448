// Horizontal bars of the fifteen special colour-rendering values R1..R15 (mode 0) or Q1..Q15
// (mode 1), R1 or Q1 at the top, each bar in its test sample's colour, with a caption.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/chart/tchart.h"

class THistogram : public chart::TChart {
 public:
  explicit THistogram(QWidget* owner = nullptr);
  ~THistogram() override;

  void SetMode(int mode);
  void PlotHistogram(const float* values, const QString& caption);
  void PlotChartInit();
  void SetFontColor(std::uint32_t colour);
  void SetBackImage(const QImage* image);
  void ClearBackImage();
  void SetVisible(bool visible);
  void OnResizeChart();
  void SetChartForm();

  int Mode() const { return mode_; }
  chart::Series* Bars() const { return bars_; }
  const chart::ChartLabel& Caption() const { return *caption_; }

 private:
  int mode_ = 0;
  chart::Series* bars_ = nullptr;
  chart::ChartLabel* caption_ = nullptr;
};

// Pictures the charts draw behind their series, made from the colour engine's observer.
#pragma once

#include <QImage>
#include <QSize>

enum class ChartLook { Dark, White };

// Axis maxima each diagram picture spans (from 0): CIE 1931 x and y (mode 0) or CIE 1976 u'
// and v' (mode 1), stored in single precision as the CIE chart's axes are.
double DiagramXMaximum(int mode);
double DiagramYMaximum(int mode);

// The chromaticity diagram of the mode, covering exactly 0..DiagramXMaximum across and
// 0..DiagramYMaximum upward: inside the spectral locus each pixel shows its chromaticity at
// full brightness in sRGB (IEC 61966-2-1), outside it the look's background. A mode other than
// 0 or 1, or an empty size, gives an empty picture.
QImage MakeCieDiagramPicture(int mode, ChartLook look, QSize size);

// Background of the CCT, rendering, TM-30 and spectrum charts: a quiet vertical shade.
QImage MakeChartBackground(ChartLook look, QSize size);

// The look's background colour, 0x00BBGGRR.
unsigned DiagramBackgroundColour(ChartLook look);

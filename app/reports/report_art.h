// The program's own marks on its printed reports: a logo picture and a footer line.
#pragma once

#include <QImage>
#include <QString>

// A spectrum bar under a row of light dots, drawn at the given pixel size.
QImage ProgramLogoImage(int width, int height);
QString ProgramFooterLine();

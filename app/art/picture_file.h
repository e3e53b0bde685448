// Reads a picture file chosen by the user or named in a measurement's information: the product
// photo and the customer logo. Shared by the info editor and the print setup dialog.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A picture file larger than this is not read: photos from the meters and logos are far smaller,
// and a huge file would only stall the dialog.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

// Whether the path names a regular file (not a folder, FIFO or device). Symbolic links are
// followed.
bool IsRegularFile(const QString& path);

// The picture as 8-bit RGB (grey, alpha, palette and 16-bit layouts are converted), or a null
// image with a reason in `error`. Only a regular file within the size cap is read, and the
// decoder keeps to Qt's image allocation limit.
QImage LoadPictureFile(const QString& path, QString* error);

// The size a picture of `picture` pixels is shown at in a box: the box itself when the aspect
// ratios are within 5 %, else the full height (a taller picture) or the full width (a wider one)
// with the picture's own ratio; fractions are dropped.
QSize FitPictureSize(QSize picture, QSize box);

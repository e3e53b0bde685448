/*
 * Loads picture files for display. ReadRegularFile reads the bytes under a size limit, and
 * QImageReader decodes them from memory. Any failure comes back as a null image with a readable
 * message. FitPictureSize gives the size at which a picture keeps its proportions within a box.
 */
#include "app/art/picture_file.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <optional>
#include <string>

#include "foundation/regular_file.h"

namespace {

// The file's bytes, or false with a reason in `error`.
bool ReadPictureBytes(const QString& path, QByteArray* bytes, QString* error) {
  std::string read;
  const std::optional<RegularFileError> failure =
      ReadRegularFile(QFile::encodeName(path).constData(), kMaxPictureFileBytes, &read);
  if (!failure) {
    // A file that shrank while it was read is decoded as far as it went.
    *bytes = QByteArray::fromStdString(read);
    return true;
  }
  switch (*failure) {
    case RegularFileError::kCannotOpen:
      *error = QStringLiteral("The picture %1 could not be opened.").arg(path);
      break;
    case RegularFileError::kNotRegular:
      *error = QStringLiteral("%1 is not a picture file.").arg(path);
      break;
    case RegularFileError::kTooLarge:
      *error = QStringLiteral("The picture %1 is too large.").arg(path);
      break;
  }
  return false;
}

}  // namespace

bool IsRegularFile(const QString& path) {
  if (path.isEmpty()) return false;
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts as a regular file.
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QImage LoadPictureFile(const QString& path, QString* error) {
  QString ignored;
  // Lets callers pass no error string.
  if (error == nullptr) error = &ignored;
  QByteArray bytes;
  if (!ReadPictureBytes(path, &bytes, error)) return QImage();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) {
    *error = QStringLiteral("The picture %1 could not be read: %2").arg(path, reader.errorString());
    return QImage();
  }
  // Decoded pictures are returned as 24-bit RGB, which drops any alpha.
  return image.convertToFormat(QImage::Format_RGB888);
}

QSize FitPictureSize(QSize picture, QSize box) {
  if (picture.width() <= 0 || picture.height() <= 0) return box;
  const double w = picture.width();
  const double h = picture.height();
  const double ratio = w / h;
  const double boxRatio = static_cast<double>(box.width()) / box.height();
  // Within 5% of the box's proportions the box is used as it is. A narrower picture takes the full
  // height and a wider one the full width: 100 x 200 in a 90 x 60 box has ratio 0.5 against 1.5,
  // so it becomes 30 x 60.
  if (ratio < 0.95 * boxRatio) return QSize(static_cast<int>(box.height() * w / h), box.height());
  if (ratio > 1.05 * boxRatio) return QSize(box.width(), static_cast<int>(box.width() * h / w));
  return box;
}

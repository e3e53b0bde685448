#include "app/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <cerrno>

namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file's bytes; the checks run on the opened descriptor, so the file cannot be swapped for a
// FIFO or a device between the check and the read.
bool ReadRegularFile(const QString& path, QByteArray* bytes, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    *error = QStringLiteral("The picture %1 could not be opened.").arg(path);
    return false;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = QStringLiteral("%1 is not a picture file.").arg(path);
    return false;
  }
  if (info.st_size > kMaxPictureFileBytes) {
    *error = QStringLiteral("The picture %1 is too large.").arg(path);
    return false;
  }
  bytes->resize(static_cast<qsizetype>(info.st_size));
  qsizetype done = 0;
  while (done < bytes->size()) {
    const ssize_t n =
        ::read(fd.get(), bytes->data() + done, static_cast<size_t>(bytes->size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  // A file that shrank while it was read is decoded as far as it went.
  bytes->resize(done);
  return true;
}

}  // namespace

bool IsRegularFile(const QString& path) {
  if (path.isEmpty()) return false;
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QImage LoadPictureFile(const QString& path, QString* error) {
  QString ignored;
  if (error == nullptr) error = &ignored;
  QByteArray bytes;
  if (!ReadRegularFile(path, &bytes, error)) return QImage();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();
  if (image.isNull()) {
    *error = QStringLiteral("The picture %1 could not be read: %2").arg(path, reader.errorString());
    return QImage();
  }
  return image.convertToFormat(QImage::Format_RGB888);
}

QSize FitPictureSize(QSize picture, QSize box) {
  if (picture.width() <= 0 || picture.height() <= 0) return box;
  const double w = picture.width();
  const double h = picture.height();
  const double ratio = w / h;
  const double boxRatio = static_cast<double>(box.width()) / box.height();
  if (ratio < 0.95 * boxRatio) return QSize(static_cast<int>(box.height() * w / h), box.height());
  if (ratio > 1.05 * boxRatio) return QSize(box.width(), static_cast<int>(box.width() * h / w));
  return box;
}

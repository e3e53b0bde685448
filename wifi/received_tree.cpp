/*
 * Creates received folders and files beneath an open base-folder descriptor. It walks one
 * component at a time with openat and mkdirat, and O_NOFOLLOW with O_DIRECTORY makes a link or
 * non-folder end the walk. ReceivedFile keeps its own duplicate of the folder descriptor plus the
 * temporary file's descriptor. It is used in the order Create, any number of Write calls, then
 * Finish or Abandon. Finish renames within the same held folder, so the file stays where Create
 * put it even if paths above it change.
 */
#include "wifi/received_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Fails, giving an invalid descriptor, when name is a symbolic link or anything other than a
// folder.
UniqueFd OpenChildFolder(int parentFd, const std::string& name) {
  return UniqueFd(
      ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd DuplicateFolder(int fd) { return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// Nothing stands at name in folder, or a regular file does (a link is looked at, not followed).
bool IsAbsentOrRegularFile(int folderFd, const std::string& name) {
  struct stat info {};
  // A stat error other than ENOENT, such as a permission error, counts as refusal.
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

}  // namespace

UniqueFd OpenBaseFolder(const std::string& path) {
  // An empty path gives an invalid descriptor without calling open.
  if (path.empty()) return {};
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd MakeFolders(int baseFd, const std::vector<std::string>& components) {
  // Walking on a duplicate lets each step replace current, closing the parent, without closing the
  // caller's baseFd. With no components the duplicate of base itself is returned.
  UniqueFd current = DuplicateFolder(baseFd);
  for (const std::string& name : components) {
    if (!current.valid()) return {};
    // An existing entry is accepted here. The OpenChildFolder that follows decides whether it is a
    // real folder.
    if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return {};
    current = OpenChildFolder(current.get(), name);
  }
  return current;
}

UniqueFd OpenFolders(int baseFd, const std::vector<std::string>& components) {
  UniqueFd current = DuplicateFolder(baseFd);
  for (const std::string& name : components) {
    if (!current.valid()) return {};
    current = OpenChildFolder(current.get(), name);
  }
  return current;
}

bool ReceivedFile::Create(int folderFd, const std::string& name, bool text) {
  // A file still open from an earlier Create is closed under its temporary name first.
  Abandon();
  text_ = text;
  name_ = name;
  folder_ = DuplicateFolder(folderFd);
  const std::string part = PartName();
  // Both names are checked before anything is touched, so a refusal makes nothing. IsOpen then
  // stays false.
  if (!folder_.valid() || !IsAbsentOrRegularFile(folder_.get(), name) ||
      !IsAbsentOrRegularFile(folder_.get(), part))
    return false;
  // Removes a regular file left at the temporary name so the exclusive open can succeed.
  if (::unlinkat(folder_.get(), part.c_str(), 0) != 0 && errno != ENOENT) return false;
  // O_EXCL fails instead of opening whatever appeared at the temporary name after the unlink.
  fd_.reset(::openat(folder_.get(), part.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  return fd_.valid();
}

bool ReceivedFile::Finish() {
  if (!fd_.valid()) return false;
  // The data reaches the disk before the rename. Close runs even when fsync failed, and either
  // failure makes the result false.
  bool ok = ::fsync(fd_.get()) == 0;
  ok = ::close(fd_.release()) == 0 && ok;
  // rename replaces a link or an empty folder as readily as a file, so the entry at the real name
  // is looked at once more: it may have changed while the data came.
  ok = ok && IsAbsentOrRegularFile(folder_.get(), name_) &&
       ::renameat(folder_.get(), PartName().c_str(), folder_.get(), name_.c_str()) == 0;
  folder_.reset();
  return ok;
}

void ReceivedFile::Abandon() {
  fd_.reset();
  folder_.reset();
}

bool ReceivedFile::WriteAll(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_.get(), data, size);
    // An interrupted write is retried. A write of zero bytes counts as failure so the loop cannot
    // spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReceivedFile::Write(const std::uint8_t* data, std::size_t size) {
  if (!fd_.valid()) return false;
  if (!text_) return WriteAll(data, size);
  // The worst case is all line feeds, which doubles the size. "x\ny" (3 bytes) becomes "x\r\ny" (4
  // bytes) in a 6-byte buffer, and the buffer is reused across calls.
  expanded_.resize(size * 2);
  std::uint8_t* out = expanded_.data();
  const std::uint8_t* const end = data + size;
  while (data < end) {
    const auto* lineFeed = static_cast<const std::uint8_t*>(std::memchr(data, '\n', end - data));
    // The bytes before the next line feed, or all the rest of the piece when there is none.
    const std::size_t run = static_cast<std::size_t>((lineFeed ? lineFeed : end) - data);
    std::memcpy(out, data, run);
    out += run;
    data += run;
    if (lineFeed) {
      *out++ = '\r';
      *out++ = '\n';
      // Steps past the line feed, which was already written out as CR LF.
      ++data;
    }
  }
  return WriteAll(expanded_.data(), static_cast<std::size_t>(out - expanded_.data()));
}

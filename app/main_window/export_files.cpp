/*
 * Builds the name of an export's folder from a local time stamp and copies product photos into a
 * folder that is already open. A photo is copied only after three checks in order: its file name
 * ends in one of the four image extensions, ReadRegularFile reads it as a regular file within
 * kMaxPhotoBytes, and its first bytes match a PNG, JPEG or BMP signature. The bytes that were read
 * are then written whole through the folder's descriptor, with the extension in upper case. Each
 * refusal maps to its own PhotoCopyResult, so a caller can count what was skipped.
 */
#include "app/main_window/export_files.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>

#include "dataset/atomic_file.h"
#include "foundation/regular_file.h"

namespace {

// Upper case because PhotoExtension upper-cases before comparing, so "a.jpg" and "a.Jpg" both
// match ".JPG".
constexpr std::array<std::string_view, 4> kImageExtensions = {".PNG", ".JPG", ".JPEG", ".BMP"};

bool StartsWith(std::string_view bytes, std::string_view signature) {
  // substr clamps at the end, so bytes shorter than the signature give a shorter view that never
  // compares equal; an empty file matches nothing.
  return bytes.substr(0, signature.size()) == signature;
}

bool HasImageSignature(std::string_view bytes) {
  // The views below take explicit lengths, because sizeof on these arrays would also count their
  // terminating null.
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  static constexpr char kJpeg[] = "\xFF\xD8\xFF";
  return StartsWith(bytes, std::string_view(kPng, 8)) ||
         StartsWith(bytes, std::string_view(kJpeg, 3)) || StartsWith(bytes, "BM");
}

}  // namespace

std::string ExportFolderName(bool multiple, double secondsSince1970) {
  // A NaN or infinite time cannot be cast to time_t, so it gives an empty name instead.
  if (!std::isfinite(secondsSince1970)) return std::string();
  // floor rounds a negative fraction down: -0.5 becomes -1, not 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return std::string();
  char stamp[32];
  // strftime gives 0 when the text does not fit the 32 bytes.
  if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) return std::string();
  return std::string(multiple ? "multiple-" : "single-") + stamp;
}

std::string PhotoExtension(std::string_view path) {
  // Both separators are searched, so "C:\pics\a.png" gives "a.png", and a dot in a folder, as in
  // "dir.v2/photo", yields no extension.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string();
  // The dot is kept and only the last one counts: "a.tar.png" gives ".PNG", while "photo." gives
  // "." and matches nothing.
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::string_view known : kImageExtensions) {
    if (extension == known) return extension;
  }
  return std::string();
}

namespace {

// Reads the photo at source into *bytes with its upper-case extension in *extension; kCopied
// when it may be copied.
PhotoCopyResult ReadPhoto(const std::string& source, std::string* bytes, std::string* extension) {
  *extension = PhotoExtension(source);
  // The name is checked before the file is opened, so a file with any other name is never read.
  if (extension->empty()) return PhotoCopyResult::kNotAnImageName;
  if (const std::optional<RegularFileError> error =
          ReadRegularFile(source.c_str(), kMaxPhotoBytes, bytes)) {
    switch (*error) {
      case RegularFileError::kCannotOpen:
        return PhotoCopyResult::kCannotOpen;
      case RegularFileError::kNotRegular:
        return PhotoCopyResult::kNotRegular;
      case RegularFileError::kTooLarge:
        return PhotoCopyResult::kTooLarge;
    }
  }
  // A file that shrank while it was read is copied as far as it was read.
  if (!HasImageSignature(*bytes)) return PhotoCopyResult::kNotAnImage;
  return PhotoCopyResult::kCopied;
}

}  // namespace

PhotoCopyResult CopyProductPhotoInto(const std::string& source, int folder,
                                     const std::string& nameWithoutExtension) {
  std::string bytes;
  std::string extension;
  if (const PhotoCopyResult read = ReadPhoto(source, &bytes, &extension);
      read != PhotoCopyResult::kCopied)
    return read;
  // The copy is named from the caller's stem plus the source's extension: "shop-3" and ".JPG" give
  // "shop-3.JPG".
  return WriteFileAtomicallyAt(folder, nameWithoutExtension + extension, bytes)
             ? PhotoCopyResult::kCopied
             : PhotoCopyResult::kCannotWrite;
}

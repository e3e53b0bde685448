// The files an export writes beside its CSV text: the export folder's name and the copies of
// the product photos. A photo path comes from any project file or information edit, so only a
// regular image file of bounded size is ever copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Largest product photo the export copies.
inline constexpr std::size_t kMaxPhotoBytes = 32u * 1024u * 1024u;

// "single-" or "multiple-" followed by the local time as "20240111-090502": month, day and the
// time always two digits, so that two different times never give the same name. Empty when the
// time cannot be converted.
std::string ExportFolderName(bool multiple, double secondsSince1970);

// Why a photo was not copied.
enum class PhotoCopyResult {
  kCopied,
  kNotAnImageName,  // the file name does not end in .png, .jpg, .jpeg or .bmp (any case)
  kCannotOpen,      // missing or unreadable
  kNotRegular,      // a folder, a FIFO, a device...
  kTooLarge,        // more than kMaxPhotoBytes
  kNotAnImage,      // the first bytes are no PNG, JPEG or BMP signature
  kCannotWrite,     // the copy could not be written
};

// The extension of the path's file name (the part after the last folder separator) with its dot,
// in upper case, when it is one of the image extensions; empty otherwise.
std::string PhotoExtension(std::string_view path);

// Copies the photo at source into the open folder `folder` as nameWithoutExtension (no folder
// part) followed by its upper-case extension, replacing an existing copy whole. Opening never
// blocks (a FIFO is refused, not waited on).
PhotoCopyResult CopyProductPhotoInto(const std::string& source, int folder,
                                     const std::string& nameWithoutExtension);

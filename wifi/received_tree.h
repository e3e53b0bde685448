#pragma once
// Creates received folders and files under the base folder. Every step works relative to an
// open directory and never follows a symbolic link, so a link already inside the base folder
// cannot lead a write elsewhere.

#include <cstdint>
#include <string>
#include <vector>

#include "wifi/unique_fd.h"

// Opens the base folder itself (the user chose it, so a link there is followed).
UniqueFd OpenBaseFolder(const std::string& path);

// Creates the folders below base one component at a time; an existing folder is no error.
// Returns the innermost folder, or an invalid descriptor when a component exists as anything
// other than a real folder or cannot be made.
UniqueFd MakeFolders(int baseFd, const std::vector<std::string>& components);

// Opens existing folders below base without creating any; invalid when one is missing.
UniqueFd OpenFolders(int baseFd, const std::vector<std::string>& components);

// A received file being written. The phone ends the lines of its text files with a bare line
// feed; they are stored with a carriage return before every line feed, the line ends of every
// other text file the program keeps (the CSV export writes them too), and the measurement file
// reader takes either. Binary files (the photos) are stored byte for byte, since a line-feed byte
// in them is data.
class ReceivedFile {
 public:
  // Replaces any file of that name in folder: the old name is removed first and the new file
  // is created exclusively, so an existing link (symbolic or hard) is never written through.
  bool Create(int folderFd, const std::string& name, bool text);

  bool IsOpen() const { return fd_.valid(); }

  // Writes one piece; false when fewer bytes reached the disk than were given.
  bool Write(const std::uint8_t* data, std::size_t size);

  void Close() { fd_.reset(); }

 private:
  bool WriteAll(const std::uint8_t* data, std::size_t size);

  UniqueFd fd_;
  bool text_ = false;
  std::vector<std::uint8_t> expanded_;
};

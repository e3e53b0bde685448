#pragma once
// Creates received folders and files under the base folder. Every step works relative to an
// open directory and never follows a symbolic link, so a link already inside the base folder
// cannot lead a write elsewhere.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/unique_fd.h"

// Opens the base folder itself (the user chose it, so a link there is followed).
UniqueFd OpenBaseFolder(const std::string& path);

// Creates the folders below base one component at a time; an existing folder is no error.
// Returns the innermost folder, or an invalid descriptor when a component exists as anything
// other than a real folder or cannot be made.
UniqueFd MakeFolders(int baseFd, const std::vector<std::string>& components);

// Opens existing folders below base without creating any; invalid when one is missing.
UniqueFd OpenFolders(int baseFd, const std::vector<std::string>& components);

// A received file being written. It is written under a temporary name beside its real one (the
// name with kPartSuffix) and takes its real name only when all its bytes arrived and reached the
// disk, so a transfer cut short never leaves a cut file under a name the folder picker loads.
//
// The phone ends the lines of its text files with a bare line feed; they are stored with a
// carriage return before every line feed, the line ends of every other text file the program
// keeps (the CSV export writes them too), and the measurement file reader takes either. Binary
// files (the photos) are stored byte for byte, since a line-feed byte in them is data.
class ReceivedFile {
 public:
  static constexpr const char* kPartSuffix = ".part";

  // Creates name + kPartSuffix in folder, exclusively and without following a link. Refused
  // (false, nothing made) when anything other than a regular file stands at the real name or at
  // the temporary one: only a regular file is ever replaced, and a link or folder is left as it
  // is. A regular file at the temporary name (left by an earlier cut transfer) is replaced.
  bool Create(int folderFd, const std::string& name, bool text);

  bool IsOpen() const { return fd_.valid(); }
  // The name the file is being written under.
  std::string PartName() const { return name_ + kPartSuffix; }

  // Writes one piece; false when fewer bytes reached the disk than were given.
  bool Write(const std::uint8_t* data, std::size_t size);

  // All bytes are in: flushes the file to disk and renames it onto its real name, replacing a
  // regular file there. False when that fails or something other than a regular file now stands
  // at the real name; the file then keeps its temporary name. Closes the file either way.
  bool Finish();

  // Closes the file under its temporary name, with whatever it holds.
  void Abandon();

 private:
  bool WriteAll(const std::uint8_t* data, std::size_t size);

  UniqueFd folder_;
  UniqueFd fd_;
  std::string name_;
  bool text_ = false;
  std::vector<std::uint8_t> expanded_;
};

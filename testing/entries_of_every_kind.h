// A temporary folder holding what may stand at a name that should be a file, for the tests of
// readers that must take only a regular file and never wait: a regular file of ten bytes, an
// empty one, a folder, a character device behind a link and a FIFO watched so that a reader
// blocking on it fails the test instead of hanging it.
#pragma once

#include <filesystem>
#include <fstream>

#include "testing/temp_folder.h"
#include "testing/watched_fifo.h"

namespace test_support {

struct EntriesOfEveryKind {
  explicit EntriesOfEveryKind(const char* prefix)
      : temp(prefix),
        dir(temp.Root()),
        regular(dir / "regular"),
        empty(dir / "empty"),
        folder(dir / "folder"),
        device(dir / "device"),
        fifo(dir / "fifo"),
        watched(fifo) {
    std::ofstream(regular, std::ios::binary) << "0123456789";
    std::ofstream(empty, std::ios::binary).flush();
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/dev/zero", device);
  }

  const TempFolder temp;
  const std::filesystem::path dir, regular, empty, folder, device, fifo;
  WatchedFifo watched;
};

}  // namespace test_support

// A private folder for one test, made fresh under the system's temporary folder and removed
// with everything in it afterwards, so that no test writes beside its binary or into another
// test's files. Needs nothing but the standard library, so every floor's tests can use it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

class TempFolder {
 public:
  // `prefix` names the folder, so a test left behind after a crash can be told apart.
  explicit TempFolder(const std::string& prefix = "dovo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // A test that goes on without its folder would write somewhere shared; a throw here fails
    // the test (Google Test reports it) before anything is written.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
    root_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  const std::filesystem::path& Root() const { return root_; }
  // The full path of `name` inside the folder.
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Writes `bytes` as they stand under `name` and returns the full path.
  std::string WriteBytes(const std::string& name, const std::string& bytes) const {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string path_;
  std::filesystem::path root_;
};

}  // namespace test_support

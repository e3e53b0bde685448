// The program's folders are floors: a file includes only headers of its own folder or of the
// folders below it, so no circle can form inside app/. This test reads the sources themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// From the bottom up, as app/CMakeLists.txt lists them.
constexpr std::array<std::string_view, 9> kFloors = {
    "update", "core", "forms", "art", "dialogs", "reports", "device", "main_window", "program"};

// language/ lies outside app/ but stands between two of its floors: it applies the texts to the
// forms of every floor up to main_window/, and only program/ includes it.
constexpr std::string_view kBelowLanguage = "main_window";
constexpr std::string_view kAboveLanguage = "program";

int FloorOf(std::string_view folder) {
  const auto it = std::find(kFloors.begin(), kFloors.end(), folder);
  return it == kFloors.end() ? -1 : static_cast<int>(it - kFloors.begin());
}

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".cpp" || extension == ".h";
}

std::string TextOf(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "file includes app/<floor>/..." for every include that reaches up or into no floor, and every
// source that lies in no floor folder.
std::vector<std::string> FloorFaults(const fs::path& appRoot) {
  static const std::regex include(R"re(#include\s+"app/([A-Za-z_]+)/)re");
  static const std::regex languageInclude(R"re(#include\s+"language/)re");
  std::vector<std::string> faults;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(appRoot)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), appRoot);
    if (!IsSource(relative)) continue;
    const std::string folder = relative.begin()->string();
    // Tests stand above every floor; the update library has its own tests inside it.
    if (folder == "tests" || relative.string().find("/tests/") != std::string::npos) continue;
    const int floor = relative.has_parent_path() ? FloorOf(folder) : -1;
    if (floor < 0) {
      faults.push_back(relative.string() + " lies in no floor");
      continue;
    }
    const std::string text = TextOf(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), include), end; m != end; ++m) {
      const std::string target = (*m)[1].str();
      if (target == "tests" || FloorOf(target) < 0 || FloorOf(target) > floor)
        faults.push_back(relative.string() + " includes app/" + target + "/");
    }
    if (floor < FloorOf(kAboveLanguage) && std::regex_search(text, languageInclude))
      faults.push_back(relative.string() + " includes language/");
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

// "file includes app/<floor>/..." for every include of language/'s sources (tests aside) that
// reaches above main_window/ or into no floor.
std::vector<std::string> LanguageFaults(const fs::path& languageRoot) {
  static const std::regex include(R"re(#include\s+"app/([A-Za-z_]+)/)re");
  std::vector<std::string> faults;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(languageRoot)) {
    const fs::path relative = fs::relative(entry.path(), languageRoot);
    if (!entry.is_regular_file() || !IsSource(relative)) continue;
    if (relative.begin()->string() == "tests") continue;
    const std::string text = TextOf(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), include), end; m != end; ++m) {
      const std::string target = (*m)[1].str();
      if (FloorOf(target) < 0 || FloorOf(target) > FloorOf(kBelowLanguage))
        faults.push_back(relative.string() + " includes app/" + target + "/");
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

TEST(AppFloors, EveryIncludeReachesItsOwnFloorOrBelow) {
  const std::vector<std::string> faults = FloorFaults(fs::path(DOVO_APP_SOURCE_DIR));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(AppFloors, LanguageStandsBetweenTheMainWindowAndTheProgram) {
  const std::vector<std::string> faults = LanguageFaults(fs::path(DOVO_LANGUAGE_SOURCE_DIR));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(AppFloors, TheCheckFindsLanguageIncludedFromBelowOrReachingAboveTheMainWindow) {
  test_support::TempFolder folder("dovo-floors-language");
  const fs::path app = folder.Root() / "app";
  const fs::path language = folder.Root() / "language";
  for (const char* sub : {"main_window", "program"}) fs::create_directories(app / sub);
  fs::create_directories(language / "tests");
  std::ofstream(app / "program" / "startup.cpp") << "#include \"language/LanguageChoose.h\"\n";
  std::ofstream(language / "texts.cpp") << "#include \"app/main_window/History.h\"\n";
  std::ofstream(language / "tests" / "texts_test.cpp") << "#include \"app/program/startup.h\"\n";
  EXPECT_TRUE(FloorFaults(app).empty());
  EXPECT_TRUE(LanguageFaults(language).empty());

  std::ofstream(app / "main_window" / "window.cpp") << "#include \"language/text_targets.h\"\n";
  std::ofstream(language / "choose.cpp") << "#include \"app/program/startup.h\"\n";
  EXPECT_EQ(FloorFaults(app),
            std::vector<std::string>{"main_window/window.cpp includes language/"});
  EXPECT_EQ(LanguageFaults(language), std::vector<std::string>{"choose.cpp includes app/program/"});
}

TEST(AppFloors, TheCheckFindsAnUpwardIncludeAndAFileOutsideTheFloors) {
  test_support::TempFolder folder("dovo-floors");
  const fs::path root = folder.Root();
  fs::create_directories(root / "dialogs");
  fs::create_directories(root / "main_window");
  fs::create_directories(root / "tests");
  std::ofstream(root / "main_window" / "window.cpp") << "#include \"app/dialogs/box.h\"\n";
  std::ofstream(root / "dialogs" / "box.h") << "#include \"app/art/glyphs.h\"\n";
  std::ofstream(root / "tests" / "box_test.cpp") << "#include \"app/program/startup.h\"\n";
  EXPECT_TRUE(FloorFaults(root).empty());

  std::ofstream(root / "dialogs" / "box.cpp") << "#include \"app/main_window/History.h\"\n"
                                              << "#include \"app/tests/fixture.h\"\n";
  std::ofstream(root / "loose.cpp") << "\n";
  const std::vector<std::string> expected = {"dialogs/box.cpp includes app/main_window/",
                                             "dialogs/box.cpp includes app/tests/",
                                             "loose.cpp lies in no floor"};
  EXPECT_EQ(FloorFaults(root), expected);
}

}  // namespace

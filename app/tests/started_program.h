// The program started as main() starts it, for tests of what a user sees on a screen of a given
// size: the forms made and the main window shown maximised by the start-up, over the shipped
// language files in a program folder of its own, then the language chosen in the welcome
// window applied.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "testing/temp_folder.h"

namespace app_test {

inline const char* const kEnglish = "English";
inline const char* const kTraditionalChinese = "繁體中文";
inline const char* const kSimplifiedChinese = "简体中文";

// The language's name for a test's name.
std::string LanguageTestName(const char* language);

// "WxH" and "x,y WxH", for a test's names and messages.
std::string SizeName(QSize size);
std::string RectText(const QRect& r);

// Runs the event loop until holds() has held on each pass for steadyMs on end, or a window
// manager's time to map and frame a window on a machine running many tests has passed. A
// window manager answers in its own time, and may answer a request the program made meanwhile
// after it has seemed done.
void AwaitSteadily(const std::function<bool()>& holds, int steadyMs);

class StartedProgram {
 public:
  // An empty screen size takes the real screen's, for a test run under a window manager. A device
  // library, when given, stands beside the program as libmeterlink.so.
  StartedProgram(QSize screen, const std::string& language,
                 const std::filesystem::path& deviceLibrary = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  bool LanguageChosen() const { return chosen_; }
  const test_support::TempFolder& Folder() const { return folder_; }

  // A window manager maximises a window to fill the screen's free area with its frame, but no
  // smaller than the window's minimum size. The offscreen platform maximises onto a screen of
  // its own, so the window manager's part is played here for the screen the test stands in for;
  // under a real window manager this waits until it has maximised the window.
  static void Maximise();

  // Whether a window manager frames the windows (a test on a real display), rather than the
  // offscreen platform.
  static bool UnderWindowManager();

  // The user restores the window and makes it the given size; an empty size leaves the window as
  // the program and the window manager gave it.
  static void RestoreTo(QSize window);

  // The user presses tool button tag.
  static void Press(int tag);

  // Meter files of one measurement each, ticked in the folder picker that tool button 0 opens.
  void LoadRows(int files) const;

 private:
  test_support::TempFolder folder_{"dovo-started-program"};
  bool chosen_ = false;
};

// A test of the program started on its case's screen in its case's language, the window then
// restored to the case's size (an empty size leaves it as the start-up gave it). A case has the
// members screen, window and language.
template <typename Case>
class StartedProgramTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = this->GetParam();
    program_.emplace(c.screen, c.language);
    ASSERT_TRUE(program_->LanguageChosen()) << c.language;
    StartedProgram::RestoreTo(c.window);
  }
  void TearDown() override { program_.reset(); }

  std::optional<StartedProgram> program_;
};

}  // namespace app_test

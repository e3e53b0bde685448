// An X display of a chosen size with a real window manager on it (Xvfb and openbox), for tests of
// what a window manager does to a program's windows: the frames it draws, where it puts them, how
// it maximises them and what it does when a window is made again. The offscreen platform the other
// tests use plays none of that. Needs nothing but the standard library and POSIX.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_folder.h"

extern char** environ;

namespace test_support {

class WindowManagerDisplay {
 public:
  // Starts the display server with one screen of width x height and the window manager on it, and
  // waits until the window manager manages the screen. Failure() says what went wrong, if anything.
  WindowManagerDisplay(int width, int height) {
    if (!StartServer(width, height)) return;
    StartWindowManager();
  }

  ~WindowManagerDisplay() {
    Stop(&windowManager_);
    Stop(&server_);
  }

  WindowManagerDisplay(const WindowManagerDisplay&) = delete;
  WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

  bool Ready() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  // The value for DISPLAY, such as ":3".
  const std::string& Name() const { return name_; }

 private:
  // Long enough for a loaded machine running many tests at once.
  static constexpr std::chrono::seconds kStartLimit{30};
  static constexpr std::chrono::milliseconds kPoll{20};
  // The descriptor the server writes its display number to, and a child's status when its
  // program could not be run.
  static constexpr int kServerPipe = 3;
  static constexpr int kNotStarted = 127;

  bool StartServer(int width, int height) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return Fail("no pipe for the display number");
    const int reader = pipeEnds[0];
    const int writer = pipeEnds[1];
    // The server writes the number of the display it chose to the pipe once it takes connections;
    // choosing it there keeps parallel tests off each other's displays.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(kServerPipe), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"},
                    {}, writer);
    ::close(writer);
    if (server_ <= 0) {
      ::close(reader);
      return Fail("Xvfb could not be started (scripts/install-deps.sh installs it)");
    }
    std::string number;
    char c = 0;
    while (::read(reader, &c, 1) == 1 && c != '\n') number += c;
    ::close(reader);
    if (number.empty()) return Fail("Xvfb did not start (scripts/install-deps.sh installs it)");
    name_ = ":" + number;
    return true;
  }

  void StartWindowManager() {
    // The window manager runs its start-up command once it manages the screen.
    const std::string ready = folder_.Path("ready");
    const std::string display = "DISPLAY=" + name_;
    const std::string home = "HOME=" + folder_.path();
    const std::string config = "XDG_CONFIG_HOME=" + folder_.path();
    windowManager_ =
        Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, {display, home, config});
    if (windowManager_ <= 0) {
      Fail("openbox could not be started (scripts/install-deps.sh installs it)");
      return;
    }
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (!std::filesystem::exists(ready)) {
      if (std::chrono::steady_clock::now() > limit || Ended(windowManager_)) {
        Fail("openbox did not start managing " + name_ + " (scripts/install-deps.sh installs it)");
        return;
      }
      std::this_thread::sleep_for(kPoll);
    }
  }

  // Starts the program named by the first argument with the environment less DISPLAY plus extra,
  // its output to /dev/null and, when given, serverPipe as its descriptor kServerPipe. It is
  // ended with this process, also when a test aborts before the destructor runs.
  static pid_t Spawn(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extra, int serverPipe = -1) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::string(*entry).rfind("DISPLAY=", 0) != 0) envp.push_back(*entry);
    }
    for (const std::string& entry : extra) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // In the child only async-signal-safe calls until exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kNotStarted);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (serverPipe == kServerPipe) {
      ::fcntl(serverPipe, F_SETFD, 0);  // dup2 onto itself would leave it closed at exec
    } else if (serverPipe >= 0) {
      ::dup2(serverPipe, kServerPipe);
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(kNotStarted);
  }

  static bool Ended(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
  }

  static void Stop(pid_t* pid) {
    if (*pid <= 0) return;
    ::kill(*pid, SIGTERM);
    int status = 0;
    while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
    }
    *pid = 0;
  }

  bool Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return false;
  }

  TempFolder folder_{"dovo-test-display"};
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  std::string name_;
  std::string failure_;
};

}  // namespace test_support

/*
 * Starts a program directly with posix_spawn, optionally captures its standard output through a
 * pipe, and then waits for its exit code. Pipe's destructor closes whichever pipe ends are still
 * open on every return path.
 */
#include "app/update/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace update {
namespace {

constexpr std::size_t kReadPiece = 4096;

// Closes the descriptors it holds when it goes.
struct Pipe {
  int ends[2] = {-1, -1};
  ~Pipe() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  void Close(int which) {
    close(ends[which]);
    ends[which] = -1;
  }
};

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments, std::size_t captureBytes) {
  ProgramRun run;
  // No PATH search is done, so a relative or empty program name returns the default run with exit
  // code -1.
  if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '/') return run;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  Pipe pipe;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const bool capture = captureBytes > 0;
  if (capture) {
    // O_CLOEXEC keeps both original ends out of the child; only the dup2 copy on its standard
    // output survives the spawn.
    if (pipe2(pipe.ends, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return run;
    }
    posix_spawn_file_actions_adddup2(&actions, pipe.ends[1], STDOUT_FILENO);
  }
  pid_t child = -1;
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return run;

  if (capture) {
    // Our copy of the write end must be closed, or read never sees end of file while we still hold
    // it open.
    pipe.Close(1);
    char piece[kReadPiece];
    for (;;) {
      const ssize_t n = read(pipe.ends[0], piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // room reaches zero once captureBytes are kept; later pieces append nothing but are still
      // read, so the child can go on writing.
      const std::size_t room = captureBytes - run.output.size();
      run.output.append(piece, std::min(room, static_cast<std::size_t>(n)));
    }
  }
  run.exitCode = WaitFor(child);
  return run;
}

}  // namespace update

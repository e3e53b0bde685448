// Starting a program by its absolute path with an argument list (never a shell) and waiting for
// it. Without Qt, for the install helper.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace update {

struct ProgramRun {
  int exitCode = -1;   // -1: could not be started, or ended by a signal
  std::string output;  // standard output, when asked for
};

// arguments[0] is the program's absolute path. With captureBytes 0 the program writes to our
// own standard output; else its output is kept up to that many bytes (the rest is read and
// dropped, so the program never blocks on a full pipe).
ProgramRun RunProgram(const std::vector<std::string>& arguments, std::size_t captureBytes = 0);

}  // namespace update

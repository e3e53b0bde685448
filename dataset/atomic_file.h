// Writing a whole file so that readers see either the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

// What a write came to: written, or the error number of the step that failed, carried with the
// outcome so that no call between the failure and its message can change it.
struct [[nodiscard]] WriteOutcome {
  int error = 0;  // errno of the failing step; 0 when the file was written
  explicit operator bool() const { return error == 0; }
};

// Writes bytes to a new temporary file in path's folder, flushes it to disk and renames it onto
// path. On any failure the temporary file is removed and an existing file at path is untouched.
WriteOutcome WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same, for the file `name` (no folder part) in the open folder `folder`: the file lands in
// that folder whatever its path comes to name meanwhile.
WriteOutcome WriteFileAtomicallyAt(int folder, const std::string& name, std::string_view bytes);

// Writing a whole file so that readers see either the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a new temporary file in path's folder, flushes it to disk and renames it onto
// path. On any failure the temporary file is removed, an existing file at path is untouched,
// false is returned and errno tells why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same, for the file `name` (no folder part) in the open folder `folder`: the file lands in
// that folder whatever its path comes to name meanwhile.
bool WriteFileAtomicallyAt(int folder, const std::string& name, std::string_view bytes);

// Writing a whole file so that readers see either the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a new temporary file in path's folder, flushes it to disk and renames it onto
// path. On any failure the temporary file is removed, an existing file at path is untouched and
// false is returned.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

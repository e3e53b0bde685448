// The Ed25519 check of a package against its detached signature, on an open file: the program
// checks its download with it, and the install helper its own copy. Without Qt, for the helper.
#pragma once

#include <cstddef>
#include <string>

#include "app/update/public_key.h"

namespace update {

// Whether `signature` (kSignatureBytes raw bytes) signs the first `size` bytes of the open file
// `fd` under `key`. A file that cannot be mapped, or a signature of another length, does not
// match.
bool SignatureMatches(int fd, std::size_t size, const std::string& signature, const PublicKey& key);

}  // namespace update

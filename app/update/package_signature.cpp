/*
 * Checks an open package file against a detached Ed25519 signature with libsodium, reading the
 * file through a read-only private memory map instead of copying it into memory.
 */
#include "app/update/package_signature.h"

#include <sodium.h>
#include <sys/mman.h>

#include "app/update/package_rules.h"

namespace update {

// These tie the shared constants to libsodium's own sizes, so a mismatch stops the build rather
// than misreading a signature or key.
static_assert(crypto_sign_BYTES == kSignatureBytes);
static_assert(crypto_sign_PUBLICKEYBYTES == std::tuple_size_v<PublicKey>);

bool SignatureMatches(int fd, std::size_t size, const std::string& signature,
                      const PublicKey& key) {
  if (signature.size() != kSignatureBytes || sodium_init() < 0) return false;
  // An empty package is mapped as no bytes at all; the check still needs a valid pointer.
  static const unsigned char kEmpty = 0;
  const unsigned char* bytes = &kEmpty;
  void* mapped = MAP_FAILED;
  if (size > 0) {
    mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    bytes = static_cast<const unsigned char*>(mapped);
  }
  const bool matches =
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()), bytes,
                                  size, key.data()) == 0;
  // Unmapped only when mmap ran; an empty package points at kEmpty and has nothing to release.
  if (mapped != MAP_FAILED) munmap(mapped, size);
  return matches;
}

}  // namespace update

// The raw Ed25519 key update packages are signed with. Without Qt: the install helper, which runs
// as root, reads it as well.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace update {

using PublicKey = std::array<unsigned char, 32>;

// 64 hexadecimal digits give the key; anything else gives none.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

}  // namespace update

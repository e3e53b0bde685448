/*
 * Fills Settings from build-time macros; a malformed key leaves publicKey empty.
 */
#include "app/update/settings.h"

namespace update {

Settings DefaultSettings() {
  Settings settings;
  settings.baseUrl = DOVO_UPDATE_BASE_URL;
  settings.publicKey = ParsePublicKey(DOVO_UPDATE_PUBLIC_KEY);
  return settings;
}

}  // namespace update

// Opening a file as another user would. The root install helper reads only what the user who
// started it may read: the kernel itself decides with that user's identity (the file's mode, its
// ACL, every folder on the way), so none of its rules is repeated here, and the descriptor that
// passed the check is the one that is read. Without Qt, for the helper.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/unique_fd.h"

namespace update {

// A user as a login gives it: the user's own group and the supplementary groups of the user
// database.
struct UserIdentity {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// None when the user database has no entry for the uid.
std::optional<UserIdentity> LookUpUser(uid_t uid);

// open(path, flags) with the user's file-system identity on the calling thread alone, restored
// before this returns; an invalid descriptor when the user may not open it or the identity
// could not be taken on. Needs the rights to change identities (root).
UniqueFd OpenAsUser(const UserIdentity& user, const std::string& path, int flags);

}  // namespace update

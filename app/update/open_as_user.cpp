#include "app/update/open_as_user.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace update {
namespace {

// Big enough for any user database entry; grown when the database says it is not.
constexpr std::size_t kFirstEntryBuffer = 4096;
constexpr std::size_t kLargestEntryBuffer = 1024 * 1024;
// No valid id: set*id() with it changes nothing and returns the current value.
constexpr uid_t kNoUid = static_cast<uid_t>(-1);
constexpr gid_t kNoGid = static_cast<gid_t>(-1);
// The kernel's own limit on supplementary groups.
constexpr int kMostGroups = NGROUPS_MAX;

// The supplementary groups of the calling thread alone. The C library's setgroups() changes
// every thread of the process, which would let the user's groups reach whatever another thread
// opens meanwhile; the kernel keeps them per thread.
bool SetThreadGroups(const std::vector<gid_t>& groups) {
#ifdef SYS_setgroups32
  const long sys = SYS_setgroups32;
#else
  const long sys = SYS_setgroups;
#endif
  return syscall(sys, groups.size(), groups.data()) == 0;
}

// getgroups() asks the kernel for the calling thread's groups, which it keeps sorted.
std::optional<std::vector<gid_t>> ThreadGroups() {
  const int count = getgroups(0, nullptr);
  if (count < 0) return std::nullopt;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (getgroups(count, groups.data()) != count) return std::nullopt;
  return groups;
}

std::vector<gid_t> Sorted(std::vector<gid_t> groups) {
  std::sort(groups.begin(), groups.end());
  return groups;
}

uid_t CurrentFsuid() { return static_cast<uid_t>(setfsuid(kNoUid)); }
gid_t CurrentFsgid() { return static_cast<gid_t>(setfsgid(kNoGid)); }

// The calling thread's file-system identity (the uid and groups the kernel checks file access
// with) switched to the user's while the object lives. Changing it from root to another uid
// also drops the rights that bypass file permissions; changing it back restores them. The
// thread's other ids, and the rest of the process, keep root's identity throughout.
class ThreadFileIdentity {
 public:
  explicit ThreadFileIdentity(const UserIdentity& user)
      : savedUid_(CurrentFsuid()), savedGid_(CurrentFsgid()) {
    std::optional<std::vector<gid_t>> groups = ThreadGroups();
    if (!groups) return;
    savedGroups_ = std::move(*groups);
    switched_ = true;
    // Moving the fsuid off root takes away root's rights over files only, not the right to set
    // groups, so no order is forced here; the uid goes last, once the rest of the identity holds.
    if (!SetThreadGroups(user.groups)) return;
    setfsgid(user.gid);
    setfsuid(user.uid);
    // set*fsid() report no failure of their own: the identity is read back.
    active_ = CurrentFsgid() == user.gid && CurrentFsuid() == user.uid &&
              ThreadGroups() == std::optional<std::vector<gid_t>>(Sorted(user.groups));
  }
  ~ThreadFileIdentity() {
    if (!switched_) return;
    setfsuid(savedUid_);
    setfsgid(savedGid_);
    const bool groupsBack = SetThreadGroups(savedGroups_);
    // A root helper that cannot return to its own identity would go on making its private
    // folder as the user; it stops here instead. Root can always take back its own ids.
    if (!groupsBack || CurrentFsuid() != savedUid_ || CurrentFsgid() != savedGid_) std::abort();
  }
  ThreadFileIdentity(const ThreadFileIdentity&) = delete;
  ThreadFileIdentity& operator=(const ThreadFileIdentity&) = delete;

  // The whole identity was taken on: nothing root's own may be opened under it.
  bool Active() const { return active_; }

 private:
  uid_t savedUid_;
  gid_t savedGid_;
  std::vector<gid_t> savedGroups_;
  bool switched_ = false;
  bool active_ = false;
};

}  // namespace

std::optional<UserIdentity> LookUpUser(uid_t uid) {
  std::vector<char> buffer(kFirstEntryBuffer);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (error != ERANGE) break;
    if (buffer.size() >= kLargestEntryBuffer) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr) return std::nullopt;

  UserIdentity user;
  user.uid = uid;
  user.gid = entry.pw_gid;
  int count = 16;
  for (;;) {
    user.groups.resize(static_cast<std::size_t>(count));
    const int wanted = count;
    if (getgrouplist(entry.pw_name, entry.pw_gid, user.groups.data(), &count) >= 0) break;
    // count now holds the number needed; a database that keeps growing it is given up on.
    if (count <= wanted || count > kMostGroups) return std::nullopt;
  }
  user.groups.resize(static_cast<std::size_t>(count));
  return user;
}

UniqueFd OpenAsUser(const UserIdentity& user, const std::string& path, int flags) {
  const ThreadFileIdentity identity(user);
  if (!identity.Active()) return UniqueFd();
  return UniqueFd(open(path.c_str(), flags));
}

}  // namespace update

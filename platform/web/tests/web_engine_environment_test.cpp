/*
 * Checks PrepareWebEngineEnvironment for root and other users, with the sandbox variable unset or
 * already set, in one table.
 */
#include "platform/web/web_engine_environment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

namespace {

constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

TEST(WebEngineEnvironment, SandboxIsLeftOutForRootOnlyAndAChoiceMadeIsKept) {
  const struct {
    uid_t user;
    const char* before;  // nullptr: not set
    const char* after;   // nullptr: not set
  } cases[] = {
      {0, nullptr, "1"},
      {1000, nullptr, nullptr},
      {0, "0", "0"},
      {1000, "1", "1"},
  };
  // Each case sets or clears the variable first, so no case sees the one before it.
  for (const auto& c : cases) {
    if (c.before == nullptr) {
      qunsetenv(kDisableSandbox);
    } else {
      qputenv(kDisableSandbox, QByteArray(c.before));
    }
    web::PrepareWebEngineEnvironment(c.user);
    if (c.after == nullptr) {
      EXPECT_FALSE(qEnvironmentVariableIsSet(kDisableSandbox)) << c.user;
    } else {
      EXPECT_EQ(qgetenv(kDisableSandbox), QByteArray(c.after)) << c.user;
    }
  }
  // Unset at the end, so later tests in the binary start without it.
  qunsetenv(kDisableSandbox);
}

}  // namespace

/*
 * Turns the engine's sandbox off for root alone, unless the variable is already set.
 */
#include "platform/web/web_engine_environment.h"

#include <QByteArray>
#include <QtGlobal>

namespace web {
namespace {
constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr uid_t kRoot = 0;
}  // namespace

void PrepareWebEngineEnvironment(uid_t effectiveUser) {
  // Even a preset "0" is kept.
  if (effectiveUser != kRoot || qEnvironmentVariableIsSet(kDisableSandbox)) return;
  qputenv(kDisableSandbox, QByteArrayLiteral("1"));
}

}  // namespace web

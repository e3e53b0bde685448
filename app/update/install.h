// Downloading the signed package and handing it to the system's package tool. Blocking; call
// it off the GUI thread (or through DownloadAndInstallFromGui).
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

#include "app/update/package_rules.h"
#include "app/update/settings.h"

namespace update {

enum class InstallResult {
  Installed,       // the package tool reported success
  DownloadFailed,  // package or signature could not be fetched
  Cancelled,
  VerifyFailed,   // no key built in, the signature does not match, or the install helper
                  // refused its copy (swapped, a link, another package, not newer)
  InstallFailed,  // the helper or the package tool refused, failed or could not be started
};

using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

std::string PackageUrl(const Settings& settings);
std::string SignatureUrl(const Settings& settings);

// The command line that installs a verified package: the install helper, as root through
// pkexec, with the package and its signature.
QString InstallerProgram();
QString InstallHelperPath();
QStringList InstallerArguments(const QString& packagePath, const QString& signaturePath);
// What the helper's exit code (through pkexec) tells the user.
InstallResult ResultOfHelperExit(int exitCode);

// Package and signature go into a private folder that is removed again whatever happens; only
// a package whose signature matches the built-in key reaches the install helper, so the user is
// not asked for the password for nothing. The helper checks its own copy once more.
InstallResult DownloadAndInstall(const Settings& settings, const Progress& progress,
                                 const std::atomic<bool>& cancel);

// The same from the GUI thread: the work runs on a worker while events go on being handled;
// progress arrives on the GUI thread.
InstallResult DownloadAndInstallFromGui(const Settings& settings, const Progress& progress,
                                        const std::atomic<bool>& cancel);

}  // namespace update

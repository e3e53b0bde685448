// Downloading the signed package and handing it to the system's package tool. Blocking; call
// it off the GUI thread (or through DownloadAndInstallFromGui).
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

#include "app/update/settings.h"

namespace update {

constexpr std::int64_t kMaxPackageBytes = 256LL * 1024 * 1024;

enum class InstallResult {
  Installed,       // the package tool reported success
  DownloadFailed,  // package or signature could not be fetched
  Cancelled,
  VerifyFailed,   // no key built in, or the signature does not match the package
  InstallFailed,  // the package tool refused, failed or could not be started
};

using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

std::string PackageUrl(const Settings& settings);
std::string SignatureUrl(const Settings& settings);

// The package tool's command line for a verified package.
QString InstallerProgram();
QStringList InstallerArguments(const QString& packagePath);

// Package and signature go into a private folder that is removed again whatever happens; only
// a package whose signature matches the built-in key reaches the package tool.
InstallResult DownloadAndInstall(const Settings& settings, const Progress& progress,
                                 const std::atomic<bool>& cancel);

// The same from the GUI thread: the work runs on a worker while events go on being handled;
// progress arrives on the GUI thread.
InstallResult DownloadAndInstallFromGui(const Settings& settings, const Progress& progress,
                                        const std::atomic<bool>& cancel);

}  // namespace update

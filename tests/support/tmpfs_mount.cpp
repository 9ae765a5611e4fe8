#include "support/tmpfs_mount.h"

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

// Room for the tests' small files, and their journals until the disk is filled up.
constexpr char kTmpfsOptions[] = "size=2m";

}  // namespace

bool MountTmpfs(const QString& folder) {
  QDir().mkpath(folder);
  return ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, kTmpfsOptions) == 0;
}

bool RemountTmpfsReadOnly(const QString& folder) {
  return ::mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 kTmpfsOptions) == 0;
}

void UnmountTmpfs(const QString& folder) {
  ::umount2(folder.toLocal8Bit().constData(), MNT_DETACH);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder)
    : folder_(QDir(folder).absolutePath()), mounted_(MountTmpfs(folder_)) {}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mounted_) UnmountTmpfs(folder_);
  // The temporary working folder must be removable afterwards.
  if (modeTaken_) {
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

bool ReadOnlyFolder::MakeReadOnly() {
  if (mounted_) return RemountTmpfsReadOnly(folder_);
  if (::geteuid() == 0) return false;
  modeTaken_ = QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
  return modeTaken_;
}

/*
 * Makes each Trouble happen to a test's translation file. The constructor tries to mount a tmpfs
 * over the folder and records whether it could, which decides how the later steps act. The
 * expected order is construction, PrepareBeforeOpen, the program opening the file, then Strike,
 * with ReleaseLock ending a lock early. The destructor closes any lock-holding connection before
 * unmounting.
 */
#include "support/file_trouble.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "support/tmpfs_mount.h"
#include "translation/database.h"

namespace {

constexpr char kFillerName[] = "filler";

}  // namespace

std::string TroubleName(Trouble trouble) {
  switch (trouble) {
    case Trouble::kLocked:
      return "Locked";
    case Trouble::kReadOnly:
      return "ReadOnly";
    case Trouble::kDiskFull:
      return "DiskFull";
    case Trouble::kDeleted:
      return "Deleted";
  }
  // Reached only for a value that is none of the four enumerators.
  return "Unknown";
}

TroubleFolder::TroubleFolder(const QString& folder)
    : folder_(QDir(folder).absolutePath()), mounted_(MountTmpfs(folder_)) {}

TroubleFolder::~TroubleFolder() {
  // Closes the lock-holding connection first, so no file of the folder is still open when it is
  // unmounted.
  lockHolder_.reset();
  if (mounted_) UnmountTmpfs(folder_);
}

bool TroubleFolder::PrepareBeforeOpen(Trouble trouble, const QString& path) {
  if (trouble != Trouble::kReadOnly) return true;
  if (mounted_) {
    // Read-only media: the program can open the file for reading only.
    return RemountTmpfsReadOnly(folder_);
  }
  // Root ignores file mode, so a read-only file cannot be made this way; false makes the test
  // skip.
  if (::geteuid() == 0) return false;
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TroubleFolder::Strike(Trouble trouble, const QString& path, Database& connection) {
  switch (trouble) {
    case Trouble::kLocked: {
      QString error;
      lockHolder_ = Database::Open(path, &error);
      ASSERT_TRUE(lockHolder_) << error.toStdString();
      // Exclusive: the program can neither read nor write until the lock goes.
      ASSERT_TRUE(lockHolder_->Exec("BEGIN EXCLUSIVE")) << lockHolder_->lastError().toStdString();
      return;
    }
    case Trouble::kReadOnly:
      return;
    case Trouble::kDiskFull: {
      if (!mounted_) {
        // Without a tmpfs, the connection's page limit is set to its current page count, so writes
        // that would grow the file fail.
        Statement count = connection.Prepare("PRAGMA page_count");
        ASSERT_TRUE(count.Next());
        ASSERT_TRUE(connection.Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(count.Int(0))));
        return;
      }
      QFile filler(folder_ + "/" + kFillerName);
      ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
      // Smaller and smaller pieces, so that not even a journal's header finds room.
      for (const int size : {65536, 4096, 512, 1}) {
        const QByteArray block(size, 'x');
        // Writes and flushes until either one fails, meaning no space of this size is left.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
      }
      return;
    }
    case Trouble::kDeleted:
      ASSERT_TRUE(QFile::remove(path));
      return;
  }
}

void TroubleFolder::ReleaseLock() { lockHolder_.reset(); }

bool TroubleFolder::EveryWriteFails(Trouble trouble) const {
  // True for each trouble except a full disk that is only SQLite's page limit.
  return trouble != Trouble::kDiskFull || mounted_;
}

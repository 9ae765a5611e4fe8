#pragma once

#include <QString>

// A small tmpfs over a test's folder makes troubles real that file modes cannot, since root
// ignores them: read-only media and a full disk. Mounting needs the right to mount (root in CI);
// each call says whether it worked. Files are created in the folder after mounting.
bool MountTmpfs(const QString& folder);
bool RemountTmpfsReadOnly(const QString& folder);
void UnmountTmpfs(const QString& folder);

// A folder the code under test cannot write to, also when the test runs as root: a tmpfs
// remounted read-only where the test may mount, else the folder's write permission taken away.
class ReadOnlyFolder {
 public:
  // Mounts the tmpfs, if it can, before the test fills the folder.
  explicit ReadOnlyFolder(const QString& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when this machine can do neither (root without the right to mount).
  bool MakeReadOnly();

 private:
  QString folder_;
  bool mounted_ = false;
  bool modeTaken_ = false;
};

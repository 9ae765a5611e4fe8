#pragma once

#include <QString>
#include <memory>
#include <string>

class Database;

// What can happen to a translation file while the program works on it.
enum class Trouble {
  kLocked,    // another program holds it locked
  kReadOnly,  // the file cannot be written (read-only media or file)
  kDiskFull,  // its file system has no space left
  kDeleted,   // it was deleted while open
};

std::string TroubleName(Trouble trouble);

// The folder of a test's translation files, where each trouble is made real: a small tmpfs is
// mounted over it when the test may mount one (for a full disk and read-only media). Without
// one, a read-only file is made by its mode (which does not stop root) and a full disk by
// SQLite's page limit on the program's connection (which stops only writes that grow the file).
class TroubleFolder {
 public:
  explicit TroubleFolder(const QString& folder);
  ~TroubleFolder();
  TroubleFolder(const TroubleFolder&) = delete;
  TroubleFolder& operator=(const TroubleFolder&) = delete;

  // The part of a trouble that must exist before the program opens `path`. False when this
  // machine cannot make it (the test is then skipped).
  bool PrepareBeforeOpen(Trouble trouble, const QString& path);
  // The rest, once the program has the file open through `connection`.
  void Strike(Trouble trouble, const QString& path, Database& connection);
  // Only a lock can be taken away again.
  void ReleaseLock();
  // False when a full disk is only SQLite's page limit, which lets writes in place through.
  bool EveryWriteFails(Trouble trouble) const;

 private:
  QString folder_;
  bool mounted_ = false;
  std::unique_ptr<Database> lockHolder_;
};

#include "platform/file_util.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly) {
  // QSaveFile writes a temporary file in the same folder and renames it on commit; without the
  // direct-write fallback a folder that forbids new files makes the write fail instead of
  // truncating the old file in place.
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    file.cancelWriting();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool RemoveFileIfPresent(const QString& path) {
  // A dangling symbolic link does not "exist" for QFileInfo::exists, but is still a file entry.
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  if (info.isDir()) return false;
  return QFile::remove(path);
}

bool IsPlainName(const QString& name) {
  // Control characters would break the line of the settings file the name is stored in.
  static const QRegularExpression plain(
      QStringLiteral("^[^./\\\\:\\x00-\\x1F\\x7F][^/\\\\:\\x00-\\x1F\\x7F]*$"));
  return plain.match(name).hasMatch();
}

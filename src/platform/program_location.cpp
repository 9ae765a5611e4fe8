#include "platform/program_location.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Set by the build from the install folders it was configured with.
constexpr char kHelpersFromProgram[] = VARNOLET_HELPERS_FROM_PROGRAM;
constexpr char kDataFromProgram[] = VARNOLET_DATA_FROM_PROGRAM;
// Every installation ships the fallback translation; a folder without it is not ours.
constexpr char kShippedMarker[] = "empty.tr";

}  // namespace

QString HelperProgramPath(const QString& programFolder, const QString& name) {
  const QDir folder(programFolder);
  const QString beside = folder.filePath(name);
  if (QFileInfo(beside).isExecutable()) return beside;
  return QDir::cleanPath(folder.filePath(QString(kHelpersFromProgram) + "/" + name));
}

QString InstalledDataFolder(const QString& programFolder) {
  const QString shipped = QDir::cleanPath(QDir(programFolder).filePath(kDataFromProgram));
  return QFileInfo::exists(shipped + "/" + kShippedMarker) ? shipped : QString();
}

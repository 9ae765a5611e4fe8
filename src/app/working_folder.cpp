/*
 * Chooses the folder the program works in and fills it with shipped files. ChooseWorkingFolder
 * only decides, from the given facts, the path and where shipped files come from.
 * PrepareWorkingFolder then creates data/ and tr/ and copies each kShippedEntries entry the target
 * lacks, taking it from its installed or runnable-folder place.
 */
#include "app/working_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The shipped files by their place in a working folder and in an installation. Folders are
// copied file by file. The install rules in CMake put the files at these places.
struct ShippedEntry {
  // Path inside a working folder; it is also the source path when the files come from a runnable
  // folder.
  const char* inWorkingFolder;
  // Path inside an installation's data folder.
  const char* installed;
};
constexpr ShippedEntry kShippedEntries[] = {
    {"data/bg.bmp", "bg.bmp"},       {"data/icon.ico", "icon.ico"}, {"data/lang", "lang"},
    {"data/tesseract", "tesseract"}, {"tr/empty.tr", "empty.tr"},   {"tr/demo.tr", "demo.tr"},
};

bool HoldsOwnFiles(const QString& folder) {
  return QFileInfo(folder + "/data").isDir() && QFileInfo(folder + "/tr").isDir();
}

bool CopyIfMissing(const QString& source, const QString& target, QString* problem) {
  // An existing target is left alone and counts as success.
  if (QFileInfo::exists(target)) return true;
  if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) {
    *problem = QStringLiteral("%1 cannot be copied to %2").arg(source, target);
    return false;
  }
  // The copy belongs to the user, also when the installed file is read-only.
  QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
  return true;
}

bool CopyEntry(const QString& source, const QString& target, QString* problem) {
  if (!QFileInfo(source).isDir()) {
    // A missing source is skipped as success, so a shipped file absent from the source does not
    // stop preparation.
    return !QFileInfo::exists(source) || CopyIfMissing(source, target, problem);
  }
  QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    // Each file keeps its path below the entry. For example, tesseract/configs/a from an
    // installation lands at data/tesseract/configs/a. The first failure stops the copying, and
    // files already copied stay.
    if (!CopyIfMissing(file, target + "/" + QDir(source).relativeFilePath(file), problem)) {
      return false;
    }
  }
  return true;
}

}  // namespace

WorkingFolder ChooseWorkingFolder(const WorkingFolderFacts& facts) {
  // Shipped files come from the installation when there is one, else from the program's folder in
  // working-folder layout.
  const ShippedFiles shipped = facts.installedData.isEmpty()
                                   ? ShippedFiles{facts.programFolder, false}
                                   : ShippedFiles{facts.installedData, true};
  if (!facts.dataDirOption.isEmpty()) return {facts.dataDirOption, shipped};
  if (!facts.installedData.isEmpty()) return {facts.userDataHome + "/varnolet", shipped};
  // Both folders chosen here get empty ShippedFiles, so PrepareWorkingFolder uses them as they
  // are.
  if (!HoldsOwnFiles(facts.currentFolder) && HoldsOwnFiles(facts.programFolder)) {
    return {facts.programFolder, {}};
  }
  return {facts.currentFolder, {}};
}

bool PrepareWorkingFolder(const WorkingFolder& folder, QString* problem) {
  if (folder.shipped.folder.isEmpty()) return true;
  for (const char* sub : {"data", "tr"}) {
    if (!QDir().mkpath(folder.path + "/" + sub)) {
      *problem = QStringLiteral("%1 cannot be created").arg(folder.path + "/" + sub);
      return false;
    }
  }
  for (const ShippedEntry& entry : kShippedEntries) {
    const QString source =
        folder.shipped.folder + "/" +
        (folder.shipped.installedLayout ? entry.installed : entry.inWorkingFolder);
    if (!CopyEntry(source, folder.path + "/" + entry.inWorkingFolder, problem)) return false;
  }
  return true;
}

/*
 * Gives each test its own temporary working folder with data and tr inside, making it the
 * process's current folder for the object's life and switching back afterwards. Files are written
 * and read by paths relative to it. SourceDir and RunDir come from environment variables, with
 * build-time defaults.
 */
#include "support/temp_work_dir.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempWorkDir::TempWorkDir() : previous_(QDir::currentPath()) {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  QDir(dir_.path()).mkpath("data");
  QDir(dir_.path()).mkpath("tr");
  QDir::setCurrent(dir_.path());
}

TempWorkDir::~TempWorkDir() { QDir::setCurrent(previous_); }

void TempWorkDir::WriteFile(const QString& relative, const QByteArray& bytes) const {
  const QString full = dir_.filePath(relative);
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  // A short write counts as a failure too, so a test never goes on with a truncated file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + full.toStdString());
  }
}

QByteArray TempWorkDir::ReadFile(const QString& relative) const {
  QFile file(dir_.filePath(relative));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString SourceDir() {
  return qEnvironmentVariable("VARNOLET_SOURCE_DIR", VARNOLET_SOURCE_DIR_DEFAULT);
}
QString RunDir() { return qEnvironmentVariable("VARNOLET_RUN_DIR", VARNOLET_RUN_DIR_DEFAULT); }

#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "support/qt_printers.h"

// A fresh working folder with data/ and tr/ for one test; the previous working folder is
// restored afterwards, so tests never write into the build or source tree.
class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString& relative) const { return dir_.filePath(relative); }
  // Writes a file below the working folder, creating folders on the way.
  void WriteFile(const QString& relative, const QByteArray& bytes) const;
  QByteArray ReadFile(const QString& relative) const;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

// Folder of the source tree and of the runnable folder, as passed in by CTest.
QString SourceDir();
QString RunDir();

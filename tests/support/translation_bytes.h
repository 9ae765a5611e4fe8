#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <map>

#include "support/new_translation_file.h"
#include "support/temp_work_dir.h"

// The bytes of a translation file made from the schema with this title in its record.
inline QByteArray TranslationFileBytes(const TempWorkDir& workDir, const QString& title) {
  const QString path = workDir.filePath("made-" + title + ".sqlite");
  {
    auto file = NewTranslationFile(path);
    if (!file) return {};
    InfoRecord record;
    record.title = title;
    record.version = "1.0";
    file->UpdateInfo(record);
  }
  QByteArray bytes = workDir.ReadFile("made-" + title + ".sqlite");
  QFile::remove(path);
  return bytes;
}

// Every file of a folder with its bytes, to show that nothing in it changed.
inline std::map<QString, QByteArray> FolderContent(const QString& folder) {
  std::map<QString, QByteArray> content;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::ReadOnly)) content[name] = file.readAll();
  }
  return content;
}

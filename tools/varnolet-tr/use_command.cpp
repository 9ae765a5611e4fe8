#include "commands.h"
#include "open_file.h"
#include "settings/key_value_file.h"
#include "settings/settings.h"

namespace {

// Position of the entry in a list, as the control window stores it; -1 when it is not there.
template <typename Rows, typename Matches>
qint64 PositionOf(const Rows& rows, Matches matches) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (matches(rows[i])) return static_cast<qint64>(i);
  }
  return -1;
}

}  // namespace

int RunUse(const QString& name, const std::optional<QString>& configName,
           const std::optional<int>& chapter, QTextStream& err) {
  std::unique_ptr<TranslationFile> file = OpenOrReport(TranslationFile::PathFor(name), err);
  if (!file) return 1;
  KeyValueFile settings = KeyValueFile::Load(QString::fromLatin1(kSettingsPath));
  settings.WriteText(QStringLiteral("current_titles"), name);
  if (configName) {
    const qint64 position = PositionOf(file->ConfigNames().rows, [&](const ConfigEntry& entry) {
      return entry.name == *configName;
    });
    if (position < 0) {
      err << "varnolet-tr: " << name << " has no configuration \"" << *configName << '"'
          << Qt::endl;
      return 1;
    }
    settings.WriteInteger(QStringLiteral("config_combo"), position);
  }
  if (chapter) {
    const qint64 position = PositionOf(file->ChapterNumbers().rows, [&](const QString& number) {
      return number == QString::number(*chapter);
    });
    if (position < 0) {
      err << "varnolet-tr: " << name << " has no chapter " << *chapter << Qt::endl;
      return 1;
    }
    settings.WriteInteger(QStringLiteral("chapter_combo"), position);
  }
  if (!settings.Save(QString::fromLatin1(kSettingsPath))) {
    err << "varnolet-tr: cannot write " << kSettingsPath << Qt::endl;
    return 1;
  }
  return 0;
}

#include "commands.h"
#include "open_file.h"
#include "platform/file_util.h"
#include "settings/key_value_file.h"
#include "settings/settings.h"

namespace {

constexpr char kConfigKey[] = "config_combo";
constexpr char kChapterKey[] = "chapter_combo";

// Position of the entry in a list, as the control window stores it; -1 when it is not there.
template <typename Rows, typename Matches>
qint64 PositionOf(const Rows& rows, Matches matches) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (matches(rows[i])) return static_cast<qint64>(i);
  }
  return -1;
}

// Stores the position of the chosen entry, or, with nothing chosen, keeps the stored position
// when the new file's list has it and goes back to the first entry otherwise, so that the list
// does not open blank. False when the chosen entry is not in the list.
template <typename Rows, typename Matches>
bool StorePosition(KeyValueFile& settings, const char* key, const Rows& rows, bool chosen,
                   Matches matches) {
  qint64 position = settings.ReadInteger(QLatin1String(key), 0);
  if (chosen) {
    position = PositionOf(rows, matches);
    if (position < 0) return false;
  } else if (position < 0 || position >= static_cast<qint64>(rows.size())) {
    position = 0;
  }
  settings.WriteInteger(QLatin1String(key), position);
  return true;
}

}  // namespace

int RunUse(const QString& name, const std::optional<QString>& configName,
           const std::optional<int>& chapter, QTextStream& err) {
  // The program would refuse the name at its next start and fall back to "empty".
  if (!IsPlainName(name)) {
    ToolError(err) << "use takes the name of a translation in tr/, such as \"demo\" for "
                      "tr/demo.tr, not \""
                   << name << '"' << Qt::endl;
    return 1;
  }
  const QString path = TranslationFile::PathFor(name);
  std::unique_ptr<TranslationFile> file = OpenOrReport(path, err, /*readOnly=*/true);
  if (!file) return 1;
  const ReadResult<ConfigEntry> configs = file->ConfigNames();
  const ReadResult<QString> chapters = file->ChapterNumbers();
  if (!configs.ok || !chapters.ok) {
    ToolError(err) << "cannot read " << path << ": " << file->lastError() << Qt::endl;
    return 1;
  }

  KeyValueFile settings = KeyValueFile::Load(QString::fromLatin1(kSettingsPath));
  settings.WriteText(QStringLiteral("current_titles"), name);
  if (!StorePosition(settings, kConfigKey, configs.rows, configName.has_value(),
                     [&](const ConfigEntry& entry) { return entry.name == configName; })) {
    ToolError(err) << path << " has no configuration \"" << *configName << '"' << Qt::endl;
    return 1;
  }
  if (!StorePosition(settings, kChapterKey, chapters.rows, chapter.has_value(),
                     [&](const QString& number) { return number == QString::number(*chapter); })) {
    ToolError(err) << path << " has no chapter " << *chapter << Qt::endl;
    return 1;
  }
  if (!settings.Save(QString::fromLatin1(kSettingsPath))) {
    ToolError(err) << "cannot write " << kSettingsPath << Qt::endl;
    return 1;
  }
  return 0;
}

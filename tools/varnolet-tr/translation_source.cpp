#include "translation_source.h"

#include <QSet>
#include <algorithm>
#include <array>

#include "capture/ocr_text.h"

namespace {

struct InfoField {
  const char* key;
  QString InfoRecord::*field;
};

constexpr std::array<InfoField, 7> kInfoFields = {{
    {"title", &InfoRecord::title},
    {"author", &InfoRecord::author},
    {"version", &InfoRecord::version},
    {"language", &InfoRecord::language},
    {"note", &InfoRecord::note},
    {"about", &InfoRecord::info},
    {"url", &InfoRecord::url},
}};

struct ConfigField {
  const char* key;
  int CaptureConfig::*field;
};

constexpr std::array<ConfigField, 11> kConfigFields = {{
    {"t1y", &CaptureConfig::t1y},
    {"t2i", &CaptureConfig::t2i},
    {"th", &CaptureConfig::th},
    {"w", &CaptureConfig::w},
    {"h", &CaptureConfig::h},
    {"p", &CaptureConfig::p},
    {"twi", &CaptureConfig::twi},
    {"the", &CaptureConfig::the},
    {"rl1", &CaptureConfig::rl1},
    {"rl2", &CaptureConfig::rl2},
    {"rl3", &CaptureConfig::rl3},
}};

enum class Section { kInfo, kConfig, kCharacters, kChapter, kCategory };

// "name = value" split at the first "="; false when there is no "=" or no name.
bool SplitAssignment(const QString& line, QString* name, QString* value) {
  const qsizetype equals = line.indexOf(u'=');
  if (equals <= 0) return false;
  *name = line.left(equals).trimmed();
  *value = line.mid(equals + 1).trimmed();
  return !name->isEmpty();
}

class SourceParser {
 public:
  SourceParseResult Parse(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines[0].startsWith(QChar(0xFEFF))) lines[0].remove(0, 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      lineNumber_ = static_cast<int>(i + 1);
      const QString line = lines[i].trimmed();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const bool ok = line.startsWith(u'[') && line.endsWith(u']')
                          ? Heading(line.mid(1, line.size() - 2).trimmed())
                          : Item(line);
      if (!ok) return {std::nullopt, QStringLiteral("line %1: %2").arg(lineNumber_).arg(error_)};
    }
    if (!FinishConfig()) {
      return {std::nullopt, QStringLiteral("line %1: %2").arg(configLine_).arg(error_)};
    }
    return {std::move(source_), {}};
  }

 private:
  bool Fail(const QString& message) {
    error_ = message;
    return false;
  }

  bool Heading(const QString& heading) {
    if (!FinishConfig()) {
      lineNumber_ = configLine_;
      return false;
    }
    const qsizetype space = heading.indexOf(u' ');
    const QString kind = space < 0 ? heading : heading.left(space);
    const QString name = space < 0 ? QString() : heading.mid(space + 1).trimmed();
    if (kind == QLatin1String("characters") && name.isEmpty()) {
      section_ = Section::kCharacters;
      return true;
    }
    if (kind == QLatin1String("config")) return StartConfig(name);
    if (kind == QLatin1String("chapter")) return StartChapter(name);
    if (kind == QLatin1String("category")) return StartCategory(name);
    return Fail(QStringLiteral("unknown heading \"[%1]\"").arg(heading));
  }

  bool StartConfig(const QString& name) {
    if (name.isEmpty()) return Fail(QStringLiteral("a configuration needs a name"));
    for (const SourceConfig& config : source_.configs) {
      if (config.name == name) return Fail(QStringLiteral("configuration \"%1\" again").arg(name));
    }
    source_.configs.push_back({name, {}});
    configKeys_.clear();
    configLine_ = lineNumber_;
    section_ = Section::kConfig;
    return true;
  }

  // A configuration without all its values would quietly capture the wrong place.
  bool FinishConfig() {
    if (section_ != Section::kConfig) return true;
    QStringList missing;
    for (const ConfigField& field : kConfigFields) {
      if (!configKeys_.contains(QLatin1String(field.key))) missing.append(field.key);
    }
    if (missing.isEmpty()) return true;
    return Fail(QStringLiteral("configuration \"%1\" lacks %2")
                    .arg(source_.configs.back().name, missing.join(QStringLiteral(", "))));
  }

  bool StartChapter(const QString& number) {
    bool isNumber = false;
    chapter_ = number.toInt(&isNumber);
    if (!isNumber || chapter_ < 0) {
      return Fail(
          QStringLiteral("a chapter is a whole number of 0 or more, not \"%1\"").arg(number));
    }
    section_ = Section::kChapter;
    return true;
  }

  bool StartCategory(const QString& name) {
    if (chapter_ < 0) return Fail(QStringLiteral("a category needs a [chapter K] heading first"));
    if (name.isEmpty()) return Fail(QStringLiteral("a category needs a name"));
    source_.categories.push_back({name, chapter_, {}});
    categoryKeys_.clear();
    section_ = Section::kCategory;
    return true;
  }

  bool Item(const QString& line) {
    switch (section_) {
      case Section::kInfo:
        return InfoItem(line);
      case Section::kConfig:
        return ConfigItem(line);
      case Section::kCharacters:
        return CharacterItem(line);
      case Section::kChapter:
        return Fail(QStringLiteral("a line needs a [category NAME] heading first"));
      case Section::kCategory:
        return LineItem(line);
    }
    return false;
  }

  bool InfoItem(const QString& line) {
    QString name, value;
    if (!SplitAssignment(line, &name, &value)) {
      return Fail(QStringLiteral("expected \"key = value\" before the first heading"));
    }
    for (const InfoField& field : kInfoFields) {
      if (name != QLatin1String(field.key)) continue;
      if (infoKeys_.contains(name)) return Fail(QStringLiteral("\"%1\" again").arg(name));
      infoKeys_.insert(name);
      source_.info.*field.field = value;
      return true;
    }
    return Fail(QStringLiteral("unknown information key \"%1\"").arg(name));
  }

  bool ConfigItem(const QString& line) {
    QString name, value;
    if (!SplitAssignment(line, &name, &value)) {
      return Fail(QStringLiteral("expected \"name = integer\" in a configuration"));
    }
    for (const ConfigField& field : kConfigFields) {
      if (name != QLatin1String(field.key)) continue;
      if (configKeys_.contains(name)) return Fail(QStringLiteral("\"%1\" again").arg(name));
      bool isNumber = false;
      source_.configs.back().values.*field.field = value.toInt(&isNumber);
      if (!isNumber) {
        return Fail(QStringLiteral("\"%1\" must be an integer, not \"%2\"").arg(name, value));
      }
      configKeys_.insert(name);
      return true;
    }
    return Fail(QStringLiteral("unknown configuration value \"%1\"").arg(name));
  }

  bool CharacterItem(const QString& name) {
    if (name.contains(u'|')) return Fail(QStringLiteral("a character name cannot hold \"|\""));
    if (source_.characters.contains(name)) {
      return Fail(QStringLiteral("character \"%1\" again").arg(name));
    }
    source_.characters.append(name);
    return true;
  }

  bool LineItem(const QString& line) {
    const QStringList fields = line.split(u'|');
    if (fields.size() != 3) {
      return Fail(QStringLiteral("expected \"speaker | English | translation\""));
    }
    const SourceLine entry{fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed()};
    if (entry.source.isEmpty()) return Fail(QStringLiteral("the English text is empty"));
    if (!entry.speaker.isEmpty() && !source_.characters.contains(entry.speaker)) {
      return Fail(QStringLiteral("speaker \"%1\" is not under [characters]").arg(entry.speaker));
    }
    const QString key = LineKey(entry.source);
    if (categoryKeys_.contains(key)) {
      return Fail(QStringLiteral("\"%1\" is already in this category").arg(entry.source));
    }
    categoryKeys_.insert(key);
    source_.categories.back().lines.push_back(entry);
    return true;
  }

  TranslationSource source_;
  Section section_ = Section::kInfo;
  int lineNumber_ = 0;
  int configLine_ = 0;
  int chapter_ = -1;
  QSet<QString> infoKeys_, configKeys_, categoryKeys_;
  QString error_;
};

QString FormatLine(const SourceLine& line) {
  return QStringList{line.speaker, line.source, line.translation}
      .join(QStringLiteral(" | "))
      .trimmed();
}

}  // namespace

SourceParseResult ParseTranslationSource(const QString& text) { return SourceParser().Parse(text); }

QString FormatConfigBlock(const SourceConfig& config) {
  QString block = QStringLiteral("[config %1]\n").arg(config.name);
  for (const ConfigField& field : kConfigFields) {
    block +=
        QStringLiteral("%1 = %2\n").arg(QLatin1String(field.key)).arg(config.values.*field.field);
  }
  return block;
}

QString FormatTranslationSource(const TranslationSource& source) {
  QStringList blocks;
  QString info;
  for (const InfoField& field : kInfoFields) {
    const QString& value = source.info.*field.field;
    if (!value.isEmpty()) info += QStringLiteral("%1 = %2\n").arg(QLatin1String(field.key), value);
  }
  if (!info.isEmpty()) blocks.append(info);
  std::vector<SourceConfig> configs = source.configs;
  std::stable_sort(configs.begin(), configs.end(),
                   [](const SourceConfig& a, const SourceConfig& b) { return a.name < b.name; });
  for (const SourceConfig& config : configs) blocks.append(FormatConfigBlock(config));
  if (!source.characters.isEmpty()) {
    blocks.append(QStringLiteral("[characters]\n") + source.characters.join(u'\n') + u'\n');
  }
  int chapter = -1;
  for (const SourceCategory& category : source.categories) {
    if (category.chapter != chapter) {
      chapter = category.chapter;
      blocks.append(QStringLiteral("[chapter %1]\n").arg(chapter));
    }
    QString block = QStringLiteral("[category %1]\n").arg(category.name);
    for (const SourceLine& line : category.lines) block += FormatLine(line) + u'\n';
    blocks.append(block);
  }
  return blocks.join(u'\n');
}

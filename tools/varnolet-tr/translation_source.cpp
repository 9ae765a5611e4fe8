/*
 * Reads and writes the line-based text form of a translation source. SourceParser reads the text
 * line by line and keeps the current section, which decides how each item that is not a heading is
 * read. Every heading first closes an open configuration, checking that all eleven values were
 * given. Escape and Unescape handle one value at a time, with Place deciding which characters must
 * be escaped. SplitFields splits a line at unescaped bars but keeps the escapes, so each field is
 * unescaped on its own. Formatting writes the normal form: information, configurations by code
 * point, characters, then categories with a chapter heading at each change of chapter.
 */
#include "translation_source.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>

#include "style_keys.h"
#include "text/ocr_text.h"

namespace {

struct InfoField {
  const char* key;
  QString InfoRecord::*field;
};

// Formatting writes the information keys in this order. "about" is stored in the info member.
constexpr std::array<InfoField, 8> kInfoFields = {{
    {"title", &InfoRecord::title},
    {"author", &InfoRecord::author},
    {"version", &InfoRecord::version},
    {"language", &InfoRecord::language},
    {"note", &InfoRecord::note},
    {"about", &InfoRecord::info},
    {"url", &InfoRecord::url},
    {"fontname", &InfoRecord::fontName},
}};

// The icon and font files themselves, as base64 on one line.
struct BlobField {
  const char* key;
  QByteArray InfoRecord::*field;
};

constexpr std::array<BlobField, 2> kBlobFields = {{
    {"icon", &InfoRecord::icon},
    {"font", &InfoRecord::font},
}};

struct ConfigField {
  const char* key;
  int CaptureConfig::*field;
};

// FinishConfig requires every one of these keys, and FormatConfigBlock writes them in this order.
constexpr std::array<ConfigField, kCaptureConfigValueCount> kConfigFields = {{
    {"t1y", &CaptureConfig::bandTop},
    {"t2i", &CaptureConfig::secondLineOffset},
    {"th", &CaptureConfig::lineHeight},
    {"w", &CaptureConfig::monitorWidth},
    {"h", &CaptureConfig::monitorHeight},
    {"p", &CaptureConfig::overlayTop},
    {"twi", &CaptureConfig::bandWidth},
    {"the", &CaptureConfig::twoLineHeight},
    {"rl1", &CaptureConfig::scanRow1},
    {"rl2", &CaptureConfig::scanRow2},
    {"rl3", &CaptureConfig::scanRow3},
}};

// kInfo is the starting section. kChapter means a chapter heading has been seen but no category
// yet, so items there are rejected.
enum class Section { kInfo, kConfig, kCharacters, kChapter, kCategory };

// Where a value stands decides what it must escape: a bar only where it separates fields, a
// leading "#" or "[" only where a line would otherwise be read as a comment or a heading.
enum class Place { kValue, kField, kItemStart };

// C0 controls, DEL, the line and paragraph separators, the byte order mark and any surrogate half.
// Escape only reaches the surrogate test for a half without its partner, because pairs are copied
// first.
bool IsControl(QChar c) {
  return c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0x2028 ||
         c.unicode() == 0x2029 || c == QChar(0xFEFF) || c.isSurrogate();
}

// A character that "trimmed()" would drop at either end of a value.
bool IsTrimmedAway(QChar c) { return c.isSpace(); }

QString CodeEscape(QChar c) {
  return QStringLiteral("\\u{") + QString::number(c.unicode(), 16).toUpper() + u'}';
}

QString Escape(const QString& text, Place place) {
  QString escaped;
  escaped.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // True for the first and the last character, and for the only character of a one-character
    // value.
    const bool atEnd = i == 0 || i == text.size() - 1;
    // A surrogate pair is an ordinary character; only a lone half needs its code.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      escaped += c;
      escaped += text[++i];
    } else if (c == u'\\') {
      // The row break of a translation stays readable as it is.
      escaped += i + 1 < text.size() && text[i + 1] == u'n' ? QStringLiteral("\\")
                                                            : QStringLiteral("\\\\");
    } else if (IsControl(c) || (atEnd && IsTrimmedAway(c))) {
      escaped += CodeEscape(c);
    } else if (c == u'|' && place != Place::kValue) {
      escaped += QStringLiteral("\\|");
    } else if (i == 0 && place == Place::kItemStart && (c == u'#' || c == u'[')) {
      escaped += u'\\';
      escaped += c;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Undoes Escape; false with `error` set on an escape it does not know.
bool Unescape(const QString& text, QString* plain, QString* error) {
  plain->clear();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      *plain += text[i];
      continue;
    }
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (next == u'n') {
      *plain += QStringLiteral("\\n");
      ++i;
    } else if (next == u'\\' || next == u'|' || next == u'#' || next == u'[') {
      *plain += next;
      ++i;
    } else if (next == u'u' && i + 2 < text.size() && text[i + 2] == u'{') {
      const qsizetype close = text.indexOf(u'}', i + 3);
      bool isHex = false;
      const uint code = close < 0 ? 0 : text.mid(i + 3, close - i - 3).toUInt(&isHex, 16);
      if (!isHex || close - i - 3 > 6 || code > 0x10FFFF) {
        *error = QStringLiteral("\"%1\" is not a character code").arg(text.mid(i, 10));
        return false;
      }
      if (code > 0xFFFF) {
        const char32_t wide = code;
        *plain += QString::fromUcs4(&wide, 1);
      } else {
        *plain += QChar(static_cast<char16_t>(code));
      }
      // Jumps to the closing brace; the loop's increment then moves past it.
      i = close;
    } else {
      *error = QStringLiteral("unknown escape \"\\%1\"").arg(next);
      return false;
    }
  }
  return true;
}

// Splits at the bars that are not escaped; the parts keep their escapes.
QStringList SplitFields(const QString& line) {
  // Starts with one empty field, so a line with n unescaped bars gives n + 1 fields. A backslash
  // and the character after it are copied together, so "a | b\|c" gives "a " and " b\|c".
  QStringList fields(1);
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'|') {
      fields.append(QString());
    } else {
      fields.back() += line[i];
      if (line[i] == u'\\' && i + 1 < line.size()) fields.back() += line[++i];
    }
  }
  return fields;
}

// "name = value" split at the first "="; false when there is no "=" or no name.
bool SplitAssignment(const QString& line, QString* name, QString* value) {
  // An "=" at position 0, or no "=" at all, is not an assignment. Later "=" signs stay in the
  // value: "url = a=b" gives "a=b".
  const qsizetype equals = line.indexOf(u'=');
  if (equals <= 0) return false;
  *name = line.left(equals).trimmed();
  *value = line.mid(equals + 1).trimmed();
  return !name->isEmpty();
}

class SourceParser {
 public:
  // Line numbers count every text line from 1, blank and comment lines included, so errors point
  // at the real line. A byte order mark before the first line is dropped. Only a trimmed line that
  // both starts with "[" and ends with "]" is a heading. The last configuration is checked at the
  // end and, on failure, reported at its heading line.
  SourceParseResult Parse(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines[0].startsWith(QChar(0xFEFF))) lines[0].remove(0, 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      lineNumber_ = static_cast<int>(i + 1);
      const QString line = lines[i].trimmed();
      if (line.isEmpty() || line.startsWith(u'#')) continue;
      const bool ok = line.startsWith(u'[') && line.endsWith(u']')
                          ? Heading(line.mid(1, line.size() - 2).trimmed())
                          : Item(line);
      if (!ok) return Failed(lineNumber_);
    }
    if (!FinishConfig()) return Failed(configLine_);
    return {std::move(source_), {}, {}, std::move(warnings_)};
  }

 private:
  // The story place is put before the problem only while a category line is being read, because
  // every heading clears it.
  SourceParseResult Failed(int textLine) {
    const QString problem =
        storyPlace_.isEmpty() ? error_ : QStringLiteral("%1: %2").arg(storyPlace_, error_);
    return {std::nullopt, QStringLiteral("line %1: %2").arg(textLine).arg(problem), problem, {}};
  }

  bool Fail(const QString& message) {
    error_ = message;
    return false;
  }

  // The value of an item with its escapes undone.
  bool Plain(const QString& text, QString* plain) { return Unescape(text, plain, &error_); }

  // The configuration being read is checked before the new heading takes effect. If the check
  // fails, the error points to that configuration's heading line. The kind is the text up to the
  // first space, and the rest is an escaped name, so "[characters x]" falls through to "unknown
  // heading".
  bool Heading(const QString& heading) {
    storyPlace_.clear();
    if (!FinishConfig()) {
      lineNumber_ = configLine_;
      return false;
    }
    const qsizetype space = heading.indexOf(u' ');
    const QString kind = space < 0 ? heading : heading.left(space);
    QString name;
    if (space >= 0 && !Plain(heading.mid(space + 1).trimmed(), &name)) return false;
    if (kind == QLatin1String("characters") && name.isEmpty()) {
      section_ = Section::kCharacters;
      return true;
    }
    if (kind == QLatin1String("config")) return StartConfig(name);
    if (kind == QLatin1String("chapter")) return StartChapter(name);
    if (kind == QLatin1String("category")) return StartCategory(name);
    return Fail(QStringLiteral("unknown heading \"[%1]\"").arg(heading));
  }

  // Configuration names must be unique. configKeys_ is reset so that each configuration needs all
  // its own values.
  bool StartConfig(const QString& name) {
    if (name.isEmpty()) return Fail(QStringLiteral("a configuration needs a name"));
    for (const SourceConfig& config : source_.configs) {
      if (config.name == name) return Fail(QStringLiteral("configuration \"%1\" again").arg(name));
    }
    source_.configs.push_back({name, {}, {}});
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

  // An empty or non-numeric number, or one below 0, is rejected. Any number of 0 or more is
  // accepted, whatever the previous chapter was.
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

  // chapter_ stays -1 until the first valid chapter heading. Category names are not checked for
  // repeats, and firstLineOfKey_ is reset, so repeat warnings only compare lines within one
  // category.
  bool StartCategory(const QString& name) {
    if (chapter_ < 0) return Fail(QStringLiteral("a category needs a [chapter K] heading first"));
    if (name.isEmpty()) return Fail(QStringLiteral("a category needs a name"));
    source_.categories.push_back({name, chapter_, {}});
    firstLineOfKey_.clear();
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

  // A repeated key is rejected before the key is looked up. The blob values are decoded as strict
  // base64 from Latin-1, so any stray character rejects the value.
  bool InfoItem(const QString& line) {
    QString name, value;
    if (!SplitAssignment(line, &name, &value)) {
      return Fail(QStringLiteral("expected \"key = value\" before the first heading"));
    }
    if (infoKeys_.contains(name)) return Fail(QStringLiteral("\"%1\" again").arg(name));
    infoKeys_.insert(name);
    for (const InfoField& field : kInfoFields) {
      if (name == QLatin1String(field.key)) return Plain(value, &(source_.info.*field.field));
    }
    for (const BlobField& field : kBlobFields) {
      if (name != QLatin1String(field.key)) continue;
      auto decoded =
          QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
      if (!decoded) return Fail(QStringLiteral("\"%1\" is not valid base64").arg(name));
      source_.info.*field.field = *decoded;
      return true;
    }
    return Fail(QStringLiteral("unknown information key \"%1\"").arg(name));
  }

  // A name must be one of the eleven values or a style key, each given at most once. Style keys go
  // to ReadStyleKey only after IsStyleKey has accepted them. Integer values are not range-checked.
  bool ConfigItem(const QString& line) {
    QString name, value;
    if (!SplitAssignment(line, &name, &value)) {
      return Fail(QStringLiteral("expected \"name = value\" in a configuration"));
    }
    const auto field =
        std::find_if(kConfigFields.begin(), kConfigFields.end(),
                     [&](const ConfigField& known) { return name == QLatin1String(known.key); });
    if (field == kConfigFields.end() && !IsStyleKey(name)) {
      return Fail(QStringLiteral("unknown configuration value \"%1\"").arg(name));
    }
    if (configKeys_.contains(name)) return Fail(QStringLiteral("\"%1\" again").arg(name));
    configKeys_.insert(name);
    SourceConfig& config = source_.configs.back();
    if (field == kConfigFields.end()) {
      const QString problem = ReadStyleKey(name, value, &config.style);
      // True when the style value was read; otherwise the problem is recorded and false is
      // returned.
      return problem.isEmpty() || Fail(problem);
    }
    bool isNumber = false;
    config.values.*field->field = value.toInt(&isNumber);
    if (!isNumber) {
      return Fail(QStringLiteral("\"%1\" must be an integer, not \"%2\"").arg(name, value));
    }
    return true;
  }

  // The whole item must be a single field, so an unescaped bar is rejected. Repeated names are
  // rejected so that speaker checks stay unambiguous.
  bool CharacterItem(const QString& item) {
    if (SplitFields(item).size() != 1) {
      return Fail(QStringLiteral("a bar in a character name is written \"\\|\""));
    }
    QString name;
    if (!Plain(item, &name)) return false;
    if (characterNames_.contains(name)) {
      return Fail(QStringLiteral("character \"%1\" again").arg(name));
    }
    characterNames_.insert(name);
    source_.characters.append(name);
    return true;
  }

  bool LineItem(const QString& line) {
    SourceCategory& category = source_.categories.back();
    const int lineInCategory = static_cast<int>(category.lines.size()) + 1;
    storyPlace_ = StoryPlace(category.name, lineInCategory);
    const QStringList fields = SplitFields(line);
    if (fields.size() != 3 && fields.size() != 4) {
      return Fail(QStringLiteral("expected \"speaker | English | translation\""));
    }
    SourceLine entry;
    if (!Plain(fields[0].trimmed(), &entry.speaker) || !Plain(fields[1].trimmed(), &entry.source) ||
        !Plain(fields[2].trimmed(), &entry.translation)) {
      return false;
    }
    bool isNumber = true;
    if (fields.size() == 4) entry.mark = fields[3].trimmed().toInt(&isNumber);
    if (!isNumber) {
      return Fail(
          QStringLiteral("expected \"speaker | English | translation\", then an integer mark"));
    }
    if (!entry.speaker.isEmpty() && !characterNames_.contains(entry.speaker)) {
      return Fail(QStringLiteral("speaker \"%1\" is not under [characters]").arg(entry.speaker));
    }
    // The editor allows the same English line twice in a category, with a warning, so it is read
    // here too. Lines without English text (not filled in yet, or an ending alone) are never
    // looked up and so never clash.
    const QString key = LineKey(entry.source);
    // Empty keys are skipped. A repeat is always compared with the first line that had the key,
    // since only that first line is stored.
    if (!key.isEmpty()) {
      const auto first = firstLineOfKey_.constFind(key);
      if (first != firstLineOfKey_.constEnd()) {
        warnings_.append(QStringLiteral("line %1: %2: \"%3\" repeats the English text of line %4; "
                                        "the lookup cannot tell them apart")
                             .arg(QString::number(lineNumber_), storyPlace_, entry.source,
                                  QString::number(*first)));
      } else {
        firstLineOfKey_.insert(key, lineInCategory);
      }
    }
    category.lines.push_back(entry);
    return true;
  }

  // chapter_ is -1 until a chapter heading. configLine_ is the heading line of the open
  // configuration.
  TranslationSource source_;
  Section section_ = Section::kInfo;
  int lineNumber_ = 0;
  int configLine_ = 0;
  int chapter_ = -1;
  QSet<QString> infoKeys_, configKeys_, characterNames_;
  // The English keys of the current category, with the line of the category that has each first.
  QHash<QString, int> firstLineOfKey_;
  // Where in the story the item being read stands, for lines of a category.
  QString storyPlace_;
  QString error_;
  QStringList warnings_;
};

// The speaker starts the item, so it gets the "#" and "[" escapes. A mark of 0 is left out, and
// reads back the same as a missing mark. Because Escape code-escapes blanks at the ends of values,
// trimmed() only removes the blanks of the joins: an empty speaker gives "| Hello | Ahoj".
QString FormatLine(const SourceLine& line) {
  QStringList fields{Escape(line.speaker, Place::kItemStart), Escape(line.source, Place::kField),
                     Escape(line.translation, Place::kField)};
  if (line.mark != 0) fields.append(QString::number(line.mark));
  return fields.join(QStringLiteral(" | ")).trimmed();
}

}  // namespace

SourceParseResult ParseTranslationSource(const QString& text) { return SourceParser().Parse(text); }

QString StoryPlace(const QString& categoryName, int lineInCategory) {
  return QStringLiteral("category \"%1\", line %2")
      .arg(categoryName, QString::number(lineInCategory));
}

// A stable sort, so configurations with equal names keep their order. Comparing UTF-8 bytes gives
// code point order.
void SortConfigsByName(std::vector<SourceConfig>& configs) {
  // By code point, as SQLite orders names; QString's own order differs beyond U+FFFF.
  std::stable_sort(configs.begin(), configs.end(),
                   [](const SourceConfig& a, const SourceConfig& b) {
                     return a.name.toUtf8() < b.name.toUtf8();
                   });
}

// All eleven values are always written, even when zero, because the parser requires each of them.
// Style keys follow only when they differ from the default.
QString FormatConfigBlock(const SourceConfig& config) {
  QString block = QStringLiteral("[config %1]\n").arg(Escape(config.name, Place::kValue));
  for (const ConfigField& field : kConfigFields) {
    block +=
        QStringLiteral("%1 = %2\n").arg(QLatin1String(field.key)).arg(config.values.*field.field);
  }
  return block + FormatStyleKeys(config.style);
}

// Empty information values and empty blobs are skipped, so they read back as absent keys.
// Configurations are sorted in a copy, and the source is left unchanged. Because chapter starts at
// -1, the first category always gets a chapter heading. Each block ends in a line break, so
// joining the blocks with "\n" leaves one blank line before each heading.
QString FormatTranslationSource(const TranslationSource& source) {
  QStringList blocks;
  QString info;
  for (const InfoField& field : kInfoFields) {
    const QString& value = source.info.*field.field;
    if (!value.isEmpty()) {
      info +=
          QStringLiteral("%1 = %2\n").arg(QLatin1String(field.key), Escape(value, Place::kValue));
    }
  }
  for (const BlobField& field : kBlobFields) {
    const QByteArray& value = source.info.*field.field;
    if (!value.isEmpty()) {
      info += QStringLiteral("%1 = %2\n")
                  .arg(QLatin1String(field.key), QString::fromLatin1(value.toBase64()));
    }
  }
  if (!info.isEmpty()) blocks.append(info);
  std::vector<SourceConfig> configs = source.configs;
  SortConfigsByName(configs);
  for (const SourceConfig& config : configs) blocks.append(FormatConfigBlock(config));
  if (!source.characters.isEmpty()) {
    QString block = QStringLiteral("[characters]\n");
    for (const QString& name : source.characters) block += Escape(name, Place::kItemStart) + u'\n';
    blocks.append(block);
  }
  int chapter = -1;
  for (const SourceCategory& category : source.categories) {
    if (category.chapter != chapter) {
      chapter = category.chapter;
      blocks.append(QStringLiteral("[chapter %1]\n").arg(chapter));
    }
    QString block = QStringLiteral("[category %1]\n").arg(Escape(category.name, Place::kValue));
    for (const SourceLine& line : category.lines) block += FormatLine(line) + u'\n';
    blocks.append(block);
  }
  return blocks.join(u'\n');
}

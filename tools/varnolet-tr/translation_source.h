#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "translation/translation_file.h"

// The readable text form of a translation file, for authors who keep translations in version
// control and for building the demo translation. The format, one item per line:
//
//   # a comment; empty lines are ignored, and so are blanks around every item
//   title = Varnolet demo          information record: title, author, version, language, note,
//   about = ...                    about, url; each at most once, before the first heading
//   [config 1920x1080]             a capture configuration: all eleven values, each once,
//   t1y = 896                      as "name = integer" (t1y t2i th w h p twi the rl1 rl2 rl3)
//   [characters]                   one character name per line
//   Mara
//   [chapter 1]                    the chapter of the categories that follow
//   [category The gate]            a category; categories keep their order in the story
//   Mara | Yes. | Ano.             a line: speaker (empty for none) | English | translation
//
// Speakers must be declared under [characters]. A translation may hold the two characters
// backslash and "n" to break its row; "|" cannot occur inside a field. Within a category two
// lines may not share the same English text once its sentence ending is dropped, since the
// lookup could not tell them apart.
//
// Formatting gives the normal form: no comments, the information keys that are not empty, the
// configurations by name, a heading per change of chapter, and one blank line before each
// heading.

struct SourceLine {
  QString speaker, source, translation;
};

struct SourceCategory {
  QString name;
  int chapter = 0;
  std::vector<SourceLine> lines;
};

struct SourceConfig {
  QString name;
  CaptureConfig values;
};

struct TranslationSource {
  InfoRecord info;  // the text fields only
  std::vector<SourceConfig> configs;
  QStringList characters;
  std::vector<SourceCategory> categories;
};

struct SourceParseResult {
  std::optional<TranslationSource> source;
  QString error;  // "line N: what is wrong" when there is no source
};

SourceParseResult ParseTranslationSource(const QString& text);
QString FormatTranslationSource(const TranslationSource& source);
// One "[config NAME]" block with its eleven values, ending in a line break.
QString FormatConfigBlock(const SourceConfig& config);

#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "translation/text_style.h"
#include "translation/translation_file.h"

// The readable text form of a translation file, for authors who keep translations in version
// control and for building the demo translation. The format, one item per line:
//
//   # a comment; empty lines are ignored, and so are blanks around every item
//   title = Varnolet demo          information record: title, author, version, language, note,
//   about = ...                    about, url, fontname, and icon and font as base64; each at
//                                  most once, before the first heading
//   [config 1920x1080]             a capture configuration: all eleven values, each once,
//   t1y = 896                      as "name = integer" (t1y t2i th w h p twi the rl1 rl2 rl3),
//   align = left                   then, optionally and each once, how the game draws the
//   rows = 2                       text (a key left out keeps the default): align = centre,
//   ink = #ffd600                  left or right; rows = 1 to 4; row_spacing = pixels from row
//                                  to row (0: the line height); ink = subtitle, light, dark, or
//                                  the text's colour as #rrggbb; name_box_above = pixels above
//                                  the band where a name box starts (0: none); settle_ms (30)
//   [characters]                   one character name per line
//   Mara
//   [chapter 1]                    the chapter of the categories that follow
//   [category The gate]            a category; categories keep their order in the story
//   Mara | Yes. | Ano.             a line: speaker (empty for none) | English | translation,
//   | Hello | Ahoj | 1             and its mark when it is not 0
//
// Speakers must be declared under [characters]. A translation may hold the two characters
// backslash and "n" to break its row, and they are written as they are. Any other backslash
// starts an escape: "\\" a backslash, "\|" a bar, "\#" and "\[" (so that an item is not
// read as a comment or a heading), and "\u{HEX}" any character, which is how line breaks, other
// control characters, a byte order mark and blanks at either end of a value are written. A line
// not filled in yet has an empty English text. Two lines of a category may share the same English
// text once its sentence ending is dropped, as the editor allows; since the lookup cannot tell
// them apart, reading such a text gives a warning for the later line.
//
// Formatting gives the normal form: no comments, the information keys that are not empty, the
// configurations by name (by code point) with the style keys that differ from the default after
// the eleven values, a heading per change of chapter, and one blank line before each heading.

struct SourceLine {
  QString speaker, source, translation;
  int mark = 0;
  friend bool operator==(const SourceLine&, const SourceLine&) = default;
};

struct SourceCategory {
  QString name;
  int chapter = 0;
  std::vector<SourceLine> lines;
  friend bool operator==(const SourceCategory&, const SourceCategory&) = default;
};

struct SourceConfig {
  QString name;
  CaptureConfig values;
  TextStyle style;
  friend bool operator==(const SourceConfig&, const SourceConfig&) = default;
};

struct TranslationSource {
  InfoRecord info;
  std::vector<SourceConfig> configs;
  QStringList characters;
  std::vector<SourceCategory> categories;
  friend bool operator==(const TranslationSource&, const TranslationSource&) = default;
};

struct SourceParseResult {
  std::optional<TranslationSource> source;
  // When there is no source, what is wrong: `error` as "line N: problem", `problem` without the
  // line of the text. The problem with a line of a category starts with its StoryPlace.
  QString error, problem;
  // "line N: StoryPlace: ..." for each line the lookup cannot tell from an earlier one.
  QStringList warnings;
};

SourceParseResult ParseTranslationSource(const QString& text);
QString FormatTranslationSource(const TranslationSource& source);
// Where a line stands as the editor shows it: 'category "NAME", line K', K counting from 1.
QString StoryPlace(const QString& categoryName, int lineInCategory);
// The order formatting writes configurations in.
void SortConfigsByName(std::vector<SourceConfig>& configs);
// One "[config NAME]" block with its eleven values and style keys, ending in a line break.
QString FormatConfigBlock(const SourceConfig& config);

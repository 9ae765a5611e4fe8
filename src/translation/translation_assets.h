#pragma once

#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QString>

class TranslationFile;
struct InfoRecord;

inline constexpr int kTranslationFontPoints = 19;

// What a translation file brings along besides its lines: the control window's icon and title and
// the font the overlay draws with.
struct TranslationAssets {
  QIcon icon;
  QFont font;
  QString title;
  // False on a database error. A table without a record reads fine but leaves every field at its
  // default: no icon, an empty title and the default font.
  bool loaded = false;
  // An icon or font larger than kMaxInfoBlobBytes: neither is loaded, the title still is.
  bool iconTooLarge = false;
  bool fontTooLarge = false;
};

// Reads the information record. Its font, if it carries one, is written to "data/font.ttf" and
// made available to this process only; the font is that face at 19 points, or Arial when the file
// carries no font. The title is the record's title, a space and its version. On a database error
// `error` gets the engine's message and nothing is loaded.
TranslationAssets LoadTranslationAssets(TranslationFile& file, QString* error);

// The control window's title for a record: its title, a space and its version.
QString TranslationTitle(const InfoRecord& record);

// The image in `bytes` (an icon file first, then any image format) as an icon; a null icon when
// the bytes are no image.
QIcon IconFromBytes(const QByteArray& bytes);

// The translation font: face `family` at 19 points converted with the primary screen's DPI.
QFont TranslationFont(const QString& family);

// Makes the fonts of a font file available to this process; false when it holds no usable font.
bool AddPrivateFont(const QString& path);

// "data/font_tmp<counter>.ttf": where a font chosen in the translation settings waits until it
// is stored.
QString TemporaryFontPath(int counter);

// Deletes the temporary fonts "data/font_tmp0.ttf" to "data/font_tmp100.ttf" left by an earlier
// run.
void RemoveTemporaryFonts();

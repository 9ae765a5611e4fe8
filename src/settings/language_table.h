#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "settings/ui_text.h"

// The numbered UI texts: built-in Czech defaults that a language file can replace one by one.
class LanguageTable {
 public:
  static constexpr int kFirstKey = 1;
  static constexpr int kLastKey = 299;

  // Every text starts as its built-in Czech default.
  LanguageTable();

  // "data/lang/language_" + code + ".txt"
  static QString FilePath(const QString& languageCode);

  // Each text takes the file's value when the file has its key (an empty value included) and
  // its built-in default otherwise; a missing or unusable file gives all defaults.
  void Load(const QString& path);

  // "" for keys outside kFirstKey..kLastKey.
  QString uiText(UiText key) const;

 private:
  std::array<QString, kLastKey - kFirstKey + 1> texts_;
};

// The built-in Czech text of a key; "" for numbers that have no text.
QString BuiltInUiText(int key);

// `text` with %1, %2 ... replaced by `values` in one pass, so a value that holds "%2" itself
// stays as it is; a placeholder without a value stays too.
QString FillPlaceholders(const QString& text, const QStringList& values);

// Texts of the user interface that do not change with the language file.
namespace fixed_text {

inline constexpr char kFixedDebugTitle[] = "Debug";
inline constexpr char kFixedExportTitle[] = "Export";
inline constexpr char kFixedFontFileLabel[] = "Font (.ttf):";
inline constexpr char kFixedApiKeyLabel[] = "API key:";
// Language codes offered for DeepL, in the order they are listed.
inline constexpr std::array<const char*, 24> kDeeplLanguageCodes = {
    "BG", "CS", "DA", "DE", "EL", "EN", "ES", "ET", "FI", "FR", "HU", "IT",
    "JA", "LT", "LV", "NL", "PL", "PT", "RO", "RU", "SK", "SL", "SV", "ZH"};
inline constexpr char kFixedListReadError[] = "Error reading downloaded list 1.";
inline constexpr char kFixedErrorRowPrefix[] = "error: ";
inline constexpr char kFixedDeeplResponse[] = "Response: ";
inline constexpr char kFixedDeeplStatusCode[] = "StatusCode: ";
inline constexpr char kFixedEditorTitleEnding[] = " - Editor";
inline constexpr char kFixedTunerTitleEnding[] = " - Tuner";
inline constexpr char kFixedFavouriteLeft[] = "<-";
inline constexpr char kFixedFavouriteRight[] = "->";
inline constexpr char kFixedFavouriteRemove[] = "X";
inline constexpr char kFixedAddCaption[] = "+";
inline constexpr char kFixedDeleteCaption[] = "-";
// The form a chosen ink colour is typed in.
inline constexpr char kFixedColourPlaceholder[] = "#rrggbb";

}  // namespace fixed_text

#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "translation/table_access.h"
#include "translation/text_style.h"

// The eleven integers of one capture configuration (a row of table c without its name), in the
// table's column order. Rows are in physical screen pixels of the monitor the configuration is for.
struct CaptureConfig {
  int bandTop = 0;           // screen row of the first subtitle line's top
  int secondLineOffset = 0;  // how far below the first line's top the second one starts
  int lineHeight = 0;        // the one-line band's height
  int monitorWidth = 0;      // the monitor the configuration was made on
  int monitorHeight = 0;
  int overlayTop = 0;     // screen row of the overlay window's top
  int bandWidth = 0;      // the band's width, centred on the monitor
  int twoLineHeight = 0;  // the two-line band's height (scan recording, the tuner's outline)
  int scanRow1 = 0;       // rows of the strip that the cleaning scans for text
  int scanRow2 = 0;
  int scanRow3 = 0;
  friend bool operator==(const CaptureConfig&, const CaptureConfig&) = default;
};
// How many values a configuration holds.
inline constexpr size_t kCaptureConfigValueCount = 11;

struct ConfigEntry {
  QString name;
  qint64 rowid = 0;
};

// The statements on table c, the capture configurations, and on table cs, the text style of a
// configuration by its rowid in c. Table c keeps the columns older readers know; cs exists only
// once a configuration has another style than the default, which a configuration without a row
// there has.
class ConfigTable {
 public:
  explicit ConfigTable(Database& database) : database_(database) {}

  ReadResult<ConfigEntry> ConfigNames();
  // nullopt when there is no such row; *ok false on a database error.
  std::optional<CaptureConfig> ConfigValues(qint64 rowid, bool* ok);
  qint64 InsertConfig(const QString& name, const CaptureConfig& values);
  // The name and the eleven values of a row as text, in column order (NULL as ""); nullopt when
  // there is no such row; *ok false on a database error.
  std::optional<QStringList> ConfigTexts(qint64 rowid, bool* ok);
  // A row with this name and the table's defaults for every value.
  bool InsertConfigNamed(const QString& name);
  // A copy of the row, with all eleven values and its style, named `prefix` + its name.
  bool CopyConfig(const QString& prefix, qint64 rowid);
  bool UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values);
  // The row and its style.
  bool DeleteConfig(qint64 rowid);

  // The style of the row: the default when it has none. A stored value out of its range reads as
  // the nearest valid one, an unknown alignment or ink as the default's; the colour counts only
  // with Ink::kChosen. nullopt on a database error.
  std::optional<TextStyle> ConfigStyle(qint64 rowid);
  // Stores the style of an existing row (nothing for a row that is not there). The default style
  // removes the row's style, so a file that never has another keeps the tables older readers know.
  bool SetConfigStyle(qint64 rowid, const TextStyle& style);

 private:
  // Whether table cs is there; nullopt on a database error.
  std::optional<bool> HasStyleTable();
  // Removes the row's style, where there is a table of them.
  bool RemoveStyle(qint64 rowid);

  Database& database_;
};

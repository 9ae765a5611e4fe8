#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "translation/table_access.h"

// The eleven integers of one capture configuration (a row of table c without its name).
struct CaptureConfig {
  int t1y = 0, t2i = 0, th = 0, w = 0, h = 0, p = 0, twi = 0, the = 0, rl1 = 0, rl2 = 0, rl3 = 0;
  friend bool operator==(const CaptureConfig&, const CaptureConfig&) = default;
};
// How many values a configuration holds.
inline constexpr size_t kCaptureConfigValueCount = 11;

struct ConfigEntry {
  QString name;
  qint64 rowid = 0;
};

// The statements on table c, the capture configurations.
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
  // A copy of the row named `prefix` + its name, with its t1y, t2i, th, w, h and p; the other
  // values take the table's defaults.
  bool CopyConfig(const QString& prefix, qint64 rowid);
  bool UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values);
  bool DeleteConfig(qint64 rowid);

 private:
  Database& database_;
};

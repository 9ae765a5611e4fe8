/*
 * Stores capture configurations in table c (name n plus eleven integer columns mapped to
 * CaptureConfig) and an optional text style per configuration in table cs, keyed by the
 * configuration's rowid. Table cs is created only when a non-default style is first saved, so
 * style reads and removals check sqlite_master first, and a configuration without a cs row reads
 * as TextStyle{}. Inserts, copies and deletes pair the row change with its style step inside one
 * AllOrNothing call. Styles pass through Normalised on write and on read.
 */
#include "translation/config_table.h"

#include <algorithm>

ReadResult<ConfigEntry> ConfigTable::ConfigNames() {
  Statement statement = database_.Prepare(QStringLiteral("SELECT n,rowid FROM c ORDER BY n"));
  return ReadRows<ConfigEntry>(statement, [](const Statement& row) -> ConfigEntry {
    return {row.Text(0), row.Int64(1)};
  });
}

std::optional<CaptureConfig> ConfigTable::ConfigValues(qint64 rowid, bool* ok) {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  // CaptureConfig is built by position, so its member order must match the column order of the
  // SELECT.
  return CaptureConfig{statement.Int(0), statement.Int(1), statement.Int(2), statement.Int(3),
                       statement.Int(4), statement.Int(5), statement.Int(6), statement.Int(7),
                       statement.Int(8), statement.Int(9), statement.Int(10)};
}

namespace {

// Binds the name and the eleven values as parameters 1 to 12, in column order.
Statement& BindConfig(Statement& statement, const QString& name, const CaptureConfig& values) {
  return statement.Bind(1, name)
      .Bind(2, values.bandTop)
      .Bind(3, values.secondLineOffset)
      .Bind(4, values.lineHeight)
      .Bind(5, values.monitorWidth)
      .Bind(6, values.monitorHeight)
      .Bind(7, values.overlayTop)
      .Bind(8, values.bandWidth)
      .Bind(9, values.twoLineHeight)
      .Bind(10, values.scanRow1)
      .Bind(11, values.scanRow2)
      .Bind(12, values.scanRow3);
}

}  // namespace

qint64 ConfigTable::InsertConfig(const QString& name, const CaptureConfig& values) {
  qint64 rowid = 0;
  AllOrNothing(database_, [&] {
    Statement statement =
        database_.Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    rowid = InsertAndGetRowid(database_, BindConfig(statement, name, values));
    // A new configuration has the default style, whatever an older program left for its rowid.
    if (rowid != 0 && !RemoveStyle(rowid)) rowid = 0;
    return rowid != 0;
  });
  return rowid;
}

std::optional<QStringList> ConfigTable::ConfigTexts(qint64 rowid, bool* ok) {
  // The name plus the eleven values, each read as text in column order.
  constexpr int kColumns = 12;
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c WHERE rowid=?"));
  statement.Bind(1, rowid);
  const bool found = statement.Next();
  if (ok) *ok = !statement.failed();
  if (!found) return std::nullopt;
  QStringList texts;
  for (int column = 0; column < kColumns; ++column) texts << statement.Text(column);
  return texts;
}

bool ConfigTable::InsertConfigNamed(const QString& name) {
  return AllOrNothing(database_, [&] {
    // lastInsertRowid names the new row only because the insert ran first and succeeded; && keeps
    // that order.
    return database_.Prepare(QStringLiteral("INSERT INTO c (n) VALUES (?)")).Bind(1, name).Run() &&
           RemoveStyle(database_.lastInsertRowid());
  });
}

bool ConfigTable::CopyConfig(const QString& prefix, qint64 rowid) {
  return AllOrNothing(database_, [&] {
    // The source's style is read before the insert: a read error aborts, and a missing cs row
    // gives the default.
    const std::optional<TextStyle> style = ConfigStyle(rowid);
    if (!style) return false;
    // Compared after the insert to tell whether the SELECT matched any row.
    const qint64 changesBefore = database_.totalChanges();
    if (!database_
             .Prepare(QStringLiteral("INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) "
                                     "SELECT ?||n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 "
                                     "FROM c WHERE rowid=?"))
             .Bind(1, prefix)
             .Bind(2, rowid)
             .Run()) {
      return false;
    }
    // Without a row to copy nothing was inserted, and the last rowid is an older row's.
    return database_.totalChanges() == changesBefore ||
           SetConfigStyle(database_.lastInsertRowid(), *style);
  });
}

bool ConfigTable::UpdateConfig(qint64 rowid, const QString& name, const CaptureConfig& values) {
  Statement statement =
      database_.Prepare(QStringLiteral("UPDATE c SET n=?,t1y=?,t2i=?,th=?,w=?,h=?,p=?,twi=?,the=?,"
                                       "rl1=?,rl2=?,rl3=? WHERE rowid=?"));
  // Parameter 13 is the WHERE rowid, after the twelve SET values.
  return BindConfig(statement, name, values).Bind(13, rowid).Run();
}

bool ConfigTable::DeleteConfig(qint64 rowid) {
  // A style left behind would pass to the next row given this rowid.
  return AllOrNothing(database_, [&] {
    // The style goes first, then the row; either failing makes the whole step fail.
    return RemoveStyle(rowid) &&
           database_.Prepare(QStringLiteral("DELETE FROM c WHERE rowid=?")).Bind(1, rowid).Run();
  });
}

namespace {

// What a style is stored and read as: each number within its range, and the colour opaque and
// only where the ink uses it, so that two styles that read the same are equal.
TextStyle Normalised(TextStyle style) {
  // For example, rows 0 becomes 1, and rows above kMaxRows becomes kMaxRows.
  style.rows = std::clamp(style.rows, 1, TextStyle::kMaxRows);
  style.rowSpacing = std::max(style.rowSpacing, 0);
  style.nameBoxAbove = std::max(style.nameBoxAbove, 0);
  style.settleMs = std::max(style.settleMs, 0);
  // A chosen colour 0x00336699 becomes 0xff336699; with any other ink the colour is reset to the
  // default's, so it cannot make equal styles differ.
  style.colour = style.ink == TextStyle::Ink::kChosen ? 0xff000000 | (style.colour & RGB_MASK)
                                                      : TextStyle{}.colour;
  return style;
}

// The enumerator of a stored number; `fallback` for a number it does not know.
template <typename Enum>
Enum KnownOr(int stored, Enum last, Enum fallback) {
  // Stored numbers from 0 to `last` map straight to enumerators; negative or larger ones give
  // `fallback`.
  return stored >= 0 && stored <= static_cast<int>(last) ? static_cast<Enum>(stored) : fallback;
}

}  // namespace

std::optional<TextStyle> ConfigTable::ConfigStyle(qint64 rowid) {
  const std::optional<bool> hasTable = HasStyleTable();
  if (!hasTable) return std::nullopt;
  // Without a cs table, no configuration has a stored style yet.
  if (!*hasTable) return TextStyle{};
  // Every other column's NULL reads as 0, its default or clamped to it; a settle time's would not.
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT al,ro,rs,ik,co,nb,coalesce(se,?2) FROM cs WHERE c=?1"));
  // ?2 feeds the default settle time into coalesce, so a NULL se reads as kDefaultSettleMs rather
  // than 0.
  statement.Bind(1, rowid).Bind(2, TextStyle::kDefaultSettleMs);
  if (!statement.Next()) {
    // No row and no error: the configuration has the default style.
    if (statement.failed()) return std::nullopt;
    return TextStyle{};
  }
  TextStyle style;
  style.alignment =
      KnownOr(statement.Int(0), TextStyle::Alignment::kRight, TextStyle::Alignment::kCentre);
  style.rows = statement.Int(1);
  style.rowSpacing = statement.Int(2);
  style.ink = KnownOr(statement.Int(3), TextStyle::Ink::kChosen, TextStyle::Ink::kSubtitle);
  // Clamped as a 64-bit value first, so a negative or oversized stored number cannot wrap when
  // cast to QRgb.
  style.colour = static_cast<QRgb>(std::clamp<qint64>(statement.Int64(4), 0, RGB_MASK));
  style.nameBoxAbove = statement.Int(5);
  style.settleMs = statement.Int(6);
  return Normalised(style);
}

bool ConfigTable::SetConfigStyle(qint64 rowid, const TextStyle& style) {
  const TextStyle stored = Normalised(style);
  // Such a style is removed rather than written, and reading it back then gives TextStyle{}.
  if (stored.IsSubtitle()) return RemoveStyle(rowid);
  if (!database_.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cs (c INTEGER PRIMARY KEY, "
                                     "al INTEGER, ro INTEGER, rs INTEGER, ik INTEGER, "
                                     "co INTEGER, nb INTEGER, se INTEGER)"))) {
    return false;
  }
  // INSERT OR REPLACE overwrites an existing style for the same c; selecting from c writes no cs
  // row when rowid names no configuration.
  return database_
      .Prepare(QStringLiteral("INSERT OR REPLACE INTO cs (c,al,ro,rs,ik,co,nb,se) "
                              "SELECT rowid,?,?,?,?,?,?,? FROM c WHERE rowid=?"))
      .Bind(1, static_cast<int>(stored.alignment))
      .Bind(2, stored.rows)
      .Bind(3, stored.rowSpacing)
      .Bind(4, static_cast<int>(stored.ink))
      .Bind(5, static_cast<qint64>(stored.colour & RGB_MASK))
      .Bind(6, stored.nameBoxAbove)
      .Bind(7, stored.settleMs)
      .Bind(8, rowid)
      .Run();
}

std::optional<bool> ConfigTable::HasStyleTable() {
  Statement statement = database_.Prepare(
      QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"));
  const bool found = statement.Bind(1, QStringLiteral("cs")).Next();
  if (statement.failed()) return std::nullopt;
  return found;
}

bool ConfigTable::RemoveStyle(qint64 rowid) {
  const std::optional<bool> hasTable = HasStyleTable();
  if (!hasTable) return false;
  // A missing cs table counts as success, since there is nothing to remove; only an error in the
  // lookup fails.
  return !*hasTable ||
         database_.Prepare(QStringLiteral("DELETE FROM cs WHERE c=?")).Bind(1, rowid).Run();
}

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "translation/table_access.h"

// The translation's information record (table i).
struct InfoRecord {
  QString title, author, note, info, fontName, language, version, url;
  QByteArray icon, font;
  friend bool operator==(const InfoRecord&, const InfoRecord&) = default;
};

// What a translation file's icon and font may each be at most: far above any real one, low enough
// that loading them never holds a window for long.
inline constexpr int kMaxInfoBlobMegabytes = 64;
inline constexpr qint64 kMaxInfoBlobBytes = qint64(kMaxInfoBlobMegabytes) << 20;

// The largest icon and font in bytes; 0 when there is none.
struct InfoBlobSizes {
  qint64 icon = 0, font = 0;
};

// The statements on table i, the information record; every statement works on all rows.
class InfoTable {
 public:
  explicit InfoTable(Database& database) : database_(database) {}

  ReadResult<InfoRecord> InfoRecords();
  // Only the columns start-up takes (icon, title, note, font, font name, version) or the About
  // window shows (title, note, author, information), so a file that lacks another column still
  // gives these.
  ReadResult<InfoRecord> AssetRecords();
  ReadResult<InfoRecord> AboutRecords();
  // Every text of the record, without icon and font, which may be large.
  ReadResult<InfoRecord> TextRecords();
  ReadResult<InfoRecord> IconRecords();
  // Read without loading them; nullopt on a database error.
  std::optional<InfoBlobSizes> LargestInfoBlobs();
  bool UpdateInfo(const InfoRecord& record);
  // Writes the record's texts (not its icon and font); a table without a row gets one.
  bool SaveInfoTexts(const InfoRecord& record);
  bool UpdateInfoIcon(const QByteArray& icon);
  bool UpdateInfoFont(const QByteArray& font);

 private:
  Database& database_;
};

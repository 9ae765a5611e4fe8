#pragma once

#include <QByteArray>
#include <QString>

#include "translation/table_access.h"

// The translation's information record (table i).
struct InfoRecord {
  QString title, author, note, info, fontName, language, version, url;
  QByteArray icon, font;
  friend bool operator==(const InfoRecord&, const InfoRecord&) = default;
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
  bool UpdateInfo(const InfoRecord& record);
  // Writes the record's texts (not its icon and font); a table without a row gets one.
  bool SaveInfoTexts(const InfoRecord& record);
  bool UpdateInfoIcon(const QByteArray& icon);
  bool UpdateInfoFont(const QByteArray& font);

 private:
  Database& database_;
};

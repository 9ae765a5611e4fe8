#include "translation/info_table.h"

#include <QStringList>
#include <span>

namespace {

// A column of table i and the record field it fills: a text or a blob.
struct InfoColumn {
  const char* name;
  QString InfoRecord::*text;
  QByteArray InfoRecord::*blob;
};

constexpr InfoColumn kInfoTitle{"t", &InfoRecord::title, nullptr};
constexpr InfoColumn kInfoAuthor{"a", &InfoRecord::author, nullptr};
constexpr InfoColumn kInfoNote{"n", &InfoRecord::note, nullptr};
constexpr InfoColumn kInfoAbout{"i", &InfoRecord::info, nullptr};
constexpr InfoColumn kInfoFontName{"fn", &InfoRecord::fontName, nullptr};
constexpr InfoColumn kInfoLanguage{"l", &InfoRecord::language, nullptr};
constexpr InfoColumn kInfoVersion{"v", &InfoRecord::version, nullptr};
constexpr InfoColumn kInfoUrl{"u", &InfoRecord::url, nullptr};
constexpr InfoColumn kInfoIcon{"ic", nullptr, &InfoRecord::icon};
constexpr InfoColumn kInfoFont{"f", nullptr, &InfoRecord::font};

constexpr InfoColumn kEveryInfoColumn[] = {kInfoTitle,    kInfoAuthor,   kInfoNote,    kInfoAbout,
                                           kInfoFontName, kInfoLanguage, kInfoVersion, kInfoUrl,
                                           kInfoIcon,     kInfoFont};
constexpr InfoColumn kAssetInfoColumns[] = {kInfoIcon, kInfoTitle,    kInfoNote,
                                            kInfoFont, kInfoFontName, kInfoVersion};
constexpr InfoColumn kAboutInfoColumns[] = {kInfoTitle, kInfoNote, kInfoAuthor, kInfoAbout};

// Every row of table i with only these columns read; the record's other fields stay empty.
ReadResult<InfoRecord> ReadInfoColumns(Database& database, std::span<const InfoColumn> columns) {
  QStringList names;
  for (const InfoColumn& column : columns) names << QLatin1String(column.name);
  Statement statement = database.Prepare(QStringLiteral("SELECT %1 FROM i").arg(names.join(u',')));
  return ReadRows<InfoRecord>(statement, [columns](const Statement& row) {
    InfoRecord record;
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
      const InfoColumn& column = columns[index];
      if (column.text) record.*column.text = row.Text(index);
      if (column.blob) record.*column.blob = row.Blob(index);
    }
    return record;
  });
}

}  // namespace

ReadResult<InfoRecord> InfoTable::InfoRecords() {
  return ReadInfoColumns(database_, kEveryInfoColumn);
}

ReadResult<InfoRecord> InfoTable::AssetRecords() {
  return ReadInfoColumns(database_, kAssetInfoColumns);
}

ReadResult<InfoRecord> InfoTable::AboutRecords() {
  return ReadInfoColumns(database_, kAboutInfoColumns);
}

namespace {

// Binds the record's eight texts as parameters 1 to 8: t, a, n, i, fn, l, v, u.
Statement& BindInfoTexts(Statement& statement, const InfoRecord& record) {
  return statement.Bind(1, record.title)
      .Bind(2, record.author)
      .Bind(3, record.note)
      .Bind(4, record.info)
      .Bind(5, record.fontName)
      .Bind(6, record.language)
      .Bind(7, record.version)
      .Bind(8, record.url);
}

}  // namespace

bool InfoTable::UpdateInfo(const InfoRecord& record) {
  Statement statement =
      database_.Prepare(QStringLiteral("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?,ic=?,f=?"));
  return BindInfoTexts(statement, record).Bind(9, record.icon).Bind(10, record.font).Run();
}

bool InfoTable::SaveInfoTexts(const InfoRecord& record) {
  // An update of a table without a row changes nothing; the record is then inserted, so that a
  // save is never reported done while nothing was stored.
  Statement update =
      database_.Prepare(QStringLiteral("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?"));
  if (!BindInfoTexts(update, record).Run()) return false;
  Statement insert =
      database_.Prepare(QStringLiteral("INSERT INTO i (t,a,n,i,fn,l,v,u) SELECT ?,?,?,?,?,?,?,? "
                                       "WHERE NOT EXISTS (SELECT 1 FROM i)"));
  return BindInfoTexts(insert, record).Run();
}

bool InfoTable::UpdateInfoIcon(const QByteArray& icon) {
  return database_.Prepare(QStringLiteral("UPDATE i SET ic=?")).Bind(1, icon).Run();
}

bool InfoTable::UpdateInfoFont(const QByteArray& font) {
  return database_.Prepare(QStringLiteral("UPDATE i SET f=?")).Bind(1, font).Run();
}

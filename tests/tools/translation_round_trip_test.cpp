// Export and import must carry a translation file through its text form unchanged, and export
// must refuse what the text form cannot hold rather than write a different file.

#include <gtest/gtest.h>

#include <QFile>

#include "support/temp_work_dir.h"
#include "tool_run.h"
#include "translation/translation_file.h"

namespace {

// Every row of the five tables as the program reads it, without rowids: configurations by name,
// the rest in story order, lines with their category's place among the categories.
QStringList Rows(const QString& path) {
  QString error;
  // OpenReadOnly is used so that reading the rows to compare cannot change either file.
  std::unique_ptr<TranslationFile> file = TranslationFile::OpenReadOnly(path, &error);
  EXPECT_TRUE(file) << error.toStdString();
  // An empty list makes a comparison with a real file fail, while two failed opens compare equal
  // and are reported only by the EXPECT above.
  if (!file) return {};
  // Blobs are selected as hex so binary data compares as text. The line query replaces the
  // category's rowid by the count of categories with smaller rowids, its 0-based place, and the
  // speaker's rowid by the name, so two files whose rowids differ still give equal rows: a
  // category with rowid 7 after rowids 2 and 5 shows as 2.
  const char* const queries[] = {
      "SELECT t,a,n,i,fn,l,v,u,hex(ic),hex(f) FROM i",
      "SELECT n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3 FROM c ORDER BY n,rowid",
      "SELECT a FROM a ORDER BY rowid",
      "SELECT ca,k FROM ca ORDER BY rowid",
      "SELECT (SELECT COUNT(*) FROM ca AS o WHERE o.rowid<ca.rowid),a.a,t.so,t.e,t.ta,t.p,t.v "
      "FROM t JOIN ca ON ca.rowid=t.c LEFT JOIN a ON a.rowid=t.a ORDER BY t.c,t.p,t.rowid",
  };
  QStringList rows;
  for (const char* query : queries) {
    Statement statement = file->database().Prepare(query);
    while (statement.Next()) {
      QStringList columns;
      // 12 is the column count of the widest query, the configuration one.
      for (int column = 0; column < 12; ++column) columns.append(statement.Text(column));
      // The first 20 characters of the query mark which table a row came from, and the columns are
      // joined with U+001F so that text from one column does not run into the next.
      rows.append(QString::fromLatin1(query).left(20) + ": " + columns.join(u'\x1F'));
    }
    // failed() is checked after the loop so that a query error is not mistaken for an empty table.
    EXPECT_FALSE(statement.failed()) << query;
  }
  return rows;
}

// Exports `path`, imports the text into a new file and exports that: both texts and both files'
// rows must be the same.
void ExpectRoundTrip(const QString& path) {
  const ToolRun first = Export(path);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // The new file is always tr/again.tr, which later tests read after the round trip.
  const ToolRun imported = Import("tr/again.tr", first.out.toUtf8());
  // On failure the exported text is printed too, since the error alone rarely shows which line of
  // it was refused.
  ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString() << "\n" << first.out.toStdString();
  const ToolRun second = Export("tr/again.tr");
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  // Equal texts catch changes the import makes; equal rows, compared below, catch changes that
  // both exports would hide.
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(Rows("tr/again.tr"), Rows(path));
}

// Runs raw SQL on a file's database, so tests can store rows the TranslationFile methods would not
// write.
struct Sql {
  Database& database;
  // Runs one statement with its values bound in order.
  void Run(const char* sql, const QVariantList& values = {}) {
    Statement statement = database.Prepare(QString::fromLatin1(sql));
    // Placeholders are numbered from 1, hence i + 1.
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& value = values[i];
      // Only QByteArray and int values keep their type; anything else is bound as text, so a
      // qint64 would arrive as its decimal string.
      if (value.typeId() == QMetaType::QByteArray) {
        statement.Bind(i + 1, value.toByteArray());
      } else if (value.typeId() == QMetaType::Int) {
        statement.Bind(i + 1, value.toInt());
      } else {
        statement.Bind(i + 1, value.toString());
      }
    }
    EXPECT_TRUE(statement.Run()) << sql << ": " << database.lastError().toStdString();
  }
};

// Create's result is checked here; the result of the Open that follows is left for the caller to
// assert.
std::unique_ptr<TranslationFile> CreateFile(const QString& path) {
  QString error;
  EXPECT_TRUE(TranslationFile::Create(path, &error)) << error.toStdString();
  return TranslationFile::Open(path, &error);
}

// Texts that look like the format's own syntax, control characters, blanks at the ends, bars,
// backslashes, blobs, a line not filled in yet and marks.
void FillHostileFile(Database& database) {
  Sql sql{database};
  QByteArray icon(300, '\0');
  // Because 7 and 256 share no factor, the first 256 bytes take every byte value exactly once,
  // including zero.
  for (int i = 0; i < icon.size(); ++i) icon[i] = static_cast<char>(i * 7);
  // A plain UPDATE is enough because a new file already holds exactly one information record, the
  // count export insists on.
  sql.Run("UPDATE i SET t=?,a=?,n=?,i=?,fn=?,l=?,v=?,u=?,ic=?,f=?",
          {"Title with a trailing blank ", "#author", "[note]",
           "Line one\nLine two\r\n"
           "[category Fake]\n# no comment\n| x | y | z",
           " Font\tName", "cs", "1 = 2", "a|b\\c\\n", icon, QByteArray("\x00\x01ttf", 5)});
  sql.Run(
      "INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) VALUES "
      "(?,-1,2147483647,3,4,5,-2147483648,7,8,9,10,11)",
      {"\tweird] name "});
  sql.Run(
      "INSERT INTO c (n,t1y,t2i,th,w,h,p,twi,the,rl1,rl2,rl3) VALUES "
      "('Full HD',896,31,31,1920,1080,756,1400,62,13,17,21)");
  for (const char* name :
       {"#Tom", "[Boss]", "Ann|Bob", "back\\slash\\", " spaced ", "Zo\xC3\xAB \xF0\x9F\x99\x82"}) {
    sql.Run("INSERT INTO a (a) VALUES (?)", {QString::fromUtf8(name)});
  }
  // The four categories get rowids 1 to 4 in this order, and the lines below refer to them by
  // these numbers; the fourth name, holding a line break, is bound as a parameter.
  sql.Run("INSERT INTO ca (ca,k) VALUES ('Gate',0),('Mill]',1),('  padded',2),(?,1)",
          {"two\nrows"});
  // Fields: English text, ending index, translation, category rowid, speaker rowid (0 for none;
  // the six characters above are 1 to 6, and 99 matches none), and mark.
  const struct {
    const char* so;
    int e;
    const char* ta;
    int category, character, mark;
  } lines[] = {
      {"Yes", 1, "Ano.\n[category Fake]\n# a comment", 1, 1, 0},
      {"", 0, "", 1, 2, 0},
      {"", 0, "", 1, 0, 0},
      {"Hello\\nWorld", 0, "Ahoj\\nsv\xC4\x9Bte", 1, 0, 1},
      {"It's | a bar", 6, "\\\\n", 1, 3, 3},
      {"Dots.", 1, " lead and trail ", 2, 4, 0},
      {"tab\there", 7, "\\", 2, 5, 0},
      {"[category Gate]", 0, "#", 3, 6, -1},
      {"Speaker gone", 2, "Nikdo", 4, 99, 0},
  };
  // Positions count from 0 in each category, as the editor saves them.
  int position = 0;
  for (size_t i = 0; i < std::size(lines); ++i) {
    const auto& line = lines[i];
    // For example the five lines in category 1 get positions 0 to 4, the two in category 2 get 0
    // and 1, and categories 3 and 4 each get 0.
    if (i > 0 && lines[i - 1].category != line.category) position = 0;
    sql.Run("INSERT INTO t (so,e,ta,p,c,a,v) VALUES (?,?,?,?,?,?,?)",
            {QString::fromUtf8(line.so), line.e, QString::fromUtf8(line.ta), position++,
             line.category, line.character, line.mark});
  }
}

TEST(TranslationRoundTrip, DemoFileComesBackUnchanged) {
  TempWorkDir work;
  ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", "tr/demo.tr"));
  ExpectRoundTrip("tr/demo.tr");
}

TEST(TranslationRoundTrip, HostileTextsComeBackUnchanged) {
  TempWorkDir work;
  {
    std::unique_ptr<TranslationFile> file = CreateFile("tr/hostile.tr");
    ASSERT_TRUE(file);
    FillHostileFile(file->database());
  }
  ExpectRoundTrip("tr/hostile.tr");
  // The import did not merely agree with itself: the hostile texts really are in the new file.
  const QStringList rows = Rows("tr/again.tr");
  // "#Tom" is character 1, so it appears in its character row and in the row of the line whose
  // speaker is 1.
  EXPECT_EQ(rows.filter("#Tom").size(), 2);  // the character and the line it speaks
  // A translation that holds a fake heading and comment must come back as one text, not as new
  // headings.
  EXPECT_TRUE(rows.join('\n').contains("Ano.\n[category Fake]\n# a comment"));
}

// Files the editor makes that the text form once refused or changed: each is stored as the
// editor stores it and must come back unchanged.
TEST(TranslationRoundTrip, EveryFileTheEditorCanMakeComesBack) {
  const QString bom = QString(QChar(0xFEFF));
  const struct {
    const char* name;
    // Positions follow the vector order, and the same name and text fill every other field.
    std::vector<QString> english;  // the lines of one category
    QStringList configNames;
    QString text;  // a name and texts elsewhere in the file
  } cases[] = {
      {"same English line twice", {"Yes.", "No", "Yes...", "Yes."}, {}, "Mara"},
      {"blank line before an ending alone", {"", "..."}, {}, "Mara"},
      {"two endings alone", {"...", "?", "!"}, {}, "Mara"},
      {"leading byte order mark", {bom + "Yes.", bom}, {}, bom + "text"},
      // U+FF21 comes before U+1F600 by code point, after it in UTF-16.
      {"names that sort otherwise in UTF-16",
       {"Yes."},
       {QString::fromUtf8("\xEF\xBC\xA1"), QString::fromUtf8("\xF0\x9F\x98\x80"), "1920x1080"},
       "Mara"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case name to every failure inside this iteration.
    SCOPED_TRACE(c.name);
    TempWorkDir work;
    {
      std::unique_ptr<TranslationFile> file = CreateFile("tr/made.tr");
      ASSERT_TRUE(file);
      InfoRecord info;
      info.title = c.text;
      info.note = c.text;
      ASSERT_TRUE(file->UpdateInfo(info));
      // InsertConfig returns the new rowid, and 0 when it fails.
      for (const QString& name : c.configNames) ASSERT_NE(file->InsertConfig(name, {}), 0);
      const qint64 speaker = file->InsertCharacter(c.text);
      const qint64 category = file->InsertCategory(c.text, 1);
      for (int position = 0; position < static_cast<int>(c.english.size()); ++position) {
        // Odd positions are spoken and even ones have no speaker; with four lines, positions 1 and
        // 3 get the speaker.
        ASSERT_NE(file->InsertLine(c.english[position], c.text, position, category,
                                   position % 2 ? speaker : 0, 0),
                  0);
      }
    }
    ExpectRoundTrip("tr/made.tr");
    const QStringList rows = Rows("tr/again.tr");
    // "SELECT (SELECT COUNT" is exactly the 20-character prefix Rows gives each line row, so this
    // counts the lines in the new file.
    EXPECT_EQ(rows.filter("SELECT (SELECT COUNT").size(), qsizetype(c.english.size()));
    // Every row except the configuration rows contains c.text: the information record, the
    // character, the category and each line.
    EXPECT_EQ(rows.filter(c.text).size(), rows.size() - c.configNames.size());
  }
}

// Each case starts from a new file holding one category, 'Gate' in chapter 1 with rowid 1, and
// applies one change that export must refuse.
TEST(TranslationRoundTrip, ExportRefusesWhatTheTextFormCannotHold) {
  const struct {
    const char* change;
    const char* message;
  } cases[] = {
      {"INSERT INTO t (so,c) VALUES ('Lost',99)", "line \"Lost\" belongs to no category"},
      {"INSERT INTO c (n) VALUES (NULL)", "a configuration has no name"},
      {"INSERT INTO c (n) VALUES ('A'),('A')", "two configurations are named \"A\""},
      {"INSERT INTO a (a) VALUES ('Mara'),('Mara')", "two characters are named \"Mara\""},
      {"INSERT INTO a (a) VALUES ('')", "a character has no name"},
      {"INSERT INTO ca (ca,k) VALUES ('',1)", "a category has no name"},
      {"INSERT INTO ca (ca,k) VALUES ('Before',-1)", "category \"Before\" is in chapter -1"},
      {"INSERT INTO t (so,e,c,p) VALUES ('Yes %1',9,1,1)",
       "category \"Gate\", line 1: \"Yes %1\" has the ending index 9, which"},
      {"INSERT INTO t (so,e,c,p) VALUES ('',0,1,1),('Yes..',1,1,2)",
       "category \"Gate\", line 2: \"Yes..\" has the ending index 1"},
      {"DELETE FROM i", "holds 0 information records"},
      {"INSERT INTO i (t) VALUES ('second')", "holds 2 information records"},
  };
  for (const auto& c : cases) {
    TempWorkDir work;
    {
      std::unique_ptr<TranslationFile> file = CreateFile("tr/bad.tr");
      ASSERT_TRUE(file);
      Sql sql{file->database()};
      sql.Run("INSERT INTO ca (ca,k) VALUES ('Gate',1)");
      sql.Run(c.change);
    }
    // A refused export must print nothing on standard output, so no partial text form can be
    // mistaken for a whole one.
    const ToolRun run = Export("tr/bad.tr");
    EXPECT_EQ(run.exitCode, 1) << c.change;
    EXPECT_TRUE(run.out.isEmpty()) << c.change;
    EXPECT_TRUE(run.err.startsWith("varnolet-tr: cannot export tr/bad.tr: "))
        << run.err.toStdString();
    // The messages are matched as parts of the error, so a case may check only its start.
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
        << c.change << "\ngave: " << run.err.toStdString();
  }
}

TEST(TranslationRoundTrip, ImportReadsEveryKindOfLineEnd) {
  TempWorkDir work;
  const QString source =
      "# made on an old Mac\ntitle = Ends\n[characters]\nMara\n[chapter 1]\n[category Gate]\n"
      "Mara | Yes. | Ano.\n| No. | Ne.\n";
  // The lambda imports the LF version and returns its path, so `expected` is the export of that
  // first import.
  const QString expected = Export([&] {
                             EXPECT_EQ(Import("tr/lf.tr", source.toUtf8()).exitCode, 0);
                             return QStringLiteral("tr/lf.tr");
                           }())
                               .out;
  ASSERT_TRUE(expected.contains("Mara | Yes. | Ano.")) << expected.toStdString();
  for (const char* lineEnd : {"\r", "\r\n"}) {
    // Each line end gets its own work folder, because import refuses a target that already exists.
    TempWorkDir each;
    QString text = source;
    // "\r" alone and "\r\n" must give the same export as "\n".
    text.replace("\n", lineEnd);
    const ToolRun imported = Import("tr/ends.tr", text.toUtf8());
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // On failure the line end is printed as hex, since CR and CRLF do not show up in the output.
    EXPECT_EQ(Export("tr/ends.tr").out, expected) << QByteArray(lineEnd).toHex().toStdString();
  }
}

TEST(TranslationRoundTrip, ImportLeavesTheUsersOwnFilesAlone) {
  TempWorkDir work;
  // tr/story.tr.part has the name that the malformed-source tests require to be absent after a
  // failed import; here it is the user's file and must survive a successful one.
  work.WriteFile("tr/story.tr.part", "the user's own file");
  ASSERT_EQ(Import("tr/story.tr", "title = Story\n").exitCode, 0);
  EXPECT_EQ(work.ReadFile("tr/story.tr.part"), "the user's own file");
  // entryList sorts by name, so exactly these two files must be in tr/ and nothing else.
  EXPECT_EQ(QDir("tr").entryList(QDir::Files), (QStringList{"story.tr", "story.tr.part"}));
}

}  // namespace

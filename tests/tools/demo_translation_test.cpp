/*
 * Tests the demo translation end to end: the demo source text parses, its configurations match the
 * capture settings the demo game uses for each screen size, and the built demo.tr finds a
 * translation for every built-in script line and tells repeated lines apart by what came before
 * them. The use command is tested for writing the chosen translation, configuration position and
 * chapter into data/settings.txt, and for leaving that file untouched when it refuses. Helpers
 * read the source from the source tree and copy the built file from RunDir() into a TempWorkDir,
 * so each test works on its own copy under tr/. Most tests call RunUse in-process; one starts the
 * varnolet-tr program as a child process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include "commands.h"
#include "demo_layout.h"
#include "demo_script.h"
#include "settings/key_value_file.h"
#include "support/qt_printers.h"
#include "support/temp_work_dir.h"
#include "text/ocr_text.h"
#include "translation/lookup.h"
#include "translation_source.h"

namespace {

// The source text is read from the source tree under SourceDir(), while the built demo.tr comes
// from RunDir().
QString DemoSourcePath() { return SourceDir() + "/data/demo/demo.txt"; }

TranslationSource DemoSource() {
  QFile file(DemoSourcePath());
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  // The file's bytes are decoded as UTF-8 before parsing.
  const SourceParseResult parsed = ParseTranslationSource(QString::fromUtf8(file.readAll()));
  EXPECT_TRUE(parsed.source) << parsed.error.toStdString();
  // On a parse failure the error is reported above and an empty TranslationSource is returned, so
  // callers fail on their size checks instead of reaching into an empty optional.
  return parsed.source.value_or(TranslationSource{});
}

// The built demo translation, copied so that nothing the lookup does touches the build tree.
std::unique_ptr<TranslationFile> OpenBuiltDemo(const TempWorkDir& work) {
  // Open below takes the relative path, which names this copy only while the process's current
  // folder is the work folder.
  EXPECT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", work.filePath("tr/demo.tr")));
  QString error;
  // Open returns null and fills `error` on failure; callers still ASSERT_TRUE on the result before
  // dereferencing it.
  auto file = TranslationFile::Open("tr/demo.tr", &error);
  EXPECT_TRUE(file) << error.toStdString();
  return file;
}

TEST(DemoTranslation, SourceImportsCleanly) {
  TempWorkDir work;
  QString errText;
  QTextStream err(&errText);
  // The import target is relative, so it lands in the temporary folder; RunImport returns 0 on
  // success and its messages are printed only on failure.
  EXPECT_EQ(RunImport("tr/demo.tr", DemoSourcePath(), err), 0) << errText.toStdString();
}

TEST(DemoTranslation, ConfigurationsAreWhereTheDemoGameDrawsItsSubtitles) {
  const TranslationSource source = DemoSource();
  // The counts must match exactly, so an extra configuration in the source fails here even though
  // the loop below would not notice it.
  ASSERT_EQ(source.configs.size(), std::size(kDemoScreenSizes));
  for (const QSize& size : kDemoScreenSizes) {
    // Configurations are named "WIDTHxHEIGHT", for example "1920x1080" for QSize(1920, 1080).
    const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const auto config = std::find_if(source.configs.begin(), source.configs.end(),
                                     [&](const SourceConfig& c) { return c.name == name; });
    ASSERT_NE(config, source.configs.end()) << name.toStdString();
    EXPECT_EQ(config->values, DemoCaptureConfig(size)) << name.toStdString();
  }
}

TEST(DemoTranslation, EveryLineOfTheBuiltInScriptIsTranslatedInItsChapter) {
  TempWorkDir work;
  auto file = OpenBuiltDemo(work);
  ASSERT_TRUE(file);
  // Each chapter gets a new Lookup, so what chapter 1 recognised cannot steer the picks in chapter
  // 2.
  for (int chapter : {1, 2}) {
    Lookup lookup(*file);
    lookup.SetSelectedChapter(chapter);
    for (const ScriptEntry& entry : BuiltInScript(chapter)) {
      // Entries without lines are skipped, and only an entry's first line is looked up.
      if (entry.lines.isEmpty()) continue;
      EXPECT_FALSE(lookup.LookupTranslation(entry.lines[0]).isEmpty())
          << "chapter " << chapter << ": " << entry.lines[0].toStdString();
    }
  }
}

TEST(DemoTranslation, RepeatedLinesAreResolvedByTheScene) {
  TempWorkDir work;
  auto file = OpenBuiltDemo(work);
  ASSERT_TRUE(file);
  // Each story is the order in which the game shows its lines; one Lookup serves the whole story,
  // so each pick can depend on the lines before it. "Yes." occurs twice in chapter 1 and once in
  // chapter 2, and each occurrence expects a different shown text depending on the speaker of the
  // preceding lines.
  const struct {
    int chapter;
    std::vector<std::pair<QString, QString>> seen;  // recognised line, shown text
  } stories[] = {
      {1,
       {{"Halt! Who goes there?", "Strážný: Stůj! Kdo tam?"},
        {"Yes.", "Strážný: Ano, projdi."},
        {"Follow me.", "Strážný: Pojď za mnou, ukážu ti cestu."},
        {"Thank you.", "Děkuji."},
        {"Who is there? Come closer to the fire.", "Starý Tom: Kdo je tam? Pojď blíž k ohni."},
        {"Yes.", "Starý Tom: Jo, to jsem já."},
        {"The key was under the old stone,",
         "Starý Tom: Klíč byl pod starým kamenem,\\nale dveře do sklepa jsou pořád "
         "zamčené."},
        {"Follow me.", "Starý Tom: Tudy. Drž se za mnou."}}},
      {2,
       {{"The boat is ready.", "Kapitán: Loďka je připravená."},
        {"Yes.", "Kapitán: Ano, hned teď."},
        {"Who let you in?", "Kapitán: Kdo tě sem pustil?"},
        {"Yes.", "Kapitán: No jistě. Ten starý blázen."},
        {"Wait!", "Počkej!"}}},
  };
  // A fresh Lookup per story keeps chapter 1's scene from reaching chapter 2.
  for (const auto& story : stories) {
    Lookup lookup(*file);
    lookup.SetSelectedChapter(story.chapter);
    // Order matters here: the pairs are looked up in sequence against the same Lookup.
    for (const auto& [recognised, shown] : story.seen) {
      EXPECT_EQ(lookup.LookupTranslation(recognised), shown) << recognised.toStdString();
    }
  }
}

TEST(DemoTranslation, YesWithoutContextIsAnUncertainPick) {
  TempWorkDir work;
  auto file = OpenBuiltDemo(work);
  ASSERT_TRUE(file);
  Lookup lookup(*file);
  lookup.SetSelectedChapter(1);
  // "Yes." as the very first lookup has no scene to go by; a translation is still returned, but
  // context() must mark it as an uncertain pick.
  EXPECT_FALSE(lookup.LookupTranslation("Yes.").isEmpty());
  EXPECT_TRUE(lookup.context().uncertainMatch);
}

TEST(UseCommand, ChoosesTheTranslationConfigurationAndChapterAndKeepsOtherKeys) {
  TempWorkDir work;
  ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", work.filePath("tr/demo.tr")));
  // The byte order mark, the blank CRLF line and the existing language key check that RunUse keeps
  // keys it does not manage.
  work.WriteFile("data/settings.txt", "\xEF\xBB\xBF\r\nlanguage = en\r\nconfig_combo = 3\r\n");
  QString errText;
  QTextStream err(&errText);
  // Configurations are listed by name (1280x720, 1366x768, 1600x900, 1920x1080, ...) and chapters
  // by number: 0, 1, 2.
  ASSERT_EQ(RunUse("demo", QString("1920x1080"), 2, err), 0) << errText.toStdString();
  // The relative path reads the settings file the command just wrote in the work folder.
  KeyValueFile settings = KeyValueFile::Load("data/settings.txt");
  EXPECT_EQ(settings.ReadText("language", ""), "en");
  EXPECT_EQ(settings.ReadText("current_titles", ""), "demo");
  // config_combo holds a position, not a name: in the list 1280x720, 1366x768, 1600x900, 1920x1080
  // the last one is at position 3, counting from 0.
  EXPECT_EQ(settings.ReadInteger("config_combo", -1), 3);
  EXPECT_EQ(DemoConfigPosition(QSize(1920, 1080)), 3) << "the tests start the demo on it";
  // Chapters are 0, 1 and 2, so chapter 2 is also stored as position 2.
  EXPECT_EQ(settings.ReadInteger("chapter_combo", -1), 2);

  // The raw bytes are kept so the refused calls below can be shown to write nothing at all.
  const QByteArray before = work.ReadFile("data/settings.txt");
  // Each call returns 1: an unknown configuration name, then chapter 9 when only 0 to 2 exist,
  // then a translation that is not in tr/.
  EXPECT_EQ(RunUse("demo", QString("1000x1"), std::nullopt, err), 1);
  EXPECT_EQ(RunUse("demo", std::nullopt, 9, err), 1);
  EXPECT_EQ(RunUse("missing", std::nullopt, std::nullopt, err), 1);
  EXPECT_EQ(work.ReadFile("data/settings.txt"), before);
}

// An installed Varnolet works in the user's folder, not where varnolet-tr is started.
TEST(UseCommand, ActsInTheWorkingFolderItIsGiven) {
  TempWorkDir work;
  ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", work.filePath("tr/demo.tr")));
  QProcess tool;
  // Starting the tool in the system temporary folder means it can find the translation only
  // through --data-dir.
  tool.setWorkingDirectory(QDir::tempPath());
  tool.start(RunDir() + "/varnolet-tr",
             {"use", "demo", "--config", "1920x1080", "--data-dir", work.filePath(".")});
  // waitForFinished uses Qt's default timeout of 30 seconds and returns false if the program does
  // not start or does not end in time.
  ASSERT_TRUE(tool.waitForFinished());
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  const KeyValueFile settings = KeyValueFile::Load(work.filePath("data/settings.txt"));
  EXPECT_EQ(settings.ReadText("current_titles", ""), "demo");
  // Only the configuration is given, and it again maps to position 3.
  EXPECT_EQ(settings.ReadInteger("config_combo", -1), 3);

  // The same QProcess is started again after the first run ended; "none" does not exist under the
  // work folder, so the tool must fail before doing anything.
  tool.start(RunDir() + "/varnolet-tr", {"use", "demo", "--data-dir", work.filePath("none")});
  ASSERT_TRUE(tool.waitForFinished());
  EXPECT_EQ(tool.exitCode(), 1);
  EXPECT_TRUE(tool.readAllStandardError().contains("cannot enter the working folder"));
}

// The demo has six configurations and the chapters 0, 1 and 2.
TEST(UseCommand, PositionsTheNewFileLacksGoBackToTheFirstEntry) {
  // Valid positions are 0 to 5 for configurations and 0 to 2 for chapters: 5 and 2 are kept, while
  // 6 and 3 are one past the end and fall back to 0. Negative values, 4294967296 (which needs more
  // than 32 bits, hence qint64) and an empty file fall back to 0 as well.
  const struct {
    const char* stored;
    qint64 config, chapter;
  } cases[] = {
      {"config_combo = 2\r\nchapter_combo = 1\r\n", 2, 1},
      {"config_combo = 3\r\nchapter_combo = 2\r\n", 3, 2},
      {"config_combo = 5\r\nchapter_combo = 2\r\n", 5, 2},
      {"config_combo = 6\r\nchapter_combo = 3\r\n", 0, 0},
      {"config_combo = -5\r\nchapter_combo = 4294967296\r\n", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    TempWorkDir work;
    ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", work.filePath("tr/demo.tr")));
    work.WriteFile("data/settings.txt", c.stored);
    QString errText;
    QTextStream err(&errText);
    // Neither a configuration nor a chapter is given, so RunUse must check the stored positions
    // against the demo file instead of overwriting them.
    ASSERT_EQ(RunUse("demo", std::nullopt, std::nullopt, err), 0) << errText.toStdString();
    KeyValueFile settings = KeyValueFile::Load("data/settings.txt");
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(settings.ReadInteger("config_combo", -1), c.config) << c.stored;
    EXPECT_EQ(settings.ReadInteger("chapter_combo", -1), c.chapter) << c.stored;
  }
}

TEST(UseCommand, RefusesNamesTheProgramWouldNotOpen) {
  TempWorkDir work;
  ASSERT_TRUE(QFile::copy(RunDir() + "/tr/demo.tr", work.filePath("tr/demo.tr")));
  // An empty .tr file in a subfolder, so "sub/x" names a real file outside tr/.
  work.WriteFile("sub/x.tr", "");
  work.WriteFile("data/settings.txt", "current_titles = demo\r\n");
  // Refused names: a path with folder and extension, one climbing out of tr/, a subfolder, ".", an
  // empty name, and one holding a line break that would appear as a second key once written into
  // the settings file.
  for (const char* name : {"tr/demo.tr", "../tr/demo", "sub/x", ".", "", "demo\nlanguage = xx"}) {
    QString errText;
    QTextStream err(&errText);
    EXPECT_EQ(RunUse(name, std::nullopt, std::nullopt, err), 1) << name;
    EXPECT_TRUE(errText.startsWith("varnolet-tr: use takes the name of a translation in tr/"))
        << errText.toStdString();
  }
  // After every refusal the settings file still holds only its original line.
  EXPECT_EQ(work.ReadFile("data/settings.txt"), "current_titles = demo\r\n");
}

}  // namespace

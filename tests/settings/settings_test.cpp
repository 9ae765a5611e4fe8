/*
 * Tests loading and saving Settings through the settings file. The file is data/settings.txt in a
 * TempWorkDir unless a path is given. The cases cover defaults for a missing file, the exact bytes
 * a saved default file has, and UTF-8 text without a byte order mark. They also check a full round
 * trip of changed values, lenient reading of hand-written lines, unusable files, and a target that
 * cannot be written. PrintTo makes gtest show a Settings value as the text SaveSettings would
 * write for it.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/garbage.h"
#include "support/temp_work_dir.h"

// A failed comparison shows both values as the settings file would hold them.
void PrintTo(const Settings& settings, std::ostream* out) {
  // The temporary folder and its file are removed when it goes out of scope, after the file object
  // declared below it is destroyed.
  const QTemporaryDir folder;
  const QString path = folder.filePath("settings.txt");
  QFile file(path);
  // When saving or reading fails, nothing is added to gtest's own output.
  if (!SaveSettings(settings, path) || !file.open(QIODevice::ReadOnly)) return;
  *out << "\n" << file.readAll().toStdString();
}

namespace {

TEST(Settings, MissingFileGivesDefaults) {
  TempWorkDir work;
  const Settings settings = LoadSettings();
  EXPECT_EQ(settings.configCombo, 0);
  EXPECT_EQ(settings.deeplKey, "");
  EXPECT_EQ(settings.repoUrl, "https://varnolet.cz/repo.txt");
  EXPECT_EQ(settings.currentTitles, "empty");
  EXPECT_EQ(settings.language, "cs");
  EXPECT_EQ(settings.ocrEngine, "resident");
  EXPECT_EQ(settings.captureIntervalMs, 0);
  EXPECT_TRUE(settings.overlayFollowsSubtitle);
  EXPECT_TRUE(settings.tolerantMatch);
  EXPECT_EQ(settings.capture, "auto");
  // The fields checked above match a default-constructed Settings, so equality with it covers the
  // remaining fields too.
  EXPECT_EQ(settings, Settings{});
}

TEST(Settings, DefaultsAreWrittenExactly) {
  TempWorkDir work;
  ASSERT_TRUE(SaveSettings(Settings{}));
  // The exact bytes: a byte order mark and an empty line, then one "name = value" line per field
  // in this fixed order with CRLF endings. Booleans are written as 1 or 0, and an empty value
  // keeps the space after '='.
  EXPECT_EQ(work.ReadFile("data/settings.txt"),
            "\xEF\xBB\xBF\r\n"
            "config_combo = 0\r\n"
            "monitor_combo = 0\r\n"
            "chapter_combo = 0\r\n"
            "deepl_key = \r\n"
            "deepl_from = \r\n"
            "deepl_to = \r\n"
            "repo_url = https://varnolet.cz/repo.txt\r\n"
            "current_titles = empty\r\n"
            "language = cs\r\n"
            "ocr_engine = resident\r\n"
            "capture_interval_ms = 0\r\n"
            "overlay_follows_subtitle = 1\r\n"
            "tolerant_match = 1\r\n"
            "capture = auto\r\n"
            "start_on_launch = 0\r\n"
            "shortcut_live = Ctrl+Alt+T\r\n"
            "shortcut_overlay = Ctrl+Alt+H\r\n"
            "shortcut_chapter = Ctrl+Alt+N\r\n");
}

// Most editors save UTF-8 without a byte order mark; such a file must survive a save unchanged.
TEST(Settings, Utf8FileWithoutBomKeepsItsLettersThroughASave) {
  TempWorkDir work;
  work.WriteFile("data/settings.txt",
                 "deepl_key = kl\xC3\xAD\xC4\x8D-\xC5\x99\ncurrent_titles = \xC4\x8D"
                 "e\xC5\xA1tina\n");
  // A file without a byte order mark is read as UTF-8 here, so klíč-ř and čeština keep their
  // letters and a save then reload gives the same values.
  const Settings loaded = LoadSettings();
  EXPECT_EQ(loaded.deeplKey, QString::fromUtf8("klíč-ř"));
  EXPECT_EQ(loaded.currentTitles, QString::fromUtf8("čeština"));
  ASSERT_TRUE(SaveSettings(loaded));
  EXPECT_EQ(LoadSettings(), loaded);
}

TEST(Settings, SavedValuesReadBack) {
  TempWorkDir work;
  Settings saved;
  saved.configCombo = 3;
  saved.monitorCombo = -1;
  // A value too large for 32 bits.
  saved.chapterCombo = 5000000000;
  saved.deeplKey = "abc:fx";
  saved.deeplFrom = "EN";
  saved.deeplTo = "CS";
  // A port, a query and a ';' inside a value must all come back as written, though a line starting
  // with ';' is skipped as a note.
  saved.repoUrl = "http://127.0.0.1:8080/list.txt?a=b;c";
  saved.currentTitles = QString::fromUtf8("Příběh");
  saved.language = "en";
  saved.ocrEngine = "process";
  saved.captureIntervalMs = 400;
  saved.overlayFollowsSubtitle = false;
  saved.tolerantMatch = false;
  saved.capture = "window";
  saved.startOnLaunch = true;
  saved.shortcutLive = "";  // turned off, not back to the default
  saved.shortcutOverlay = "Meta+Shift+F9";
  ASSERT_TRUE(SaveSettings(saved));
  EXPECT_EQ(LoadSettings(), saved);
}

TEST(Settings, HandWrittenFileIsReadLeniently) {
  TempWorkDir work;
  work.WriteFile("data/settings.txt",
                 "  CONFIG_COMBO=3\n"
                 "monitor_combo = 2x\n"
                 "chapter_combo = x\n"
                 "deepl_key =\n"
                 "; note\n"
                 "capture_interval_ms = -5\n"
                 "overlay_follows_subtitle = 2\n"
                 "[more]\n"
                 "language = en\n");
  // Traced against the file above: case and leading spaces in a name are ignored, "2x" gives 2
  // from its leading digits, and "x" keeps the default. An empty deepl_key stays empty, -5 becomes
  // 0, and 2 counts as true. language = en after the [more] line is not taken, so it stays cs.
  Settings expected;
  expected.configCombo = 3;
  expected.monitorCombo = 2;
  expected.captureIntervalMs = 0;  // no interval below zero
  expected.overlayFollowsSubtitle = true;
  EXPECT_EQ(LoadSettings(), expected);
}

TEST(Settings, UnusableFilesGiveDefaults) {
  TempWorkDir work;
  // 2 << 20 is a 2 MiB line of garbage.
  work.WriteFile("data/garbage.txt", GarbageLine(2 << 20));
  work.WriteFile("data/folder.txt/x", "");
  for (const char* path : {"data/garbage.txt", "data/folder.txt"}) {
    EXPECT_EQ(LoadSettings(path), Settings{}) << path;
  }
  // A valid line after the garbage is still read.
  work.WriteFile("data/mixed.txt", GarbageLine(2 << 20) + "\r\ncurrent_titles = game\r\n");
  EXPECT_EQ(LoadSettings("data/mixed.txt").currentTitles, "game");
}

TEST(Settings, UnwritableFileIsReportedAndLeftAlone) {
  TempWorkDir work;
  // data/settings.txt becomes a folder, so saving must fail and leave the folder's contents as
  // they were.
  work.WriteFile("data/settings.txt/inside", "kept");
  EXPECT_FALSE(SaveSettings(Settings{}));
  EXPECT_EQ(work.ReadFile("data/settings.txt/inside"), "kept");
  // A target in a folder that does not exist fails rather than having the folder created.
  EXPECT_FALSE(SaveSettings(Settings{}, "missing/settings.txt"));
}

}  // namespace

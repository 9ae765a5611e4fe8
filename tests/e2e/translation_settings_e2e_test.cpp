#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <optional>

#include "demo_layout.h"
#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "editor/editor_window.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "support/qt_printers.h"
#include "support/renamed_font.h"
#include "translation/translation_assets.h"

namespace {

const QSize kEditorSize(1170, 700);
const QSize kControlWindowSize(220, 355);
const QSize kSettingsSize(620, 890);
const QRect kOverlayArea(460, 756, 1000, 80);
// Client positions in the translation settings window.
const QPoint kFontButton(170, 312);
const QPoint kFontNameField(225, 342);
const QPoint kSaveButton(550, 342);
const QPoint kStartButton(160, 207);
// The configuration panel: the first row of its list, the overlay top field and its save button.
const QPoint kFirstConfigRow(60, 418);
const QPoint kOverlayTopField(440, 602);
const QPoint kSaveConfigButton(550, 792);
const QString kFamily = QStringLiteral("Varnolet Qz");
const QString kShown = QStringLiteral("Guard: Stuj! Kdo tam?");

struct XWindow {
  QString id;
  qint64 pid = 0;
  QSize size;
};

std::vector<XWindow> AllVisibleWindows() {
  std::vector<XWindow> windows;
  const QString ids = x_desktop::Xdotool({"search", "--onlyvisible", "--name", ""});
  for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
    const QString shell = x_desktop::Xdotool({"getwindowgeometry", "--shell", id});
    XWindow window{id, x_desktop::Xdotool({"getwindowpid", id}).trimmed().toLongLong(), {}};
    for (const QString& line : shell.split('\n')) {
      if (line.startsWith("WIDTH=")) window.size.setWidth(line.mid(6).toInt());
      if (line.startsWith("HEIGHT=")) window.size.setHeight(line.mid(7).toInt());
    }
    windows.push_back(window);
  }
  return windows;
}

// A visible window of the process whose size is none of `known`: a dialog it just opened.
QString NewWindowOf(qint64 pid, const std::vector<QSize>& known) {
  for (const XWindow& window : AllVisibleWindows()) {
    if (window.pid != pid || window.size.isEmpty()) continue;
    if (std::find(known.begin(), known.end(), window.size) == known.end()) return window.id;
  }
  return {};
}

// Another process's control window: the one the restart brought up.
qint64 OtherControlWindowProcess(qint64 pid) {
  for (const XWindow& window : AllVisibleWindows()) {
    if (window.pid != pid && window.pid > 0 && window.size == kControlWindowSize) {
      return window.pid;
    }
  }
  return 0;
}

QString WaitForNewWindow(qint64 pid, const std::vector<QSize>& known) {
  QString id;
  (void)QTest::qWaitFor(
      [&] {
        id = NewWindowOf(pid, known);
        return !id.isEmpty();
      },
      kDeadlineMs);
  return id;
}

// Types into the window with this id; there is no window manager to give it the keyboard.
void TypeIn(const QString& id, const QString& text) {
  x_desktop::Xdotool({"windowfocus", "--sync", id});
  x_desktop::Xdotool({"type", "--delay", "30", text});
}

void KeyIn(const QString& id, const QString& key) {
  x_desktop::Xdotool({"windowfocus", "--sync", id});
  x_desktop::Xdotool({"key", key});
}

int YellowWidth(const QRect& area = kOverlayArea) { return x_desktop::YellowTextWidth(area); }

// Where the editor's settings button lies: a copy of the window laid out here, never shown.
QPoint SettingsButtonCentre() {
  LanguageTable texts;
  EditorWindow window(texts);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  QPushButton* button = window.settingsButton();
  return button->mapTo(&window, button->rect().center());
}

// Ends the process the restart started, also when an assertion leaves the test early.
struct RestartedProcess {
  qint64 pid = 0;
  ~RestartedProcess() { TerminateDetached(pid); }
};

// The editor on the demo translation over the demo game, with its settings window open.
class TranslationSettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
      GTEST_SKIP() << "needs a 1920x1080 X screen";
    }
  }

  void StartEditor(int configCombo) {
    QFile::copy(RunDir() + "/tr/demo.tr", varnolet.workDir().filePath("tr/demo.tr"));
    Settings settings;
    settings.currentTitles = "demo";
    settings.configCombo = configCombo;
    settings.chapterCombo = 1;  // chapter 1
    ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));
    ASSERT_TRUE(game.Start()) << "the demo game did not start";
    game.ShowSubtitle("Halt! Who goes there?");

    const QPoint settingsButton = SettingsButtonCentre();
    varnolet.Start({"editor"});
    const auto editor = x_desktop::WaitForWindow(varnolet.pid(), kEditorSize);
    ASSERT_TRUE(editor) << "the editor window did not appear";
    control = x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize);
    ASSERT_TRUE(control);
    x_desktop::Click(editor->topLeft() + settingsButton);
    window = x_desktop::WaitForWindow(varnolet.pid(), kSettingsSize);
    ASSERT_TRUE(window) << "the translation settings window did not appear";
    known = {kEditorSize, kControlWindowSize, kSettingsSize};
    for (const XWindow& other : AllVisibleWindows()) {
      if (other.pid == varnolet.pid()) known.push_back(other.size);  // the overlay and the like
    }
    for (const XWindow& other : AllVisibleWindows()) {
      if (other.pid == varnolet.pid() && other.size == kSettingsSize) settingsId = other.id;
    }
    ASSERT_FALSE(settingsId.isEmpty());
  }

  DemoGameProcess game;
  VarnoletProcess varnolet;
  std::optional<QRect> control;
  std::optional<QRect> window;
  // Sizes of the windows open before a dialog.
  std::vector<QSize> known;
  QString settingsId;
};

TEST_F(TranslationSettingsEndToEnd, ASavedFontRestartsTheEditorAndTheNewOverlayPaintsWithIt) {
  const QByteArray font = RenamedFont(kFamily);
  if (font.isEmpty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  varnolet.workDir().WriteFile("own.ttf", font);
  // The new font must draw the line measurably wider or narrower than the one used until now.
  ASSERT_GE(QFontDatabase::addApplicationFontFromData(font), 0);
  const int newWidth = QFontMetrics(TranslationFont(kFamily)).horizontalAdvance(kShown);
  const int oldWidth = QFontMetrics(TranslationFont("Arial")).horizontalAdvance(kShown);
  ASSERT_GT(std::abs(newWidth - oldWidth), 20) << "the two fonts cannot be told apart";

  StartEditor(DemoConfigPosition(QSize(1920, 1080)));
  if (HasFatalFailure()) return;

  // The font file is typed into the file chooser as a user would; its name field has the keyboard.
  x_desktop::Click(window->topLeft() + kFontButton);
  const QString chooser = WaitForNewWindow(varnolet.pid(), known);
  ASSERT_FALSE(chooser.isEmpty()) << "the file chooser did not open";
  TypeIn(chooser, varnolet.workDir().filePath("own.ttf"));
  KeyIn(chooser, "Return");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return NewWindowOf(varnolet.pid(), known).isEmpty(); }, kDeadlineMs))
      << "the file chooser did not close";

  x_desktop::Click(window->topLeft() + kFontNameField);
  KeyIn(settingsId, "ctrl+a");
  TypeIn(settingsId, kFamily);
  x_desktop::Click(window->topLeft() + kSaveButton);
  // The notice of the restart, closed with its button.
  const QString notice = WaitForNewWindow(varnolet.pid(), known);
  ASSERT_FALSE(notice.isEmpty()) << "no notice of the restart";
  KeyIn(notice, "Return");

  RestartedProcess restarted;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        restarted.pid = OtherControlWindowProcess(varnolet.pid());
        return restarted.pid != 0;
      },
      kDeadlineMs))
      << "no new process came up";
  ASSERT_TRUE(QTest::qWaitFor([&] { return varnolet.process().state() == QProcess::NotRunning; },
                              kDeadlineMs));
  EXPECT_NE(restarted.pid, varnolet.pid());
  EXPECT_EQ(varnolet.process().exitCode(), 0);
  // In editor mode again.
  ASSERT_TRUE(x_desktop::WaitForWindow(restarted.pid, kEditorSize))
      << "the new process is not the editor";

  const auto newControl = x_desktop::WaitForWindow(restarted.pid, kControlWindowSize);
  ASSERT_TRUE(newControl);
  x_desktop::Click(newControl->topLeft() + kStartButton);
  int width = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        width = YellowWidth();
        return width > 0;
      },
      kDeadlineMs))
      << "no translation appeared over the game";
  // The whole line, once its painting has settled.
  width = WaitUntilSteady([] { return YellowWidth(); });
  EXPECT_LT(std::abs(width - newWidth), std::abs(width - oldWidth))
      << "shown " << width << " px wide; the new font gives " << newWidth << ", the old one "
      << oldWidth;
  EXPECT_NEAR(width, newWidth, newWidth / 10);
}

TEST_F(TranslationSettingsEndToEnd, AConfigurationSavedInThePanelIsActiveInTheControlWindowAtOnce) {
  StartEditor(DemoConfigPosition(QSize(1920, 1080)));  // the overlay at 756
  ASSERT_FALSE(HasFatalFailure());
  // The active 1920x1080 configuration, with the overlay moved up to 300.
  x_desktop::Click(window->topLeft() + kFirstConfigRow);
  for (int row = 0; row < DemoConfigPosition(QSize(1920, 1080)); ++row) KeyIn(settingsId, "Down");
  x_desktop::Click(window->topLeft() + kOverlayTopField);
  KeyIn(settingsId, "ctrl+a");
  TypeIn(settingsId, "300");
  x_desktop::Click(window->topLeft() + kSaveConfigButton);
  // The window, always on top, is moved off the game's subtitle and the overlay's middle.
  x_desktop::Xdotool({"windowmove", "--sync", settingsId, "0", "0"});

  // Started at once, without touching the control window: the saved values read the game's
  // subtitle and show its translation at the new place.
  x_desktop::Click(control->topLeft() + kStartButton);
  const QRect movedArea(460, 300, 1000, 80);
  EXPECT_TRUE(QTest::qWaitFor([&] { return YellowWidth(movedArea) > 0; }, kDeadlineMs))
      << "no translation appeared at the saved overlay top";
  EXPECT_EQ(YellowWidth(kOverlayArea), 0) << "the translation is still at the old place";
  EXPECT_EQ(varnolet.Terminate(), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "e2e/demo_game_process.h"
#include "e2e/varnolet_process.h"
#include "e2e/waits.h"
#include "e2e/x_desktop.h"
#include "editor/editor_window.h"
#include "editor/line_list_model.h"
#include "settings/language_table.h"
#include "settings/settings.h"
#include "support/new_translation_file.h"
#include "support/qt_printers.h"
#include "translation/translation_assets.h"

namespace {

const QSize kEditorSize(1170, 700);
const QSize kControlWindowSize(220, 355);
const QRect kOverlayArea(460, 756, 1000, 80);

// Where controls lie inside the editor window: a copy of the window laid out in this process,
// never shown, measures them in the same style and fonts as the program uses.
class EditorLayout {
 public:
  EditorLayout() {
    window_.setAttribute(Qt::WA_DontShowOnScreen);
    window_.show();
  }

  QPoint Centre(QWidget* control) const {
    return control->mapTo(&window_, control->rect().center());
  }

  // The row of a list of names holding `rows` entries.
  QPoint NameRow(QTreeWidget* list, int row, int rows) {
    list->clear();
    for (int i = 0; i < rows; ++i) list->addTopLevelItem(new QTreeWidgetItem({"x"}));
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    return list->viewport()->mapTo(&window_, rect.center());
  }

  // The middle of a row of the line list.
  QPoint LineRow(int row, int rows) {
    window_.lineModel()->Reset(std::vector<::LineRow>(static_cast<size_t>(rows)));
    QTableView* list = window_.lineList();
    const QRect cell = list->visualRect(window_.lineModel()->index(row, LineListModel::kSource));
    return list->viewport()->mapTo(&window_, cell.center());
  }

  // The check box of a row of the line list.
  QPoint CheckBox(int row, int rows) {
    window_.lineModel()->Reset(std::vector<::LineRow>(static_cast<size_t>(rows)));
    QTableView* list = window_.lineList();
    const QRect cell = list->visualRect(window_.lineModel()->index(row, 0));
    return list->viewport()->mapTo(&window_, QPoint(cell.left() + 9, cell.center().y()));
  }

  EditorWindow& window() { return window_; }

 private:
  LanguageTable texts_;
  EditorWindow window_{texts_};
};

QString WindowId(qint64 pid, const QSize& size) {
  const QString ids =
      x_desktop::Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", ""});
  for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
    const QString shell = x_desktop::Xdotool({"getwindowgeometry", "--shell", id});
    if (shell.contains(QStringLiteral("WIDTH=%1\n").arg(size.width())) &&
        shell.contains(QStringLiteral("HEIGHT=%1\n").arg(size.height()))) {
      return id;
    }
  }
  return {};
}

// Drives the running editor as a user would: clicks, typing and keys.
class EditorDriver {
 public:
  EditorDriver(qint64 pid, QRect window) : pid_(pid), window_(window) {}

  void Click(QPoint inWindow) {
    x_desktop::Click(window_.topLeft() + inWindow);
    Settle();
  }
  void Key(const QString& key) {
    Focus();
    x_desktop::Xdotool({"key", key});
    Settle();
  }
  void Type(QPoint field, const QString& text) {
    Click(field);
    Key("ctrl+a");
    x_desktop::Xdotool({"type", "--delay", "30", text});
    Settle();
  }
  // Opens the drop-down list and picks its first or last entry with the keyboard.
  void ChooseInBox(QPoint box, const QString& key) {
    Click(box);
    x_desktop::Xdotool({"key", key});
    x_desktop::Xdotool({"key", "Return"});
    Settle();
  }

 private:
  void Focus() {
    const QString id = WindowId(pid_, kEditorSize);
    if (!id.isEmpty()) x_desktop::Xdotool({"windowfocus", id});
  }
  // Until the editor has handled the input, and no sooner than a double click would end, so that
  // two clicks on one button stay two clicks.
  void Settle() {
    QElapsedTimer sinceInput;
    sinceInput.start();
    EXPECT_TRUE(WaitUntilIdle(pid_)) << "the editor stays busy";
    const qint64 doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (sinceInput.elapsed() < doubleClickMs)
      QTest::qWait(int(doubleClickMs - sinceInput.elapsed()));
  }

  qint64 pid_;
  QRect window_;
};

QString RunVarnoletTr(const QStringList& arguments) {
  QProcess process;
  process.start(RunDir() + "/varnolet-tr", arguments);
  process.waitForFinished(kDeadlineMs);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The overlay's light-yellow text columns.
int YellowWidth() { return x_desktop::YellowTextWidth(kOverlayArea); }

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::primaryScreen()->size() != QSize(1920, 1080)) {
      GTEST_SKIP() << "needs a 1920x1080 X screen";
    }
    // A new file with the demo game's 1920x1080 configuration and one character.
    QString error;
    auto demo = TranslationFile::Open(RunDir() + "/tr/demo.tr", &error);
    ASSERT_TRUE(demo) << error.toStdString();
    path = varnolet.workDir().filePath(TranslationFile::PathFor("work"));
    auto file = NewTranslationFile(path);
    ASSERT_TRUE(file);
    for (const ConfigEntry& entry : demo->ConfigNames().rows) {
      const auto values = demo->ConfigValues(entry.rowid, nullptr);
      if (values && values->monitorWidth == 1920 && values->monitorHeight == 1080)
        file->InsertConfig(entry.name, *values);
    }
    file->InsertCharacter("Guard");
    Settings settings;
    settings.currentTitles = "work";
    ASSERT_TRUE(SaveSettings(settings, varnolet.workDir().filePath("data/settings.txt")));
  }

  std::vector<int> Marks() {
    QString error;
    auto file = TranslationFile::Open(path, &error);
    std::vector<int> marks;
    Statement statement = file->database().Prepare("SELECT v FROM t WHERE c=1 ORDER BY p");
    while (statement.Next()) marks.push_back(statement.Int(0));
    return marks;
  }

  VarnoletProcess varnolet;
  QString path;
};

TEST_F(EditorEndToEnd, AnEditedFileExportsAsEditedAndTranslatesInThePlayer) {
  varnolet.Start({"editor"});
  const auto editorWindow = x_desktop::WaitForWindow(varnolet.pid(), kEditorSize);
  ASSERT_TRUE(editorWindow) << "the editor window did not appear";
  ASSERT_TRUE(x_desktop::WaitForWindow(varnolet.pid(), kControlWindowSize));
  EditorLayout layout;
  EditorWindow& w = layout.window();
  EditorDriver editor(varnolet.pid(), *editorWindow);

  // A category in chapter 1, and a second one to switch to.
  editor.Click(layout.Centre(w.addCategoryButton()));
  editor.Type(layout.Centre(w.categoryNameField()), "Gate");
  editor.Type(layout.Centre(w.chapterField()), "1");
  editor.Click(layout.Centre(w.updateCategoryButton()));
  editor.Click(layout.Centre(w.addCategoryButton()));
  // A new category is chosen at once: back to Gate.
  editor.ChooseInBox(layout.Centre(w.categoryBox()), "Home");

  // Two lines; the first spoken by the guard, picked from the character list. A new line at the
  // end of the list is selected at once.
  editor.Click(layout.Centre(w.addLineButton()));
  editor.Type(layout.Centre(w.sourceField()), "  Halt! Who goes there?");
  editor.Type(layout.Centre(w.translationField()), "Stuj! Kdo tam?");
  editor.Click(layout.NameRow(w.characterList(), 1, 2));
  editor.Key("Return");
  editor.Click(layout.Centre(w.addLineButton()));
  editor.Type(layout.Centre(w.sourceField()), "Yes...");
  editor.Type(layout.Centre(w.translationField()), "Ano, projdi.");
  editor.Key("Return");
  // The second line moves up and is ticked.
  editor.Click(layout.Centre(w.moveUpButton()));
  editor.Click(layout.CheckBox(0, 2));

  // To the other category and back: the order was stored on the way.
  editor.ChooseInBox(layout.Centre(w.categoryBox()), "End");
  editor.ChooseInBox(layout.Centre(w.categoryBox()), "Home");
  // Moved once more and left by SIGTERM, which stores the order too.
  editor.Key("Down");
  editor.Click(layout.Centre(w.moveUpButton()));
  ASSERT_EQ(varnolet.Terminate(), 0);

  const QString exported = RunVarnoletTr({"export", path});
  EXPECT_TRUE(exported.contains("[characters]\nGuard\n")) << exported.toStdString();
  EXPECT_TRUE(
      exported.contains("[chapter 1]\n\n[category Gate]\n"
                        "Guard | Halt! Who goes there? | Stuj! Kdo tam?\n"
                        "| Yes... | Ano, projdi. | 1\n"))
      << exported.toStdString();
  EXPECT_EQ(Marks(), (std::vector<int>{0, 1}));

  // The player finds the edited line over the demo game.
  DemoGameProcess game;
  ASSERT_TRUE(game.Start()) << "the demo game did not start";
  game.ShowSubtitle("Halt! Who goes there?");
  VarnoletProcess player;
  QFile::copy(path, player.workDir().filePath("tr/work.tr"));
  Settings settings;
  settings.currentTitles = "work";
  ASSERT_TRUE(SaveSettings(settings, player.workDir().filePath("data/settings.txt")));
  player.Start();
  const auto control = x_desktop::WaitForWindow(player.pid(), kControlWindowSize);
  ASSERT_TRUE(control) << "the control window did not appear";
  x_desktop::Click(control->topLeft() + QPoint(160, 207));
  int width = 0;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        width = YellowWidth();
        return width > 0;
      },
      kDeadlineMs))
      << "no translation appeared over the game";
  const int expected =
      QFontMetrics(TranslationFont("Arial")).horizontalAdvance("Guard: Stuj! Kdo tam?");
  EXPECT_NEAR(width, expected, expected / 5);
  EXPECT_EQ(player.Terminate(), 0);
}

// Asked to end by a signal while another program holds the file, the editor neither waits for
// anyone nor loses a changed order silently; a click that changed nothing leaves nothing to say.
TEST_F(EditorEndToEnd, ASignalDuringALockEndsAtOnceAndNamesTheOrderThatCouldNotBeSaved) {
  {
    QString error;
    auto file = TranslationFile::Open(path, &error);
    ASSERT_TRUE(file) << error.toStdString();
    const qint64 category = file->InsertCategory("Gate", 1);
    file->InsertLine("First", "", 0, category, 0);
    file->InsertLine("Second", "", 1, category, 0);
  }
  struct Case {
    const char* name;
    bool moved;
    int status;
  };
  const Case cases[] = {{"a line moved up", true, 3}, {"a line only clicked", false, 0}};
  EditorLayout layout;
  EditorWindow& w = layout.window();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    varnolet.KeepErrorOutput();
    varnolet.Start({"editor"});
    const auto editorWindow = x_desktop::WaitForWindow(varnolet.pid(), kEditorSize, 20000);
    ASSERT_TRUE(editorWindow) << "the editor window did not appear";
    EditorDriver editor(varnolet.pid(), *editorWindow);
    editor.Click(layout.LineRow(1, 2));
    if (test.moved) editor.Click(layout.Centre(w.moveUpButton()));
    auto holder = Database::Open(path, nullptr);
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->Exec("BEGIN EXCLUSIVE"));

    EXPECT_EQ(varnolet.Terminate(), test.status);
    const QString errors = QString::fromLocal8Bit(varnolet.process().readAllStandardError());
    EXPECT_EQ(errors.contains(QString::fromUtf8("pořadí řádků nebylo uloženo")), test.moved)
        << errors.toStdString();
    ASSERT_TRUE(holder->Exec("ROLLBACK"));
    holder.reset();
    const QString exported = RunVarnoletTr({"export", path});
    // The order the file held stays.
    EXPECT_LT(exported.indexOf("First"), exported.indexOf("Second")) << exported.toStdString();
  }
}

}  // namespace

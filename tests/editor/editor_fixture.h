#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "editor/line_list_model.h"
#include "settings/language_table.h"
#include "support/temp_work_dir.h"
#include "support/test_doubles.h"
#include "translation/lookup.h"
#include "translation/translation_fixture.h"

// A line as the list shows it, compared whole.
struct ShownLine {
  QString speaker, source, translation;
  bool mark = false;
  friend bool operator==(const ShownLine&, const ShownLine&) = default;
  friend void PrintTo(const ShownLine& line, std::ostream* os) {
    *os << "{" << line.speaker.toStdString() << " | " << line.source.toStdString() << " | "
        << line.translation.toStdString() << (line.mark ? " | v" : "") << "}";
  }
};

// A line as the file stores it.
struct StoredRow {
  QString source;
  int ending = 0;
  QString translation;
  int position = 0;
  qint64 character = 0;
  int mark = 0;
  friend bool operator==(const StoredRow&, const StoredRow&) = default;
  friend void PrintTo(const StoredRow& row, std::ostream* os) {
    *os << "{" << row.source.toStdString() << " e" << row.ending << " | "
        << row.translation.toStdString() << " | p" << row.position << " a" << row.character << " v"
        << row.mark << "}";
  }
};

// The entries of a combo box, top to bottom.
inline std::vector<QString> ItemTexts(const QComboBox* box) {
  std::vector<QString> texts;
  for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i));
  return texts;
}

// Two categories of chapter 1 and 2 and three characters, two of them differing only in case.
// Category 1 "Farma": Hello. (Jana) / Wait... / Go! (Eva, "\n" in the translation).
// Category 2 "Les": one line "Tree" (EVA).
inline FileContents EditorFile() {
  return {{{"Farma", 1}, {"Les", 2}},
          {"Jana", "Eva", "EVA"},
          {
              {"Hello.", "Ahoj.", 0, 1, 1},
              {"Wait...", "Počkej...", 1, 1, 0},
              {"Go!", "Jdi!\\nHned!", 2, 1, 2},
              {"Tree", "Strom", 0, 2, 3},
          }};
}

// The editor over a translation file made by the test, on the offscreen platform.
class EditorTest : public ::testing::Test {
 protected:
  // Opens the editor on a new file; a test may open several, one after the other.
  void Open(const FileContents& contents = EditorFile()) {
    editor.reset();
    lookup.reset();
    file.reset();
    dialogs = RecordingDialogs();
    file = BuildTranslationFile(QStringLiteral("test%1").arg(++opened), contents);
    ASSERT_TRUE(file);
    lookup = std::make_unique<Lookup>(*file);
    editor = std::make_unique<Editor>(*file, *lookup, dialogs, texts);
    window().show();
    // Window shortcuts reach only the active window.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  }

  EditorWindow& window() { return editor->window(); }
  LineEditing& lines() { return editor->lines(); }
  LineListModel& model() { return *window().lineModel(); }

  std::vector<ShownLine> Shown() {
    std::vector<ShownLine> shown;
    for (const LineRow& row : model().rows()) {
      shown.push_back({row.speaker, row.source, row.translation, row.mark});
    }
    return shown;
  }

  std::vector<StoredRow> Stored(qint64 category) {
    std::vector<StoredRow> rows;
    Statement statement = file->database().Prepare(
        QStringLiteral("SELECT so,e,ta,p,a,v FROM t WHERE c=? ORDER BY p,rowid"));
    statement.Bind(1, category);
    while (statement.Next()) {
      rows.push_back({statement.Text(0), statement.Int(1), statement.Text(2), statement.Int(3),
                      statement.Int64(4), statement.Int(5)});
    }
    return rows;
  }

  void ClickRow(int row) {
    QTableView* list = window().lineList();
    const QRect cell = list->visualRect(model().index(row, LineListModel::kSource));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }

  void ClickCheckBox(int row) {
    QTableView* list = window().lineList();
    const QRect cell = list->visualRect(model().index(row, LineListModel::kSpeaker));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 8, cell.center().y()));
  }

  void Press(QWidget* target, Qt::Key key) {
    target->setFocus();
    QTest::keyClick(target, key);
  }

  void ChooseCategory(int index) { window().categoryBox()->setCurrentIndex(index); }

  TempWorkDir workDir;
  RecordingDialogs dialogs;
  LanguageTable texts;
  std::unique_ptr<TranslationFile> file;
  std::unique_ptr<Lookup> lookup;
  std::unique_ptr<Editor> editor;
  int opened = 0;
};

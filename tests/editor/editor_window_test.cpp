/*
 * Builds an EditorWindow on its own, with only a LanguageTable and no editor logic behind it, to
 * check its size, its layout and which controls show or accept input in each state. The fixture
 * finds controls by object name through Named, so each name listed here must match an objectName
 * set in the window. Layout checks go through the LayoutFaults and CaptionsCutOff helpers; width
 * checks measure text with the widgets' own font metrics and style.
 */
#include "editor/editor_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>

#include "editor/line_list_model.h"
#include "platform/program_version.h"
#include "settings/language_table.h"
#include "support/caption_fit.h"
#include "support/qt_printers.h"
#include "support/window_layout.h"

namespace {

class EditorWindowTest : public ::testing::Test {
 protected:
  LanguageTable texts;
  EditorWindow window{texts};

  // Returns null when no child has that object name; the first test reports each such name, while
  // the later tests dereference the result directly.
  QWidget* Named(const char* name) { return window.findChild<QWidget*>(name); }
};

// The window keeps its fixed size; its controls stand inside it, apart from each other, in both
// the editing and the scanning state, with their captions whole.
TEST_F(EditorWindowTest, ControlsStandInsideTheWindowApartWithWholeCaptions) {
  EXPECT_EQ(window.size(), QSize(1170, 700));
  EXPECT_EQ(window.windowTitle(), QString("Varnolet %1 - Editor").arg(kProgramVersion));
  const char* controls[] = {
      "lineList",
      "firstLineImage",
      "secondLineImage",
      "scanButton",
      "addLineButton",
      "sourceField",
      "translationField",
      "saveLineButton",
      "scanList",
      "insertScanButton",
      "discardScanButton",
      "deleteLineButton",
      "characterBox",
      "saveStateButton",
      "moveUpButton",
      "moveDownButton",
      "categoryBox",
      "debugButton",
      "addCategoryButton",
      "updateCategoryButton",
      "categoryNameField",
      "chapterField",
      "characterList",
      "characterNameField",
      "addCharacterButton",
      "renameCharacterButton",
      "settingsButton",
      "favouritesList",
      "addFavouriteButton",
      "removeFavouriteButton",
      "clearFavouritesButton",
      "deeplButton",
  };
  for (const char* name : controls) EXPECT_NE(Named(name), nullptr) << name;
  // ShowScanList swaps which list is visible, so the layout is checked once with each list in
  // place.
  for (const bool scanning : {false, true}) {
    window.ShowScanList(scanning);
    const QStringList faults = LayoutFaults(&window) + CaptionsCutOff(&window);
    EXPECT_TRUE(faults.isEmpty()) << "scanning " << scanning << ":\n"
                                  << faults.join("\n").toStdString();
  }
  // The three columns fit the list without a horizontal scroll bar.
  window.show();
  // The window is shown first so that its layout has run and the header and viewport widths
  // measured here are the real ones.
  const QHeaderView* header = window.lineList()->horizontalHeader();
  EXPECT_LE(header->length(), window.lineList()->viewport()->width());
}

TEST_F(EditorWindowTest, OpensOnTheLineListWithScanAndStateButtonsOff) {
  window.show();
  EXPECT_TRUE(window.lineList()->isVisible());
  EXPECT_FALSE(window.scanList()->isVisible());
  EXPECT_FALSE(window.saveStateButton()->isVisible());
  // These three start disabled, and the save-state button is also hidden; every control in the
  // next list must be usable from the start.
  for (const char* name : {"saveStateButton", "insertScanButton", "discardScanButton"}) {
    EXPECT_FALSE(Named(name)->isEnabled()) << name;
  }
  for (const char* name : {"scanButton", "addLineButton", "deleteLineButton", "debugButton",
                           "settingsButton", "deeplButton", "categoryBox", "characterBox"}) {
    EXPECT_TRUE(Named(name)->isEnabled()) << name;
  }
}

TEST_F(EditorWindowTest, ScanRecordingSwapsTheListsAndLocksTheEditingControls) {
  window.show();
  const char* editing[] = {"addLineButton",  "deleteLineButton",  "saveLineButton",
                           "sourceField",    "translationField",  "moveUpButton",
                           "moveDownButton", "characterBox",      "categoryBox",
                           "debugButton",    "addCategoryButton", "updateCategoryButton"};
  // Recording is modelled as two calls, one swapping the lists and one disabling the editing
  // controls; leaving it reverses both.
  window.ShowScanList(true);
  window.SetEditingEnabled(false);
  EXPECT_TRUE(window.scanList()->isVisible());
  EXPECT_FALSE(window.lineList()->isVisible());
  for (const char* name : editing) EXPECT_FALSE(Named(name)->isEnabled()) << name;
  window.ShowScanList(false);
  window.SetEditingEnabled(true);
  EXPECT_TRUE(window.lineList()->isVisible());
  for (const char* name : editing) EXPECT_TRUE(Named(name)->isEnabled()) << name;
}

// Long names as translators give them, and the longest name the editor makes up itself.
TEST_F(EditorWindowTest, CharacterNamesFitTheNameFieldAndTheSpeakerColumn) {
  // Two rows, one for each long name, so the speaker column and the name field are measured with
  // both.
  window.lineModel()->Reset({{1, "Commander Shepard", "Hello.", "Ahoj.", true},
                             {2, QString::fromUtf8("___nový 10000"), "Yes.", "Ano.", false}});
  window.show();
  const QTableView* list = window.lineList();
  for (int row = 0; row < 2; ++row) {
    const QModelIndex cell = window.lineModel()->index(row, LineListModel::kSpeaker);
    const QString name = cell.data().toString();
    // The room the list gives the text beside the check box.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(cell);
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    option.text = name;
    const int room =
        list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).width();
    EXPECT_LE(list->fontMetrics().horizontalAdvance(name), room) << name.toStdString();

    const QLineEdit* field = window.characterNameField();
    // The name must fit with at least 8 pixels to spare inside the field's contents rectangle.
    EXPECT_LE(field->fontMetrics().horizontalAdvance(name), field->contentsRect().width() - 8)
        << name.toStdString();
  }
}

}  // namespace

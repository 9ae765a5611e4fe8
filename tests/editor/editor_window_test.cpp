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
#include "support/qt_printers.h"

namespace {

class EditorWindowTest : public ::testing::Test {
 protected:
  LanguageTable texts;
  EditorWindow window{texts};

  QWidget* Named(const char* name) { return window.findChild<QWidget*>(name); }
};

TEST_F(EditorWindowTest, ControlsStandWhereTheLayoutPutsThemWithTheirCaptions) {
  EXPECT_EQ(window.size(), QSize(1170, 700));
  EXPECT_EQ(window.windowTitle(), QString("Varnolet %1 - Editor").arg(kProgramVersion));
  struct Placed {
    const char* name;
    QRect geometry;
    QString caption;
  };
  const Placed controls[] = {
      {"lineList", {10, 110, 801, 518}, {}},
      {"firstLineImage", {15, 15, 1005, 30}, {}},
      {"secondLineImage", {15, 65, 1005, 30}, {}},
      {"scanButton", {1050, 20, 100, 25}, "Skenovat"},
      {"addLineButton", {820, 190, 80, 25}, "Přidat řádek"},
      {"sourceField", {110, 660, 340, 25}, {}},
      {"translationField", {470, 660, 340, 25}, {}},
      {"saveLineButton", {820, 660, 80, 25}, "Uložit řádek"},
      {"scanList", {10, 110, 801, 518}, {}},
      {"insertScanButton", {1050, 50, 100, 25}, "Vložit do db"},
      {"discardScanButton", {1060, 80, 80, 15}, "Nevložit do db"},
      {"deleteLineButton", {820, 220, 80, 25}, "Smazat řádek"},
      {"characterBox", {10, 660, 90, 25}, {}},
      {"saveStateButton", {820, 670, 80, 25}, "Uložit stav"},
      {"moveUpButton", {820, 110, 80, 25}, "Posun nahoru"},
      {"moveDownButton", {820, 140, 80, 25}, "Posun dolu"},
      {"categoryBox", {920, 150, 230, 25}, {}},
      {"debugButton", {990, 660, 80, 25}, "Debug"},
      {"addCategoryButton", {920, 130, 15, 15}, "+"},
      {"updateCategoryButton", {1120, 210, 30, 25}, "edit"},
      {"categoryNameField", {920, 180, 230, 25}, {}},
      {"chapterField", {1080, 210, 30, 25}, {}},
      {"characterList", {1030, 280, 120, 320}, {}},
      {"characterNameField", {830, 606, 280, 25}, {}},
      {"addCharacterButton", {960, 560, 15, 15}, "+"},
      {"renameCharacterButton", {1115, 606, 35, 25}, "edit"},
      {"settingsButton", {1080, 660, 80, 25}, "Nastavení"},
      {"favouritesList", {830, 280, 120, 320}, {}},
      {"addFavouriteButton", {970, 370, 40, 20}, "<-"},
      {"removeFavouriteButton", {970, 410, 40, 20}, "->"},
      {"clearFavouritesButton", {970, 450, 40, 20}, "X"},
      {"deeplButton", {730, 640, 80, 15}, "deepl přeložit"},
  };
  for (const Placed& control : controls) {
    QWidget* widget = Named(control.name);
    ASSERT_NE(widget, nullptr) << control.name;
    EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), control.caption) << control.name;
    }
  }
  const QHeaderView* header = window.lineList()->horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 150);
  EXPECT_EQ(header->sectionSize(1), 315);
  EXPECT_EQ(header->sectionSize(2), 315);
}

TEST_F(EditorWindowTest, OpensOnTheLineListWithScanAndStateButtonsOff) {
  window.show();
  EXPECT_TRUE(window.lineList()->isVisible());
  EXPECT_FALSE(window.scanList()->isVisible());
  EXPECT_FALSE(window.saveStateButton()->isVisible());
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
    EXPECT_LE(field->fontMetrics().horizontalAdvance(name), field->contentsRect().width() - 8)
        << name.toStdString();
  }
}

}  // namespace

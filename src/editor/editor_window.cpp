/*
 * Builds the translator's window from fixed-position controls and keeps a pointer to each for the
 * accessors. Every control is parented to the window, so they all live and die with it. The line
 * list and the scan list share one rectangle, and ShowScanList shows one of them at a time. Two
 * flags, editing enabled and translation busy, together decide whether the translation field takes
 * input. A request to close the window is turned into a signal and the window stays open.
 */
#include "editor/editor_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTreeWidget>

#include "editor/line_list_model.h"
#include "platform/program_version.h"
#include "platform/window_controls.h"
#include "settings/language_table.h"

using namespace fixed_text;

// The size is fixed because every control below is placed at absolute pixel positions inside a
// 1170 by 700 window.
EditorWindow::EditorWindow(const LanguageTable& texts, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags) {
  setObjectName("editorWindow");
  setFixedSize(kWidth, kHeight);
  setWindowTitle(QStringLiteral("Varnolet ") + kProgramVersion + kFixedEditorTitleEnding);
  // This must come before the first AddButton call, because AddButton derives its small font from
  // the window's font.
  UseDialogFont(this);

  // The three headers are given in column order: speaker, source, translation. The window is the
  // parent, so it owns the model.
  lineModel_ =
      new LineListModel({texts.uiText(UiText::kCharacterColumn),
                         texts.uiText(UiText::kOriginalColumn), texts.uiText(UiText::kTranslation)},
                        this);
  lineList_ = new QTableView(this);
  lineList_->setObjectName("lineList");
  lineList_->setGeometry(10, 110, 801, 518);
  lineList_->setModel(lineModel_);
  // Whole rows, one at a time, with no editing in place. Lines are changed only through the fields
  // below, and LineEditing reads the first selected row as the only one.
  lineList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lineList_->setSelectionMode(QAbstractItemView::SingleSelection);
  lineList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lineList_->setShowGrid(true);
  lineList_->setWordWrap(false);
  lineList_->verticalHeader()->hide();
  // A fixed row height of 18 pixels keeps all rows the same height however long their text is.
  lineList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lineList_->verticalHeader()->setDefaultSectionSize(18);
  lineList_->horizontalHeader()->setHighlightSections(false);
  // The speaker's column also holds the check box: wide enough for a name beside it.
  lineList_->horizontalHeader()->resizeSection(LineListModel::kSpeaker, 150);
  // The three columns add up to 150 + 315 + 315 = 780 pixels, which leaves 21 of the view's 801.
  lineList_->horizontalHeader()->resizeSection(LineListModel::kSource, 315);
  lineList_->horizontalHeader()->resizeSection(LineListModel::kTranslation, 315);

  firstLineImage_ = AddImage("firstLineImage", QRect(15, 15, 1005, 30));
  secondLineImage_ = AddImage("secondLineImage", QRect(15, 65, 1005, 30));
  // The note starts empty and draws its text in red through the label's palette.
  scanNote_ = AddLabel(this, {}, QRect(15, 47, 1005, 16), kLeftAligned);
  scanNote_->setObjectName("scanNote");
  QPalette notePalette = scanNote_->palette();
  notePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  scanNote_->setPalette(notePalette);
  scanButton_ =
      AddButton("scanButton", texts.uiText(UiText::kScanCaption), QRect(1050, 20, 100, 25));
  addLineButton_ =
      AddButton("addLineButton", texts.uiText(UiText::kAddLineCaption), QRect(820, 190, 80, 25));
  sourceField_ = ::AddField(this, "sourceField", QRect(110, 660, 340, 25));
  translationField_ = ::AddField(this, "translationField", QRect(470, 660, 340, 25));
  AddLabel(this, texts.uiText(UiText::kEditOriginalLabel) + ":", QRect(110, 640, 100, 15),
           kLeftAligned);
  AddLabel(this, texts.uiText(UiText::kEditTranslationLabel) + ":", QRect(470, 640, 100, 15),
           kLeftAligned);
  saveLineButton_ =
      AddButton("saveLineButton", texts.uiText(UiText::kSaveLineCaption), QRect(820, 660, 80, 25));

  // Same rectangle as the line list, so the two lists overlap. MultiSelection lets a click toggle
  // an item without a modifier key.
  scanList_ = new QListWidget(this);
  scanList_->setObjectName("scanList");
  scanList_->setGeometry(10, 110, 801, 518);
  scanList_->setSelectionMode(QAbstractItemView::MultiSelection);

  insertScanButton_ = AddButton("insertScanButton", texts.uiText(UiText::kInsertScanCaption),
                                QRect(1050, 50, 100, 25));
  discardScanButton_ = AddButton("discardScanButton", texts.uiText(UiText::kDiscardScanCaption),
                                 QRect(1060, 80, 80, 15));
  deleteLineButton_ = AddButton("deleteLineButton", texts.uiText(UiText::kDeleteLineCaption),
                                QRect(820, 220, 80, 25));

  // Sits left of the source field, under the character label added further down.
  characterBox_ = AddComboBox(this, "characterBox", QRect(10, 660, 90, 25));

  saveStateButton_ = AddButton("saveStateButton", texts.uiText(UiText::kSaveStateCaption),
                               QRect(820, 670, 80, 25));
  moveUpButton_ =
      AddButton("moveUpButton", texts.uiText(UiText::kMoveUpCaption), QRect(820, 110, 80, 25));
  moveDownButton_ =
      AddButton("moveDownButton", texts.uiText(UiText::kMoveDownCaption), QRect(820, 140, 80, 25));

  categoryBox_ = AddComboBox(this, "categoryBox", QRect(920, 150, 230, 25));

  AddLabel(this, texts.uiText(UiText::kCharacterLabel) + ":", QRect(10, 640, 100, 15),
           kLeftAligned);
  // The two frames are 50 pixels high and hold the two scanned-line image strips placed above.
  AddFrame(this, texts.uiText(UiText::kFirstScannedLineFrame), QRect(10, 0, 1020, 50));
  AddFrame(this, texts.uiText(UiText::kSecondScannedLineFrame), QRect(10, 50, 1020, 50));
  debugButton_ =
      AddButton("debugButton", texts.uiText(UiText::kDebugCaption), QRect(990, 660, 80, 25));
  // At 15 pixels high this button gets the 10-pixel font from AddButton.
  addCategoryButton_ = AddButton("addCategoryButton", kFixedAddCaption, QRect(920, 130, 15, 15));
  updateCategoryButton_ = AddButton("updateCategoryButton", texts.uiText(UiText::kEditCaption),
                                    QRect(1120, 210, 30, 25));
  categoryNameField_ = ::AddField(this, "categoryNameField", QRect(920, 180, 230, 25));
  chapterField_ = ::AddField(this, "chapterField", QRect(1080, 210, 30, 25));
  // The pattern uses `*`, so an empty field is accepted too, and no length limit is set. Whoever
  // reads the chapter must handle an empty value.
  chapterField_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), chapterField_));
  AddLabel(this, texts.uiText(UiText::kChapterLabel) + ":", QRect(1030, 215, 50, 15), kLeftAligned);
  // The name field spans the frame below both lists, so that a name can be read while renamed.
  characterList_ = AddNameList("characterList", texts.uiText(UiText::kCharacterColumn),
                               QRect(1030, 280, 120, 320));
  characterNameField_ = ::AddField(this, "characterNameField", QRect(830, 606, 280, 25));
  addCharacterButton_ = AddButton("addCharacterButton", kFixedAddCaption, QRect(960, 560, 15, 15));
  renameCharacterButton_ = AddButton("renameCharacterButton", texts.uiText(UiText::kEditCaption),
                                     QRect(1115, 606, 35, 25));
  settingsButton_ =
      AddButton("settingsButton", texts.uiText(UiText::kSettingsCaption), QRect(1080, 660, 80, 25));
  favouritesList_ = AddNameList("favouritesList", texts.uiText(UiText::kFavouritesList),
                                QRect(830, 280, 120, 320));
  AddFrame(this, texts.uiText(UiText::kScanningFrame), QRect(1040, 0, 120, 100));
  AddFrame(this, texts.uiText(UiText::kCategoriesFrame), QRect(910, 110, 250, 140));
  AddFrame(this, texts.uiText(UiText::kCharactersFrame), QRect(820, 260, 340, 380));
  // These three buttons sit in the gap between the favourites list, which ends at x 950, and the
  // character list, which starts at 1030. At 20 pixels high they keep the normal font.
  addFavouriteButton_ =
      AddButton("addFavouriteButton", kFixedFavouriteLeft, QRect(970, 370, 40, 20));
  removeFavouriteButton_ =
      AddButton("removeFavouriteButton", kFixedFavouriteRight, QRect(970, 410, 40, 20));
  clearFavouritesButton_ =
      AddButton("clearFavouritesButton", kFixedFavouriteRemove, QRect(970, 450, 40, 20));
  // A 15-pixel height, so this button gets the small font.
  deeplButton_ =
      AddButton("deeplButton", texts.uiText(UiText::kDeeplCaption), QRect(730, 640, 80, 15));

  // The window opens with the line list visible and the scan list hidden.
  ShowScanList(false);
  // The order is saved on every way out instead; the button only shows the unsaved state.
  saveStateButton_->hide();
  saveStateButton_->setEnabled(false);
  // The constructor leaves both scan buttons disabled. Nothing in this class enables them.
  insertScanButton_->setEnabled(false);
  discardScanButton_->setEnabled(false);
}

EditorWindow::~EditorWindow() = default;

// Wraps the shared button helper and shrinks the font for short buttons. Heights of 20 and 25 keep
// the window font. The 15-pixel buttons (add category, add character, discard scan, the
// translation button) drop to 10-pixel text.
QPushButton* EditorWindow::AddButton(const char* name, const QString& caption,
                                     const QRect& geometry) {
  QPushButton* button = ::AddButton(this, name, caption, geometry);
  // A 15-pixel-high button gets a font to match, or its longer captions are cut off.
  if (geometry.height() < 20) {
    // A copy of the window's dialog font, so only the pixel size differs.
    QFont small = font();
    small.setPixelSize(10);
    button->setFont(small);
  }
  return button;
}

// A label with no text, which serves as an area where a scanned strip can be shown.
QLabel* EditorWindow::AddImage(const char* name, const QRect& geometry) {
  auto* image = NewPlainLabel(QString(), this);
  image->setObjectName(name);
  image->setGeometry(geometry);
  return image;
}

// A one-column tree without root decoration behaves as a flat, single-choice list of names. The
// 99-pixel column fits inside the 120-pixel-wide widget.
QTreeWidget* EditorWindow::AddNameList(const char* name, const QString& header,
                                       const QRect& geometry) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setColumnCount(1);
  list->setHeaderLabels({header});
  list->setColumnWidth(0, 99);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  return list;
}

// The flag is stored so that SetTranslationBusy can recompute the translation field's state later.
void EditorWindow::SetEditingEnabled(bool enabled) {
  editingEnabled_ = enabled;
  // The category buttons too: the recorded lines go to the category chosen when the scan began.
  for (QWidget* control : std::initializer_list<QWidget*>{
           addLineButton_, deleteLineButton_, saveLineButton_, sourceField_, moveUpButton_,
           moveDownButton_, characterBox_, categoryBox_, debugButton_, addCategoryButton_,
           updateCategoryButton_}) {
    control->setEnabled(enabled);
  }
  // Left out of the loop because it needs both flags. For example, SetEditingEnabled(true) while a
  // translation is busy keeps the field disabled until SetTranslationBusy(false).
  translationField_->setEnabled(enabled && !translationBusy_);
}

void EditorWindow::SetTranslationBusy(bool busy) {
  translationBusy_ = busy;
  // Mirror of SetEditingEnabled: the field is enabled only when editing is on and no translation
  // is pending.
  translationField_->setEnabled(editingEnabled_ && !busy);
}

void EditorWindow::ShowScanList(bool shown) {
  scanList_->setVisible(shown);
  lineList_->setVisible(!shown);
}

// Every window-system close request lands here, whether from the title-bar button or a key.
// Ignoring it keeps the window open until the receiver of closeRequested decides what happens.
void EditorWindow::closeEvent(QCloseEvent* event) {
  // The application ends the program through its one end sequence, which saves the order first.
  event->ignore();
  emit closeRequested();
}

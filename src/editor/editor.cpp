/*
 * Ties the editor window's controls to the line, category and character helpers and to the live
 * lookup's matches. The constructor wires the signals, then fills characters, categories, the
 * chosen category's fields and its line list, in that order, since the line list and the fields
 * follow whatever category the box ends on. Actions that change the shown line or category first
 * ask LineEditing to leave the loaded line, and changes made to the category box in code run under
 * a signal blocker so that ChooseCategory is not re-entered. Combo box data and tree items both
 * carry rowids, with 0 as the empty "no character" entry.
 */
#include "editor/editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTreeWidget>

#include "editor/debug_window.h"
#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "editor/line_list_model.h"
#include "platform/window_controls.h"
#include "translation/lookup.h"

namespace {

// The role in which each tree item here keeps its rowid.
constexpr int kIdRole = Qt::UserRole;

qint64 ItemId(const QTreeWidgetItem* item) { return item->data(0, kIdRole).toLongLong(); }

QTreeWidgetItem* SelectedItem(const QTreeWidget* list) {
  // Nullptr when nothing is selected; callers take that as the empty entry or as nothing to do.
  return list->selectedItems().value(0, nullptr);
}

QTreeWidgetItem* NameItem(const QString& name, qint64 id) {
  auto* item = new QTreeWidgetItem({name});
  item->setData(0, kIdRole, id);
  // The narrow lists cut long names; the whole name shows under the mouse.
  item->setToolTip(0, name);
  return item;
}

}  // namespace

Editor::Editor(TranslationFile& file, Lookup& lookup, Dialogs& dialogs, const LanguageTable& texts)
    : context_{file, dialogs, texts},
      lookup_(lookup),
      window_(std::make_unique<EditorWindow>(texts)),
      lines_(std::make_unique<LineEditing>(context_, *window_->lineModel(),
                                           *window_->lineList()->selectionModel())),
      categories_(context_),
      characters_(context_) {
  WireLines();
  WireCategories();
  WireCharacters();
  InstallShortcuts();
  connect(window_.get(), &EditorWindow::closeRequested, this, &Editor::closeRequested);
  // LineEditing gets the fields being edited through this callback rather than from the window.
  lines_->SetEditedLineSource([this] { return EditedFields(); });
  connect(window_->debugButton(), &QPushButton::clicked, this, &Editor::OpenDebugWindow);
  connect(window_->settingsButton(), &QPushButton::clicked, this, &Editor::settingsRequested);
  connect(window_->deeplButton(), &QPushButton::clicked, this, &Editor::deeplTranslationRequested);
  // Matches reach the debug window only while it exists.
  connect(&lookup_, &Lookup::matched, this, [this](qint64 rowid) {
    if (debugWindow_) debugWindow_->MarkMatchedLine(rowid, lookup_.lastRule());
  });

  // Characters come first so ShowLoadedLine can find a loaded line's speaker in the box;
  // categories before ShowCategory and FillLineList, which both read the box's current category.
  ListCharacters();
  ListCategories();
  ShowCategory();
  lines_->FillLineList(CurrentCategoryId());
}

Editor::~Editor() = default;

qint64 Editor::CurrentCategoryId() const {
  const QComboBox* box = window_->categoryBox();
  // -1 stands for no category, which ShowCategory shows as an empty chapter.
  return box->currentIndex() < 0 ? -1 : box->currentData().toLongLong();
}

qint64 Editor::CurrentCharacterId() const {
  const QComboBox* box = window_->characterBox();
  // No current index reads as 0, the id of the empty entry ListCharacters puts first, so both mean
  // no speaker.
  return box->currentIndex() < 0 ? 0 : box->currentData().toLongLong();
}

bool Editor::MayEnd() {
  // False keeps the program running: the loaded line could not be left.
  if (!lines_->LeaveLoadedLine()) return false;
  if (lines_->StoreOrderAndState()) return true;
  const LanguageTable& texts = context_.texts;
  if (!context_.dialogs.AskYesNo(texts.uiText(UiText::kErrorTitle),
                                 texts.uiText(UiText::kOrderNotSaved) + ":\n" +
                                     context_.LastErrorText() + "\n\n" +
                                     texts.uiText(UiText::kEndAnyway))) {
    return false;
  }
  // The user chose to end anyway, so the unsaved order change is given up first.
  lines_->DropOrderChange();
  return true;
}

std::optional<QString> Editor::StoreOrderBeforeEnd() {
  // Nullopt means the order was stored; otherwise a notice with the error text is returned for the
  // caller to show, with no question asked.
  if (lines_->StoreOrderAndState()) return std::nullopt;
  return context_.texts.uiText(UiText::kOrderNotSavedNotice) + ": " + context_.LastErrorText();
}

void Editor::RefreshDebugWindow() {
  // Relisting drops the marks made so far.
  if (debugWindow_) debugWindow_->FillDebugList(context_, lookup_.selectedChapter());
}

// Lines

void Editor::WireLines() {
  EditorWindow& w = *window_;
  connect(lines_.get(), &LineEditing::lineLoaded, this, &Editor::ShowLoadedLine);
  connect(lines_.get(), &LineEditing::orderChangedChanged, w.saveStateButton(),
          &QPushButton::setEnabled);
  // A click only chooses a line: the order and the ticks are as they were.
  connect(w.lineList(), &QTableView::clicked, this, [this] {
    // A click that selects no row changes nothing.
    if (lines_->selectedRow() < 0) return;
    lines_->FollowCurrentRow();
    // The translation field takes focus so the user can type at once.
    window_->translationField()->setFocus();
  });
  connect(w.saveLineButton(), &QPushButton::clicked, this, &Editor::SaveLine);
  connect(w.addLineButton(), &QPushButton::clicked, lines_.get(), &LineEditing::AddLine);
  connect(w.deleteLineButton(), &QPushButton::clicked, lines_.get(), &LineEditing::DeleteLine);
  connect(w.moveUpButton(), &QPushButton::clicked, this,
          [this] { lines_->MoveLine(LineEditing::Direction::kUp); });
  connect(w.moveDownButton(), &QPushButton::clicked, this,
          [this] { lines_->MoveLine(LineEditing::Direction::kDown); });
  connect(w.saveStateButton(), &QPushButton::clicked, lines_.get(),
          &LineEditing::SaveOrderAndState);
}

void Editor::ShowLoadedLine(const LineFields& fields) {
  QComboBox* box = window_->characterBox();
  if (fields.speaker.isEmpty()) {
    // An empty speaker clears the box to -1 rather than the empty entry; CurrentCharacterId reads
    // both as 0. A name not in the box leaves it as it was; findText here ignores case.
    box->setCurrentIndex(-1);
  } else {
    const int match = box->findText(fields.speaker, Qt::MatchFixedString);
    if (match >= 0) box->setCurrentIndex(match);
  }
  window_->sourceField()->setText(fields.source);
  window_->translationField()->setText(fields.translation);
}

EditedLine Editor::EditedFields() const {
  // Nothing chosen: the combo box's text is empty.
  return {window_->sourceField()->text(), window_->translationField()->text(), CurrentCharacterId(),
          window_->characterBox()->currentText()};
}

void Editor::SaveLine() {
  // Focus goes back to the translation field only when the save found a duplicate.
  if (lines_->SaveLine(EditedFields()) == LineEditing::SaveOutcome::kSavedDuplicate) {
    window_->translationField()->setFocus();
  }
}

void Editor::StepLine(int delta) {
  const int target = lines_->selectedRow() + delta;
  // From row 0, Up gives -1 and is ignored; past the last row Down is ignored too.
  if (target < 0 || target >= window_->lineModel()->rowCount()) return;
  lines_->SelectRow(target);
  lines_->FollowCurrentRow();
}

void Editor::InstallShortcuts() {
  auto add = [this](QKeySequence key, auto action) {
    auto* shortcut = new QShortcut(key, window_.get());
    // A window shortcut fires wherever focus is in the editor window, which is why the Return
    // handler checks the focused widget.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  add(QKeySequence(Qt::Key_Up), [this] { StepLine(-1); });
  add(QKeySequence(Qt::Key_Down), [this] { StepLine(+1); });
  const auto saveFromField = [this] {
    const QWidget* focused = window_->focusWidget();
    // Return in any other control does not save.
    if (focused == window_->sourceField() || focused == window_->translationField()) SaveLine();
  };
  add(QKeySequence(Qt::Key_Return), saveFromField);
  add(QKeySequence(Qt::Key_Enter), saveFromField);
}

// Categories

void Editor::WireCategories() {
  EditorWindow& w = *window_;
  // Fires for the user's choices; changes made in code are blocked.
  connect(w.categoryBox(), &QComboBox::currentIndexChanged, this, &Editor::ChooseCategory);
  connect(w.addCategoryButton(), &QPushButton::clicked, this, [this] {
    // The new category is chosen at once, so its name and chapter can be typed in.
    if (!lines_->LeaveLoadedLine()) return;
    const qint64 added = categories_.AddCategory();
    // A failed insert was already reported by Categories.
    if (added == 0) return;
    RefreshCategories(added);
    // RefreshCategories chooses the new category and lists its lines but does not fill the name
    // and chapter fields.
    ShowCategory();
    emit categoriesChanged();
  });
  connect(w.updateCategoryButton(), &QPushButton::clicked, this, [this] {
    if (!lines_->LeaveLoadedLine()) return;
    if (categories_.UpdateCategory(CurrentCategoryId(), window_->categoryNameField()->text(),
                                   window_->chapterField()->text())) {
      // The box entries embed name and chapter, so they are read afresh and the same category
      // chosen again.
      RefreshCategories(CurrentCategoryId());
      emit categoriesChanged();
    }
  });
}

void Editor::ChooseCategory() {
  QComboBox* box = window_->categoryBox();
  if (!lines_->LeaveLoadedLine()) {
    // The line could not be left: the box goes back to the listed category without emitting, so
    // ChooseCategory is not run again.
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findData(lines_->listedCategory()));
    return;
  }
  // A switch given up leaves the fields of the listed category as they are.
  if (ListChosenCategory()) ShowCategory();
}

void Editor::ListCategories() {
  QComboBox* box = window_->categoryBox();
  // Adding to an empty box makes its first item current and would otherwise emit
  // currentIndexChanged into ChooseCategory.
  const QSignalBlocker blocker(box);
  for (const CategoryBoxEntry& entry : categories_.ListCategories()) {
    box->addItem(entry.text, entry.rowid);
  }
  // The first category is chosen, or none when the file has none.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void Editor::ShowCategory() {
  const qint64 category = CurrentCategoryId();
  // The name comes from the box entry's text, not a separate query.
  window_->categoryNameField()->setText(
      CategoryNameFromEntry(window_->categoryBox()->currentText()));
  // Without a category there is no chapter to show.
  window_->chapterField()->setText(category < 0 ? QString()
                                                : QString::number(categories_.ChapterOf(category)));
}

void Editor::RefreshCategories(qint64 category) {
  QComboBox* box = window_->categoryBox();
  {
    // Clearing and refilling under the blocker keeps ChooseCategory from running with each change;
    // the lines are listed once below.
    const QSignalBlocker blocker(box);
    box->clear();
    ListCategories();
    const int index = box->findData(category);
    // An id no longer in the box leaves the first category chosen by ListCategories.
    if (index >= 0) box->setCurrentIndex(index);
  }
  ListChosenCategory();
}

bool Editor::ListChosenCategory() {
  // False means the line list could not switch and still shows the category with the unsaved
  // order.
  if (lines_->FillLineList(CurrentCategoryId())) return true;
  // The unsaved order could not be stored: the list keeps it, and the box names its category.
  const QSignalBlocker blocker(window_->categoryBox());
  window_->categoryBox()->setCurrentIndex(
      window_->categoryBox()->findData(lines_->listedCategory()));
  return false;
}

// Characters

void Editor::WireCharacters() {
  EditorWindow& w = *window_;
  connect(w.addCharacterButton(), &QPushButton::clicked, this, [this] {
    if (characters_.AddCharacter()) ListCharacters();
  });
  connect(w.renameCharacterButton(), &QPushButton::clicked, this, [this] {
    if (characters_.RenameCharacter(CurrentCharacterId(), window_->characterNameField()->text())) {
      ListCharacters();
    }
  });
  connect(w.characterList(), &QTreeWidget::itemClicked, this,
          [this] { PickCharacter(window_->characterList()); });
  connect(w.favouritesList(), &QTreeWidget::itemClicked, this,
          [this] { PickCharacter(window_->favouritesList()); });
  connect(w.addFavouriteButton(), &QPushButton::clicked, this, &Editor::AddFavourite);
  connect(w.removeFavouriteButton(), &QPushButton::clicked, this,
          [this] { delete SelectedItem(window_->favouritesList()); });
  connect(w.clearFavouritesButton(), &QPushButton::clicked, w.favouritesList(),
          &QTreeWidget::clear);
}

void Editor::ListCharacters() {
  QComboBox* box = window_->characterBox();
  QTreeWidget* list = window_->characterList();
  // Kept by id, so that saving the current line after a refill keeps its speaker.
  const qint64 selected = CurrentCharacterId();
  box->clear();
  list->clear();
  // The empty entry, id 0, heads both the box and the list, which SelectCharacterById falls back
  // to.
  box->addItem(QString(), qint64(0));
  QList<QTreeWidgetItem*> items{NameItem(QString(), 0)};
  for (const CharacterRow& character : characters_.ListCharacters()) {
    box->addItem(character.name, character.rowid);
    items.append(NameItem(character.name, character.rowid));
  }
  list->addTopLevelItems(items);
  // A character no longer listed falls back to the empty entry.
  SelectCharacterById(selected);
}

void Editor::SelectCharacterById(qint64 character) {
  QComboBox* box = window_->characterBox();
  const int index = box->findData(character);
  box->setCurrentIndex(index >= 0 ? index : 0);
}

void Editor::PickCharacter(QTreeWidget* list) {
  const QTreeWidgetItem* item = SelectedItem(list);
  // No selection picks the empty entry.
  SelectCharacterById(item ? ItemId(item) : 0);
  window_->translationField()->setFocus();
  // The picked name fills the name field so it can be edited and renamed.
  window_->characterNameField()->setText(item ? item->text(0) : QString());
}

void Editor::AddFavourite() {
  const QTreeWidgetItem* picked = SelectedItem(window_->characterList());
  if (!picked) return;
  // Copies the name and id; a character already among the favourites is added again.
  window_->favouritesList()->addTopLevelItem(NameItem(picked->text(0), ItemId(picked)));
}

// Debug window

void Editor::OpenDebugWindow() {
  // Only one debug window is kept: the old one is closed, which deletes it, before a new one is
  // made.
  if (debugWindow_) debugWindow_->close();
  // It starts listing the lookup's selected chapter and is a child of the editor window.
  debugWindow_ = new DebugWindow(context_, lookup_.selectedChapter(), window_.get());
  ShowInFront(debugWindow_);
}

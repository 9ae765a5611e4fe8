#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "editor/categories.h"
#include "editor/characters.h"
#include "editor/debug_window.h"
#include "editor/editor_context.h"

class EditorWindow;
class LineEditing;
class Lookup;
struct EditedLine;
struct LineFields;
class QTreeWidget;

// Editor mode: the editor window wired to the operations on the translation file. Other parts
// hook into the window's controls and the line operations through the accessors.
class Editor : public QObject {
  Q_OBJECT

 public:
  Editor(TranslationFile& file, Lookup& lookup, Dialogs& dialogs, const LanguageTable& texts);
  ~Editor() override;

  EditorWindow& window() { return *window_; }
  LineEditing& lines() { return *lines_; }
  // The rowid of the category chosen in the category box; -1 when none is.
  qint64 CurrentCategoryId() const;
  DebugWindow* debugWindow() const { return debugWindow_; }

  // Before the user's own end of the program: settles the loaded line's unsaved edits, then
  // stores a changed line order. When that fails the user is asked whether to end all the same
  // (the order is then given up); false: stay.
  bool MayEnd();
  // Before an end nobody waits for: stores a changed line order once, without a box. What could
  // not be stored, and why, for standard error; nullopt when nothing was lost.
  std::optional<QString> StoreOrderBeforeEnd();
  // Lists the chapter chosen in the control window again in an open debug window.
  void RefreshDebugWindow();

 signals:
  void closeRequested();
  // A category was added or its name or chapter changed.
  void categoriesChanged();
  // The user asked for the translation settings window, or for DeepL's translation of the
  // loaded line; the application owns both.
  void settingsRequested();
  void deeplTranslationRequested();

 private:
  void WireLines();
  void WireCategories();
  void WireCharacters();
  void InstallShortcuts();

  void ShowLoadedLine(const LineFields& fields);
  EditedLine EditedFields() const;
  void SaveLine();
  void StepLine(int delta);

  void ListCategories();
  // Lists the lines of the category chosen in the box; if its unsaved order cannot be stored the
  // box goes back to the listed category.
  bool ListChosenCategory();
  void ShowCategory();
  void ChooseCategory();
  // Rebuilds the category box with `category` selected and lists its lines.
  void RefreshCategories(qint64 category);

  // The rowid of the character chosen in the character box; 0 (no character) when none is.
  qint64 CurrentCharacterId() const;
  void ListCharacters();
  void SelectCharacterById(qint64 character);
  void PickCharacter(QTreeWidget* list);
  void AddFavourite();

  void OpenDebugWindow();

  EditorContext context_;
  Lookup& lookup_;
  std::unique_ptr<EditorWindow> window_;
  std::unique_ptr<LineEditing> lines_;
  Categories categories_;
  Characters characters_;
  QPointer<DebugWindow> debugWindow_;
};

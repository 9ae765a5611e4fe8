#pragma once

#include <QObject>
#include <memory>

class Dialogs;
class EditorWindow;
class LanguageTable;
class Lookup;
class TranslationFile;

// Editor mode: the editor window wired to the operations on the translation file.
class Editor : public QObject {
  Q_OBJECT

 public:
  Editor(TranslationFile& file, Lookup& lookup, Dialogs& dialogs, const LanguageTable& texts);
  ~Editor() override;

  EditorWindow& window() { return *window_; }

  // Stores a changed line order before the program ends.
  void SaveOrderIfChanged();

 signals:
  void closeRequested();

 private:
  TranslationFile& file_;
  Lookup& lookup_;
  Dialogs& dialogs_;
  const LanguageTable& texts_;
  std::unique_ptr<EditorWindow> window_;
};

#include "editor/editor.h"

#include "editor/editor_window.h"

Editor::Editor(TranslationFile& file, Lookup& lookup, Dialogs& dialogs, const LanguageTable& texts)
    : file_(file),
      lookup_(lookup),
      dialogs_(dialogs),
      texts_(texts),
      window_(std::make_unique<EditorWindow>(texts)) {
  connect(window_.get(), &EditorWindow::closeRequested, this, &Editor::closeRequested);
}

Editor::~Editor() = default;

void Editor::SaveOrderIfChanged() {}

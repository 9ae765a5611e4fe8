#include "app/deepl_request.h"

#include <QLineEdit>

#include "editor/editor_window.h"
#include "editor/line_editing.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

DeeplRequest::DeeplRequest(EditorWindow& editor, LineEditing& lines, Dialogs& dialogs,
                           const LanguageTable& texts, std::function<DeeplAccess()> access,
                           int timeLimitMs)
    : editor_(editor),
      lines_(lines),
      dialogs_(dialogs),
      texts_(texts),
      access_(std::move(access)),
      client_(texts, timeLimitMs) {
  connect(&client_, &DeeplClient::translated, this, [this](const QString& translation) {
    editor_.SetTranslationBusy(false);
    answerLine_ = requestedLine_;
    answer_ = translation;
    answerWaiting_ = true;
    ShowAnswerIfItsLine();
  });
  connect(&client_, &DeeplClient::failed, this, [this](const DeeplFailure& failure) {
    editor_.SetTranslationBusy(false);
    dialogs_.ShowError(failure.title, failure.text);
  });
  // Connected after the editor's own, so the answer replaces the stored translation.
  connect(&lines_, &LineEditing::lineLoaded, this, &DeeplRequest::ShowAnswerIfItsLine);
}

void DeeplRequest::RequestDeeplTranslation() {
  // One request at a time: a click while one runs is ignored.
  if (client_.busy()) return;
  const DeeplAccess access = access_();
  // The service would only answer with a bare status; say what is missing and where it goes.
  if (access.key.isEmpty()) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle), texts_.uiText(UiText::kDeeplKeyMissing));
    return;
  }
  if (access.targetLanguage.isEmpty()) {
    dialogs_.ShowError(texts_.uiText(UiText::kErrorTitle),
                       texts_.uiText(UiText::kDeeplTargetMissing));
    return;
  }
  if (!client_.Translate(editor_.sourceField()->text(), access)) return;
  requestedLine_ = lines_.loadedLineId();
  editor_.SetTranslationBusy(true);
}

void DeeplRequest::ShowAnswerIfItsLine() {
  if (!answerWaiting_ || !editor_.editingEnabled() || lines_.loadedLineId() != answerLine_) {
    return;
  }
  answerWaiting_ = false;
  editor_.translationField()->setText(answer_);
  editor_.translationField()->setFocus();
}

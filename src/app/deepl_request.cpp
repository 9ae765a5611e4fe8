#include "app/deepl_request.h"

#include <QLineEdit>

#include "editor/editor_window.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

namespace {

// UI text keys
constexpr int kErrorTitle = 41;
constexpr int kKeyMissing = 170;

}  // namespace

DeeplRequest::DeeplRequest(EditorWindow& editor, Dialogs& dialogs, const LanguageTable& texts,
                           std::function<DeeplAccess()> access, int timeLimitMs)
    : editor_(editor),
      dialogs_(dialogs),
      texts_(texts),
      access_(std::move(access)),
      client_(texts, timeLimitMs) {
  connect(&client_, &DeeplClient::translated, this, [this](const QString& translation) {
    editor_.translationField()->setText(translation);
    Finish();
  });
  connect(&client_, &DeeplClient::failed, this, [this](const DeeplFailure& failure) {
    Finish();
    dialogs_.ShowError(failure.title, failure.text);
  });
}

void DeeplRequest::RequestDeeplTranslation() {
  // One request at a time: a click while one runs is ignored.
  if (client_.busy()) return;
  const DeeplAccess access = access_();
  // The service would only answer with a bare status; say what is missing and where it goes.
  if (access.key.isEmpty()) {
    dialogs_.ShowError(texts_.uiText(kErrorTitle), texts_.uiText(kKeyMissing));
    return;
  }
  if (!client_.Translate(editor_.sourceField()->text(), access)) return;
  editor_.translationField()->setEnabled(false);
}

void DeeplRequest::Finish() {
  editor_.translationField()->setEnabled(true);
  editor_.translationField()->setFocus();
}

#include "app/deepl_request.h"

#include <QLineEdit>

#include "editor/editor_window.h"
#include "platform/dialogs.h"
#include "settings/settings.h"

DeeplRequest::DeeplRequest(EditorWindow& editor, Dialogs& dialogs, const Settings& settings,
                           const QString& baseUrl, int timeLimitMs)
    : editor_(editor),
      dialogs_(dialogs),
      settings_(settings),
      baseUrl_(baseUrl),
      client_(timeLimitMs) {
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
  const DeeplAccess access{settings_.deeplKey, settings_.deeplFrom, settings_.deeplTo, baseUrl_};
  // One request at a time: a click while one runs is ignored.
  if (!client_.Translate(editor_.sourceField()->text(), access)) return;
  editor_.translationField()->setEnabled(false);
}

void DeeplRequest::Finish() {
  editor_.translationField()->setEnabled(true);
  editor_.translationField()->setFocus();
}

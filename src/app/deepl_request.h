#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "online/deepl_client.h"

class Dialogs;
class EditorWindow;
class LanguageTable;

// The editor's machine translation: sends the source field to DeepL and puts the answer into the
// translation field, which stays disabled while the request runs. A failure leaves the field as
// it was and shows the service's answer. Without a key nothing is sent: a box says where to
// enter one.
class DeeplRequest : public QObject {
  Q_OBJECT

 public:
  // `access` gives the access data at each request (the keychain may be asked for the key then).
  DeeplRequest(EditorWindow& editor, Dialogs& dialogs, const LanguageTable& texts,
               std::function<DeeplAccess()> access, int timeLimitMs = kDeeplTimeLimitMs);

  void RequestDeeplTranslation();

 private:
  void Finish();

  EditorWindow& editor_;
  Dialogs& dialogs_;
  const LanguageTable& texts_;
  std::function<DeeplAccess()> access_;
  DeeplClient client_;
};

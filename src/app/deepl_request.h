#pragma once

#include <QObject>
#include <QString>

#include "online/deepl_client.h"

class Dialogs;
class EditorWindow;
struct Settings;

// The editor's machine translation: sends the source field to DeepL and puts the answer into the
// translation field, which stays disabled while the request runs. A failure leaves the field as
// it was and shows the service's answer.
class DeeplRequest : public QObject {
  Q_OBJECT

 public:
  // `baseUrl` overrides DeepL's own address when not empty; the access data are read from
  // `settings` at each request.
  DeeplRequest(EditorWindow& editor, Dialogs& dialogs, const Settings& settings,
               const QString& baseUrl, int timeLimitMs = kDeeplTimeLimitMs);

  void RequestDeeplTranslation();

 private:
  void Finish();

  EditorWindow& editor_;
  Dialogs& dialogs_;
  const Settings& settings_;
  QString baseUrl_;
  DeeplClient client_;
};

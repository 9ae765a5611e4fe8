#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "online/deepl_client.h"

class Dialogs;
class EditorWindow;
class LanguageTable;
class LineEditing;

// The editor's machine translation: sends the source field to DeepL and puts the answer into the
// translation field, which stays disabled while the request runs. The answer belongs to the line
// it was asked for: when another line is shown by then, or the editor is recording a scan, it
// waits and fills the field when that line is shown for editing again. A failure leaves the
// field as it was and shows the service's answer. Without a key nothing is sent: a box says
// where to enter one.
class DeeplRequest : public QObject {
  Q_OBJECT

 public:
  // `access` gives the access data at each request (the keychain may be asked for the key then).
  DeeplRequest(EditorWindow& editor, LineEditing& lines, Dialogs& dialogs,
               const LanguageTable& texts, std::function<DeeplAccess()> access,
               int timeLimitMs = kDeeplTimeLimitMs);

  void RequestDeeplTranslation();

 private:
  // Shows the waiting answer when its line is the one being edited.
  void ShowAnswerIfItsLine();

  EditorWindow& editor_;
  LineEditing& lines_;
  Dialogs& dialogs_;
  const LanguageTable& texts_;
  std::function<DeeplAccess()> access_;
  DeeplClient client_;
  qint64 requestedLine_ = 0;
  // An answer not shown yet, and the line it belongs to.
  qint64 answerLine_ = 0;
  QString answer_;
  bool answerWaiting_ = false;
};

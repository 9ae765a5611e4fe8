#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include "online/transfer_failure.h"
#include "platform/http_client.h"

class LanguageTable;

// Names another base address for DeepL (a DeepL-compatible service, or a test server).
inline constexpr char kDeeplUrlVariable[] = "VARNOLET_DEEPL_URL";
inline constexpr int kDeeplTimeLimitMs = 20000;
// A translation of one line is a few hundred bytes; a larger answer is refused unread.
inline constexpr qint64 kMaxDeeplAnswerBytes = qint64(1) << 20;

// What one translation request needs besides the text.
struct DeeplAccess {
  QString key;
  QString sourceLanguage;
  QString targetLanguage;
  // Overrides the service's own address when not empty.
  QString baseUrl;
};

// The address of the translate call: the API Free host for keys ending ":fx", the Pro host for
// others, or the base address given.
QString DeeplTranslateUrl(const DeeplAccess& access);

// The form body: every value percent-encoded as UTF-8, double quotes in the text turned into
// apostrophes, and sentence splitting off. The key is not in it.
QByteArray DeeplFormBody(const QString& text, const DeeplAccess& access);

// translations[0].text of the service's answer; nullopt when the answer is not that JSON.
std::optional<QString> ParseDeeplAnswer(const QByteArray& body);

// `text` with every form of `key` in it (as sent, percent-encoded in part or whole, in any case)
// replaced by "***".
QString MaskKey(const QString& text, const QString& key);

// The box for a failed request: title "StatusCode: N", text "Response: " and what came back (why
// the exchange ended early when there was no answer), the key masked, then cut to a readable
// length.
struct DeeplFailure {
  QString title;
  QString text;
};
DeeplFailure DescribeDeeplFailure(const LanguageTable& texts, const HttpResult& result,
                                  const QString& key, const TransferLimits& limits);

// Sends one text at a time to DeepL off the UI thread.
class DeeplClient : public QObject {
  Q_OBJECT

 public:
  explicit DeeplClient(const LanguageTable& texts, int timeLimitMs = kDeeplTimeLimitMs,
                       QObject* parent = nullptr);

  // False (and nothing is sent) while a request runs.
  bool Translate(const QString& text, const DeeplAccess& access);
  bool busy() const { return http_.busy(); }

 signals:
  void translated(const QString& translation);
  void failed(const DeeplFailure& failure);

 private:
  void Finish(const HttpResult& result);

  const LanguageTable& texts_;
  HttpClient http_;
  TransferLimits limits_;
  QString key_;
};

#include "online/deepl_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "settings/language_table.h"

namespace {

const QString kFreeBase = QStringLiteral("https://api-free.deepl.com");
const QString kProBase = QStringLiteral("https://api.deepl.com");
const QString kTranslatePath = QStringLiteral("/v2/translate");
const QString kMaskedKey = QStringLiteral("***");
// Enough of an error page to see what went wrong, short enough for a message box.
constexpr int kShownBodyLength = 500;

QByteArray FormValue(const QString& value) { return QUrl::toPercentEncoding(value); }

}  // namespace

QString DeeplTranslateUrl(const DeeplAccess& access) {
  QString base = access.baseUrl;
  if (base.isEmpty()) base = access.key.endsWith(":fx") ? kFreeBase : kProBase;
  while (base.endsWith('/')) base.chop(1);
  return base + kTranslatePath;
}

QByteArray DeeplFormBody(const QString& text, const DeeplAccess& access) {
  QString sent = text;
  sent.replace('"', '\'');
  return "text=" + FormValue(sent) + "&source_lang=" + FormValue(access.sourceLanguage) +
         "&target_lang=" + FormValue(access.targetLanguage) + "&split_sentences=0";
}

std::optional<QString> ParseDeeplAnswer(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  const QJsonValue text = document.object()["translations"].toArray().at(0).toObject()["text"];
  if (!text.isString()) return std::nullopt;
  return text.toString();
}

DeeplFailure DescribeDeeplFailure(const HttpResult& result, const QString& key) {
  // An exchange cut short shows why; a complete answer shows what the service said.
  QString shown = result.completed() ? QString::fromUtf8(result.body) : result.error;
  if (shown.size() > kShownBodyLength) shown = shown.left(kShownBodyLength) + "…";
  // A service or proxy may echo the request; the key must not end up on screen.
  if (!key.isEmpty()) shown.replace(key, kMaskedKey);
  return {fixed_text::kFixedDeeplStatusCode + QString::number(result.status),
          fixed_text::kFixedDeeplResponse + shown};
}

DeeplClient::DeeplClient(int timeLimitMs, QObject* parent)
    : QObject(parent), timeLimitMs_(timeLimitMs) {
  connect(&http_, &HttpClient::finished, this, &DeeplClient::Finish);
}

bool DeeplClient::Translate(const QString& text, const DeeplAccess& access) {
  HttpRequest request;
  request.url = DeeplTranslateUrl(access);
  request.postForm = DeeplFormBody(text, access);
  request.headers.push_back("Authorization: DeepL-Auth-Key " + access.key.toUtf8());
  request.totalTimeoutMs = timeLimitMs_;
  if (!http_.Start(request)) return false;
  key_ = access.key;
  return true;
}

void DeeplClient::Finish(const HttpResult& result) {
  if (result.ok()) {
    if (const std::optional<QString> translation = ParseDeeplAnswer(result.body)) {
      emit translated(*translation);
      return;
    }
  }
  emit failed(DescribeDeeplFailure(result, key_));
}

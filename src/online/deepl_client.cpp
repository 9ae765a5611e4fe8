#include "online/deepl_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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

// One character of the key as a server may echo it: as it is, or as the percent-encoding of its
// UTF-8 bytes (hex digits in either case, through the pattern's case-insensitivity).
QString CharacterForms(QChar character) {
  QString encoded;
  for (const char byte : QString(character).toUtf8()) {
    encoded += QStringLiteral("%%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
  }
  return QStringLiteral("(?:%1|%2)").arg(QRegularExpression::escape(character), encoded);
}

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

QString MaskKey(const QString& text, const QString& key) {
  if (key.isEmpty()) return text;
  QString pattern;
  for (const QChar character : key) pattern += CharacterForms(character);
  QString masked = text;
  masked.replace(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption),
                 kMaskedKey);
  return masked;
}

DeeplFailure DescribeDeeplFailure(const LanguageTable& texts, const HttpResult& result,
                                  const QString& key, const TransferLimits& limits) {
  // An exchange cut short shows why; a complete answer shows what the service said.
  QString shown = result.completed() ? QString::fromUtf8(result.body)
                                     : TransferFailureReason(texts, result, limits);
  // A service or proxy may echo the request; the key must not end up on screen. Masked before
  // the cut, so that a key standing across the cut cannot leave its first characters behind.
  shown = MaskKey(shown, key);
  if (shown.size() > kShownBodyLength) shown = shown.left(kShownBodyLength) + "…";
  return {fixed_text::kFixedDeeplStatusCode + QString::number(result.status),
          fixed_text::kFixedDeeplResponse + shown};
}

DeeplClient::DeeplClient(const LanguageTable& texts, int timeLimitMs, QObject* parent)
    : QObject(parent), texts_(texts), limits_{kMaxDeeplAnswerBytes, 1, 30, timeLimitMs} {
  connect(&http_, &HttpClient::finished, this, &DeeplClient::Finish);
}

bool DeeplClient::Translate(const QString& text, const DeeplAccess& access) {
  HttpRequest request;
  request.url = DeeplTranslateUrl(access);
  request.postForm = DeeplFormBody(text, access);
  request.headers.push_back("Authorization: DeepL-Auth-Key " + access.key.toUtf8());
  ApplyTransferLimits(limits_, request);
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
  emit failed(DescribeDeeplFailure(texts_, result, key_, limits_));
}

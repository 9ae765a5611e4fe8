/*
 * Tests the client that posts text to the DeepL translate endpoint, against a local HTTP server
 * that records each request and answers with a configured body and status. Send arms spies on both
 * result signals, starts one translation, waits for either signal and returns the text or the
 * DeeplFailure. The tests check how the endpoint address is chosen, the form and header layout,
 * and that every failure report carries the status and a shortened answer with kKey masked out in
 * all its forms.
 */
#include "online/deepl_client.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include "settings/language_table.h"
#include "support/local_http_server.h"

namespace {

constexpr int kWaitMs = 30000;
const QString kKey = QStringLiteral("k3y-53cr3t:fx");

TEST(DeeplTranslateUrlTest, FreeKeysGoToTheFreeHostOthersToProAndABaseAddressWins) {
  struct Case {
    QString key, base, url;
  };
  // Only keys ending exactly in ":fx" go to the free host; anything else, including an empty key,
  // goes to the pro host. A base address replaces the host, keeps its own path and does not double
  // a trailing slash.
  const Case cases[] = {
      {"abc:fx", "", "https://api-free.deepl.com/v2/translate"},
      {"abc", "", "https://api.deepl.com/v2/translate"},
      {"abc:fxx", "", "https://api.deepl.com/v2/translate"},
      {"", "", "https://api.deepl.com/v2/translate"},
      {"abc:fx", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/v2/translate"},
      {"abc", "https://deepl.example.org/api", "https://deepl.example.org/api/v2/translate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeeplTranslateUrl({c.key, "EN", "CS", c.base}), c.url)
        << c.key.toStdString() << " " << c.base.toStdString();
  }
}

class DeeplClientTest : public ::testing::Test {
 protected:
  // Key, source EN, target CS and the local server as base address.
  DeeplAccess Access() const { return {kKey, "EN", "CS", server_.Url("")}; }

  // Sends one text and waits for either end; the translation, or the failure box.
  std::variant<QString, DeeplFailure> Send(DeeplClient& client, const QString& text,
                                           const DeeplAccess& access) {
    // Spies are armed before Translate so that a signal emitted quickly is not missed.
    QSignalSpy translated(&client, &DeeplClient::translated);
    QSignalSpy failed(&client, &DeeplClient::failed);
    EXPECT_TRUE(client.Translate(text, access));
    EXPECT_TRUE(client.busy());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !translated.isEmpty() || !failed.isEmpty(); }, kWaitMs));
    // Exactly one of the two signals may fire for one request.
    EXPECT_EQ(translated.size() + failed.size(), 1);
    if (!translated.isEmpty()) return translated.at(0).at(0).toString();
    if (!failed.isEmpty()) return failed.at(0).at(0).value<DeeplFailure>();
    // Reached only when neither signal came; the failed expectation above has already reported it.
    return DeeplFailure{};
  }

  LanguageTable texts_;
  LocalHttpServer server_;
};

TEST_F(DeeplClientTest, SendsTheKeyInTheHeaderEveryValueEncodedAndReadsTheJsonAnswer) {
  server_.Serve("/v2/translate",
                HttpReply::Body(R"({"translations":[{"detected_source_language":"EN",)"
                                R"("text":"Řekl \"ano\"\na šel"}]})"));
  DeeplClient client(texts_);
  // Mixes &, +, %, double quotes and accented letters so each must survive form encoding; the
  // expected form value shows the double quotes arrive as single quotes.
  const QString text = QStringLiteral("Tom & Jerry + 50% \"ok\" = žluťoučký kůň");
  const auto answer = Send(client, text, Access());

  ASSERT_TRUE(std::holds_alternative<QString>(answer));
  EXPECT_EQ(std::get<QString>(answer), "Řekl \"ano\"\na šel");
  ASSERT_EQ(server_.requests().size(), 1u);
  const ReceivedHttpRequest request = server_.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/v2/translate");
  EXPECT_EQ(request.headers.at("authorization"), "DeepL-Auth-Key " + kKey.toUtf8());
  EXPECT_EQ(request.headers.at("content-type"), "application/x-www-form-urlencoded");
  // The key travels only in the Authorization header, never in the form body.
  EXPECT_FALSE(request.body.contains(kKey.toUtf8()));
  const QUrlQuery form(QString::fromLatin1(request.body));
  // Four fields: text, source_lang, target_lang, and split_sentences set to 0.
  EXPECT_EQ(form.queryItems(QUrl::FullyDecoded).size(), 4);
  EXPECT_EQ(form.queryItemValue("text", QUrl::FullyDecoded),
            "Tom & Jerry + 50% 'ok' = žluťoučký kůň");
  EXPECT_EQ(form.queryItemValue("source_lang"), "EN");
  EXPECT_EQ(form.queryItemValue("target_lang"), "CS");
  EXPECT_EQ(form.queryItemValue("split_sentences"), "0");
  EXPECT_FALSE(client.busy());
}

TEST_F(DeeplClientTest, EveryFailureGivesTheStatusBoxWithTheAnswerAndNeverTheKey) {
  struct Case {
    HttpReply reply;
    QString title;
    QString textStart;
  };
  const QByteArray echo = "Bad key " + kKey.toUtf8();
  // Covers an answer echoing the key, error statuses, a 200 answer that is not JSON or has no
  // translations, and a 5000-byte body that must end up under 600 characters.
  const Case cases[] = {
      {HttpReply::Body(echo, 403), "StatusCode: 403", "Response: Bad key ***"},
      {HttpReply::Body(R"({"message":"Quota exceeded"})", 456), "StatusCode: 456",
       R"(Response: {"message":"Quota exceeded"})"},
      {HttpReply::Body("Internal error", 500), "StatusCode: 500", "Response: Internal error"},
      {HttpReply::Body("<html>not json</html>"), "StatusCode: 200",
       "Response: <html>not json</html>"},
      {HttpReply::Body(R"({"translations":[]})"), "StatusCode: 200",
       R"(Response: {"translations":[]})"},
      {HttpReply::Body(QByteArray(5000, 'x'), 500), "StatusCode: 500", "Response: xxx"},
  };
  for (const Case& c : cases) {
    server_.Serve("/v2/translate", c.reply);
    DeeplClient client(texts_);
    const auto answer = Send(client, "Hello", Access());
    ASSERT_TRUE(std::holds_alternative<DeeplFailure>(answer)) << c.title.toStdString();
    const DeeplFailure failure = std::get<DeeplFailure>(answer);
    EXPECT_EQ(failure.title, c.title);
    EXPECT_TRUE(failure.text.startsWith(c.textStart)) << failure.text.toStdString();
    EXPECT_FALSE(failure.text.contains(kKey));
    EXPECT_LT(failure.text.size(), 600);
  }
}

// Wherever and however the answer repeats the key, none of it reaches the box.
TEST_F(DeeplClientTest, EveryFormOfTheKeyIsMaskedBeforeTheAnswerIsCut) {
  const QByteArray key = kKey.toUtf8();
  const QByteArray encoded = QUrl::toPercentEncoding(kKey);
  ASSERT_NE(encoded, key);
  // The first two put the key late in a long body, from byte 491 or 495 on, where shortening could
  // split it; the rest repeat it upper-cased, percent-encoded, with lower-case escapes, and with
  // k, y and c escaped too.
  const QByteArray cases[] = {
      QByteArray(491, '.') + key,
      QByteArray(495, '.') + key + " and " + key,
      "Key " + key.toUpper(),
      "Key " + encoded,
      "Key " + encoded.toLower(),
      "Key " + QUrl::toPercentEncoding(kKey, {}, "kyc").toLower() + " as typed",
  };
  for (const QByteArray& body : cases) {
    SCOPED_TRACE(body.right(60).constData());
    server_.Serve("/v2/translate", HttpReply::Body(body, 403));
    DeeplClient client(texts_);
    const auto answer = Send(client, "Hello", Access());
    ASSERT_TRUE(std::holds_alternative<DeeplFailure>(answer));
    const QString text = std::get<DeeplFailure>(answer).text;
    // Not even the key's first four characters remain, in any case.
    EXPECT_FALSE(text.contains(kKey.left(4), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains("k3y", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("%6b%33", Qt::CaseInsensitive));
    EXPECT_LT(text.size(), 600);
  }
}

TEST_F(DeeplClientTest, AnAnswerOverOneMebibyteIsRefusedUnread) {
  // 2 << 20 is 2 MiB of x, twice the 1 << 20 bytes named in the expected message.
  const QByteArray huge = QByteArray(R"({"translations":[{"text":")") + QByteArray(2 << 20, 'x') +
                          QByteArray(R"("}]})");
  server_.Serve("/v2/translate", HttpReply::Body(huge));
  DeeplClient client(texts_);
  const auto answer = Send(client, "Hello", Access());
  ASSERT_TRUE(std::holds_alternative<DeeplFailure>(answer));
  EXPECT_EQ(
      std::get<DeeplFailure>(answer).text,
      "Response: " +
          texts_.uiText(UiText::kAnswerTooLarge).arg(QLocale::c().formattedDataSize(1 << 20)));
}

TEST_F(DeeplClientTest, NoConnectionAndAServerThatNeverAnswersFailWithoutAStatus) {
  // The silent server listens but never answers, so the 1000 given to the client bounds the wait;
  // the closed one leaves a port that now refuses connections.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 closedPort = closed.serverPort();
  closed.close();

  for (const quint16 port : {silent.serverPort(), closedPort}) {
    DeeplClient client(texts_, 1000);
    DeeplAccess access = Access();
    access.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const auto answer = Send(client, "Hello", access);
    ASSERT_TRUE(std::holds_alternative<DeeplFailure>(answer)) << port;
    // With no HTTP answer the status is 0, yet the text still says more than the bare prefix.
    EXPECT_EQ(std::get<DeeplFailure>(answer).title, "StatusCode: 0");
    EXPECT_GT(std::get<DeeplFailure>(answer).text.size(), QString("Response: ").size());
  }
}

}  // namespace

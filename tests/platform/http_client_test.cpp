/*
 * Drives HttpClient against LocalHttpServer, with target files in a temporary folder. An exchange
 * is begun with Start, may emit progress with bytes received and total, and ends with one finished
 * signal carrying an HttpResult. The tests cover GET and form POST into memory and into a file,
 * redirects, refused schemes, size limits, cut-short transfers, stall, rate and total timeouts,
 * and cancellation. They check which outcomes leave the target file behind.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "platform/program_version.h"
#include "support/local_http_server.h"
#include "support/temp_work_dir.h"

namespace {

// An upper bound only; each wait ends as soon as the signal arrives.
constexpr int kWaitMs = 30000;

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs the request on the client and waits for its end.
  HttpResult Run(const HttpRequest& request) {
    QSignalSpy finished(&client, &HttpClient::finished);
    EXPECT_TRUE(client.Start(request));
    EXPECT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(client.busy());
    return finished.value(0).value(0).value<HttpResult>();
  }

  // Without a targetFile the body is kept in memory; without postForm the request is a GET.
  HttpRequest Get(const QByteArray& path, const QString& targetFile = {}) {
    HttpRequest request;
    request.url = server.Url(path);
    request.targetFile = targetFile;
    return request;
  }

  TempWorkDir workDir;
  LocalHttpServer server;
  // Declared last, so it is destroyed before the server and the folder it may still be using.
  HttpClient client;
};

TEST_F(HttpClientTest, GetIntoMemorySendsUserAgentAndExtraHeaders) {
  server.Serve("/list.txt", HttpReply::Body("a|b|c"));
  HttpRequest request = Get("/list.txt");
  request.headers = {"Authorization: Key secret"};

  const HttpResult result = Run(request);

  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.body, "a|b|c");
  ASSERT_EQ(server.requests().size(), 1u);
  const ReceivedHttpRequest received = server.requests()[0];
  EXPECT_EQ(received.method, "GET");
  // The server's header map uses lower-case names, so lookups use lower case regardless of how the
  // client spelled them.
  EXPECT_EQ(received.headers.at("user-agent"), QByteArray("Varnolet/") + kProgramVersion);
  EXPECT_EQ(received.headers.at("authorization"), "Key secret");
}

TEST_F(HttpClientTest, PostsAFormAndKeepsTheAnswerInMemory) {
  server.Serve("/v2/translate", HttpReply::Body(R"({"translations":[]})"));
  HttpRequest request = Get("/v2/translate");
  // Setting postForm turns the request into a POST sent as a urlencoded form.
  request.postForm = "text=Hello%20there&target_lang=CS";

  const HttpResult result = Run(request);

  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.body, R"({"translations":[]})");
  const ReceivedHttpRequest received = server.requests().at(0);
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.body, "text=Hello%20there&target_lang=CS");
  EXPECT_EQ(received.headers.at("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, GetIntoAFileReportsProgressWithTheTotal) {
  const QByteArray body(300000, 'x');
  server.Serve("/big.tr", HttpReply::Body(body));
  QSignalSpy progress(&client, &HttpClient::progress);

  const HttpResult result = Run(Get("/big.tr", workDir.filePath("big.part")));

  EXPECT_TRUE(result.ok());
  // With a target file the body goes to the file and result.body stays empty; the last progress
  // reports 300000 of 300000.
  EXPECT_TRUE(result.body.isEmpty());
  EXPECT_EQ(workDir.ReadFile("big.part"), body);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last().value(0).toLongLong(), body.size());
  EXPECT_EQ(progress.last().value(1).toLongLong(), body.size());
}

TEST_F(HttpClientTest, FollowsRedirectsToWebAddresses) {
  // The redirect target is a relative path on the same server.
  server.Serve("/old", HttpReply::RedirectTo("/new"));
  server.Serve("/new", HttpReply::Body("moved here"));

  const HttpResult result = Run(Get("/old"));

  EXPECT_TRUE(result.ok());
  EXPECT_EQ(result.body, "moved here");
}

// Each of these leaves no target file behind; a completed exchange with another status keeps its
// body, so that the caller can tell a 404 page from a broken transfer.
TEST_F(HttpClientTest, FailedTransfersLeaveNoTargetFile) {
  workDir.WriteFile("secret.txt", "local secret");
  server.Serve("/missing", HttpReply::Body("no such file", 404));
  server.Serve("/truncated", HttpReply::Truncated("only part of it"));
  // A raw 302 to a file: URL; refusing it keeps the status 302 and leaves secret.txt unread and
  // unchanged.
  server.Serve("/to-file",
               {302, {}, {"Location: file://" + workDir.filePath("secret.txt").toUtf8()}});
  server.Serve("/to-ftp", HttpReply::RedirectTo("ftp://127.0.0.1/x"));
  // 5000 bytes exceed the 4096-byte maxBytes set below, giving kTooLarge.
  server.Serve("/huge", HttpReply::Body(QByteArray(5000, 'x')));
  struct Case {
    QByteArray path;
    HttpResult::Outcome outcome;
    long status;
  };
  const Case cases[] = {
      {"/missing", HttpResult::Outcome::kCompleted, 404},
      {"/truncated", HttpResult::Outcome::kCutShort, 200},
      {"/to-file", HttpResult::Outcome::kFailed, 302},
      {"/to-ftp", HttpResult::Outcome::kFailed, 302},
      {"/huge", HttpResult::Outcome::kTooLarge, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.constData());
    HttpRequest request = Get(c.path, workDir.filePath("target.part"));
    request.maxBytes = 4096;
    const HttpResult result = Run(request);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.ok());
    // Only the completed 404 keeps its body in the target file; every other outcome must remove
    // it.
    EXPECT_EQ(QFile::exists(workDir.filePath("target.part")),
              c.outcome == HttpResult::Outcome::kCompleted);
    if (!result.completed()) {
      EXPECT_FALSE(result.error.isEmpty());
    }
    // Cleared so that each case starts with no target file.
    QFile::remove(workDir.filePath("target.part"));
  }
  EXPECT_EQ(workDir.ReadFile("secret.txt"), "local secret");
}

TEST_F(HttpClientTest, RefusesANonWebAddressAndAnUnreachableServer) {
  workDir.WriteFile("secret.txt", "local secret");
  // Nothing is expected to listen on port 1 of the loopback address; the empty URL is refused like
  // the file: URL.
  for (const QString& url : {"file://" + workDir.filePath("secret.txt"),
                             QStringLiteral("http://127.0.0.1:1/x"), QString()}) {
    SCOPED_TRACE(url.toStdString());
    HttpRequest request;
    request.url = url;
    const HttpResult result = Run(request);
    EXPECT_EQ(result.outcome, HttpResult::Outcome::kFailed);
    EXPECT_TRUE(result.body.isEmpty());
  }
}

TEST_F(HttpClientTest, AStallingServerIsGivenUpOnOrCancelled) {
  server.Serve("/stall", HttpReply::Stalling("begin"));

  HttpRequest stall = Get("/stall", workDir.filePath("stall.part"));
  // The server sends "begin" and then nothing, so a 1-second stall timeout ends it as kTooSlow;
  // the 500 ms total limit below ends it as kTimedOut.
  stall.stallTimeoutSeconds = 1;
  EXPECT_EQ(Run(stall).outcome, HttpResult::Outcome::kTooSlow);

  HttpRequest limited = Get("/stall", workDir.filePath("stall.part"));
  limited.totalTimeoutMs = 500;
  EXPECT_EQ(Run(limited).outcome, HttpResult::Outcome::kTimedOut);

  QSignalSpy finished(&client, &HttpClient::finished);
  QSignalSpy progress(&client, &HttpClient::progress);
  ASSERT_TRUE(client.Start(Get("/stall", workDir.filePath("stall.part"))));
  EXPECT_FALSE(client.Start(Get("/stall")));  // one exchange at a time
  // Waiting for progress means the transfer has begun and the part file may exist, so the check
  // below shows that Cancel removes it.
  ASSERT_TRUE(progress.wait(kWaitMs));
  client.Cancel();
  ASSERT_TRUE(finished.wait(kWaitMs));
  EXPECT_EQ(finished.value(0).value(0).value<HttpResult>().outcome,
            HttpResult::Outcome::kCancelled);
  EXPECT_FALSE(QFile::exists(workDir.filePath("stall.part")));
}

// A server that sends a byte now and then never stands still; only a rate limit ends it.
TEST_F(HttpClientTest, ATransferBelowTheLowSpeedLimitIsGivenUp) {
  server.Serve("/trickle", HttpReply::Trickling("0123456789abcdefghij", 100));

  HttpRequest slow = Get("/trickle", workDir.filePath("slow.part"));
  slow.stallTimeoutSeconds = 1;
  // At 1000 bytes per second the trickle counts as too slow, and the part file is removed. The
  // same trickle without a rate limit completes, because the 1-second stall timeout never fires.
  slow.lowSpeedBytesPerSecond = 1000;
  const HttpResult given = Run(slow);
  EXPECT_EQ(given.outcome, HttpResult::Outcome::kTooSlow);
  EXPECT_FALSE(QFile::exists(workDir.filePath("slow.part")));

  HttpRequest patient = Get("/trickle");
  patient.stallTimeoutSeconds = 1;
  const HttpResult whole = Run(patient);
  EXPECT_TRUE(whole.ok());
  EXPECT_EQ(whole.body, "0123456789abcdefghij");
}

}  // namespace

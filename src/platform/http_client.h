#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// One HTTP or HTTPS exchange. Without `postForm` it is a GET; with it a POST of that
// application/x-www-form-urlencoded body.
struct HttpRequest {
  QString url;
  std::optional<QByteArray> postForm;
  // Extra request headers, each "Name: value".
  std::vector<QByteArray> headers;
  // Where the body goes: this file (created or truncated; deleted again unless the exchange
  // completes), or memory when empty.
  QString targetFile;
  int connectTimeoutMs = 15000;
  // The transfer is given up when fewer than `lowSpeedBytesPerSecond` arrive per second for
  // `stallTimeoutSeconds` on end (1 byte/s: only a transfer that stands still).
  int stallTimeoutSeconds = 30;
  int lowSpeedBytesPerSecond = 1;
  // Limit for the whole exchange; 0 for none.
  int totalTimeoutMs = 0;
  // A body larger than this is refused; 0 for no limit.
  qint64 maxBytes = 0;
};

struct HttpResult {
  enum class Outcome {
    kCompleted,
    kFailed,       // no connection, or another failure; `error` says which
    kTooLarge,     // the body passed maxBytes
    kCancelled,    // by Cancel()
    kTooSlow,      // below the low-speed limit
    kTimedOut,     // past the limit for the whole exchange
    kCutShort,     // the server ended the connection before the answer was whole
    kCertificate,  // the server's certificate could not be verified
  };
  Outcome outcome = Outcome::kFailed;
  // Status of the last response, after redirects; 0 when none arrived.
  long status = 0;
  // The body when the request had no target file.
  QByteArray body;
  // Why the exchange did not complete, for the user.
  QString error;

  bool completed() const { return outcome == Outcome::kCompleted; }
  // A completed exchange whose final answer was 200 OK.
  bool ok() const { return completed() && status == 200; }
};

// Bytes received so far and the expected total (0 when the server did not say).
using HttpProgress = std::function<void(qint64 received, qint64 total)>;

// Runs one exchange on the calling thread. Redirects are followed to http and https only,
// certificates are verified, and the transfer stops soon after `cancel` becomes true.
HttpResult PerformHttpRequest(const HttpRequest& request, const std::atomic_bool& cancel,
                              const HttpProgress& progress = {});

// Runs one exchange at a time off the calling thread, so windows keep answering; the signals
// arrive on the thread that owns the client.
class HttpClient : public QObject {
  Q_OBJECT

 public:
  explicit HttpClient(QObject* parent = nullptr);
  // Cancels a running exchange and waits for it to end.
  ~HttpClient() override;

  // False (and nothing happens) while another exchange runs.
  bool Start(const HttpRequest& request);
  // The running exchange ends soon with Outcome::kCancelled; its target file is removed.
  void Cancel();
  bool busy() const { return busy_; }

 signals:
  void progress(qint64 received, qint64 total);
  void finished(const HttpResult& result);

 private:
  QThreadPool pool_;
  std::atomic_bool cancel_ = false;
  bool busy_ = false;
  QFuture<void> running_;
};

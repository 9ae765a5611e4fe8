/*
 * Runs HTTP and HTTPS exchanges through a libcurl easy handle. PerformHttpRequest sets the handle
 * up with Configure, then sends the body through WriteBody, into a file or into memory, and polls
 * cancellation and progress through ReportProgress. Both callbacks share one Transfer that lives
 * on its stack. After the transfer, OutcomeOf sorts the libcurl code into an Outcome, and
 * TimeOutOf splits time-outs by when they struck. HttpClient runs that function on a one-thread
 * pool and posts the result back to its own thread with a queued call.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent>
#include <memory>
#include <mutex>

#include "platform/program_version.h"

namespace {

// A longer chain of redirects ends with a libcurl error, which OutcomeOf reports as kFailed.
constexpr long kMaxRedirects = 10;
// Progress is reported at most this often, so a fast transfer does not flood the UI thread.
constexpr qint64 kProgressIntervalMs = 100;

// curl_global_init must not run more than once, nor alongside other threads' use of libcurl, so
// both entry points go through this one guarded call.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the libcurl callbacks work on during one exchange.
struct Transfer {
  // Holds references only, so the request, the flag and the callback must outlive the transfer;
  // the callers pass in their own parameters, which do.
  Transfer(const HttpRequest& request, const std::atomic_bool& cancel, const HttpProgress& progress)
      : request(request), cancel(cancel), progress(progress) {}
  const HttpRequest& request;
  const std::atomic_bool& cancel;
  const HttpProgress& progress;
  QFile* file = nullptr;
  QByteArray body;
  qint64 received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  QElapsedTimer sinceProgress;
  // Starting at -1 makes the first callback always count as a change.
  qint64 reportedReceived = -1;
  qint64 reportedTotal = -1;
};

// Returning less than it was handed makes libcurl abort with a write error; the flags record why,
// for OutcomeOf and the caller.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const qint64 bytes = static_cast<qint64>(size * count);
  // Checked before counting: with maxBytes 1000 and 900 already received, a 200-byte chunk gives
  // 1100 > 1000 and is refused, so received never exceeds the limit.
  if (transfer.request.maxBytes > 0 && transfer.received + bytes > transfer.request.maxBytes) {
    transfer.tooLarge = true;
    return 0;
  }
  transfer.received += bytes;
  if (transfer.file) {
    if (transfer.file->write(data, bytes) != bytes) {
      transfer.writeFailed = true;
      return 0;
    }
  } else {
    transfer.body.append(data, bytes);
  }
  return size * count;
}

// libcurl calls this often during a transfer, even when nothing has arrived. A nonzero return
// aborts the transfer, which is how Cancel takes effect, whether or not a progress callback was
// given.
int ReportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.cancel) return 1;
  if (!transfer.progress) return 0;
  const bool changed = received != transfer.reportedReceived || total != transfer.reportedTotal;
  // A report is due on the first call, 100 ms after the last one, or when the whole announced body
  // is in, so the final count is never held back.
  const bool due = !transfer.sinceProgress.isValid() ||
                   transfer.sinceProgress.elapsed() >= kProgressIntervalMs || received == total;
  // Both conditions are needed: repeated calls with the same numbers are dropped, and changed
  // numbers wait for the interval.
  if (changed && due) {
    transfer.reportedReceived = received;
    transfer.reportedTotal = total;
    transfer.sinceProgress.start();
    transfer.progress(received, total);
  }
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Everything but the callbacks: method, limits, headers and the protocol rules.
curl_slist* Configure(CURL* curl, const HttpRequest& request) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.toUtf8().constData());
  // libcurl copies the string.
  curl_easy_setopt(curl, CURLOPT_USERAGENT,
                   (QByteArray("Varnolet/") + kProgramVersion).constData());
  // Only web addresses, also after a redirect: a server must not make us read file: or other
  // local resources. Certificates stay verified (libcurl's defaults are left as they are).
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // The same rule applies after each redirect, not only to the first address.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Signals cannot be used for time limits in a worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT,
                   static_cast<long>(request.lowSpeedBytesPerSecond));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeoutSeconds));
  // Zero means no overall limit, so libcurl's default of none is left in place.
  if (request.totalTimeoutMs > 0) {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
  }
  if (request.maxBytes > 0) {
    // This lets libcurl refuse early when the server announces a larger size; WriteBody still
    // catches bodies that come without a size.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  }
  if (request.postForm) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.postForm->size()));
    // The size is set first so the body may contain zero bytes, and the copy frees the request's
    // buffer from having to outlive the call. Setting post fields makes the exchange a POST.
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.postForm->constData());
  }
  // The list must stay alive until the transfer ends, so it is returned to the caller to free; it
  // is null when there are no extra headers.
  curl_slist* headers = nullptr;
  for (const QByteArray& header : request.headers) {
    headers = curl_slist_append(headers, header.constData());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  return headers;
}

// A time-out before any connection is a failed connection; after it, the whole exchange's limit
// or the low-speed limit ended the transfer.
HttpResult::Outcome TimeOutOf(CURL* curl, const HttpRequest& request) {
  // Both times are in microseconds; a connect time of 0 means no connection was ever made.
  curl_off_t connectedUs = 0;
  curl_off_t totalUs = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectedUs);
  curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &totalUs);
  if (connectedUs == 0) return HttpResult::Outcome::kFailed;
  // The low-speed limit cannot end a transfer sooner than its span.
  const bool beforeLowSpeedSpan = totalUs / 1000 < qint64(request.stallTimeoutSeconds) * 1000;
  if (request.totalTimeoutMs > 0 && beforeLowSpeedSpan) return HttpResult::Outcome::kTimedOut;
  return HttpResult::Outcome::kTooSlow;
}

HttpResult::Outcome OutcomeOf(CURLcode code, CURL* curl, const Transfer& transfer) {
  if (code == CURLE_OK) return HttpResult::Outcome::kCompleted;
  // Cancellation and a size refusal are tested before the code because both abort through a
  // callback, and the resulting code says nothing of the cause.
  if (transfer.cancel) return HttpResult::Outcome::kCancelled;
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return HttpResult::Outcome::kTooLarge;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return TimeOutOf(curl, transfer.request);
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
      return HttpResult::Outcome::kCutShort;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpResult::Outcome::kCertificate;
    default:
      return HttpResult::Outcome::kFailed;
  }
}

}  // namespace

HttpResult PerformHttpRequest(const HttpRequest& request, const std::atomic_bool& cancel,
                              const HttpProgress& progress) {
  InitialiseCurlOnce();
  HttpResult result;
  // The handle is freed on every path out of the function.
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = QStringLiteral("libcurl could not be set up");
    return result;
  }
  Transfer transfer(request, cancel, progress);
  QFile file(request.targetFile);
  if (!request.targetFile.isEmpty()) {
    // Truncate, so a longer earlier file leaves no tail behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      result.error = QStringLiteral("%1: %2").arg(request.targetFile, file.errorString());
      return result;
    }
    transfer.file = &file;
  }

  std::unique_ptr<curl_slist, HeaderListDeleter> headers(Configure(curl.get(), request));
  // Zeroed so an empty message can be told apart; the error text then falls back to libcurl's text
  // for the code.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  // Without this, ReportProgress is never called, and a cancel would go unnoticed until the
  // transfer ends.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(curl.get());
  // The status stays 0 when no response arrived.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
  result.outcome = OutcomeOf(code, curl.get(), transfer);
  if (transfer.file) {
    // The flush comes before the close so that a failing final write is also counted.
    const bool written = file.flush() && !transfer.writeFailed;
    file.close();
    // A transfer that completed but could not be stored is reported as failed, with the file's
    // error.
    if (result.completed() && !written) {
      result.outcome = HttpResult::Outcome::kFailed;
      result.error = QStringLiteral("%1: %2").arg(request.targetFile, file.errorString());
    }
    // A partial file is removed after any outcome but kCompleted, including a cancel.
    if (!result.completed()) file.remove();
  } else if (result.completed()) {
    // A body is handed over only on completion; other outcomes leave it empty.
    result.body = std::move(transfer.body);
  }
  // The size message replaces libcurl's, because a refusal from WriteBody would otherwise read as
  // a write error.
  if (result.outcome == HttpResult::Outcome::kTooLarge) {
    result.error = QStringLiteral("The answer is larger than %1 bytes.").arg(request.maxBytes);
  } else if (code != CURLE_OK) {
    result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
  }
  return result;
}

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
  InitialiseCurlOnce();
  // One worker thread, matching Start's rule of one exchange at a time.
  pool_.setMaxThreadCount(1);
}

HttpClient::~HttpClient() {
  // The flag stops the running transfer, and the wait keeps the worker from using this object or
  // cancel_ after it is destroyed.
  cancel_ = true;
  running_.waitForFinished();
}

bool HttpClient::Start(const HttpRequest& request) {
  // busy_ is only read and written on the owner's thread: set here and cleared in the queued call.
  if (busy_) return false;
  busy_ = true;
  cancel_ = false;
  // The request is copied into the task, so the caller's copy may go away at once.
  running_ = QtConcurrent::run(&pool_, [this, request] {
    const HttpResult result = PerformHttpRequest(
        request, cancel_,
        [this](qint64 received, qint64 total) { emit progress(received, total); });
    // Queued to this object: dropped if the client is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
          // Cleared before finished is emitted, so a slot connected to it may Start the next
          // exchange.
          busy_ = false;
          emit finished(result);
        },
        Qt::QueuedConnection);
  });
  return true;
}

void HttpClient::Cancel() { cancel_ = true; }

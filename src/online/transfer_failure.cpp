/*
 * Turns the outcome of an HTTP exchange into a message in the user's language, filling in the
 * limit that was passed. It also copies a TransferLimits into an HttpRequest, so the limits a
 * request is held to are the same ones its failure message names.
 */
#include "online/transfer_failure.h"

#include <QLocale>

#include "settings/language_table.h"

namespace {

QString ReadableSize(qint64 bytes) { return QLocale::c().formattedDataSize(bytes); }

}  // namespace

QString TransferFailureReason(const LanguageTable& texts, const HttpResult& result,
                              const TransferLimits& limits) {
  switch (result.outcome) {
    case HttpResult::Outcome::kCompleted:
      // A completed exchange counts as a failure only when its status is not OK, and the status
      // number then goes into the text.
      return result.ok() ? QString() : texts.uiText(UiText::kTransferStatus).arg(result.status);
    case HttpResult::Outcome::kTooLarge:
      return texts.uiText(UiText::kAnswerTooLarge).arg(ReadableSize(limits.maxBytes));
    case HttpResult::Outcome::kCutShort:
      return texts.uiText(UiText::kTransferCutShort);
    case HttpResult::Outcome::kCertificate:
      return texts.uiText(UiText::kCertificateUnverified);
    case HttpResult::Outcome::kTooSlow:
      return texts.uiText(UiText::kTransferTooSlow)
          .arg(ReadableSize(limits.lowSpeedBytesPerSecond))
          .arg(limits.lowSpeedSeconds);
    case HttpResult::Outcome::kTimedOut:
      // Milliseconds become whole seconds, truncated: 90500 gives 90.
      return texts.uiText(UiText::kTransferTimedOut).arg(limits.totalTimeoutMs / 1000);
    case HttpResult::Outcome::kFailed:
    case HttpResult::Outcome::kCancelled:
      break;
  }
  // Failed and cancelled exchanges reach this line and report the client's own error text.
  return texts.uiText(UiText::kConnectionFailed).arg(result.error);
}

void ApplyTransferLimits(const TransferLimits& limits, HttpRequest& request) {
  request.maxBytes = limits.maxBytes;
  request.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
  // The limit's low-speed duration becomes the request's stall timeout.
  request.stallTimeoutSeconds = limits.lowSpeedSeconds;
  request.totalTimeoutMs = limits.totalTimeoutMs;
}

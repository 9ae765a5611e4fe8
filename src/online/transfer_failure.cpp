#include "online/transfer_failure.h"

#include <QLocale>

#include "settings/language_table.h"

namespace {

// UI text keys
constexpr int kStatusText = 172;
constexpr int kTooLargeText = 174;
constexpr int kCutShortText = 175;
constexpr int kCertificateText = 176;
constexpr int kTooSlowText = 177;
constexpr int kConnectionText = 178;
constexpr int kTimedOutText = 184;

QString ReadableSize(qint64 bytes) { return QLocale::c().formattedDataSize(bytes); }

}  // namespace

QString TransferFailureReason(const LanguageTable& texts, const HttpResult& result,
                              const TransferLimits& limits) {
  switch (result.outcome) {
    case HttpResult::Outcome::kCompleted:
      return result.ok() ? QString() : texts.uiText(kStatusText).arg(result.status);
    case HttpResult::Outcome::kTooLarge:
      return texts.uiText(kTooLargeText).arg(ReadableSize(limits.maxBytes));
    case HttpResult::Outcome::kCutShort:
      return texts.uiText(kCutShortText);
    case HttpResult::Outcome::kCertificate:
      return texts.uiText(kCertificateText);
    case HttpResult::Outcome::kTooSlow:
      return texts.uiText(kTooSlowText)
          .arg(ReadableSize(limits.lowSpeedBytesPerSecond))
          .arg(limits.lowSpeedSeconds);
    case HttpResult::Outcome::kTimedOut:
      return texts.uiText(kTimedOutText).arg(limits.totalTimeoutMs / 1000);
    case HttpResult::Outcome::kFailed:
    case HttpResult::Outcome::kCancelled:
      break;
  }
  return texts.uiText(kConnectionText).arg(result.error);
}

void ApplyTransferLimits(const TransferLimits& limits, HttpRequest& request) {
  request.maxBytes = limits.maxBytes;
  request.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
  request.stallTimeoutSeconds = limits.lowSpeedSeconds;
  request.totalTimeoutMs = limits.totalTimeoutMs;
}

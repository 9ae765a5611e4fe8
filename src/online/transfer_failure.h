#pragma once

#include <QString>

#include "platform/http_client.h"

class LanguageTable;

// What a transfer was held to, so that a failure can name the limit it passed.
struct TransferLimits {
  qint64 maxBytes = 0;
  int lowSpeedBytesPerSecond = 0;
  int lowSpeedSeconds = 0;
  // For the whole exchange; 0 for none.
  int totalTimeoutMs = 0;
};

// Why an exchange brought no usable answer, in the user's language: the status of a completed
// exchange that was not 200 OK, or what ended it early. Empty for an answer with status 200.
QString TransferFailureReason(const LanguageTable& texts, const HttpResult& result,
                              const TransferLimits& limits);

// Puts the limits into a request.
void ApplyTransferLimits(const TransferLimits& limits, HttpRequest& request);

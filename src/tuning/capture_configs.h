#pragma once

#include "translation/translation_file.h"

// The configurations of the open translation file and the active one the capture reads.
class CaptureConfigs {
 public:
  explicit CaptureConfigs(TranslationFile& file) : file_(file) {}

  // Names in the database's text order, each with its rowid.
  ReadResult<ConfigEntry> List() { return file_.ConfigNames(); }

  // Loads the row into the active configuration; without a row (nothing chosen, row deleted) the
  // previous values stay. False only on a database error.
  bool Activate(qint64 rowid);

  const CaptureConfig& active() const { return active_; }

 private:
  TranslationFile& file_;
  CaptureConfig active_;
};

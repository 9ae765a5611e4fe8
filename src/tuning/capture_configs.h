#pragma once

#include "translation/translation_file.h"

// The configurations of the open translation file and the active one the capture reads.
class CaptureConfigs {
 public:
  explicit CaptureConfigs(TranslationFile& file) : file_(file) {}

  // Names in the database's text order, each with its rowid.
  ReadResult<ConfigEntry> List() { return file_.ConfigNames(); }

  // Loads the row and its text style into the active configuration; without a row (nothing chosen,
  // row deleted) the previous ones stay, and so they do on a database error, the one case of false.
  bool Activate(qint64 rowid);

  const CaptureConfig& active() const { return active_; }
  // The default style until a configuration is activated.
  const TextStyle& activeStyle() const { return activeStyle_; }

 private:
  TranslationFile& file_;
  CaptureConfig active_;
  TextStyle activeStyle_;
};

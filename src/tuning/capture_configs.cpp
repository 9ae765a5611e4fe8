/*
 * Loads a configuration row and its text style together, replacing the active pair only when both
 * are read.
 */
#include "tuning/capture_configs.h"

bool CaptureConfigs::Activate(qint64 rowid) {
  bool ok = true;
  const std::optional<CaptureConfig> values = file_.ConfigValues(rowid, &ok);
  if (!values) return ok;
  const std::optional<TextStyle> style = file_.ConfigStyle(rowid);
  if (!style) return false;
  active_ = *values;
  activeStyle_ = *style;
  return true;
}

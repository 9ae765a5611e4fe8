#include "tuning/capture_configs.h"

bool CaptureConfigs::Activate(qint64 rowid) {
  bool ok = true;
  if (const auto values = file_.ConfigValues(rowid, &ok)) active_ = *values;
  return ok;
}

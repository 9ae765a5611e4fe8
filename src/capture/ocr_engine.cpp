#include "capture/ocr_engine.h"

QString LineImagePath(int lineNumber) {
  return QStringLiteral("data/resized%1.jpg").arg(lineNumber);
}

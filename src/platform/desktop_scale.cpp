/*
 * Works out the desktop scale from X resource text: the first line keyed Xft.dpi decides, and a
 * value that is not a number or is out of range gives 1.
 */
#include "platform/desktop_scale.h"

#include <QList>

namespace {

constexpr double kUnscaledDpi = 96;
constexpr double kLargestScale = 4;

}  // namespace

double ScaleFromXResources(const QByteArray& resources) {
  for (const QByteArray& line : resources.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi") continue;
    bool isNumber = false;
    // For example, "Xft.dpi: 192" gives 2 and 144 gives 1.5.
    const double scale = line.mid(colon + 1).trimmed().toDouble(&isNumber) / kUnscaledDpi;
    return isNumber && scale >= 1 && scale <= kLargestScale ? scale : 1;
  }
  return 1;
}

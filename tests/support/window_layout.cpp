/*
 * Checks a window laid out by hand for controls that stick out of it or overlap one another,
 * describing each offender by name, size and position.
 */
#include "support/window_layout.h"

#include <QGroupBox>
#include <QRect>
#include <QWidget>
#include <vector>

namespace {

QString Described(const QWidget* control) {
  const QRect r = control->geometry();
  return QStringLiteral("%1 (%2x%3 at %4, %5)")
      .arg(control->objectName())
      .arg(r.width())
      .arg(r.height())
      .arg(r.x())
      .arg(r.y());
}

}  // namespace

QStringList LayoutFaults(const QWidget* window) {
  std::vector<const QWidget*> controls;
  for (const QWidget* child :
       window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // isVisibleTo judges visibility relative to the window, so the check works even while the
    // window itself is not shown.
    if (child->objectName().isEmpty() || qobject_cast<const QGroupBox*>(child)) continue;
    if (child->isVisibleTo(window)) controls.push_back(child);
  }
  QStringList faults;
  const QRect inside(QPoint(0, 0), window->size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const QRect placed = controls[i]->geometry();
    if (!inside.contains(placed)) faults << Described(controls[i]) + " reaches outside the window";
    // Starting at i + 1 checks each pair once and never compares a control with itself.
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (placed.intersects(controls[j]->geometry())) {
        faults << Described(controls[i]) + " overlaps " + Described(controls[j]);
      }
    }
  }
  return faults;
}

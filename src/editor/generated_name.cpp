/*
 * Builds a placeholder name from a prefix and a random number.
 */
#include "editor/generated_name.h"

#include <QRandomGenerator>

QString GeneratedName(const QString& prefix) {
  return prefix + QLatin1Char(' ') + QString::number(QRandomGenerator::global()->bounded(10001));
}

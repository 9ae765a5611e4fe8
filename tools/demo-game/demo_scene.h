#pragma once

#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

// Paints one frame of the demo game on a screen-sized area (physical pixels): a dark night
// scene that drifts slowly with `elapsedMs`, the caption small in a corner, and the subtitle
// lines in white bold text at the places DemoLayoutFor gives.
// Every scene colour keeps its blue channel low: the capture judges brightness mainly by blue,
// so only the white subtitle text counts as bright, wherever the shapes drift.
void PaintDemoScene(QPainter& painter, const QSize& screen, qint64 elapsedMs,
                    const QString& caption, const QStringList& subtitle);

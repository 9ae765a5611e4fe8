#include "overlay/subtitle_renderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "text/wrapped_rows.h"

namespace {

const QColor kTextColour(255, 255, 100);
const QColor kUncertainTextColour(255, 100, 100);
const QColor kBackground(0, 0, 0);

constexpr int kCentre = kOverlayWidth / 2;
constexpr int kTopRowY = 5;
constexpr int kBottomRowY = kOneRowTextTop;
constexpr int kBoxMargin = 5;
// Translations keep two rows in one stored text, joined by a backslash and the letter n.
const QString kRowSeparator = QStringLiteral("\\n");

qint64 OneRowDisplayTime(const QString& row) {
  if (row.size() <= 4) return 1000;
  if (row.size() <= 14) return 3000;
  return 4500;
}
constexpr qint64 kTwoRowDisplayTime = 6000;

// Text on an opaque black band as high as the font's line, so every pixel of the text rectangle is
// opaque: glyphs in the text colour, blended with black at their anti-aliased edges.
void DrawOpaqueText(QPainter& painter, int x, int top, const QString& text) {
  const QFontMetrics metrics = painter.fontMetrics();
  painter.fillRect(x, top, metrics.horizontalAdvance(text), metrics.height(), kBackground);
  painter.drawText(x, top + metrics.ascent(), text);
}

}  // namespace

SubtitleRenderer::SubtitleRenderer(Lookup& lookup) : lookup_(lookup) {}

bool SubtitleRenderer::RenderSubtitle(const QString& text1, const QString& text2,
                                      const QStringList& rows1) {
  if (!looked_.valid || text1 != looked_.text1 || text2 != looked_.text2 ||
      rows1 != looked_.rows1 || lookup_.context() != looked_.contextAfter) {
    LookUp(text1, text2, rows1);
  }
  if (looked_.row1.isEmpty()) return false;
  if (looked_.row1 == lastShown1_ && looked_.row2 == lastShown2_) return false;
  const bool uncertain = looked_.contextAfter.uncertainMatch;
  if (!Paint(looked_.row1, looked_.row2, uncertain ? kUncertainTextColour : kTextColour)) {
    return false;
  }
  shownText1_ = text1;
  shownExactly_ = !uncertain && !looked_.firstTolerant;
  return true;
}

void SubtitleRenderer::LookUp(const QString& text1, const QString& text2,
                              const QStringList& rows1) {
  QString row1 = lookup_.LookupTranslation(text1);
  const bool firstTolerant = lookup_.lastRule() == MatchRule::kTolerant;
  QString row2 = lookup_.LookupTranslation(text2);
  if (row1.isEmpty() && rows1.size() > 1) {
    // A game that hyphenates words to wrap them broke one that the file stores whole.
    const QString unbroken = JoinWrappedRows(rows1, RowEndHyphen::kWordBroken);
    if (unbroken != text1) row1 = lookup_.LookupTranslation(unbroken);
  }
  if (row1.isEmpty() && rows1.size() > 1) {
    // A file made from the rows of a box one by one holds them as lines of their own.
    QStringList found;
    for (const QString& row : rows1) {
      const QString translation = lookup_.LookupTranslation(row);
      if (!translation.isEmpty()) found << translation;
    }
    const qsizetype half = (found.size() + 1) / 2;
    row1 = found.mid(0, half).join(u' ');
    row2 = found.mid(half).join(u' ');
  }
  const qsizetype split = row1.indexOf(kRowSeparator);
  if (split >= 0) {
    row2 = row1.mid(split + kRowSeparator.size());
    row1.truncate(split);
  }
  if (row2.isEmpty()) SplitWiderThanTheOverlay(&row1, &row2);
  // The capture reads a line again only when its letters changed: near the line shown exactly,
  // the new text is another sentence, not a misreading of that one.
  if (firstTolerant && shownExactly_ && row1 == lastShown1_ && text1 != shownText1_) {
    row1.clear();
    row2.clear();
  }
  looked_ = {text1, text2, rows1, row1, row2, firstTolerant, lookup_.context(), true};
}

void SubtitleRenderer::SplitWiderThanTheOverlay(QString* row1, QString* row2) const {
  const QFontMetrics metrics(font_);
  if (metrics.horizontalAdvance(u' ' + *row1 + u' ') <= kOverlayWidth) return;
  // At the space nearest the middle, so both rows are about as wide.
  const qsizetype middle = row1->size() / 2;
  qsizetype best = -1;
  for (qsizetype i = 0; i < row1->size(); ++i) {
    if ((*row1)[i] == u' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) best = i;
  }
  if (best < 0) return;
  *row2 = row1->mid(best + 1);
  row1->truncate(best);
}

bool SubtitleRenderer::Paint(const QString& row1, const QString& row2, const QColor& textColour) {
  QImage picture(ScaledOverlaySize(scale_), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter;
  if (!painter.begin(&picture)) return false;
  painter.scale(scale_, scale_);
  painter.setFont(font_);
  painter.setPen(textColour);

  const QFontMetrics metrics = painter.fontMetrics();
  const int w1 = metrics.horizontalAdvance(row1);
  const int w2 = metrics.horizontalAdvance(row2);
  const int x1 = kCentre - w1 / 2;
  const int x2 = kCentre - w2 / 2;
  if (row2.isEmpty()) {
    DrawOpaqueText(painter, x1, kBottomRowY, " " + row1 + " ");
    displayTime_ = OneRowDisplayTime(row1);
  } else {
    const int boxX = (w1 > w2 ? x1 : x2) - kBoxMargin;
    const int boxWidth = std::max(w1, w2) + 2 * kBoxMargin;
    painter.fillRect(boxX, 0, boxWidth, kOverlayHeight, kBackground);
    DrawOpaqueText(painter, x1, kTopRowY, row1);
    DrawOpaqueText(painter, x2, kBottomRowY, row2);
    displayTime_ = kTwoRowDisplayTime;
  }
  painter.end();
  picture_ = std::move(picture);
  lastShown1_ = row1;
  lastShown2_ = row2;
  return true;
}

void SubtitleRenderer::ResetShown() {
  lastShown1_.clear();
  lastShown2_.clear();
}

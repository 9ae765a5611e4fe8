#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/overlay_geometry.h"
#include "translation/lookup.h"

// Turns the two recognised lines of a capture cycle into the overlay picture: the translation on
// a transparent ground, and how long it stays on show.
class SubtitleRenderer {
 public:
  explicit SubtitleRenderer(Lookup& lookup);

  void SetFont(const QFont& font) { font_ = font; }
  // The picture is drawn this many times larger (the desktop's scale), its layout unchanged.
  void SetScale(double scale) { scale_ = scale; }
  const QFont& font() const { return font_; }

  // Looks both lines up and paints the translation; true when a new picture was painted. False
  // when the first line has no translation or the same rows were painted last. Texts equal to
  // the last call's are not looked up again while the lookup's context is as that call left it:
  // the lookup would find the same lines. A first line that differs from the one shown, and is
  // found only tolerantly as the very line shown after an exact match, has no translation: the
  // screen shows another sentence near it ("killer" after "miller"), which the file lacks.
  // When the first line is the rows of a text box (`rows1`) and has no translation as a whole,
  // the rows are looked up one by one, as a file recorded row by row holds them.
  bool RenderSubtitle(const QString& text1, const QString& text2, const QStringList& rows1 = {});
  // Whether the lines of the last RenderSubtitle have a translation to show.
  bool hasTranslation() const { return !looked_.row1.isEmpty(); }

  const QImage& picture() const { return picture_; }
  // Milliseconds the picture painted last stays on show.
  qint64 displayTime() const { return displayTime_; }

  // Forgets the rows painted last, so the same translation can be shown again.
  void ResetShown();
  const QString& lastShown1() const { return lastShown1_; }
  const QString& lastShown2() const { return lastShown2_; }

 private:
  bool Paint(const QString& row1, const QString& row2, const QColor& textColour);

  // The texts of the last lookup and what it gave.
  struct LookedUp {
    QString text1, text2;
    QStringList rows1;
    QString row1, row2;
    bool firstTolerant = false;  // the first line was found only as a near key
    LookupContext contextAfter;
    bool valid = false;
  };
  void LookUp(const QString& text1, const QString& text2, const QStringList& rows1);
  // A translation of one row too wide for the overlay (a box's whole sentence) is broken into two
  // rows at a space.
  void SplitWiderThanTheOverlay(QString* row1, QString* row2) const;

  Lookup& lookup_;
  LookedUp looked_;
  double scale_ = 1;
  QFont font_;
  QImage picture_;
  qint64 displayTime_ = 0;
  QString lastShown1_;
  QString lastShown2_;
  // The first line's text the shown rows were found for, and whether it was found exactly.
  QString shownText1_;
  bool shownExactly_ = false;
};

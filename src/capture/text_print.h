#pragma once

#include <QImage>
#include <QtGlobal>
#include <vector>

// The text pixels of a subtitle line by their place in the grabbed strip, in two grades: glyph
// cores, well above the brightness that makes a pixel text, and every text pixel but the faintest
// edges. Anti-aliased glyph edges take part of their colour from the scenery behind them and cross
// the text threshold as it moves; a core cannot become background that way, only a changed letter
// does that.
class TextPrint {
 public:
  // Cores are the top 1/kCoreFraction of the range between the text threshold and the brightest
  // text pixel. A quarter missed thin strokes of small text scaled up to the strip ("know" read
  // as the same text as "knew" at 1280x720); half still leaves out every edge the scenery moves.
  static constexpr int kCoreFraction = 2;

  TextPrint() = default;
  // The print of a strip that CleanLineStrip accepted (and so inverted and cropped); `keptLeft`
  // is the strip column the cleaned strip starts at, `threshold` the cleaning's. The bench
  // compares other `coreFraction`s.
  TextPrint(const QImage& cleanedStrip, int keptLeft, int threshold,
            int coreFraction = kCoreFraction);
  // The print of a row of ink (Grayscale8, dark text on white, at most 32 rows), cut from its
  // row at column `keptLeft`.
  static TextPrint OfInk(const QImage& ink, int keptLeft);
  // Adds the rows of `below` under this print's: a box of several rows prints as one.
  void Append(const TextPrint& below);

  bool empty() const { return rows_.empty(); }

  // Whether both prints show the same text: no pixel is a core in one print and no text at all
  // in the other, row by row. (Allowing one such pixel per narrow letter's width let "l" pass for
  // "i" in small text.) Two empty prints are the same text.
  bool SameTextAs(const TextPrint& other) const;

 private:
  struct Row {
    // One column's bits (row y in bit y), 0 outside the print.
    quint32 CoreColumn(int x) const;
    quint32 TextColumn(int x) const;
    bool SameTextAs(const Row& other) const;

    int left = 0;
    std::vector<quint32> cores;
    std::vector<quint32> text;
  };

  std::vector<Row> rows_;
};

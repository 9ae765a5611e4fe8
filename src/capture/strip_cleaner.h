#pragma once

#include <QImage>

// Packed colour value R + 256 G + 65536 B at and above which a scanned pixel is subtitle text.
inline constexpr int kBrightThreshold = 6550000;

// The three rows of a line strip along which the text's ends are searched.
struct ScanRows {
  int r1 = 0, r2 = 0, r3 = 0;
};

// Decides whether a kStripHeight-row strip of light text on a dark scene holds one centred
// subtitle line. When it does, the strip becomes dark text on a light ground, cropped to the
// text plus a small margin (left uncropped when the text nearly fills it), and the result is
// true. Pixels count as bright at `threshold`; `bandWidth` is the width the grab reported.
// Scan rows outside the strip read as dark. With `markedCopy`, it receives the strip as left by
// the call with the scanned pixels of the kept span painted red (for the tuner). With
// `keptLeft`, it receives the column of the grabbed strip the cleaned one starts at.
bool CleanLineStrip(QImage& strip, int threshold, int bandWidth, const ScanRows& rows,
                    QImage* markedCopy = nullptr, int* keptLeft = nullptr);

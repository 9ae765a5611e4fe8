#pragma once

// What varnolet-ocr and ResidentOcr agree on; plain constants, so the helper needs no Qt.

// Ends every reply of the helper; recognised text never contains it.
inline constexpr char kOcrReplyEnd = '\0';

// The helper's exit status when Tesseract's English model cannot be loaded.
inline constexpr int kOcrModelMissingExitCode = 3;

// Starts a request that hands the line over as pixels: this word, a space, the width and the
// height in decimal and a line feed, then width × height bytes of 8-bit grey, row by row.
inline constexpr char kOcrPixelsRequest[] = "grey";

// Height of one row of text as the engine reads it. A taller image whose height is a multiple of
// it holds several rows stacked (the wrapped rows of a text box): each band is read as a line of
// its own, and the rows' texts are replied one per line, top to bottom.
inline constexpr int kOcrRowHeight = 40;

// Images larger than a line image can be are refused before they are decoded: a line image is
// 40 pixels high, and at most as wide as a monitor's band scaled to that height.
inline constexpr int kOcrMaxImageWidth = 32000;
inline constexpr int kOcrMaxImageHeight = 1000;

/*
 * Puts a stored key's ending back; index 0, negatives and indexes past EndingTable leave the key
 * unchanged.
 */
#include "editor/line_text.h"

#include "text/ocr_text.h"

QString WithEnding(const QString& key, int ending) {
  return ending > 0 && ending < static_cast<int>(EndingTable.size()) ? key + EndingTable[ending]
                                                                     : key;
}

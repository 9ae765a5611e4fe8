#pragma once

#include <QString>
#include <memory>

#include "translation/translation_file.h"

// Creates a translation file from the schema at `path` and opens it. Fails the running test and
// returns null when either step does not work.
std::unique_ptr<TranslationFile> NewTranslationFile(const QString& path);

// A configuration for a 1920x1080 monitor: an 800-pixel band whose line strip starts at
// screen y 900, scanned along rows 12, 15 and 18; the overlay at `overlayTop`.
CaptureConfig Config1080(int overlayTop);

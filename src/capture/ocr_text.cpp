#include "ocr_text.h"

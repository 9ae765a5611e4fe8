#include "ocr_engine.h"

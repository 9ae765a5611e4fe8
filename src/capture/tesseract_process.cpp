#include "tesseract_process.h"

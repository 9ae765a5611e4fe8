#include "translation_file.h"

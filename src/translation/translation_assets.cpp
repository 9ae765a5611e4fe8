#include "translation_assets.h"

#include "strip_cleaner.h"

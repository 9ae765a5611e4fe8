#include "file_util.h"

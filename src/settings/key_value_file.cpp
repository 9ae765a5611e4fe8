#include "key_value_file.h"

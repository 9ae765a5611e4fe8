#include "language_table.h"

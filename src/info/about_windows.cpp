#include "about_windows.h"

#include "jpeg_writer.h"

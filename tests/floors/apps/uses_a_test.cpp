// A program including a test header: refused.
#include "tests/temp_dir.h"

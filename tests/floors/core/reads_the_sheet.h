// A core header that reads the sheet: refused.
#include "sheet/sheet.h"

// The platform reaching into its terminal backend: refused.
#include "platform/terminal/curses_console.h"

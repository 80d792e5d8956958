// LORAPIX, the VGA edition: 26 fields on a 43-row sheet.
#include "apps/terminal_main.h"

int main() { return lora::apps::RunInTerminal(lora::sheet::VgaEdition()); }

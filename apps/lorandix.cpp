// LORANDIX, the general edition: 20 fields on a 25-row sheet.
#include "apps/terminal_main.h"

int main() { return lora::apps::RunInTerminal(lora::sheet::GeneralEdition()); }

// LORAPIX, the VGA edition: 26 fields on a 43-row sheet.
#include "apps/terminal_main.h"

int main(int argc, char** argv) { return lora::apps::Main(lora::sheet::VgaEdition(), argc, argv); }

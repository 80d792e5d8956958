// LORANDIX, the general edition: 20 fields on a 25-row sheet.
#include "apps/terminal_main.h"

int main(int argc, char** argv) { return lora::apps::Main(lora::sheet::GeneralEdition(), argc, argv); }

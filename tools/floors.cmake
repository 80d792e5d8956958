# The floors of the source as the build knows them, from the bottom up. Each
# folder is one floor; its sources include headers of their own folder and
# of the folders listed for it, never of a floor above or beside it. A
# folder inside a floor's folder that is listed is a floor of its own.
set(LORA_FLOORS
  core
  platform
  platform/terminal
  platform/printers
  platform/headless
  support
  sheet
  files
  charts
  print
  shell
  cli
  probe
  apps
)
set(LORA_BELOW_core "")
set(LORA_BELOW_platform "")
set(LORA_BELOW_platform/terminal platform)
set(LORA_BELOW_platform/printers platform)
set(LORA_BELOW_platform/headless platform)
set(LORA_BELOW_support platform core)
set(LORA_BELOW_sheet support platform core)
set(LORA_BELOW_files sheet support platform core)
set(LORA_BELOW_charts sheet support platform core)
set(LORA_BELOW_print sheet support platform core)
set(LORA_BELOW_shell files charts print sheet support platform core)
set(LORA_BELOW_cli files charts print sheet support platform core)
set(LORA_BELOW_probe platform core)
set(LORA_BELOW_apps shell cli probe files charts print sheet support platform/terminal platform/printers platform core)

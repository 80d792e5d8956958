// Stands in for libcairo.so.2 without any of its functions: found first on
// LD_LIBRARY_PATH, it makes the programs find cairo missing.
extern "C" int lora_no_cairo() { return 0; }

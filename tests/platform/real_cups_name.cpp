// Nothing: a library whose soname is the path of the real libcups, linked
// so that the library that stands in for libcups names the real one.
extern "C" int lora_real_cups_name() { return 0; }

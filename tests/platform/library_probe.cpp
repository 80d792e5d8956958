// A small library for the loader's tests, built twice under two names: one
// function of its own name each (LORA_PROBE_VALUE tells which).
extern "C" int LORA_PROBE_FUNCTION() { return LORA_PROBE_VALUE; }

// A shared library without any function, built under the name of a library
// that the programs load on first use: found first (LD_LIBRARY_PATH), it
// makes that library missing for the program, as on a machine without it.

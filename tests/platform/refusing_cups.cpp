// Takes the place of libcups.so.2 (it has that soname) in a test that
// loads it first: every function but one is the real library's, which it
// depends on by path. The start of a job's document is refused at once, as
// a server that refuses the document may answer, so that the scheduler
// holds a job created without one.
#include <cups/cups.h>

extern "C" http_status_t cupsStartDestDocument(http_t*, cups_dest_t*, cups_dinfo_t*, int, const char*, const char*,
                                               int, cups_option_t*, int) {
  return HTTP_STATUS_UNAUTHORIZED;
}

// The sheet on the floors below it and on its own: allowed.
#include "core/calc_record.h"
#include "platform/text_screen.h"
#include "sheet/edition.h"
#include "support/form_input.h"

#pragma once
// The text of a multimedia file error ("MIOERROR: CANNOTWRITE" and the like).
// On this system the text goes to the log; the caller's own result tells the
// user that the operation failed.

#include "platform/base/wintypes.h"

// Logs the text of the code ("MIOERROR: UNKNOWN" for codes outside 257..266); returns 0.
int MmioErrorText(UINT code);

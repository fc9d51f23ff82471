/*
 * Looks up the text of a multimedia error code and logs it.
 */
#include "model/records/mmio_error_text.h"

#include "core/log/logger.h"
#include "platform/riff/mmio_error.h"

int MmioErrorText(UINT code) {
    TraceLine("%s\n", plat::MmioErrorString(code));
    return 0;
}

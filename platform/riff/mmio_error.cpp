/*
 * Turns the contiguous MMIOERR codes into fixed texts by table position.
 */
#include "platform/riff/mmio_error.h"

namespace plat {

const char* MmioErrorString(UINT code) {
    // Entries follow the order of the codes: 259 - 257 picks index 2, CANNOTOPEN.
    static const char* const kTexts[] = {
        "MIOERROR: FILENOTFOUND", "MIOERROR: OUTOFMEMORY",  "MIOERROR: CANNOTOPEN",
        "MIOERROR: CANNOTCLOSE",  "MIOERROR: CANNOTREAD",   "MIOERROR: CANNOTWRITE",
        "MIOERROR: CANNOTSEEK",   "MIOERROR: CANNOTEXPAND", "MIOERROR: CHUNKNOTFOUND",
        "MIOERROR: UNBUFFERED",
    };
    // MMSYSERR codes, 0 included, lie below the range and give UNKNOWN.
    if (code >= MMIOERR_FILENOTFOUND && code <= MMIOERR_UNBUFFERED)
        return kTexts[code - MMIOERR_FILENOTFOUND];
    return "MIOERROR: UNKNOWN";
}

}  // namespace plat

/*
 * Builds one-word and one-flag sets and reads single words back, checking each index before it
 * touches the four-word array. A bad index gives an empty set or 0 instead of an out-of-bounds
 * access.
 */
#include "core/memory/eff_flags.h"

#include "core/log/logger.h"

namespace {

void LogBoundsError(const char* operation, long index) {
    TraceLevel(5, "CEffFlags::%s error: index = %ld is out of bounds.\n", operation, index);
}

}  // namespace

CEffFlags CEffFlags::FromWord(uint32_t value, int32_t index) {
    CEffFlags set;
    if (index < 0 || index > 3) {
        LogBoundsError("CEffFlags", index);
        return set;
    }
    set.m_Words[index] = value;
    return set;
}

CEffFlags CEffFlags::FromFlagNumber(int32_t n) {
    if (n < 0) return kEmptyEffFlags;
    const int32_t index = n / 32;
    if (index > 3) {
        LogBoundsError("FromFlagNumber", index);  // the word index, not the flag number
        return kEmptyEffFlags;
    }
    // Flag 37 has index 1 and bit 37 % 32 = 5, so word 1 becomes 0x20.
    return FromWord(uint32_t{1} << (n % 32), index);
}

uint32_t CEffFlags::GetDWord(int32_t index) const {
    if (index < 0 || index > 3) {
        LogBoundsError("GetDWord", index);
        return 0;
    }
    return m_Words[index];
}

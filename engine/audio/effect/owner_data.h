#pragma once
// The owner's data record that an effect's owner hands to DoEffect and
// DoAsynchronEffect (kind code, data block, size, owned flag, release callback).

#include <cstdint>

struct AudioOwnerData {
    int32_t kind = 0;  // 5 owns a nested record
    void* data = nullptr;
    int32_t size = 0;
    int32_t owned = 0;  // the data block belongs to the record
    void (*release)(AudioOwnerData* record) = nullptr;
};

// An owned copy of the record and its data block; null (with a trace) when
// the size is not positive.
AudioOwnerData* CopyOwnerData(const AudioOwnerData* record);
// Calls the record's release callback, frees the record (and an owned block)
// and clears the pointer.
void FreeOwnerData(AudioOwnerData** record);

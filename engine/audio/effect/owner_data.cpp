/*
 * Makes and frees heap copies of owner records. A copy gets its own block from the audio allocator
 * and is marked as owning it, so FreeOwnerData later gives back block and record together.
 */
#include "engine/audio/effect/owner_data.h"

#include <cstring>
#include <new>

#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"

AudioOwnerData* CopyOwnerData(const AudioOwnerData* record) {
    if (record == nullptr) return nullptr;
    if (record->size <= 0) {
        AudioTrace("AEICloneSpecificData warning: this data can not be cloned because of invalid size\n");
        return nullptr;
    }
    auto* copy = new (std::nothrow) AudioOwnerData(*record);
    if (copy == nullptr) return nullptr;
    // Until this line the struct copy still shares the source's pointer; on failure only the new
    // record is deleted, and the source's block stays untouched.
    copy->data = AllocAudioMemory(record->size);
    if (copy->data == nullptr) {
        delete copy;
        return nullptr;
    }
    if (record->data != nullptr) std::memcpy(copy->data, record->data, static_cast<size_t>(record->size));
    else std::memset(copy->data, 0, static_cast<size_t>(record->size));
    copy->owned = 1;
    copy->release = nullptr;  // the copy's block is freed with the copy, not by the owner's callback
    return copy;
}

void FreeOwnerData(AudioOwnerData** record) {
    if (record == nullptr || *record == nullptr) return;
    AudioOwnerData* r = *record;
    if (r->release != nullptr) r->release(r);
    if (r->owned != 0) FreeAudioMemory(r->data, r->size);
    delete r;
    *record = nullptr;
}

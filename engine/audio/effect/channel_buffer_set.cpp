/*
 * Keeps a fixed table of borrowed channel pointers that share one byte count. The first attached
 * block with a non-zero size sets that count, and later blocks must be at least as long. For the
 * time of a call the pointers can be moved on together and moved back afterwards; the stored
 * advance lets the way back undo exactly the same shift.
 */
#include "engine/audio/effect/channel_buffer_set.h"

#include <algorithm>
#include <cstring>

// The connection pointer is left as it is, so it survives a reset.
void ResetChannelSet(ChannelBufferSet* set) {
    if (set == nullptr) return;
    std::fill(std::begin(set->channels), std::end(set->channels), nullptr);
    std::fill(std::begin(set->channelFlags), std::end(set->channelFlags), 0u);
    set->usedCount = 0;
    set->bytes = 0;
    set->advance = 0;
    set->markerRecord = nullptr;
}

bool AttachChannel(ChannelBufferSet* set, int32_t slot, void* data, int32_t bytes) {
    if (set == nullptr || slot < 0 || slot >= kMaxBufferSetChannels || set->channels[slot] != nullptr) return false;
    if (data == nullptr || bytes < 0) return false;  // owned buffers belong to the chains
    // With bytes at 1024, a block of 2048 attaches and the count stays 1024, while a block of 512
    // is refused.
    if (set->bytes != 0 && bytes < set->bytes) return false;
    if (set->bytes == 0) set->bytes = bytes;
    set->channels[slot] = data;
    ++set->usedCount;
    return true;
}

void* GetChannel(const ChannelBufferSet* set, int32_t slot) {
    if (set == nullptr || slot < 0 || slot >= kMaxBufferSetChannels) return nullptr;
    return set->channels[slot];
}

void ZeroChannels(ChannelBufferSet* set, int32_t count) {
    if (set == nullptr || count <= 0) return;
    const int32_t n = std::min(count, set->bytes);
    for (void* c : set->channels) {
        if (c != nullptr) std::memset(c, 0, static_cast<size_t>(n));
    }
}

bool AdvanceChannels(ChannelBufferSet* set, int32_t count) {
    if (set == nullptr) return false;
    // An active advance is not added to. From bytes 1024, a count of 256 leaves 768; a second call
    // with 256 moves nothing and still returns true, and one with 128 returns false.
    if (set->advance == 0 && count > 0) {
        for (void*& c : set->channels) {
            if (c != nullptr) c = static_cast<char*>(c) + count;
        }
        set->bytes -= count;
        set->advance = count;
    }
    return set->advance == count;
}

bool RestoreChannels(ChannelBufferSet* set) {
    if (set == nullptr) return false;
    // Without an active advance nothing moves, so a repeated restore is harmless and still answers
    // true.
    if (set->advance != 0) {
        for (void*& c : set->channels) {
            if (c != nullptr) c = static_cast<char*>(c) - set->advance;
        }
        set->bytes += set->advance;
        set->advance = 0;
    }
    return true;
}

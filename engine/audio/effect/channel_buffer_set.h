#pragma once
// `ChannelBufferSet`: the multi-channel argument of the effect calculation,
// up to 32 channel pointers with one byte count per channel. The set does not
// own the data it points to (owned buffers come with the chains).

#include <cstdint>

inline constexpr int32_t kMaxBufferSetChannels = 32;

struct ChannelBufferSet {
    void* channels[kMaxBufferSetChannels] = {};
    int32_t usedCount = 0;
    int32_t bytes = 0;     // per channel
    int32_t advance = 0;   // bytes every pointer is moved on for a call; 0 none
    uint32_t channelFlags[kMaxBufferSetChannels] = {};
    void* markerRecord = nullptr;
    void* connection = nullptr;
};

// Clears slots, flags, counts, the advance and the marker record.
void ResetChannelSet(ChannelBufferSet* set);
// Attaches data to a free slot 0..31 when the set has no byte count yet (it
// becomes bytes) or bytes reaches it. True when attached.
bool AttachChannel(ChannelBufferSet* set, int32_t slot, void* data, int32_t bytes);
// The pointer of a slot; null outside 0..31 or for an empty slot.
void* GetChannel(const ChannelBufferSet* set, int32_t slot);
// Zeroes the first count bytes (at most `bytes`) of every channel.
void ZeroChannels(ChannelBufferSet* set, int32_t count);
// Moves every pointer on by count bytes for the time of a call (once);
// true when the active advance equals count.
bool AdvanceChannels(ChannelBufferSet* set, int32_t count);
// Undoes an active advance.
bool RestoreChannels(ChannelBufferSet* set);

#pragma once
// An object's own picture effects on its frame after the geometry step:
// the render effects (colour, distortion, filters), the object's level when
// it has to be baked into the frame, and the fade of pictures and titles.
// A frame is copied only when it is read-only and something applies.

#include <cstdint>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct PlayListEntry;
struct SampleInfo;

// Request bits.
inline constexpr uint32_t kSingleFxFrameRequest = 0x1;   // always added by DoSingleFX
inline constexpr uint32_t kSingleFxNoAntiFlicker = 0x4;
inline constexpr uint32_t kSingleFxUntimedFade = 0x8;

// What the single effects read of the object's render entry.
struct SingleFxEntry {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    int32_t position = 0;
    uint32_t flags = 0;       // 0x10 covers the frame, 0x200 premultiplied, 0x800 mixes through alpha, 0x1000 above others
    uint32_t hwFlags = 0;     // 0x4 the mixer applies the level, 0x10 the mixer renders the effects
    uint32_t alphaMode = 0;
    int32_t layerIndex = 0;
    DibRect destRect{0, 0, 0, 0};
    uint32_t effectMode = 0;
    bool exporting = false;   // the anti-flicker filter runs only while an export runs
    IQZVideoAllocator* pool = nullptr;
};

// The mix mode handed to the render effects: bit 1 covers the frame, bit 0
// the effects generate the alpha (only above the bottom layer).
uint32_t GetEffectMixMode(const SingleFxEntry& entry);
// Whether the level may be baked into the frame for this request.
bool SingleFXAllowed(const SingleFxEntry& entry, uint32_t request);

// Each step replaces *frame by a writeable copy when it has to write a
// read-only one. DoSingleFX: 0, E_INVALIDARG, or 1 when the mixer takes the
// effects. DoSingleFXLevel / DoSingleFXFade: 0 done, 1 nothing to do,
// E_INVALIDARG, E_OUTOFMEMORY (traced) when no copy could be had.
HRESULT DoSingleFX(SingleFxEntry& entry, IQZVideoFrame** frame, uint32_t request);
HRESULT DoSingleFXLevel(SingleFxEntry& entry, IQZVideoFrame** frame, uint32_t request);
HRESULT DoSingleFXFade(SingleFxEntry& entry, IQZVideoFrame** frame, uint32_t request);

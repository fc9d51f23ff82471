#pragma once
// Transitions in the engine: two neighbouring entries of the render list
// combined into one before they reach the result frame. A cross-fade pair
// (two overlapping objects of one track), an alpha-matte transition (a
// visual object keyed GRAPHIC_ALPHA_KEYING between two objects: its
// brightness cuts the incoming object's alpha) and a 3D/VFX transition
// (rendered by a plug-in host). Each function returns the entry the walk
// continues with (end() for none) and reports a result code: 0 mixed,
// 1 not a cross fade, E_INVALIDARG, E_NOTIMPL (the plug-in cannot render),
// kTransitionPartnerMissing, kTransitionOwnFrameMissing. Entries that can
// no longer be mixed are removed, so the walk goes on with the rest.

#include <cstdint>
#include <functional>
#include <list>

#include "engine/video/hardware/hardware_mixer.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct PlayListEntry;
struct SampleInfo;

inline constexpr HRESULT kTransitionPartnerMissing = static_cast<HRESULT>(0x80041000);
inline constexpr HRESULT kTransitionOwnFrameMissing = static_cast<HRESULT>(0x80041001);

// Entry flags used here.
inline constexpr uint32_t kEntryCrossFadeLeft = 0x1000000;
inline constexpr uint32_t kEntryCrossFadeRight = 0x800000;
inline constexpr uint32_t kEntryAlphaTransition = 0x4000;
inline constexpr uint32_t kEntryVfxTransition = 0x8000;
inline constexpr uint32_t kEntryAboveOthers = 0x1000;   // mixed over what lies below
inline constexpr uint32_t kEntryMixesThroughAlpha = 0x800;
inline constexpr uint32_t kEntryWantsAlpha = 0x400;
inline constexpr uint32_t kEntryCoversFrame = 0x10;

// GetFrameForCrossFade / GetFrameForTransition flags.
inline constexpr uint32_t kTransitionFrameFlatten = 1;
inline constexpr uint32_t kTransitionFrameAlpha = 2;
inline constexpr uint32_t kTransitionFrameWriteable = 4;

struct TransitionEntry {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    IQZVideoFrame* frame = nullptr;  // one reference, released with the entry
    int32_t mixLevel = 256;
    int32_t mixType = 1;
    DibRect destRect{0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t hwFlags = 0;
    uint32_t alphaMode = 0;
    int32_t layerIndex = 0;
    int32_t matteLower = 0;   // the two matte percents of a transition entry
    int32_t matteUpper = 100;
};

// A 3D/VFX transition's renderer (the plug-in host): renders the
// transition between the two frames into a new output frame (one
// reference); E_NOTIMPL when it cannot render this object.
class IVfxTransitionRenderer {
public:
    virtual ~IVfxTransitionRenderer() = default;
    virtual HRESULT Render(PlayListEntry* transition, SampleInfo* track, int32_t position, IQZVideoFrame* left,
                           IQZVideoFrame* right, IQZVideoFrame** output) = 0;
};

// The engine's plug-in host for 3D/VFX transitions: none in this build
// (every VFX transition answers E_NOTIMPL and falls back); tests install one.
IVfxTransitionRenderer* GetVfxTransitionRenderer();
void SetVfxTransitionRenderer(IVfxTransitionRenderer* renderer);

// The process-wide alpha-mix cache (at most five mixes), one mutex over the
// whole cache: a lookup never meets a record another thread is trimming.
// FindAlphaMix answers the stored result with a new reference, or null.
IQZVideoFrame* FindAlphaMix(IQZVideoFrame* incoming, IQZVideoFrame* matte, int32_t kind, int32_t lower, int32_t upper);
void StoreAlphaMix(IQZVideoFrame* result, IQZVideoFrame* incoming, IQZVideoFrame* matte, int32_t kind, int32_t lower,
                   int32_t upper);
void ClearAlphaMixCache();
size_t AlphaMixCacheSize();

class EngineTransitions {
public:
    using List = std::list<TransitionEntry>;
    using It = List::iterator;

    struct Services {
        VideoFrameFormat format{};                 // the engine's (RGB24) output format
        IQZVideoAllocator* pool = nullptr;
        int32_t position = 0;
        // A new reference to the entry's frame in the output format, or null.
        std::function<IQZVideoFrame*(TransitionEntry& entry)> getFrame;
        IVfxTransitionRenderer* vfx = nullptr;     // null: no plug-in host (E_NOTIMPL)
        IHardwareMixer* mixer = nullptr;           // null: every cross fade is mixed here
        std::function<void(const char*)> trace;    // the engine trace
    };

    EngineTransitions(List& entries, Services services) : entries_(entries), s_(std::move(services)) {}

    It MixTransition(It entry);
    It MixCrossFadeAt(It entry, HRESULT* result);
    It MixCrossFade(It left, It right, HRESULT* result);
    // Both sides handed to the mixer's cross-fade layer; the entry that continues.
    It HardwareCrossFade(It left, It right);
    It MixBlend(It left, It transition, It right, HRESULT* result);
    It MixAlphaTransition(It left, It transition, It right, HRESULT* result);
    It MixVfxTransition(It left, It transition, It right, HRESULT* result);

    // The partner frames (new reference; null when none).
    IQZVideoFrame* GetFrameForCrossFade(TransitionEntry& entry, uint32_t flags);
    IQZVideoFrame* GetFrameForTransition(TransitionEntry* entry, uint32_t flags);
    // The visual neighbour on the transition's track; end() for none.
    It NeighbourVisualEntry(It entry, bool backwards);
    It CrossFadePartner(It entry);
    It FindTransitionEntry(It entry);

    void Remove(It entry);
    // The entry at this address while it is still listed; end() once removed.
    It Find(const TransitionEntry* entry);
    It End() { return entries_.end(); }

private:
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    IQZVideoFrame* EntryFrame(TransitionEntry& entry);
    IQZVideoFrame* EmptyFrame(uint32_t flags);

    List& entries_;
    Services s_;
};

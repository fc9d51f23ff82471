#pragma once
// Frames of picture and title objects in the processing state the engine
// asks for: from the picture cache when a stage is cached, otherwise by
// running the missing steps on the most advanced cached result (decode,
// source step, geometry, requested size, single effects, opacity, output
// size) and caching the intermediate results up to the cache level.
//
// The steps that belong to the engine's per-object render entry (source
// step, geometry, single effects) come through IPictureRenderEntry; the
// engine's render entry implements it. Without an entry only the stages
// that need none run: a request for 0x004, 0x010 or 0x040 answers E_POINTER.

#include <cstdint>

struct PlayListEntry;

#include "engine/video/pictures/picture_cache.h"
#include "engine/video/frames/video_frame.h"

// Flags of the disabled single effects word.
inline constexpr uint32_t DISABLE_SINGLEFX_OPACITY = 1;
inline constexpr uint32_t DISABLE_SINGLEFX_FADE = 2;
inline constexpr uint32_t DISABLE_SINGLEFX_EFFECT77 = 4;
inline constexpr uint32_t DISABLE_SINGLEFX_IGNORED = 8;

// Request options.
inline constexpr uint32_t BMREQ_LOOKUP_ONLY = 1;
inline constexpr uint32_t BMREQ_CONSUME_PRELOADED = 2;

// What the pipeline asks of the object's render entry. Every answer of the
// defaults is "no", and every step answers E_NOTIMPL: an entry that does not
// implement a step never gets a stage marked done.
class IPictureRenderEntry {
public:
    virtual ~IPictureRenderEntry() = default;
    virtual uint32_t EntryFlags() { return 0; }
    virtual bool NeedsSingleFX(uint32_t /*disabled*/) { return false; }
    virtual bool NeedsOpacity(uint32_t /*disabled*/) { return false; }
    virtual bool OpacityAllowed(uint32_t /*disabled*/) { return false; }
    virtual bool HasSourcePluginChain() { return false; }
    virtual bool GeometryVaries() { return false; }
    virtual bool SingleFXVary(uint32_t /*disabled*/) { return false; }
    virtual bool FadeRampApplies(uint32_t /*disabled*/) { return false; }
    virtual bool Effect77Active() { return false; }
    virtual bool InFadeRamp() { return false; }
    // The object's opacity (0..256) and its fade level at the render position.
    virtual int32_t MixVolume(uint32_t /*disabled*/) { return 256; }
    virtual int32_t FadeLevel() { return 256; }
    // The variant tests: 0 source step, 1 geometry, 2 single effects, 3 opacity.
    virtual bool VariantTest(int /*stage*/) { return false; }
    virtual int32_t RenderPosition() { return -1; }
    // The size and aspect the object is rendered at.
    virtual void OutputState(int32_t* width, int32_t* height, double* aspect) {
        *width = 0;
        *height = 0;
        *aspect = -1.0;
    }
    // The size the picture is cut and turned to at cache level 3 (0 x 0: none)
    // and its rotation code.
    virtual void CropSize(int32_t* width, int32_t* height) {
        *width = 0;
        *height = 0;
    }
    virtual uint32_t RotationCode() { return 0; }
    // Steps; each replaces *frame (releasing the old one) on success.
    virtual HRESULT ApplySourceStep(IQZVideoFrame** /*frame*/) { return E_NOTIMPL; }
    virtual HRESULT ResizePosRotate(IQZVideoFrame** /*frame*/) { return E_NOTIMPL; }
    virtual HRESULT ApplySingleFX(IQZVideoFrame** /*frame*/, uint32_t /*disabled*/) { return E_NOTIMPL; }
    // The object the entry renders (a title cache renders its base frame from it).
    virtual PlayListEntry* Object() { return nullptr; }
};

struct BMFrameRequest {
    IQZVideoFrame** frame = nullptr;  // out: one reference, null on failure
    uint32_t* key = nullptr;          // in: wanted stages; out: the delivered frame's
    IPictureRenderEntry* entry = nullptr;
    uint32_t disabledFx = 0;
    int32_t width = 0;  // requested size for 0x020 and 0x100 (0: none)
    int32_t height = 0;
    uint32_t options = 0;
};

HRESULT GetPictureFrame(BMProject* cache, BMFrameRequest& request);

// Stretches the source into *target, which is reused when it already has
// the size, else replaced by a new frame (memory type 17). With alpha the
// alpha plane is stretched too, or made opaque when the source has none.
// E_POINTER for a null target or source, E_FAIL for a format the stretch
// does not handle; a size of 0 or less leaves the target alone.
HRESULT ResizeFrameToSize(IQZVideoFrame** target, IQZVideoFrame* source, int32_t width, int32_t height,
                          bool withAlpha);
// The frame turned by quarter turns clockwise (RGB24 with its alpha plane),
// a new frame with one reference; null for another subtype. Turn 0 copies.
IQZVideoFrame* RotateVideoFrame(IQZVideoFrame* frame, uint32_t turns);
// Scales the frame's opacity in place by level / 256: the alpha plane when
// the frame shows one, else the colour toward black. 256 or more: nothing.
void FadeBitmap(IQZVideoFrame* frame, int32_t level);
// The size turned for quarter turns 1 and 3, then the frame stretched to it
// and turned; one new reference (the frame itself, raised, when nothing is to do).
IQZVideoFrame* ScaleAndRotateFrame(IQZVideoFrame* frame, int32_t width, int32_t height, uint32_t rotation);
// A frame the caller may write: the frame itself (one more reference) unless
// it is read-only or shared with the cache, else a copy; with alpha needed
// and none there, a copy with an opaque alpha plane.
IQZVideoFrame* GetWritableFrame(BMProject* cache, IQZVideoFrame* frame, bool needsAlpha);
// Whether a single effect the disabled word names is active for the entry.
// Unknown bits are traced and count as disabled.
bool IsSingleFXDisabled(IPictureRenderEntry* entry, uint32_t disabled, bool inCacheTest);
// The alpha rule of a key: the picture's alpha, or what the entry's flags ask.
bool NeedsAlphaPlane(const BMProject* cache, uint32_t key, IPictureRenderEntry* entry);

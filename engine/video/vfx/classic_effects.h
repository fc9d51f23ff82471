#pragma once
// The classic frame effects computed with plain loops on the 24-bit frame:
// video echo, palette and greyscale, motion highlighting, inversion and false
// colours, quantising, mirrors and symmetries.
//
// Echo and motion keep a frame history per object, keyed by the object's
// unique id (never its address) and dropped when the object is freed or the
// frame size changes; both run under the geometry-effects lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/imaging_effects.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video::vfx {

// Per-object pixel buffers of one frame size (stride × height bytes each,
// zero-filled when made). Callers hold the geometry-effects lock.
class VideoFrameHistory {
public:
    // The entry's buffer for that size; `created` tells that the history was
    // emptied for a new size. Null when memory runs out.
    uint8_t* GetBuffer(uint64_t objectId, uint32_t slot, int32_t width, int32_t height, bool* created);
    void Drop(uint64_t objectId);
    void Clear();
    size_t Entries() const { return buffers_.size(); }

private:
    int32_t width_ = 0, height_ = 0;
    std::map<std::pair<uint64_t, uint32_t>, std::unique_ptr<uint8_t[]>> buffers_;
};
VideoFrameHistory& EchoHistory();
VideoFrameHistory& MotionHistory();
// Drops the object's echo and motion histories (called when it is freed).
void DropFrameHistories(uint64_t objectId);

// Echo weights of blue, green and red.
inline constexpr float kEchoWeights[3] = {0.9f, 0.7f, 0.2f};
// The palette of FX_PALETTE's value (0..159) and the motion decay level (100..181).
int32_t PaletteNumber(int32_t value);
int32_t MotionDecayLevel(int32_t value);
// The colour of the motion highlight (0x00BBGGRR).
inline constexpr uint32_t kMotionHighlight = 0x000000FF;

void DoEchoFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
void DoPaletteFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
void DoMotionDetectFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
void DoColorShiftFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
void DoColorQuantizeFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
// Mirrors, then one symmetry; `validRect` (top-down, may be null) picks the
// half or quarter that is kept.
void DoMirrorFX(const EffectFrame& frame, const DibRect* validRect, const ColourRun& run);

}  // namespace vidcraft::video::vfx

#pragma once
// Corrections of an object's source frame before its effects: the red-eye
// filter, field interpolation, and the quarter-turn rotations of bitmaps.
// Frames are packed bottom-up bitmaps; rectangles and rows count from the
// top. Not built yet, and answering so: the YUY2 restoration (no
// de-interlacer). The picture-edit engine's correction is asked of its
// session code, and the object's video plug-in chain of the plug-in code.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/memory/eff_flags.h"
#include "model/arrangement/object_effects.h"
#include "engine/video/frames/frame_conversions.h"
#include "model/thumbnails/thumbnails_dib.h"

struct IQZVideoFrame;
struct PlayListEntry;

namespace vidcraft::video::vfx {

// One red-eye region as fractions of the picture's width and height.
struct RedEyeRegion {
    double left, top, right, bottom;
};

// 1 when 0 ≤ x0 < x1 < width and 0 ≤ y0 < y1 < height (the ellipse was
// corrected), else 0 and nothing changes.
int CorrectRedEyeEllipse(const BitmapInfoHeader* h, uint8_t* bits, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void DoRedEyeFX(const BitmapInfoHeader* h, uint8_t* bits, std::span<const RedEyeRegion> regions);

// The red-eye regions an object keeps, in the order they were added: one
// range record each (ple_RangeRecords), its values holding the four
// fractions as doubles.
bool AppendObjectRedEyeRegion(PlayListEntry* ple, const RedEyeRegion& region);
int32_t ObjectRedEyeRegionCount(const PlayListEntry* ple);
bool GetObjectRedEyeRegion(const PlayListEntry* ple, int32_t index, RedEyeRegion* region);
// DoRedEyeFX over the object's own regions (nothing is allocated).
void DoObjectRedEyeFX(const BitmapInfoHeader* h, uint8_t* bits, const PlayListEntry* ple);

// Rotates `rect` of the source by `turns` quarter turns clockwise into the
// destination's top-left corner. False (nothing written) for turns 0, other
// or mixed depths (24 and 8 bits only), compression, non-positive sizes, a
// rectangle empty or outside the source, or a destination too small.
bool RotateRectQuarter(const BitmapInfoHeader* dh, uint8_t* dbits, const BitmapInfoHeader* sh, const uint8_t* sbits,
                       const DibRect& rect, int turns);
struct PackedBitmap {
    BitmapInfoHeader header;
    std::vector<uint8_t> bits;
};
// The whole picture rotated into a new bitmap; none when it cannot be.
std::optional<PackedBitmap> RotateBitmapQuarter(const BitmapInfoHeader* h, const uint8_t* bits, int turns);

// Source options: bits 0-1 quarter turns, 0x10 field interpolation.
inline constexpr uint32_t kSourceInterpolateField = 0x10;
// The object's plug-in chain tests live with the object's effects (model).
using ::HasActiveVideoPluginChain;
using ::HasActiveVideoPluginChainAllFlag4;
// Stages of the chain summary the source pass renders: 0x20 before the
// corrections, 0x02 after them.
inline constexpr uint32_t kPluginStageSource = 0x02;
inline constexpr uint32_t kPluginStageRaw = 0x20;
// Feature bit of `ple_FXDisabledFeatures` that switches the source stages off
// (counted with mode bit 0).
inline constexpr uint32_t kSourcePluginsOff = 0x40000000;
// The chain has entries for a source stage (0x02 or 0x20) and they are not
// switched off for the object.
bool HasPluginChainFlag22Entries(const PlayListEntry* ple, uint32_t mode);
// Renders the object's chain on a frame in place for a stage mask; the plug-in
// code installs its answer at start-up. The default runs no chain (false).
class IObjectPluginRenderer {
public:
    virtual ~IObjectPluginRenderer() = default;
    virtual bool RenderObjectPlugins(IQZVideoFrame* /*frame*/, IQZVideoFrame* /*destination*/, PlayListEntry* /*ple*/,
                                     int32_t /*position*/, uint32_t /*stageMask*/) {
        return false;
    }
};
// Null restores the default. The caller keeps ownership.
void SetObjectPluginRenderer(IObjectPluginRenderer* renderer);
bool RenderObjectPluginStage(IQZVideoFrame* frame, PlayListEntry* ple, int32_t position, uint32_t stageMask);
// The picture-edit engine's question, answered by its session code (above
// the video engine), installed at start-up. Without one no picture needs it.
class IJpxCorrections {
public:
    virtual ~IJpxCorrections() = default;
    virtual bool NeedsJPXCorrection(const PlayListEntry* ple, uint32_t mode) = 0;
};
void SetJpxCorrections(IJpxCorrections* corrections);
bool NeedsJPXCorrection(const PlayListEntry* ple, uint32_t mode);
bool NeedsSourceFrameFX(const PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions, uint32_t mode);

// The corrections after the restoration on a frame the caller made writable:
// red eye (when 90 is in the active set and not disabled), then field
// interpolation (source option 0x10 unless feature 0x10 is off).
void DoSourceFrameFX(const BitmapInfoHeader* h, uint8_t* bits, const PlayListEntry* ple, const CEffFlags& active,
                     uint32_t sourceOptions, uint32_t mode, std::span<const RedEyeRegion> regions);
// The whole pass on a frame the caller made writable: the chain's stage 0x20,
// the corrections above, then the chain's stage 0x02 (`position` in samples
// of the arrangement).
void DoSourceFrameFX(IQZVideoFrame* frame, PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions,
                     uint32_t mode, int32_t position, std::span<const RedEyeRegion> regions);
// The same with the object's own red-eye regions: the engine's frame read.
void DoSourceFrameFX(IQZVideoFrame* frame, PlayListEntry* ple, const CEffFlags& active, uint32_t sourceOptions,
                     uint32_t mode, int32_t position);

}  // namespace vidcraft::video::vfx

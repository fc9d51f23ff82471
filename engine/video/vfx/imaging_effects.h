#pragma once
// The imaging effects of an object's frame: 3 × 3 dilation and erosion, the
// sand, lens, fisheye and whirlpool remaps (inside the geometry group), the
// edge filters (colour group), the mosaic (geometry group) and saturation,
// hue, emboss, solarise and posterise (masked colour group). The pixel work
// is platform/pixels' own code; this file turns effect values into its
// parameters and applies them in their fixed order.
//
// The distortion maps, the scratch image and the merged colour-and-alpha
// image are program-wide and used only under the geometry-effects lock.

#include <cstdint>

#include "engine/video/vfx/colour_adjust.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/pixels/image.h"
#include "platform/pixels/pixel_view.h"

namespace plat {
class RecursiveLock;
}

namespace vidcraft::video::vfx {

// The program-wide lock of the effects that keep shared state (scratch
// images, distortion maps, echo and motion histories).
plat::RecursiveLock* GeometryEffectsLock();

// Value -> parameter of each imaging effect (values clamped to -32768..32767
// first). Dilation and erosion: iterations, 0 for none.
int32_t MorphologyIterations(int32_t value);
int32_t SandAmount(int32_t value);
int32_t LensAmount(int32_t value, int32_t height);
int32_t FisheyeAmount(int32_t value);
int32_t MosaicTileSize(int32_t value);  // 0: no mosaic
int32_t SaturationChange(int32_t value);  // 0: skipped
int32_t HueDegrees(int32_t value);  // 0: skipped
int32_t EmbossDepth(int32_t value);  // 0: skipped
int32_t SolarizeThreshold(int32_t value);  // -1: skipped
int32_t PosterizeLevels(int32_t value);  // 0: skipped

// The frame of one step: 24-bit bottom-up colour and an optional 8-bit alpha
// plane of its size (both absent or both present).
struct EffectFrame {
    const BitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    const BitmapInfoHeader* alphaHeader = nullptr;
    uint8_t* alphaBits = nullptr;
    bool HasAlpha() const;
};

// The frame's rows in memory order (the bottom row of the picture first).
vidcraft::pixels::View FrameMemoryView(const BitmapInfoHeader* h, uint8_t* bits, int channels);
// The description of the scratch image that holds a copy of `v` (the same
// for every step, so they share one scratch).
vidcraft::pixels::ImageFormat ScratchFormatOf(const vidcraft::pixels::View& v);
// The colours and the alpha plane as one 4-channel image (program-wide, kept
// between frames of one size; under the geometry-effects lock), and back.
bool MergeFrameAlpha(const EffectFrame& frame, vidcraft::pixels::View& merged);
void SplitFrameAlpha(const vidcraft::pixels::View& merged, const EffectFrame& frame);

// Dilate, erode, sand, lens, fisheye, whirlpool in that order (plane
// projection only opens the step); the alpha plane is processed with the
// colours. Takes the geometry-effects lock.
void DoIntelGeomFX(const EffectFrame& frame, const ColourRun& run);
// The edge filters that are on for the object (3 × 3 and 5 × 5 Laplacian,
// horizontal and vertical Sobel, in that order, each on the result of the
// one before); the alpha plane is left alone.
void DoIntelColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
// The mosaic; the alpha plane joins only for objects exempt from effects.
void DoLeadGeomFX(const EffectFrame& frame, const ColourRun& run, bool fxExemptObject);
// Saturation, hue, emboss, solarise, posterise in that order.
void DoLeadColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);

}  // namespace vidcraft::video::vfx

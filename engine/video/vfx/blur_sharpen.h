#pragma once
// Blur and sharpen of an object's frame, plain and selective. The plain blur
// uses a square kernel that grows smoothly with the value (an outer ring
// fading in over a box); the plain sharpen a 3 × 3 kernel with edges
// repeated; the selective forms act only where neighbours differ from the
// centre by less (blur) or more (sharpen) than a threshold.

#include <cstdint>

#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/imaging_effects.h"
#include "platform/pixels/pixel_view.h"

namespace vidcraft::video::vfx {

// The blur kernel of a value -32768..32767: n × n (n = 3, 5 or 7) floats,
// top row first, summing to 1; a ring weight and an inner weight.
struct BlurKernel {
    int32_t size = 3;
    float ring = 0.0f;
    float inner = 1.0f;
    float At(int32_t x, int32_t y) const;
};
BlurKernel BuildBlurKernel(int32_t value);

// Filters the image (1, 3 or 4 channels) with the kernel of the value; a
// pixel near an edge uses the kernel cells inside the image, their weights
// renormalised. Results rounded to the nearest and limited to 0..255.
// Works through the shared scratch image: call under the geometry-effects lock.
void BlurImage(const vidcraft::pixels::View& image, int32_t value);

// The plain sharpen of a value (edges repeated); nothing below -27305.
void SharpenImage(const vidcraft::pixels::View& image, int32_t value);

// The threshold of the selective forms from the stored FX_SEL_BLUR value.
int32_t SelectiveThreshold(int32_t storedValue);
// 24-bit frames of the same size; `source` is read, `frame` written.
void SelectiveBlur(const BitmapInfoHeader* sh, const uint8_t* source, const BitmapInfoHeader* fh, uint8_t* frame,
                   int32_t threshold, int32_t radius);
void SelectiveSharpen(const BitmapInfoHeader* sh, const uint8_t* source, const BitmapInfoHeader* fh, uint8_t* frame,
                      int32_t threshold, float strength);

// The step of the pipeline: blur, then sharpen, plain or selective.
void DoBlurSharpenFX(const EffectFrame& frame, const ColourRun& run);

}  // namespace vidcraft::video::vfx

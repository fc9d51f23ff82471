#pragma once
// The masked colour group of an object's frame effects: RGB shift, the
// imaging colour effects (saturation, hue, emboss, solarise, posterise), colour
// correction and compression, automatic levels, white balance, gamma,
// brightness and contrast, limited to the colours the object's colour mask
// selects. Tables are rebuilt only when their mode or parameters change, and
// each render thread has its own (a table is never rebuilt under another
// object's mapping).

#include <cstdint>
#include <functional>

#include "engine/video/kernels/pixel_kernels.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;
struct SampleInfo;

namespace vidcraft::video::vfx {

using kernels::KernelVariant;

// One table for all bytes and one per channel (blue, green, red).
struct PixelLut {
    uint8_t all[256];
    uint8_t blue[256], green[256], red[256];
    int32_t mode = -1, a = 0, b = 0, c = 0;
    // Modes: 1 brightness (a), 2 gamma curve (a), 4 colour compression,
    // 5 contrast (a), 6 tone curve (a value, b pivot, c width), 10 colour
    // correction (a level, b hue angle). True when the tables were rebuilt.
    bool SetMode(int32_t mode, int32_t a, int32_t b, int32_t c);
    void ApplyAllBytes(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant = KernelVariant::Auto) const;
    void ApplyPerChannel(const BitmapInfoHeader* h, uint8_t* bits, KernelVariant variant = KernelVariant::Auto) const;
};

// The shifts -1..1 of red, green and blue; `keepLumaByRatio` is the object's
// second RGB mode (ple_EffectFlagsB 0x2000).
void ApplyRGBShift(float red, float green, float blue, const BitmapInfoHeader* h, uint8_t* bits,
                   bool keepLumaByRatio);
// The same on the plain or the vector path (both give the same bytes).
void ApplyRGBShift(float red, float green, float blue, const BitmapInfoHeader* h, uint8_t* bits,
                   bool keepLumaByRatio, KernelVariant variant);

// Per-channel lowest and highest level counted at least max(1, w × h / 2560)
// times; `luma` gets the luma pair of the low and of the high levels.
struct AutoLevels {
    int32_t low[3], high[3];  // blue, green, red
    int32_t lumaLow, lumaHigh;
};
AutoLevels AnalyzeAutoLevels(const BitmapInfoHeader* h, const uint8_t* bits);
// [low, high) onto 0..255; a channel with high ≤ low keeps its bytes.
void BuildLevelsTable(uint8_t table[256], int32_t low, int32_t high);
// Tables i → trunc(mean × i / reference), 0 below 1, at most 255.
void BuildWhiteBalanceTables(PixelLut& lut, uint32_t referenceColour);

// The mask plane (8 bits, frame size): 255 − min(table[R], table[256 + G],
// table[512 + B]) per pixel of the saved frame.
void BuildColorMaskPlane(const BitmapInfoHeader* mh, uint8_t* mask, const BitmapInfoHeader* h, const uint8_t* saved,
                         const uint8_t* table);

// What the group reads of one object for one frame. The render passes a
// run-local "effects off" (the object is never written from a render).
struct ColourRun {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;  // its effects add their curve values; may be absent
    int32_t position = 0;
    uint32_t excludedWords[4] = {0, 0, 0, 0};
    uint32_t activityMode = 0;
    bool objectEffectsOff = false;
};
// Terms of one run: the effect excluded from it; switched on for the object
// (none while the run has the object's effects off); the object's curve or
// the track's effect on; any of the three, and that without the exclusion;
// the sum of the track's curve value, the stored value and the object's
// curve value, each present only when its source is on (raw, and clamped to
// -32768..32767).
bool RunExcluded(const ColourRun& run, int32_t id);
bool RunObjectActive(const ColourRun& run, int32_t id);
bool RunCurveActive(const ColourRun& run, int32_t id);
bool RunTrackActive(const ColourRun& run, int32_t id);
bool RunAnyActive(const ColourRun& run, int32_t id);
bool RunOn(const ColourRun& run, int32_t id);
int64_t RunCombinedRaw(const ColourRun& run, int32_t id);
int32_t RunCombined(const ColourRun& run, int32_t id);

// The group on a 24-bit frame. Analysed automatic levels are used for this
// frame and handed to the levels store below.
void DoMaskedColorFX(const BitmapInfoHeader* h, uint8_t* bits, const ColourRun& run);
// Where analysed levels go (object, effect id, packed high << 16 | low); the
// program posts them to the UI thread, which stores them and announces the
// change. Without a store every frame is analysed afresh.
void SetAutoLevelsStore(std::function<void(PlayListEntry*, int32_t, int32_t)> store);

}  // namespace vidcraft::video::vfx

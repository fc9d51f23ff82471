#pragma once
// The masked colour group of an object's frame effects: RGB shift, the
// imaging colour effects (saturation, hue, emboss, solarise, posterise), colour
// correction and compression, automatic levels, white balance, gamma,
// brightness and contrast, limited to the colours the object's colour mask
// selects. Tables are rebuilt only when their mode or parameters change, and
// each render thread has its own (a table is never rebuilt under another
// object's mapping).

#include <cstdint>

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

// The effect values that keep an object's automatic levels.
inline constexpr int32_t kAutoLevelsRedId = 92;    // FX_COLOR_RED_AUTO_EXPOSURE
inline constexpr int32_t kAutoLevelsGreenId = 93;  // FX_COLOR_GREEN_AUTO_COLOR
inline constexpr int32_t kAutoLevelsBlueId = 94;   // FX_COLOR_BLUE_AUTO_COLOR
// A stored pair whose high half is below its low half: not analysed yet.
inline bool AutoLevelsAnalysed(int32_t packed) {
    return (static_cast<uint32_t>(packed) >> 16) >= (static_cast<uint32_t>(packed) & 0xFFFF);
}

// The automatic levels a frame of an object showed, as packed pairs
// (high << 16 | low): red, green and blue in colour mode; in exposure mode
// only `red`, which holds the luma pair.
struct AnalysedAutoLevels {
    bool colourMode = false;
    int32_t red = 0, green = 0, blue = 0;
};
// Where analysed levels go, to be kept in the object's effect values (92, 93,
// 94) for its later frames. Called on the render thread that analysed them,
// while the object is being rendered. The default keeps nothing, so every
// frame of the object is analysed afresh.
class IAutoLevelsStore {
public:
    virtual ~IAutoLevelsStore() = default;
    virtual void StoreAutoLevels(const PlayListEntry& object, const AnalysedAutoLevels& levels);
};
IAutoLevelsStore& AutoLevelsStore();
// Null puts the default back. The program's store hands the levels to the
// user-interface thread (auto_levels_store.h).
void SetAutoLevelsStore(IAutoLevelsStore* store);

}  // namespace vidcraft::video::vfx

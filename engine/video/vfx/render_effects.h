#pragma once
// An object's frame effects in their fixed order: effect strength
// (RFX_BLEND), the geometry group (mirrors, blur and sharpen, distortions,
// mosaic, echo), keying alpha, motion detection, the masked colour group,
// the colour group (palette, colour shifts, quantising, edge filters), the
// frame border, the video level and anti-flicker.
// A render only reads the object: an effect strength of 0 switches the
// object's effects off for this run alone.

#include <cstdint>

#include "core/memory/eff_flags.h"
#include "engine/video/mixing/mix_modes.h"
#include "model/thumbnails/thumbnails_dib.h"

class IMasterEffectServices;
struct PlayListEntry;
struct SampleInfo;

namespace vidcraft::video::vfx {

// Alpha flags.
inline constexpr uint32_t kAlphaGenerate = 0x1;
inline constexpr uint32_t kAlphaNoEarly = 0x2;
// Run flags.
inline constexpr uint32_t kRunNoVideoLevel = 0x1;
inline constexpr uint32_t kRunNoFades = 0x2;
inline constexpr uint32_t kRunNoAntiFlicker = 0x4;
inline constexpr uint32_t kRunNoTiming = 0x8;

struct RenderEffectsArgs {
    const BitmapInfoHeader* colourHeader = nullptr;
    uint8_t* colourBits = nullptr;
    const BitmapInfoHeader* alphaHeader = nullptr;
    uint8_t* alphaBits = nullptr;
    DibRect* validRect = nullptr;  // top-down; may be absent
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;   // the object's track: its effects and curves apply too; may be absent
    int32_t position = 0;
    uint32_t alphaFlags = 0;
    CEffFlags excluded;
    uint32_t runFlags = 0;
    uint32_t activityMode = 0;
};

// Applies every built effect of the object to the frame in place. Frames
// that are not 24-bit uncompressed bottom-up with pixels pass unchanged.
void ApplyRenderEffects(const RenderEffectsArgs& args);

// Whether a run would change a frame of the object (a filter effect on, its
// mix level changed, or a keying alpha to make); false for effect objects.
bool NeedsRenderEffects(const PlayListEntry* object, int32_t position, uint32_t runFlags, bool alphaPending = false);
// The same with the object's track, whose effects count too.
bool NeedsRenderEffects(const PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t runFlags,
                        bool alphaPending = false);

// 0..32768 from the object's RFX_BLEND curve at the position.
int32_t GetBlendAmount(const PlayListEntry* object, int32_t position);
// The same plus the track's RFX_BLEND curve (read whenever a track is given).
int32_t GetBlendAmount(SampleInfo* track, const PlayListEntry* object, int32_t position);

// Hooks of a run for tests.
struct RenderEffectSteps {
    // Called before the geometry group and after the colour group (tests
    // look at the object during a run).
    void (*probe)(const RenderEffectsArgs& args) = nullptr;
};
void SetRenderEffectSteps(const RenderEffectSteps& steps);

// The master effect services whose ApplyRenderEffects runs this pipeline
// (frameFormat: the colour header; frameBits: the colour bits; rect: the
// valid rectangle or null; flags: run flags): S_OK after the run,
// E_INVALIDARG for a missing object or a frame it cannot take.
IMasterEffectServices& PipelineMasterEffects();

}  // namespace vidcraft::video::vfx

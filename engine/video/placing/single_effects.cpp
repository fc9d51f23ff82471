/*
 * Applies an object's render effects, its level and its fade to one frame, in three separate steps
 * that share the same entry. Each step first finds out whether it has anything to do and only then
 * asks for a writeable frame, so a frame that needs no change is not copied. The level and fade
 * steps differ only in where their level comes from and pass through the same permission test. The
 * effects step leaves both out of its run, so they are not applied twice.
 */
#include "engine/video/placing/single_effects.h"

#include "core/memory/eff_flags.h"
#include "engine/video/frames/frame_copies.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/vfx/render_effects.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"

namespace {

constexpr int32_t kAntiFlickerEffect = 77;
constexpr uint32_t kSingleFrameAlphaHidden = 0x4;

bool HasColour(IQZVideoFrame* frame) { return frame != nullptr && frame->GetBitmapInfoHeader() != nullptr; }

// The frame made writeable for the level and fade steps; false (traced) without a copy.
bool Writeable(const SingleFxEntry& e, IQZVideoFrame** frame) {
    if (SUCCEEDED(MakeVideoFrameWriteable(frame, e.pool))) return true;
    VideoEngineTrace("%s(%d) DoSingleFX ERROR - failed to copy read only frame (out of memory?) -> failed to calculate "
                     "SingleFX\n",
                     __FILE__, __LINE__);
    return false;
}

}  // namespace

uint32_t GetEffectMixMode(const SingleFxEntry& e) {
    const bool covers = (e.flags & 0x10) != 0;
    if (e.layerIndex <= 0 && (e.flags & 0x1000) == 0) return covers ? 2u : 0u;
    uint32_t mode = covers ? 2u : 0u;
    // Example: a covering entry on layer 2 with alphaMode 0x80 gives 3; with 0xA0 the 0x20 bit
    // rules the alpha out and the result is 2.
    if ((e.alphaMode & (0x80 | 0x100)) != 0 && (e.alphaMode & (0x20 | 0x40)) == 0) mode |= 1u;
    return mode;
}

bool SingleFXAllowed(const SingleFxEntry& e, uint32_t request) {
    if ((e.hwFlags & 0x4) != 0) return false;
    // For an entry that mixes through alpha the 0x200 bit alone decides; the request and the
    // object are no longer looked at.
    if ((e.flags & 0x800) != 0) return (e.flags & 0x200) != 0;
    if ((request & kSingleFxFrameRequest) != 0) return false;
    if (ObjectHasOwnAlpha(e.object)) return false;
    return e.object == nullptr || !ObjectMatches(e.object, kMaterial3DEffect);
}

HRESULT DoSingleFX(SingleFxEntry& e, IQZVideoFrame** frame, uint32_t request) {
    if (frame == nullptr || !HasColour(*frame)) return E_INVALIDARG;
    if ((e.hwFlags & 0x10) != 0) return 1;  // the mixer renders every active effect of the entry
    CEffFlags excluded;
    if (!e.exporting || (request & kSingleFxNoAntiFlicker) != 0) {
        excluded.UniteWith(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(kAntiFlickerEffect)));
        // Removed so that the bit does not reach activityMode through mode.
        request &= ~kSingleFxNoAntiFlicker;
    }
    const uint32_t mode = request | kSingleFxFrameRequest;
    const uint32_t mix = GetEffectMixMode(e);
    namespace vfx = vidcraft::video::vfx;
    // The level goes into the mix or the level step, not into the effects.
    const uint32_t runFlags = vfx::kRunNoVideoLevel | vfx::kRunNoFades | (excluded.IsAnySet() ? vfx::kRunNoAntiFlicker : 0);
    const bool generatesAlpha = (mix & 1) != 0;
    // Asked before the frame is made writeable, which spares the copy when no effect applies.
    if (e.object == nullptr || (!vfx::NeedsRenderEffects(e.object, e.position, runFlags, generatesAlpha))) return 0;
    if (FAILED(MakeVideoFrameWriteable(frame, e.pool))) return 0;  // effects skipped, the frame as it was
    // Read only now, because the call above may have replaced *frame.
    IQZVideoFrame* f = *frame;
    // Done on the writeable frame, and before the alpha header and bits are fetched below, so that
    // those calls already see the new flags.
    if ((e.flags & 0x800) != 0 && f->GetAlphaBitmapInfoHeader() == nullptr)
        f->SetFlags(f->GetFlags() & ~kSingleFrameAlphaHidden);
    vfx::RenderEffectsArgs args;
    args.colourHeader = f->GetBitmapInfoHeader();
    args.colourBits = f->GetBits();
    args.alphaHeader = f->GetAlphaBitmapInfoHeader();
    args.alphaBits = f->GetAlphaBits();
    // A local copy, since the arguments take a pointer: the entry's own rectangle stays as it is.
    DibRect rect = e.destRect;
    args.validRect = &rect;
    args.object = e.object;
    args.track = e.track;
    args.position = e.position;
    args.alphaFlags = generatesAlpha ? vfx::kAlphaGenerate : 0;
    args.excluded = excluded;
    args.runFlags = runFlags;
    args.activityMode = mode | e.effectMode;
    vfx::ApplyRenderEffects(args);
    return 0;
}

HRESULT DoSingleFXLevel(SingleFxEntry& e, IQZVideoFrame** frame, uint32_t request) {
    const int32_t level = GetObjectMixVolume(e.object, e.track, e.position, 0, 0);
    // From 256 on the level changes nothing. This is tested before the frame, so a null frame at
    // full level gives 1 and not E_INVALIDARG.
    if (level >= 256) return 1;
    if (!SingleFXAllowed(e, request)) return 1;
    if (frame == nullptr || !HasColour(*frame)) return E_INVALIDARG;
    if (!Writeable(e, frame)) return E_OUTOFMEMORY;
    vidcraft::video::vfx::FadeBitmap((*frame)->GetBitmapInfoHeader(), (*frame)->GetBits(), level, true);
    return 0;
}

HRESULT DoSingleFXFade(SingleFxEntry& e, IQZVideoFrame** frame, uint32_t request) {
    // As in DoSingleFXLevel, with the fade level in place of the mix volume.
    const int32_t level = GetFadeLevel(e.object, e.position, 0);
    if (level >= 256 || !SingleFXAllowed(e, request)) return 1;
    if (frame == nullptr || !HasColour(*frame)) return E_INVALIDARG;
    if (!Writeable(e, frame)) return E_OUTOFMEMORY;
    vidcraft::video::vfx::FadeBitmap((*frame)->GetBitmapInfoHeader(), (*frame)->GetBits(), level, true);
    return 0;
}

/*
 * Turns the mix flag words of an object into what the mixer and the arranger need: a mix type, a
 * label id, a single mode bit and a mix level. The flags are reached through VideoMixFlagWord, so
 * the mapping from word numbers to record fields stands in one place. Several mode bits can be set
 * at once; the order of the tests then decides which one wins, and that order differs between the
 * functions. SetVideoMixMode is the one writer of the flags here.
 */
#include "engine/video/mixing/mix_modes.h"

#include <algorithm>

#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/samples/media_audio_queries.h"
#include "model/markers/track_curve_values.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/older_object_conversions.h"

// A word number other than 0 and 1 lands on the spare word. The reference points into the record,
// so assigning to it changes the object, which must not be null.
uint32_t& VideoMixFlagWord(PlayListEntry* object, int word) {
    switch (word) {
        case 0: return object->ple_KeyingFlags;
        case 1: return object->ple_Flags4;
        default: return *reinterpret_cast<uint32_t*>(&object->ple_Reserved7[0]);
    }
}

uint32_t VideoMixFlagWord(const PlayListEntry* object, int word) {
    return VideoMixFlagWord(const_cast<PlayListEntry*>(object), word);
}

bool ObjectHasOwnAlpha(const PlayListEntry* object) {
    if (object == nullptr) return false;
    if (ObjectMatches(object, kMaterialTitle)) return true;
    if (ObjectMatches(object, kMaterialPicture)) return (VideoMixFlagWord(object, 0) & GRAPHIC_PICTURE_ALPHA) != 0;
    return ObjectMatches(object, kMaterialVideoFile) && SupportsRgb32Output(object->ple_Projekt);
}

int32_t ObjectMixLevel(PlayListEntry* object, const SampleInfo* track, int32_t position) {
    return vidcraft::video::vfx::GetObjectMixLevel(object, track, position, 0, 0);
}

// Add is the fallback when no other mode bit is set. Ghost and water are tested first and so win
// over the word 0 modes; the mask 0x20007800 joins the blue, green, white, black and colour keys.
int32_t GetVideoMixType(const PlayListEntry* object) {
    if (object == nullptr) return kMixTypeOver;
    const uint32_t material = ObjectMaterial(object);
    const uint32_t w0 = VideoMixFlagWord(object, 0), w2 = VideoMixFlagWord(object, 2);
    if ((material & kMaterial3DEffect) != 0) return kMixTypeOver;
    if ((material & kMaterialVisualCore) != 0 && (w0 & GRAPHIC_ALPHA_KEYING) != 0) return kMixTypeOver;
    int32_t type = kMixTypeAdd;
    if ((w2 & GRAPHIC2_GHOST) != 0)
        type = kMixTypeGhost;
    else if ((w2 & GRAPHIC2_WATER) != 0)
        type = kMixTypeWater;
    else if ((w0 & GRAPHIC_RELIEF) != 0)
        type = kMixTypeRelief;
    else if ((w0 & 0x20007800) != 0)
        type = kMixTypeKey;
    else if ((w0 & GRAPHIC_SOLID) != 0)
        type = kMixTypeOver;
    // An alpha channel replaces keys, relief and remaps: a title with the blue box bit still mixes
    // as over. Add stays, since AddMix can weight by alpha.
    if (ObjectHasOwnAlpha(object) && type != kMixTypeAdd) return kMixTypeOver;
    return type;
}

bool IsDefaultVideoMix(const PlayListEntry* object) {
    if (object == nullptr) return true;
    const uint32_t w0 = VideoMixFlagWord(object, 0), w2 = VideoMixFlagWord(object, 2);
    const bool remap = (w2 & (GRAPHIC2_GHOST | GRAPHIC2_WATER)) != 0;
    if (ObjectMatches(object, kMaterialTitle)) return (w0 & GRAPHIC_RELIEF) == 0 && !remap;
    // The mask holds the word 0 modes without GRAPHIC_ADD_MIX, so 0x400 and 0x4000400 both count
    // as default, while 0xC00 (solid and blue box) does not.
    if (ObjectMatches(object, kMaterialVideoFile | kMaterialPicture | 0x20000))
        return (w0 & 0x62007C00) == GRAPHIC_SOLID && !remap;
    return true;
}

int32_t GetVideoMixNameId(const PlayListEntry* object) {
    if (!ObjectMatches(object, kMaterialVisual) || IsDefaultVideoMix(object)) return -1;
    const uint32_t w0 = VideoMixFlagWord(object, 0), w2 = VideoMixFlagWord(object, 2);
    if ((w0 & 0x62007C00) == 0 && (w2 & 0x3000) == 0) return 3352;
    struct Name {
        int word;
        uint32_t bit;
        int32_t id;
    };
    // The first entry whose bit is set gives the label, so 0xC00 yields 3345 for the blue box and
    // not 3351 for solid.
    static constexpr Name kNames[] = {
        {0, GRAPHIC_ALPHA_KEYING, 3350}, {2, GRAPHIC2_GHOST, 3342},      {2, GRAPHIC2_WATER, 3343},
        {0, GRAPHIC_RELIEF, 3344},       {0, GRAPHIC_BLUE_BOX, 3345},    {0, GRAPHIC_GREEN_BOX, 3346},
        {0, GRAPHIC_WHITE_KEYING, 3347}, {0, GRAPHIC_BLACK_KEYING, 3348}, {0, GRAPHIC_COLOR_KEYING, 3349},
        {0, GRAPHIC_SOLID, 3351},        {0, GRAPHIC_ADD_MIX, 3352},
    };
    for (const Name& n : kNames)
        if (((n.word == 0 ? w0 : w2) & n.bit) != 0) return n.id;
    return 3352;
}

// Ghost and water are bits of word 2 and are not reported: with them alone the result is 0.
uint32_t GetVideoMixMode(const PlayListEntry* object) {
    if (object == nullptr) return 0;
    const uint32_t w0 = VideoMixFlagWord(object, 0);
    if ((w0 & GRAPHIC_ALPHA_KEYING) != 0) return GRAPHIC_ALPHA_KEYING;
    for (const uint32_t mode : {GRAPHIC_ADD_MIX, GRAPHIC_SOLID, GRAPHIC_COLOR_KEYING, GRAPHIC_BLACK_KEYING,
                                GRAPHIC_BLUE_BOX, GRAPHIC_ALPHA_KEYING, GRAPHIC_WHITE_KEYING, GRAPHIC_GREEN_BOX,
                                GRAPHIC_RELIEF})
        if ((w0 & mode) != 0) return mode;
    return 0;
}

// No picture cache keeps mixed pictures of an object yet, so switching the
// mode has nothing to drop; neighbours' alpha-keying directions are the
// arrangement code's (it calls this and then updates them).
bool SetVideoMixMode(PlayListEntry* object, uint32_t mode) {
    if (object == nullptr || object->ple_SampleInfo == nullptr || !ObjectMatches(object, kMaterialVisualCore))
        return false;
    uint32_t& w0 = VideoMixFlagWord(object, 0);
    // A title keeps its own white and black keying bits, and of the requested mode takes alpha
    // keying alone.
    if (ObjectMatches(object, kMaterialTitle)) mode = (w0 & 0x6000) | (mode & GRAPHIC_ALPHA_KEYING);
    if ((mode & kVideoMixModeMask) == 0 || (mode & kVideoMixModeMask) == (w0 & kVideoMixModeMask)) return false;
    // Bits outside the mask survive the switch: 0x10000400 with mode 0x800 becomes 0x10000800,
    // which keeps the picture alpha mark.
    w0 = mode | (w0 & ~kVideoMixModeMask);
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    return true;
}

namespace vidcraft::video::vfx {

int32_t GetObjectMixLevel(const PlayListEntry* object, const SampleInfo* track, int32_t position, uint32_t runFlags,
                          uint32_t activityMode) {
    int32_t curve = 0;
    const bool trackLevel = MasterFXIsActive(track, RFX_VIDEO_LEVEL);
    // The curve store only reads the track (under its list lock).
    if (trackLevel) curve = GetTrackCurveValue(const_cast<SampleInfo*>(track), position, RFX_VIDEO_LEVEL);
    // A null pointer, not a curve value of 0, stands for a track without an active level effect.
    return GetObjectMixVolume(object, track, position, runFlags, activityMode, trackLevel ? &curve : nullptr, nullptr);
}

}  // namespace vidcraft::video::vfx

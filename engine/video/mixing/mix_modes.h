#pragma once
// The mix mode of an object: which of the eleven modes its mix flag words
// hold, the mix type the engine derives from them, the label the arranger
// shows, and the switch the effect pages use.
//
// Word 0 of the mix flags is the record's keying word, word 1 its fourth
// flag word (background bit) and word 2 one of the record's spare words,
// until the object record gets a named field for it. The mode parameters
// are the record's 18 keying parameters.

#include <cstdint>

struct PlayListEntry;
struct SampleInfo;

// Word 0.
inline constexpr uint32_t GRAPHIC_SOLID = 0x400;
inline constexpr uint32_t GRAPHIC_BLUE_BOX = 0x800;
inline constexpr uint32_t GRAPHIC_COLOR_KEYING = 0x1000;
inline constexpr uint32_t GRAPHIC_BLACK_KEYING = 0x2000;
inline constexpr uint32_t GRAPHIC_WHITE_KEYING = 0x4000;
inline constexpr uint32_t GRAPHIC_RELIEF = 0x2000000;
inline constexpr uint32_t GRAPHIC_ADD_MIX = 0x4000000;
inline constexpr uint32_t GRAPHIC_PICTURE_ALPHA = 0x10000000;
inline constexpr uint32_t GRAPHIC_GREEN_BOX = 0x20000000;
inline constexpr uint32_t GRAPHIC_ALPHA_KEYING = 0x40000000;
// Word 2.
inline constexpr uint32_t GRAPHIC2_GHOST = 0x1000;
inline constexpr uint32_t GRAPHIC2_WATER = 0x2000;

// The nine word-0 modes.
inline constexpr uint32_t kVideoMixModeMask = 0x66007C00;

// Mix types.
inline constexpr int32_t kMixTypeOver = 1;
inline constexpr int32_t kMixTypeKey = 2;
inline constexpr int32_t kMixTypeAdd = 3;
inline constexpr int32_t kMixTypeGhost = 4;
inline constexpr int32_t kMixTypeWater = 5;
inline constexpr int32_t kMixTypeRelief = 6;

// Indices of the keying parameters.
enum MixParam : int {
    kMixTransparentRedMin = 0,  // red min, red max, green min, green max, blue min, blue max
    kMixBlueBoxUpper = 6,
    kMixBlueBoxLower = 7,
    kMixBlackBoxUpper = 8,
    kMixBlackBoxLower = 9,
    kMixWhiteBoxUpper = 10,
    kMixWhiteBoxLower = 11,
    kMixGreenBoxUpper = 12,
    kMixGreenBoxLower = 13,
    kMixAlphaLower = 14,
    kMixAlphaUpper = 15,
    kMixReliefThreshold = 16,
    kMixReliefColourShift = 17,
};

// Mix flag word 0, 1 or 2 of the object.
uint32_t& VideoMixFlagWord(PlayListEntry* object, int word);
uint32_t VideoMixFlagWord(const PlayListEntry* object, int word);

int32_t GetVideoMixType(const PlayListEntry* object);
// The object's own alpha channel: titles, pictures marked to use their
// alpha, and video files whose reader says it delivers 32-bit frames.
bool ObjectHasOwnAlpha(const PlayListEntry* object);
// The video level effect (value and curve).
inline constexpr int32_t kVideoLevelEffect = 47;
// The level 0..256 at which the object mixes at an arrangement position: its
// own opacity (0xFFFF neutral) times its track's (0x7FFF neutral) times the
// video level effect's value and curve, rounded to nearest. The records hold
// no fade ramps and no track curves yet: those count as neutral.
int32_t ObjectMixLevel(PlayListEntry* object, const SampleInfo* track, int32_t position);
bool IsDefaultVideoMix(const PlayListEntry* object);
// String id of the label ("Alpha" 3350 … "Mix" 3352), or -1 for none.
int32_t GetVideoMixNameId(const PlayListEntry* object);
uint32_t GetVideoMixMode(const PlayListEntry* object);
// True when word 0 changed; the object is then marked for redrawing.
bool SetVideoMixMode(PlayListEntry* object, uint32_t mode);

namespace vidcraft::video::vfx {

// The object's mix level 0..256 with its track's level and the track's
// video-level curve (GetObjectMixVolume with the curve read here).
int32_t GetObjectMixLevel(const PlayListEntry* object, const SampleInfo* track, int32_t position, uint32_t runFlags,
                          uint32_t activityMode);

}  // namespace vidcraft::video::vfx

// The video mix mode of an object and its mix level (opacity) with fades.

#include <algorithm>
#include <cmath>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// Decides which mix mode an object carries and how opaque it is at an arrangement position. The
// mode is a bit in one of two flag words, chosen by index 0 or 2; setting it checks the flag
// against the name table, clears the mode bits of both words and writes the new one, and the name
// lookups read the words back through the same table. Opacity is a product of factors from the
// object, track, curves and fades, kept as a double and turned into a level of 0 to 256 at the
// very end.
uint32_t MixMaskOf(int32_t index) {
    switch (index) {
    case 0: return kMixFlagsMask0;
    case 2: return kMixFlagsMask2;
    // An index other than 0 or 2 masks each flag to 0, which matches no table entry, so the check
    // fails.
    default: return 0;
    }
}

// `word` is the index the setters take: 0 stands for ple_KeyingFlags, 2 for ple_EffectFlagsC.
struct MixModeName {
    int word;
    uint32_t bit;
    const char* key;
    int32_t stringId;
};

// In the order the names are looked for: the first bit found names the mode.
constexpr MixModeName kMixModeNames[] = {
    {0, 0x40000000, "GRAPHIC_ALPHA_KEYING", 3350}, {2, 0x1000, "GRAPHIC2_GHOST", 3342},
    {2, 0x2000, "GRAPHIC2_WATER", 3343},           {0, 0x2000000, "GRAPHIC_RELIEF", 3344},
    {0, 0x800, "GRAPHIC_BLUE_BOX", 3345},          {0, 0x20000000, "GRAPHIC_GREEN_BOX", 3346},
    {0, 0x4000, "GRAPHIC_WHITE_KEYING", 3347},     {0, 0x2000, "GRAPHIC_BLACK_KEYING", 3348},
    {0, 0x1000, "GRAPHIC_COLOR_KEYING", 3349},     {0, 0x400, "GRAPHIC_SOLID", 3351},
    {0, 0x4000000, "GRAPHIC_ADD_MIX", 3352},
};

const MixModeName* FindMixMode(const PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    for (const MixModeName& m : kMixModeNames) {
        // The word must be picked before the bit is tested, because values repeat: 0x1000 is the
        // ghost mode in word 2 but colour keying in word 0.
        const uint32_t word = m.word == 0 ? ple->ple_KeyingFlags : ple->ple_EffectFlagsC;
        if ((word & m.bit) != 0) return &m;
    }
    return nullptr;
}

// Compares for equality, so zero and combinations fail: 0x3000 for index 2 holds two valid bits
// and is still refused.
bool IsSingleValidFlag(int32_t index, uint32_t flag) {
    for (const MixModeName& m : kMixModeNames)
        if (m.word == index && m.bit == flag) return true;
    return false;
}

}  // namespace

// `flag` goes in and out: on success it comes back without the bits outside the index's mask, on
// failure it comes back as 0.
bool CheckVideoMixFlag(int32_t index, uint32_t& flag) {
    const uint32_t masked = flag & MixMaskOf(index);
    if (IsSingleValidFlag(index, masked)) {
        flag = masked;
        return true;
    }
    TraceLevel(2, "%s(%ld) CheckVideoMixFlag ERROR: invalid mix effect ( nIndex = %ld, lFlag = 0x%08lXL )\n",
               __FILE__, static_cast<long>(__LINE__), static_cast<long>(index), static_cast<unsigned long>(flag));
    flag = 0;
    return false;
}

bool SetVideoMixFlag(uint32_t words[3], int32_t index, uint32_t flag) {
    if (!CheckVideoMixFlag(index, flag)) return false;
    words[0] &= ~kMixFlagsMask0;
    words[2] &= ~kMixFlagsMask2;
    // The index is within the array here, since the check above accepts only 0 and 2. Both words
    // were cleared first, so a mode in the other word cannot stay beside the new one.
    words[index] |= flag;
    return true;
}

// Works on copies and writes back only after success, so a refused flag leaves the object as it
// was.
bool SetVideoMixFlag(PlayListEntry* ple, int32_t index, uint32_t flag) {
    if (ple == nullptr) return false;
    uint32_t words[3] = {ple->ple_KeyingFlags, ple->ple_EffectFlagsB, ple->ple_EffectFlagsC};
    if (!SetVideoMixFlag(words, index, flag)) return false;
    ple->ple_KeyingFlags = words[0];
    ple->ple_EffectFlagsB = words[1];
    ple->ple_EffectFlagsC = words[2];
    return true;
}

const char* GetMixModeKeyName(const PlayListEntry* ple) {
    const MixModeName* m = FindMixMode(ple);
    return m != nullptr ? m->key : "";
}

int32_t GetMixModeStringId(const PlayListEntry* ple) {
    const MixModeName* m = FindMixMode(ple);
    return m != nullptr ? m->stringId : -1;
}

int32_t ToLevel256(double factor) {
    // Written as a negated test because NaN fails every comparison.
    if (!(factor > 0.0)) return 0;  // NaN and negatives never reach the integer conversion
    if (factor >= 1.0) return 256;
    // Values just below 1 can round up to full: 0.999 x 256 = 255.744 gives 256, while 0.5 gives
    // 128.
    return std::min(256, RoundToInt(factor * 256.0, kRoundNearest));
}

bool IsInFadeRange(const PlayListEntry* ple, int32_t position) {
    if (ple == nullptr) return false;
    // The sums are made in 64 bits so that a start near the 32-bit limit plus a fade length cannot
    // overflow.
    const int64_t start = ple->ple_StartZeit, end = ple->ple_TempEndZeit;
    return (position >= start && position < start + ple->ple_FadeIn) ||
           (position > end - ple->ple_FadeOut && position < end);
}

double GetFadeFactor(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, int* fadeIn) {
    if (fadeIn != nullptr) *fadeIn = 1;
    if (ple == nullptr || (frameFlags & kFrameIgnoreFades) != 0) return 1.0;
    const int64_t start = ple->ple_StartZeit, end = ple->ple_TempEndZeit;
    // A fade length of 0 makes this range empty, so the division is never reached with 0. With
    // start 1000 and fade-in 200, position 1050 gives 50 / 200 = 0.25. Where the fades overlap,
    // the fade-in wins.
    if (position >= start && position < start + ple->ple_FadeIn)
        return static_cast<double>(position - start) / ple->ple_FadeIn;
    if (position > end - ple->ple_FadeOut && position < end) {
        if (fadeIn != nullptr) *fadeIn = 0;
        return static_cast<double>(end - position) / ple->ple_FadeOut;
    }
    return 1.0;
}

int32_t GetFadeLevel(const PlayListEntry* ple, int32_t position, uint32_t frameFlags) {
    return ToLevel256(GetFadeFactor(ple, position, frameFlags));
}

// Goes by the rounded level, so the last stretch of a fade that already rounds to 256 does not
// count as a fade.
bool IsInFade(const PlayListEntry* ple, int32_t position, uint32_t frameFlags) {
    return GetFadeLevel(ple, position, frameFlags) < 256;
}

int32_t GetObjectMixVolume(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                           uint32_t queryFlags, int* fadeIn) {
    return GetObjectMixVolume(ple, track, position, frameFlags, queryFlags, nullptr, fadeIn);
}

int32_t GetObjectMixVolume(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                           uint32_t queryFlags, const int32_t* trackLevelCurve, int* fadeIn) {
    if (fadeIn != nullptr) *fadeIn = 1;
    if (ple == nullptr) return 256;
    if ((frameFlags & kFrameNoVideoProcessing) != 0 || PLEHasOptionBits(ple, kFeatureMixLevel, queryFlags))
        return 256;
    double factor = 1.0;
    if (ple->ple_Volume != 0xFFFF) factor = std::max(ple->ple_Volume, 0) / 65535.0;
    // Maps the signed range to 0..1: -32768 gives 0, 0x7FFF gives 1 and 0 gives about 0.5.
    const auto levelFactor = [](int32_t v) { return v == 0x7FFF ? 1.0 : (v + 32768.0) / 65535.0; };
    if (track != nullptr) factor *= levelFactor(track->si_EffectLevel);
    if (SFXIsActive(ple, RFX_VIDEO_LEVEL, queryFlags)) factor *= levelFactor(ple->ple_FXValues[RFX_VIDEO_LEVEL]);
    // A null track has an empty active set, so the curve value is then ignored.
    if (trackLevelCurve != nullptr && TrackActiveSet(track).Intersects(CEffFlags::FromFlagNumber(RFX_VIDEO_LEVEL)))
        factor *= levelFactor(*trackLevelCurve);
    // The curve multiplies the fixed level and does not replace it: with both on at 0 the factor
    // is about 0.25, level 64.
    if (ORFXIsActive(ple, RFX_VIDEO_LEVEL)) factor *= levelFactor(ORFXGetValueAt(ple, position, RFX_VIDEO_LEVEL));
    if (IsInFade(ple, position, frameFlags)) factor *= GetFadeFactor(ple, position, frameFlags, fadeIn);
    return ToLevel256(factor);
}

int32_t GetObjectMixVolume(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, uint32_t queryFlags,
                           int* fadeIn) {
    return GetObjectMixVolume(ple, nullptr, position, frameFlags, queryFlags, fadeIn);
}

bool IsMixLevelChanged(const PlayListEntry* ple, int32_t position, uint32_t frameFlags, uint32_t queryFlags) {
    return IsMixLevelChanged(ple, nullptr, position, frameFlags, queryFlags);
}

// Tells whether something may lower the level, without computing it. An active level effect
// answers true even when its value is full.
bool IsMixLevelChanged(const PlayListEntry* ple, const SampleInfo* track, int32_t position, uint32_t frameFlags,
                       uint32_t queryFlags) {
    if (ple == nullptr || PLEHasOptionBits(ple, kFeatureMixLevel, queryFlags)) return false;
    return ple->ple_Volume != 0xFFFF || (track != nullptr && track->si_EffectLevel != 0x7FFF) ||
           IsInFade(ple, position, frameFlags) || SFXIsActive(ple, RFX_VIDEO_LEVEL, queryFlags) ||
           ORFXIsActive(ple, RFX_VIDEO_LEVEL) || TrackActiveSet(track).Intersects(CEffFlags::FromFlagNumber(RFX_VIDEO_LEVEL));
}

// The older effect record of objects.

#include "model/projects/object_effect_record.h"

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"

using namespace file_fields;

namespace {

// Effects that older versions kept as bits of words 0 and 2.
struct BitEffect {
    int word;  // 0 or 2
    uint32_t bit;
    int32_t effectId;
};
// Both directions use this table: EncodeFileEffects sets the bit of an active effect, and
// ApplyFileEffects switches the effect on for a set bit. {2, 0x4, 17} ties bit 0x4 of word 2 to
// effect 17.
constexpr BitEffect kBitEffects[] = {
    {0, 0x2, 42},      {0, 0x4, 43},      {0, 0x8, 44},      {0, 0x10, 45},     {0, 0x20, 46},
    {0, 0x80, 56},     {0, 0x100, 57},    {0, 0x200, 58},    {0, 0x10000, 29},  {0, 0x20000, 36},
    {0, 0x40000, 31},  {0, 0x80000, 32},  {0, 0x100000, 33}, {0, 0x200000, 34}, {0, 0x400000, 35},
    {2, 0x1, 21},      {2, 0x2, 22},      {2, 0x4, 17},      {2, 0x8, 20},      {2, 0x10, 16},
    {2, 0x20, 48},     {2, 0x40, 49},     {2, 0x400, 18},    {2, 0x800, 19},    {2, 0x8000, 52},
    {2, 0x10000, 53},  {2, 0x20000, 55},  {2, 0x40000, 54},
};

constexpr int32_t kContrast = 15, kColorAngle = 14, kSaturation = 13, kEmboss = 23, kBlur = 19, kMosaik = 24,
                  kPosterize = 27, kSharpen = 26, kSolarize = 25, kDilate = 22, kErode = 21, kSand = 20,
                  kLense = 18, kFisheye = 17, kWhirlpool = 16;

constexpr uint32_t kMixBitsA = 0x62007C00;
constexpr uint32_t kMixBitsC = 0x3000;
constexpr uint32_t kAddMix = 0x4000000;

// An effect's value in the older record's scale, when it is switched on.
int32_t OldScale(const PlayListEntry* ple, int32_t id, double factor, double offset = 0.0, double outer = 1.0) {
    // A passive effect is stored as 0 whatever its value. The result is cut towards zero:
    // brightness 16384 times 0.030517578125 gives 500, while 32767 gives 999.
    if (!SFXIsActive(ple, id)) return 0;
    return static_cast<int32_t>((ple->ple_FXValues[id] * factor + offset) * outer);
}

}  // namespace

std::array<uint8_t, kFileEffectsSize> EncodeFileEffects(const PlayListEntry* ple, bool strip) {
    std::array<uint8_t, kFileEffectsSize> r{};
    uint8_t* p = r.data();
    uint32_t word0 = ple->ple_KeyingFlags, word2 = ple->ple_EffectFlagsC;
    // The mix bits are spread over two words, so the add bit is the fallback only when both masks
    // find nothing.
    if ((word0 & kMixBitsA) == 0 && (word2 & kMixBitsC) == 0) word0 |= kAddMix;
    for (const BitEffect& b : kBitEffects) {
        if (SFXIsActive(ple, b.effectId)) (b.word == 0 ? word0 : word2) |= b.bit;
    }
    if (strip) {
        // This is the complement of kMixBitsA | kAddMix = 0x66007C00, so the fallback bit set
        // above goes as well.
        word0 &= 0x99FF83FF;
        word2 &= ~kMixBitsC;
    }
    PutU32(p + 0, word0);
    PutU32(p + 4, ple->ple_EffectFlagsB);
    PutU32(p + 8, word2);
    // These are the older position and size fields. ApplyFileEffects takes -1 as not given, so a
    // record written here moves nothing when it is read.
    for (size_t at : {12u, 16u, 20u, 24u}) PutI32(p + at, -1);
    PutI32(p + 28, 5);
    PutI32(p + 32, 200);
    PutI32(p + 36, 200);
    // The parameters are scattered over the record: 0 to 5 at offset 40, 6 and 7 at 144, 12 to 15
    // at 152, 8 to 11 at 168, 16 and 17 at 228. ApplyFileEffects uses the same offsets, so a
    // change has to be made in both.
    const int32_t* mix = ple->ple_KeyingParams;
    for (int i = 0; i < 6; ++i) PutI32(p + 40 + 4 * i, mix[i]);
    PutF32(p + 64, GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, ple->ple_Projekt));
    PutI32(p + 72, OldScale(ple, RFX_BRIGHTNESS, 0.030517578125));
    PutI32(p + 76, OldScale(ple, kContrast, 0.030517578125));
    // The factor is 180 / 32768, so a value of 16384 is stored as 90.
    PutI32(p + 80, OldScale(ple, kColorAngle, 0.0054931640625));
    PutI32(p + 84, OldScale(ple, kSaturation, 0.030517578125));
    PutI32(p + 88, OldScale(ple, kEmboss, 0.0152587890625, 500.0));
    // The offset moves the signed range above zero: value 0 gives (0 + 25) * 20 = 500, and -32768
    // gives 0.
    PutI32(p + 96, OldScale(ple, kBlur, 0.000762939453125, 25.0, 20.0));
    PutI32(p + 108, OldScale(ple, kMosaik, 0.000762939453125, 25.0, 20.0));
    // Here the lower end does not reach zero: -32768 gives (-31 + 32) * 1000 / 63, stored as 15.
    PutI32(p + 112, OldScale(ple, kPosterize, 0.000946044921875, 32.0, 1000.0 / 63.0));
    PutI32(p + 116, OldScale(ple, kSharpen, 0.030517578125, 1000.0, 0.5));
    PutI32(p + 120, OldScale(ple, kSolarize, 0.0038909912109375, 128.0, 1000.0 / 255.0));
    PutI32(p + 124, OldScale(ple, RFX_ROTATION_Z, 0.0054931640625));
    PutF32(p + 136, 100.0f);
    PutF32(p + 140, 100.0f);
    PutI32(p + 144, mix[6]);
    PutI32(p + 148, mix[7]);
    for (int i = 0; i < 4; ++i) PutI32(p + 152 + 4 * i, mix[12 + i]);
    for (int i = 0; i < 4; ++i) PutI32(p + 168 + 4 * i, mix[8 + i]);
    for (int w = 0; w < 4; ++w) PutU32(p + 184 + 4 * w, ple->ple_ActiveFXFlags.GetDWord(w));
    PutU32(p + 200, ple->ple_GeometryFlags);
    for (int i = 0; i < 4; ++i) PutI32(p + 204 + 4 * i, ple->ple_FXValues[FX_CROP + i]);
    PutI32(p + kFileEffectsVersionAt, kFileEffectsVersion);
    PutI32(p + 228, mix[16]);
    PutI32(p + 232, mix[17]);
    return r;
}

int32_t ApplyFileEffects(PlayListEntry* ple, const uint8_t* p, PreviewSize preview) {
    const uint32_t word0 = GetU32(p + 0), word2 = GetU32(p + 8);
    const int32_t version = GetI32(p + kFileEffectsVersionAt);
    ple->ple_KeyingFlags = word0;
    ple->ple_EffectFlagsB = GetU32(p + 4);
    ple->ple_EffectFlagsC = word2;
    int32_t* mix = ple->ple_KeyingParams;
    for (int i = 0; i < 6; ++i) mix[i] = GetI32(p + 40 + 4 * i);
    mix[6] = GetI32(p + 144);
    mix[7] = GetI32(p + 148);
    for (int i = 0; i < 4; ++i) mix[12 + i] = GetI32(p + 152 + 4 * i);
    for (int i = 0; i < 4; ++i) mix[8 + i] = GetI32(p + 168 + 4 * i);
    mix[16] = GetI32(p + 228);
    mix[17] = GetI32(p + 232);
    const float tempo = GetF32(p + 64);
    // A factor that is zero, negative or not a number fails the first test and leaves the object's
    // tempo alone; an equal one needs no setting.
    if (tempo > 0.0f &&
        tempo != GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, ple->ple_Projekt))
        SetPlayListEntryTSPSResParams(ple, tempo, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, ple->ple_Projekt);
    // For a record of version 0 the fourth switch word is taken as 0, whatever stands at offset
    // 196.
    ple->ple_ActiveFXFlags = CEffFlags(GetU32(p + 184), GetU32(p + 188), GetU32(p + 192),
                                       version != 0 ? GetU32(p + 196) : 0);
    ple->ple_GeometryFlags = GetU32(p + 200);
    for (int i = 0; i < 4; ++i) ple->ple_FXValues[FX_CROP + i] = GetI32(p + 204 + 4 * i);

    // Effects kept as bits, with the starting values of the distortions.
    for (const BitEffect& b : kBitEffects) {
        // This has to follow the assignment of ple_ActiveFXFlags, which would otherwise wipe out
        // the effects switched on here.
        if (((b.word == 0 ? word0 : word2) & b.bit) != 0) SFXSetActive(ple, b.effectId);
    }
    const struct {
        uint32_t bit;
        int32_t id;
        int32_t value;
    } starts[] = {{0x2, kDilate, 12}, {0x1, kErode, 12}, {0x8, kSand, 15}, {0x800, kBlur, 10},
                  {0x400, kLense, 0}, {0x4, kFisheye, 5}, {0x10, kWhirlpool, 14000}};
    for (const auto& s : starts) {
        if ((word2 & s.bit) != 0) ple->ple_FXValues[s.id] = s.value;
    }
    for (int32_t id : {RFX_BRIGHTNESS, kContrast, kColorAngle, kSaturation, kEmboss, kBlur, kMosaik, kPosterize,
                       kSharpen, kSolarize, RFX_ROTATION_Z})
        ple->ple_FXValues[id] = 0;

    // Older positions and sizes, in thousandths of the preview area.
    const int64_t W = preview.width, H = preview.height;
    // Besides passing over an unknown preview area, this keeps the divisions by W and H from
    // dividing by zero.
    if (W > 0 && H > 0) {
        const int32_t oldX = GetI32(p + 12), oldY = GetI32(p + 16), oldW = GetI32(p + 20), oldH = GetI32(p + 24);
        // Without a stored size the object counts as filling the preview. The positions below use
        // w and h, so the sizes have to be converted first.
        int64_t w = W, h = H;
        if (oldW != -1) {
            w = W * oldW / 1000;
            SFXSetActive(ple, RFX_WIDTH);
            // With W = 800 and oldW = 500, w is 400 and the value 400 * 65535 / 800 - 32768 = -1,
            // about the middle of the scale; the full width gives 32767.
            ple->ple_FXValues[RFX_WIDTH] = static_cast<int32_t>(w * 65535 / W - 32768);
        }
        if (oldH != -1) {
            h = H * oldH / 1000;
            SFXSetActive(ple, RFX_HEIGHT);
            ple->ple_FXValues[RFX_HEIGHT] = static_cast<int32_t>(h * 65535 / H - 32768);
        }
        if (oldX != -1 && W + w != 0) {
            const int64_t x = W * oldX / 1000;
            SFXSetActive(ple, RFX_X_POSITION);
            // The scale runs from just outside the left edge (x = -w gives -32768) to just outside
            // the right one (x = W gives 32767). With W = 800, w = 400 and x = 200, the centred
            // object gets -1.
            ple->ple_FXValues[RFX_X_POSITION] = static_cast<int32_t>((w + x) * 65535 / (W + w) - 32768);
        }
        if (oldY != -1 && H + h != 0) {
            const int64_t y = H * oldY / 1000;
            SFXSetActive(ple, RFX_Y_POSITION);
            // The vertical scale runs the other way: y = H gives -32768 and y = -h gives 32767.
            ple->ple_FXValues[RFX_Y_POSITION] = static_cast<int32_t>((H - y) * 65535 / (H + h) - 32768);
        }
    }
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    return version;
}

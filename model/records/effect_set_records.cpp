/*
 * Converts effect set snapshots and preset slot paths to and from fixed-size byte records.
 * Encoding starts from a zeroed array and puts each field at a fixed offset; decoding first copies
 * the input into a full-size buffer, so field reads never run past a short input. Both directions
 * share the offsets, so a layout change must be made in both.
 */
#include "model/records/effect_set_records.h"

#include <algorithm>
#include <cstring>

#include "model/records/file_fields.h"

using namespace file_fields;

namespace {

// The blocks adjoin: 18 mix values from 44 end at 116, four reserved bytes lead to 120, two
// 16-byte flag sets reach 152, and 119 four-byte values end at 628.
constexpr size_t kOffMix = 44, kOffActive = 120, kOffCurves = 136, kOffValues = 152;

void PutFlags(uint8_t* p, const CEffFlags& flags) {
    for (int32_t w = 0; w < 4; ++w) PutU32(p + 4 * w, flags.GetDWord(w));
}
CEffFlags GetFlags(const uint8_t* p) { return {GetU32(p), GetU32(p + 4), GetU32(p + 8), GetU32(p + 12)}; }

}  // namespace

bool EffectSetInfo::operator==(const EffectSetInfo& o) const {
    return version == o.version && curveCount == o.curveCount && flagsA == o.flagsA && flagsB == o.flagsB &&
           flagsC == o.flagsC && value6 == o.value6 && preprocessFlags == o.preprocessFlags &&
           fadeIn == o.fadeIn && fadeOut == o.fadeOut && selectedCurve == o.selectedCurve &&
           std::memcmp(&timeStretch, &o.timeStretch, sizeof timeStretch) == 0 && mix == o.mix &&
           active.Equals(o.active) && curves.Equals(o.curves) && values == o.values;
}

std::array<uint8_t, kEffectSetInfoSize> EncodeEffectSetInfo(const EffectSetInfo& r) {
    std::array<uint8_t, kEffectSetInfoSize> out{};
    uint8_t* p = out.data();
    PutI32(p + 0, r.version);
    PutI32(p + 4, r.curveCount);
    PutU32(p + 8, r.flagsA);
    PutU32(p + 12, r.flagsB);
    PutU32(p + 16, r.flagsC);
    PutI32(p + 20, r.value6);
    PutU32(p + 24, r.preprocessFlags);
    PutI32(p + 28, r.fadeIn);
    PutI32(p + 32, r.fadeOut);
    PutI32(p + 36, r.selectedCurve);
    PutF32(p + 40, r.timeStretch);
    for (size_t i = 0; i < kEffectSetMixParams; ++i) PutI32(p + kOffMix + 4 * i, r.mix[i]);
    // 116: reserved, zero.
    PutFlags(p + kOffActive, r.active);
    PutFlags(p + kOffCurves, r.curves);
    for (size_t i = 0; i < r.values.size(); ++i) PutI32(p + kOffValues + 4 * i, r.values[i]);
    return out;
}

EffectSetInfo DecodeEffectSetInfo(const uint8_t* data, size_t size) {
    // The missing tail keeps the default record's bytes.
    std::array<uint8_t, kEffectSetInfoSize> b = EncodeEffectSetInfo(EffectSetInfo{});
    // The cut may fall inside a field: 38 bytes replace only the low half of selectedCurve, whose
    // upper half stays 0xFFFF from the default -1.
    if (data != nullptr) std::memcpy(b.data(), data, std::min(size, b.size()));
    const uint8_t* p = b.data();
    EffectSetInfo r;
    r.version = GetI32(p + 0);
    r.curveCount = GetI32(p + 4);
    r.flagsA = GetU32(p + 8);
    r.flagsB = GetU32(p + 12);
    r.flagsC = GetU32(p + 16);
    r.value6 = GetI32(p + 20);
    r.preprocessFlags = GetU32(p + 24);
    r.fadeIn = GetI32(p + 28);
    r.fadeOut = GetI32(p + 32);
    r.selectedCurve = GetI32(p + 36);
    r.timeStretch = GetF32(p + 40);
    for (size_t i = 0; i < kEffectSetMixParams; ++i) r.mix[i] = GetI32(p + kOffMix + 4 * i);
    r.active = GetFlags(p + kOffActive);
    r.curves = GetFlags(p + kOffCurves);
    for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = GetI32(p + kOffValues + 4 * i);
    return r;
}

std::array<uint8_t, kPresetSlotRecordSize> EncodePresetSlotRecord(const std::string& path) {
    std::array<uint8_t, kPresetSlotRecordSize> out{};
    PutI32(out.data(), 1);
    // PutText copies at most 259 bytes and writes no terminator; the zeroed array supplies it.
    PutText(out.data() + 4, kPresetSlotPathField, path);
    return out;
}

std::string DecodePresetSlotPath(const uint8_t* data, size_t size) {
    // Zero filling ends a path that the input cuts short; four bytes or fewer give an empty one.
    std::array<uint8_t, kPresetSlotRecordSize> b{};
    if (data != nullptr) std::memcpy(b.data(), data, std::min(size, b.size()));
    return GetText(b.data() + 4, kPresetSlotPathField);
}

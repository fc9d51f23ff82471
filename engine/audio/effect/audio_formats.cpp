/*
 * Works out frame sizes of the four sample formats and widens blocks of samples in place.
 * FormatFrameBytes is the base for the size conversion and for the frame count in ConvertInPlace.
 * A caller must provide a block large enough for the widened result, since nothing here can check
 * its capacity.
 */
#include "engine/audio/effect/audio_formats.h"

#include <cstring>

#include "engine/audio/effect/audio_effect_defs.h"

int32_t FormatFrameBytes(int32_t format) {
    switch (format) {
        case kFormatMono16: return 2;
        case kFormatMonoFloat: return 4;
        case kFormatStereo16: return 4;
        case kFormatStereoFloat: return 8;
        default: return 0;
    }
}

namespace {
// log2 of the frame size; -1 for an unknown format.
int FrameShift(int32_t format) {
    switch (FormatFrameBytes(format)) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return -1;
    }
}
}  // namespace

int32_t ConvertFormatBytes(int32_t bytes, int32_t from, int32_t to) {
    const int s = FrameShift(from);
    const int t = FrameShift(to);
    if (s < 0 || t < 0) return 0;
    // Frame sizes are powers of two, so a shift is enough: 6 bytes of 16-bit mono become 6 << 2 =
    // 24 bytes of float stereo.
    return t >= s ? bytes << (t - s) : bytes >> (s - t);
}

int32_t ConvertInPlace(void* block, int32_t bytes, int32_t from, int32_t to) {
    // An unknown target is refused even when it equals the source format.
    if (FormatFrameBytes(to) == 0) return -8;
    if (from == to) return 0;
    if (block == nullptr) return -3;
    // An incomplete frame at the end is dropped.
    const int32_t frames = FormatFrameBytes(from) == 0 ? 0 : bytes / FormatFrameBytes(from);
    // Samples are read and written through memcpy: the block is raw bytes.
    auto* p = static_cast<unsigned char*>(block);
    auto get16 = [p](int32_t i) { int16_t v; std::memcpy(&v, p + 2 * i, 2); return v; };
    auto getF = [p](int32_t i) { float v; std::memcpy(&v, p + 4 * i, 4); return v; };
    auto putF = [p](int32_t i, float v) { std::memcpy(p + 4 * i, &v, 4); };
    auto put16 = [p](int32_t i, int16_t v) { std::memcpy(p + 2 * i, &v, 2); };
    constexpr float kScale = 1.0f / 32768.0f;
    if (from == kFormatMono16 && to == kFormatStereo16) {
        // The loops run from the last frame down, because the wider output would otherwise
        // overwrite input not yet read.
        for (int32_t i = frames - 1; i >= 0; --i) {
            const int16_t v = get16(i);
            put16(2 * i + 1, v);
            put16(2 * i, v);
        }
    } else if (from == kFormatMonoFloat && to == kFormatStereoFloat) {
        for (int32_t i = frames - 1; i >= 0; --i) {
            const float v = getF(i);
            putF(2 * i + 1, v);
            putF(2 * i, v);
        }
    } else if (from == kFormatStereo16 && to == kFormatStereoFloat) {
        // Each channel value is converted singly, hence twice the frames. The scale maps -32768 to
        // -1.0.
        for (int32_t i = 2 * frames - 1; i >= 0; --i) putF(i, static_cast<float>(get16(i)) * kScale);
    } else if (from == kFormatMono16 && to == kFormatStereoFloat) {
        for (int32_t i = frames - 1; i >= 0; --i) {
            const float v = static_cast<float>(get16(i)) * kScale;
            putF(2 * i + 1, v);
            putF(2 * i, v);
        }
    } else if (from == kFormatMono16 && to == kFormatMonoFloat) {
        for (int32_t i = frames - 1; i >= 0; --i) putF(i, static_cast<float>(get16(i)) * kScale);
    } else {
        // Narrowing conversions end here too, with the block unchanged.
        return -1;
    }
    return 0;
}

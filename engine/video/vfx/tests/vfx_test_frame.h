#pragma once
// Small packed bottom-up frames for the frame effect tests: a 24-bit colour
// frame and its 8-bit alpha plane, addressed by column and row from the top.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/frame_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vfx_test {

struct VfxFrame {
    BitmapInfoHeader h{};
    std::vector<uint8_t> bits;
    VfxFrame(int32_t width, int32_t height, uint16_t depth = 24) {
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = depth;
        h.biCompression = kBiRgb;
        bits.assign(vidcraft::video::vfx::FrameStride(width, depth) * static_cast<size_t>(height < 0 ? -height : height), 0);
    }
    size_t Stride() const { return vidcraft::video::vfx::FrameStride(h.biWidth, h.biBitCount); }
    uint8_t* At(int32_t x, int32_t yTop) {
        return bits.data() + static_cast<size_t>(h.biHeight - 1 - yTop) * Stride() + x * (h.biBitCount / 8);
    }
    void Set(int32_t x, int32_t yTop, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* p = At(x, yTop);
        p[0] = b, p[1] = g, p[2] = r;
    }
    void Fill(uint8_t b, uint8_t g, uint8_t r) {
        for (int32_t y = 0; y < h.biHeight; ++y)
            for (int32_t x = 0; x < h.biWidth; ++x) Set(x, y, b, g, r);
    }
    void Noise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (auto& b : bits) b = static_cast<uint8_t>(rng());
    }
};

// An object with effects switched on at stored values, and the run of a
// step with some effects excluded.
struct EffectObject {
    PlayListEntry ple{};
    explicit EffectObject(uint64_t id = 1) {
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ple.ple_Volume = 0xFFFF;
        ple.ple_ID = id;
    }
    ~EffectObject() { ORFXFreeAllCurves(&ple); }
    EffectObject(const EffectObject&) = delete;
    EffectObject& operator=(const EffectObject&) = delete;
    EffectObject& On(int32_t id, int32_t value = 0) {
        ple.ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        ple.ple_FXValues[id] = value;
        return *this;
    }
    vidcraft::video::vfx::ColourRun Run(std::initializer_list<int32_t> excluded = {}) {
        vidcraft::video::vfx::ColourRun run;
        run.object = &ple;
        for (const int32_t id : excluded) run.excludedWords[id / 32] |= 1u << (id % 32);
        return run;
    }
};

}  // namespace vfx_test

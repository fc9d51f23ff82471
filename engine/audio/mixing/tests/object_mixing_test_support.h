#pragma once
// Shared by the object reading and mixing tests: RAM wave projects filled
// with chosen values, objects on the fixture's track that play them, and
// wave files of chosen values opened through the model.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/object_reading.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/media/tests/wave_split_test_support.h"
#include "platform/base/byte_order.h"

namespace mixing_test {

class MixingFixture : public ple_test::ObjectFixture {
protected:
    // Float sources convert to 16 bits without dither, so that sums are exact.
    void SetUp() override {
        ObjectFixture::SetUp();
        SetConversionDither(1, nullptr);
    }
    void TearDown() override {
        PublishConversionDither();
        ObjectFixture::TearDown();
    }

    // A RAM wave project of `frames` frames whose value v (frames × channels)
    // is value(v) on the element's own scale (8-bit: ±127, 16-bit: ±32767, float: ±1).
    SampleInfo* MakeMedia(int32_t bits, int32_t channels, int32_t frames, const std::function<float(int64_t)>& value) {
        const std::string name = "media" + std::to_string(++made_);
        ProjektParams w = WaveParams(name.c_str(), mediaFolder_.c_str(),
                                     SI_FLAG_RAM | (channels == 2 ? SI_FLAG_STEREO : 0u), 1, frames);
        w.sp_Bits = bits;
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        lastMedia_ = pi;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
        for (int64_t v = 0; v < si->si_Size; ++v) {
            switch (vp->vp_ElemSize) {
            case 1: *reinterpret_cast<int8_t*>(vp->vp_Cur) = static_cast<int8_t>(value(v)); break;
            case 2: *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(value(v)); break;
            default: *reinterpret_cast<float*>(vp->vp_Cur) = value(v); break;
            }
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
        return si;
    }

    // An object [start, end) on the track (the fixture's unless given) playing
    // the media from mediaStart, at unity volume, with the bounds the mixer
    // reads set as they would be.
    PlayListEntry* AddObjectOn(SampleInfo* media, int32_t start, int32_t end, int32_t mediaStart = 0,
                               SampleInfo* onTrack = nullptr) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_SampleInfo = LockSample(media);
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = end;
        ple->ple_StartSample = ple->ple_OrigStartSample = mediaStart;
        ple->ple_EndSample = ple->ple_OrigEndSample = mediaStart + (end - start);
        ple->ple_Volume = 65535;
        InsertObjectSorted(ple, onTrack != nullptr ? onTrack : track_, true);
        return ple;
    }

    // A wave file of the format holding the given values (on the file's own
    // scale: 8-bit unsigned bytes, 16 and 24-bit signed integers, floats).
    std::string WriteWave(const std::string& name, int32_t bits, bool isFloat, int32_t channels,
                          const std::vector<double>& values) {
        const auto bytes = static_cast<uint32_t>(bits / 8);
        std::string format, data;
        plat::AppendLe16(format, isFloat ? 3 : 1);
        plat::AppendLe16(format, static_cast<uint32_t>(channels));
        plat::AppendLe32(format, 48000);
        plat::AppendLe32(format, 48000 * static_cast<uint32_t>(channels) * bytes);
        plat::AppendLe16(format, static_cast<uint32_t>(channels) * bytes);
        plat::AppendLe16(format, static_cast<uint32_t>(bits));
        for (double v : values) {
            const auto f = static_cast<float>(v);
            uint32_t word = 0;
            std::memcpy(&word, &f, 4);
            if (!isFloat) word = static_cast<uint32_t>(static_cast<int64_t>(v));
            for (uint32_t b = 0; b < bytes; ++b) data += static_cast<char>(word >> (8 * b));
        }
        std::string body = "WAVE";
        wave_test::PutChunk(body, "fmt ", format);
        wave_test::PutChunk(body, "data", data);
        std::string file;
        wave_test::PutChunk(file, "RIFF", body);
        const std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary) << file;
        return path;
    }

    // Reads `frames` frames of the object from arrangement frame `position` as floats.
    static std::vector<float> ReadFloats(PlayListEntry* ple, int64_t position, int32_t frames, bool* ok = nullptr) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
        const bool done = ReadObjectSamples(ple, MixFormat::Float, out.data(), frames, position, true);
        if (ok != nullptr) *ok = done;
        return out;
    }
    static std::vector<int16_t> ReadShorts(PlayListEntry* ple, int64_t position, int32_t frames, bool* ok = nullptr) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, -9);
        const bool done = ReadObjectSamples(ple, MixFormat::Short, out.data(), frames, position, true);
        if (ok != nullptr) *ok = done;
        return out;
    }

    ProjektInfo* lastMedia_ = nullptr;  // the wave project MakeMedia made last

private:
    int made_ = 0;
};

}  // namespace mixing_test

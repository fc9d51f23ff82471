#pragma once
// Shared fixture of the playback tests: a fresh model with a temporary
// folder, wave projects with known ramps (in RAM or from a WAV file), output
// into a WAV file or the null device, and the engine's messages pumped.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/play/mixdown.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/records/program_settings.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/byte_order.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"

namespace play_test {

// The value of channel c at frame f of the test material.
inline int16_t RampValue(int64_t f, int32_t c) { return static_cast<int16_t>((f * 7 + c * 1000) % 30000 - 15000); }

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bytes of a WAV file's "data" chunk; empty when there is none.
inline std::string WavData(const std::string& file) {
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return {};
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t size = plat::LoadLe32(file, at + 4);
        if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, std::min<size_t>(size, file.size() - at - 8));
        at += 8 + size + (size & 1);
    }
    return {};
}

inline std::string RampBytes(int64_t frames, int32_t channels, int64_t from = 0) {
    std::string bytes(static_cast<size_t>(frames * channels * 2), '\0');
    auto* p = reinterpret_cast<int16_t*>(bytes.data());
    for (int64_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c) p[f * channels + c] = RampValue(from + f, c);
    return bytes;
}

// An arrangement mixer that fills every buffer with the ramp from the unit's position.
class RampArrangementMixer final : public IArrangementMixer {
public:
    bool MixIntoPlayBuffer(PlayUnit* pu) override {
        for (int64_t f = 0; f < pu->pu_BufferSamples; ++f)
            for (int32_t c = 0; c < pu->pu_Channels; ++c)
                pu->pu_TrackMix[static_cast<size_t>(f * pu->pu_Channels + c)] = RampValue(pu->pu_Position + f, c);
        pu->pu_Position += pu->pu_BufferSamples;
        return true;
    }
};

inline void WriteWav(const std::string& path, int32_t rate, int32_t channels, const std::string& data) {
    std::string h = "RIFF....WAVEfmt ";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { h += static_cast<char>(v); h += static_cast<char>(v >> 8); };
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2));
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    h += "data";
    put32(static_cast<uint32_t>(data.size()));
    const uint32_t riff = static_cast<uint32_t>(h.size() - 8 + data.size());
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(riff >> (8 * i));
    std::ofstream(path, std::ios::binary) << h << data;
}

// Every 957 and 2062 message of this thread is handled; 2062s are counted.
struct EndWatcher {
    int ends = 0;
    ProjektInfo* endedProject = nullptr;
    // Pumps until the end of material or `ms` of real time; true when it came.
    bool WaitForEnd(int ms) {
        for (int waited = 0; waited <= ms; waited += 5) {
            PumpWaveOutDone(5);
            MSG msg;
            while (PeekMessage(&msg, nullptr, kMsgEndOfMaterial, kMsgEndOfMaterial, PM_REMOVE)) {
                ++ends;
                endedProject = reinterpret_cast<ProjektInfo*>(msg.lParam);
            }
            if (ends > 0) return true;
        }
        return false;
    }
};

// The engine's settings of a playback test: 16-bit output, four buffers of
// 4096 frames for wave projects; and everything put back.
inline void PreparePlayEngineForTest() {
    ClearPlayEngineNotices();
    SetOutputBitDepthFlags(16);
    ProgramSettingsAccess access;
    access->TestBuffer1 = 4096;
    access->PlayBufferNumber = 4;
}
inline void ResetPlayEngineAfterTest() {
    AbortPlaybackNow();
    CloseAllWaveOut();
    PumpWaveOutDone(0);
    SetPlaySinkFactory({});
    SetArrangementMixer(nullptr);
    SetOutputBitDepthFlags(0);
    if (plat::clock::IsVirtual()) plat::clock::UseVirtual(false);
}

class PlayFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        PreparePlayEngineForTest();
    }
    void TearDown() override {
        ResetPlayEngineAfterTest();
        SetPreListenFrames(0);
        for (int kind : {13, 39}) SetPreviewFillNow(kind, nullptr);
        ProjektFixture::TearDown();
    }

    // A RAM wave project of `channels` interleaved channels holding the ramp.
    ProjektInfo* RamProject(int64_t frames, int32_t channels, int32_t rate = 44100) {
        ProjektParams p = WaveParams("ramp.wav", "", SI_FLAG_RAM | (channels == 2 ? SI_FLAG_STEREO : 0), 1,
                                     static_cast<int32_t>(frames));
        p.pp_Rate = rate;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        const std::string bytes = RampBytes(frames, channels);
        VPointer* vp = CreateVPointer(si, 0, VP_WRITE, 2);
        const auto* src = reinterpret_cast<const int16_t*>(bytes.data());
        for (int64_t i = 0; vp != nullptr && i < frames * channels; ++i) {
            *reinterpret_cast<int16_t*>(vp->vp_Cur) = src[i];
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
        return pi;
    }

    // A file-backed wave project opened from a WAV file of the ramp.
    ProjektInfo* FileProject(int64_t frames, int32_t channels, int32_t rate = 44100) {
        const std::string path = TempPath("ramp" + std::to_string(channels) + ".wav");
        WriteWav(path, rate, channels, RampBytes(frames, channels));
        return OpenWaveFileAsProjekt(path);
    }

    // Output into a WAV file; returns its path.
    std::string UseWavFileDevice(const std::string& name = "out.wav") {
        const std::string path = TempPath(name);
        SetPlaySinkFactory([path] { return plat::audio::MakeWavFileSink(path); });
        return path;
    }
};

}  // namespace play_test

/*
 * Builds projects with known sample values and reads the results back by two separate routes.
 * MakeWave creates a project and lets Fill write the values through a write pointer, while
 * WaveFile first writes a WAV file and then opens it. Values reads what the project holds and
 * WavValues what is on disk, so a test can tell an edit in memory from a saved one. SetUp installs
 * the recording status bar, the save services and the audio folder on top of the base fixture, and
 * TearDown takes them back before the base is torn down.
 */
#pragma once
// Shared fixture of the offline processing tests: wave projects in RAM or
// from WAV files with given sample values, read back through the model.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/play/tests/play_test_support.h"
#include "model/arrangement/sample_pointer.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"
#include "model/records/status_progress_ui.h"

namespace offline_test {

// Records what the status bar was asked to show.
class RecordingStatusBar : public IStatusProgressUi {
public:
    void ShowProgress(const std::string& caption, int64_t start, int64_t end, int32_t) override {
        captions.push_back(caption);
        lastStart = start;
        lastEnd = end;
    }
    void MoveProgress(int64_t position) override { lastPosition = position; }
    void SetCaption(const std::string&) override {}
    void HideProgress() override {}
    void PumpPaintMessages() override {}
    std::vector<std::string> captions;
    // The start value -1 tells a bar that was never shown or moved from one that reported position
    // 0.
    int64_t lastStart = -1;
    int64_t lastEnd = -1;
    int64_t lastPosition = -1;
};

class OfflineFixture : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetStatusProgressUi(&statusBar_);
        SetProjektSaveServices(&WaveProjectSaveServices());  // wave projects are written as WAVE files
        // New wave projects go into the test's own folder.
        ProgramSettingsAccess access;
        savedAudioFolder_ = access->ssb_HDDirectory;
        access->ssb_HDDirectory = TempFolder();
    }
    void TearDown() override {
        {
            // The settings access lives only in this inner block, so it is gone before the
            // services are reset and the base fixture is torn down.
            ProgramSettingsAccess access;
            access->ssb_HDDirectory = savedAudioFolder_;
        }
        SetProjektSaveServices(nullptr);
        SetStatusProgressUi(nullptr);
        PlayFixture::TearDown();
    }

    // A RAM wave project: one channel sample per entry of `channels`, each
    // interleaved with `perSample` channels (2 makes a stereo sample).
    template <class T>
    ProjektInfo* MakeWave(const std::vector<std::vector<T>>& channels, int32_t perSample, int32_t bits,
                          const char* name = "wave.wav", uint32_t options = CPO_NO_OVERVIEWS) {
        // The length comes from the first entry, so `channels` must not be empty and its entries
        // should be equally long. Four values with `perSample` 2 make two frames.
        const auto frames = static_cast<int32_t>(channels.front().size() / static_cast<size_t>(perSample));
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM | (perSample == 2 ? SI_FLAG_STEREO : 0),
                                     static_cast<int32_t>(channels.size()), frames);
        p.sp_Bits = bits;
        p.pp_Rate = 44100;
        ProjektInfo* pi = CreateProjekt(&p, options);
        if (pi == nullptr) return nullptr;
        size_t c = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++c)
            Fill(si, channels[c]);
        return pi;
    }

    template <class T>
    static void Fill(SampleInfo* si, const std::vector<T>& values) {
        // The element size comes from T, so T has to match the bits given to MakeWave: the tests
        // pair int8_t with 8, int16_t with 16 and float with 24.
        VPointer* vp = CreateVPointer(si, 0, VP_WRITE, sizeof(T));
        for (size_t i = 0; vp != nullptr && i < values.size(); ++i) {
            *reinterpret_cast<T*>(vp->vp_Cur) = values[i];
            // The pointer isn't advanced after the last value, because no element needs to follow
            // it.
            if (i + 1 < values.size()) AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
    }

    template <class T>
    static std::vector<T> Values(SampleInfo* si) {
        const std::vector<uint8_t> bytes = projekt_test::SampleBytes(si);
        std::vector<T> out(bytes.size() / sizeof(T));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
        return out;
    }

    // Counts channel samples from 0 and returns null when the project has fewer than n + 1.
    static SampleInfo* Channel(ProjektInfo* pi, int n = 0) {
        auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        while (si != nullptr && n-- > 0) si = ListNextAs(si);
        return si;
    }

    // A file-backed 16-bit project opened from a WAV file holding the values.
    ProjektInfo* WaveFile(const std::string& name, const std::vector<int16_t>& interleaved, int32_t channels) {
        const std::string path = TempPath(name);
        play_test::WriteWav(path, 44100, channels,
                            std::string(reinterpret_cast<const char*>(interleaved.data()), interleaved.size() * 2));
        return OpenWaveFileAsProjekt(path);
    }

    static std::vector<int16_t> WavValues(const std::string& path) {
        const std::string data = play_test::WavData(play_test::ReadWholeFile(path));
        std::vector<int16_t> out(data.size() / 2);
        if (!out.empty()) std::memcpy(out.data(), data.data(), out.size() * 2);
        return out;
    }

    RecordingStatusBar statusBar_;
    std::string savedAudioFolder_;
};

}  // namespace offline_test

// Wave files pre-listened from any bytes: the header read through the
// multimedia file layer, and what reaches the play unit's preview is always a
// playable format (1 to 8 channels, 8 or 16 bits) whose bytes lie inside the
// file; every other file gives 0 and starts nothing.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/prelisten/prelisten.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/records/sample_memory_playback.h"

namespace fuzz_app_prelisten_wave {

namespace {

class CheckedPreview final : public IPlaybackServices {
public:
    size_t fileBytes = 0;
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return false; }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart& start, std::string&) override {
        if (start.kind != 8 || start.channels < 1 || start.channels > 8 || (start.bits != 8 && start.bits != 16) ||
            start.fileCount != 1 || start.files[0] < 0)
            std::abort();
        const off_t at = ::lseek(start.files[0], 0, SEEK_CUR);
        if (at < 0 || static_cast<size_t>(at) > fileBytes) std::abort();
        ::close(start.files[0]);
        return true;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    static CheckedPreview preview;
    preview.fileBytes = size;
    SetPlaybackServices(&preview);
    const std::string path = fuzz::WriteTempFile("prelisten.wav", data, size);
    ResetPreListenState();
    const int result = PlayWave(path);
    if (result != 0 && result != 1) std::abort();
    ResetPreListenState();
    SetPlaybackServices(nullptr);
    fuzz::DeleteAllProjects();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::string deep = fuzz::StereoWave(44101, 64, 3);
    deep[34] = 24;
    std::string cut = fuzz::StereoWave(22050, 64, 5);
    cut.resize(50);
    return {fuzz::StereoWave(44100, 100, 1), fuzz::StereoWave(8000, 1, 0), deep, cut};
}

}  // namespace fuzz_app_prelisten_wave

VIDCRAFT_FUZZ_TARGET(app_prelisten_wave)

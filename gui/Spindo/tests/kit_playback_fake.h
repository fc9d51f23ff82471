#pragma once
// A playback engine for the older kit controls' tests: it plays one
// scripted project and counts the stop requests.

#include "model/records/sample_memory_playback.h"

namespace spindo_test {

class FakePlayback : public IPlaybackServices {
public:
    FakePlayback() { SetPlaybackServices(this); }
    ~FakePlayback() override { SetPlaybackServices(nullptr); }
    FakePlayback(const FakePlayback&) = delete;
    FakePlayback& operator=(const FakePlayback&) = delete;

    ProjektInfo* playing = nullptr;
    int stops = 0;

    ProjektInfo* GetPlayingProject() override { return playing; }
    bool IsPlaying(ProjektInfo* pi, uint32_t) override { return playing != nullptr && (pi == nullptr || pi == playing); }
    void StopPlayback(uint32_t) override {
        ++stops;
        playing = nullptr;
    }
    void AbortPlayback() override { playing = nullptr; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string& error) override {
        error = "not available";
        return false;
    }
    void SetPreviewFill(int32_t, PreviewFill) override {}
};

// A stand-in project address: the engine compares it, never reads it.
inline ProjektInfo* SomeProject() {
    static char storage;
    return reinterpret_cast<ProjektInfo*>(&storage);
}

}  // namespace spindo_test

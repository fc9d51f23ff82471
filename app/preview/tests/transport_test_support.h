#pragma once
// The ground of the transport's tests on a real play unit: the null device,
// the virtual clock, the real play engine as the model sees it, and a
// recording preview host; projects of two seconds at 48 kHz shown in the
// main preview window (so their playback is the arrangement's).

#include "app/preview/preview_state.h"
#include "app/preview/tests/preview_test_support.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/markers/cursor_entries.h"
#include "platform/base/clock.h"

namespace preview_test {

class TransportFixture : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ResetPreviewFileModel();
        SetPreviewHostServices(&host);
        SetPlaybackServices(&PlaybackEngineServices());
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    }
    void TearDown() override {
        SetPlaybackServices(nullptr);
        SetPreviewHostServices(nullptr);
        ResetPreviewFileModel();
        PlayFixture::TearDown();
    }
    // With an empty marked range at 0 (the play cursor is the START marker,
    // and END follows it).
    ProjektInfo* Shown() {
        ProjektInfo* pi = RamProject(96000, 2, 48000);
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        EXPECT_NE(SetCursorEntry(pi, nullptr, MARKER_START, 0, 0), nullptr);
        EXPECT_NE(SetCursorEntry(pi, nullptr, MARKER_END, 0, 0), nullptr);
        host.mainPreview = pi;
        return pi;
    }
    // `ms` of the virtual clock, the device's returned buffers refilled.
    static void Run(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 10) {
            plat::clock::Advance(10);
            PumpWaveOutDone(1);
        }
    }
    static int32_t Marker(ProjektInfo* pi, int32_t kind) {
        const MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr);
        return mle != nullptr ? mle->mle_StartSample : -1;
    }
    // END first, then START alone (a START moved right drags END along).
    static void MarkRange(ProjektInfo* pi, int32_t start, int32_t end) {
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_END, nullptr), end, 0, 0, nullptr);
        MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_START, nullptr), start, 0, MCE_START_ALONE, nullptr);
        EXPECT_EQ(Marker(pi, MARKER_START), start);
        EXPECT_EQ(Marker(pi, MARKER_END), end);
    }

    RecordingPreviewHost host;
};

}  // namespace preview_test

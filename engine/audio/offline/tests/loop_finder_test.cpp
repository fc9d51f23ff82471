// The loop finder: tempo from the markers, the edits and fader, beat search
// on clicks, tap runs on the null device with the virtual clock and the
// window timers, and the OK, Cut and stretch endings.

#include <gtest/gtest.h>

#include "engine/audio/offline/beat_search.h"
#include "engine/audio/offline/loop_finder.h"
#include "engine/audio/offline/tests/offline_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "platform/audio/pcm_sink.h"
#include "platform/ui/window.h"

namespace loop_finder_test {

namespace lf = loop_finder_control;
constexpr int32_t kRate = 44100;

// Ten seconds of silence with loud clicks of 200 frames at the given frames.
std::vector<int16_t> Clicks(std::initializer_list<int32_t> at, int32_t frames = 10 * kRate) {
    std::vector<int16_t> v(static_cast<size_t>(frames), 0);
    for (int32_t f : at)
        for (int32_t i = 0; i < 200 && f + i < frames; ++i) v[static_cast<size_t>(f + i)] = 20000;
    return v;
}

class LoopFinder : public offline_test::OfflineFixture {
protected:
    void SetUp() override {
        OfflineFixture::SetUp();
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        plat::ui::RegisterWindowClass("LoopFinderTestWindow", 0, DefWindowProc);
        window_ = CreateWindowEx(0, "LoopFinderTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window_);
        OfflineFixture::TearDown();
    }

    // An arrangement with one selected object over the whole wave project.
    PlayListEntry* Arrange(ProjektInfo* wave, int32_t start = 0) {
        ProjektParams vp = VirtualParams("arr.ZUZ");
        arrangement_ = CreateProjekt(&vp, 0);
        if (arrangement_ == nullptr) return nullptr;
        arrangement_->pi_BPM = 100.0;
        PlayListEntry* ple = projekt_test::PlaceObject(wave, Channel(arrangement_), start, wave->pi_Size, 0);
        ple->ple_Flags |= PLE_SELECTED;
        return ple;
    }

    // Delivers the window timers that are due.
    void DeliverTimers(CFindBPM& dialog) {
        MSG msg;
        while (PeekMessage(&msg, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) dialog.OnTimer(msg.wParam);
    }

    HWND window_ = nullptr;
    ProjektInfo* arrangement_ = nullptr;
};

TEST_F(LoopFinder, TempoFromTheMarkersAndTheEdits) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    CFindBPM dialog(nullptr, Arrange(wave), window_);
    ASSERT_TRUE(dialog.Init());
    struct Marks {
        int64_t start;
        int64_t end;
        const char* text;
    };
    // 4 beats over two seconds; equal markers hit the 0.1 ms floor and then the limit.
    for (const Marks& m : {Marks{0, 88200, "120.00"}, Marks{1000, 1000, "300.00"}, Marks{0, 176400, "60.00"}}) {
        dialog.SetMarkers(m.start, m.end);
        EXPECT_EQ(dialog.bpmText, m.text) << m.end - m.start;
        EXPECT_EQ(dialog.faderPosition, static_cast<int32_t>(dialog.Bpm * 100));
    }
    struct Edit {
        const char* typed;
        const char* shown;
    };
    for (const Edit& e : {Edit{"15", "20.0"}, Edit{"400", "300.0"}, Edit{"", "20.0"}, Edit{"x", "20.0"}}) {
        dialog.OnBpmEditLeft(e.typed);
        EXPECT_EQ(dialog.bpmText, e.shown) << e.typed;
    }
    dialog.SetMarkers(0, 88200);
    dialog.OnBeatsEditLeft("0");
    EXPECT_EQ(dialog.Beats, 1);
    EXPECT_EQ(dialog.beatsText, "1.0");
    EXPECT_EQ(dialog.bpmText, "30.0");
    // The fader sets the tempo and moves END to fit the beats.
    dialog.OnBeatsEditLeft("4");
    dialog.OnFaderMoved(12000);
    EXPECT_EQ(dialog.bpmText, "120.0");
    EXPECT_EQ(dialog.EndMarker(), 88200);
}

TEST_F(LoopFinder, BeatSearchFindsClicksAfterQuiet) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({10000, 32050, 54100})}, 1, 16);
    SampleInfo* si = Channel(wave);
    EXPECT_EQ(BeatThreshold(si, kRate, 0), 20000 / 3);
    EXPECT_EQ(FindBeatForward(si, kRate, 0), 10000);
    EXPECT_EQ(FindBeatForward(si, kRate, 10500), 32050);
    EXPECT_EQ(FindBeatForward(si, kRate, wave->pi_Size - 99), wave->pi_Size);
    // The frame just before the quiet block below the click.
    EXPECT_EQ(FindBeatBackward(si, kRate, 32200), 31999);
    EXPECT_EQ(FindBeatBackward(si, kRate, 30), 0);
    EXPECT_EQ(FindBeatBackward(si, kRate, 3000), 0);  // too close to the start for the quiet test
    EXPECT_TRUE(IsQuietBefore(si, kRate, 12000));
    EXPECT_FALSE(IsQuietBefore(si, kRate, 9000));
    // Silence holds no beat.
    ProjektInfo* silent = MakeWave<int16_t>({Clicks({}, 20000)}, 1, 16, "silent.wav");
    EXPECT_EQ(FindBeatForward(Channel(silent), kRate, 0), 20000);

    CFindBPM dialog(nullptr, Arrange(wave), window_);
    ASSERT_TRUE(dialog.Init());
    dialog.SetMarkers(0, 80000);
    ASSERT_TRUE(dialog.OnCommand(lf::kStartToNextBeat));
    EXPECT_EQ(dialog.StartMarker(), 10000);
    ASSERT_TRUE(dialog.OnCommand(lf::kRangeToNextBeat));
    EXPECT_EQ(dialog.StartMarker(), 32050);
    EXPECT_EQ(dialog.EndMarker(), 80000 + 22050);
}

TEST_F(LoopFinder, TappingFiveTimesMeasuresFourBeatsAndIgnoresASixth) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    CFindBPM dialog(nullptr, Arrange(wave), window_);
    ASSERT_TRUE(dialog.Init());
    dialog.SetMarkers(0, 88200);
    dialog.Tap();
    EXPECT_EQ(dialog.TapCount, 0);
    EXPECT_EQ(dialog.hintText, "You should tap 5 times! To tap longer change the number of beats setting.");
    EXPECT_TRUE(IsPlayingNow(wave, 0));
    EXPECT_EQ(dialog.EndMarker(), dialog.StartMarker());
    for (int tap = 1; tap <= 5; ++tap) {
        plat::clock::Advance(500);
        DeliverTimers(dialog);
        dialog.Tap();
        EXPECT_EQ(dialog.TapCount, tap);
        if (tap >= 2) {
            EXPECT_EQ(dialog.bpmText, "120.00") << tap;
        }
    }
    // The fifth tap closes the loop: four beats of 500 ms from the first beat.
    EXPECT_EQ(dialog.StartMarker(), 22050);
    EXPECT_EQ(dialog.EndMarker(), 22050 + 88200);
    EXPECT_FALSE(IsPlayingNow(wave, 0));
    plat::clock::Advance(300);
    dialog.Tap();
    EXPECT_EQ(dialog.TapCount, 5);
    EXPECT_EQ(dialog.EndMarker(), 22050 + 88200);
    // Two seconds after the last tap the run is over.
    plat::clock::Advance(1700);
    DeliverTimers(dialog);
    EXPECT_EQ(dialog.TapCount, -1);
}

TEST_F(LoopFinder, APauseOfTwoSecondsEndsATapRun) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    CFindBPM dialog(nullptr, Arrange(wave), window_);
    ASSERT_TRUE(dialog.Init());
    dialog.Tap();
    plat::clock::Advance(400);
    dialog.Tap();
    plat::clock::Advance(1999);
    DeliverTimers(dialog);
    EXPECT_EQ(dialog.TapCount, 1);
    plat::clock::Advance(1);
    DeliverTimers(dialog);
    EXPECT_EQ(dialog.TapCount, -1);
    EXPECT_FALSE(IsPlayingNow(wave, 0));
}

TEST_F(LoopFinder, OkAlignsTheObjectToTheLoopAndStoresTheTempo) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    PlayListEntry* ple = Arrange(wave, 100000);
    const int32_t length = ple->ple_EndZeit - ple->ple_StartZeit;
    const CFindBPM::EndCode code = OpenLoopFinder(arrangement_, window_, [](CFindBPM& d) {
        d.Beats = 2;
        d.SetMarkers(0, 44100);  // two beats in a second: 120 BPM, a loop of 44100 frames
        d.OnCommand(lf::kUseNewBpm);
    });
    EXPECT_EQ(code, CFindBPM::EndCode::Ok);
    EXPECT_EQ(ple->ple_StartZeit, 132300);
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, length);
    EXPECT_FLOAT_EQ(ple->ple_BPM, 120.0f);
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(wave, 0), 120.0);
    // Without the stretch engine the object keeps its length, and the user is told.
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("not available"), std::string::npos);
}

TEST_F(LoopFinder, CutMakesTheObjectTheLoop) {
    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    PlayListEntry* ple = Arrange(wave, 50);
    CFindBPM dialog(arrangement_, ple, window_);
    ASSERT_TRUE(dialog.Init());
    dialog.Beats = 2;
    dialog.SetMarkers(1000, 45100);
    dialog.OnCommand(lf::kLooped);
    dialog.OnCommand(lf::kCut);
    EXPECT_EQ(dialog.endCode, CFindBPM::EndCode::Cut);
    EXPECT_EQ(ple->ple_StartSample, 1000);
    EXPECT_EQ(ple->ple_EndSample, 45100);
    EXPECT_EQ(ple->ple_StartZeit, 44100);  // 50 + 1000, rounded up to the loop
    EXPECT_EQ(ple->ple_EndZeit, 88200);
    EXPECT_EQ(ple->ple_StartOffset, 100);
    EXPECT_NE(ple->ple_Flags & PLE_LOOP_ON, 0u);
    EXPECT_EQ(ple->ple_LoopStart, 1000);
    EXPECT_EQ(ple->ple_LoopEnd, 45100);
}

TEST_F(LoopFinder, EightBitObjectsAreRefusedAndTimeStretchingSetsTheFactor) {
    ProjektInfo* bytes = MakeWave<int8_t>({std::vector<int8_t>(1000, 0)}, 1, 8, "b.wav");
    Arrange(bytes);
    bool ran = false;
    EXPECT_EQ(OpenLoopFinder(arrangement_, window_, [&](CFindBPM&) { ran = true; }), CFindBPM::EndCode::Cancel);
    EXPECT_FALSE(ran);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "This function is available for 16 Bit Samples only.");

    ProjektInfo* wave = MakeWave<int16_t>({Clicks({})}, 1, 16);
    PlayListEntry* ple = Arrange(wave);
    CFindBPM dialog(arrangement_, ple, window_);
    ASSERT_TRUE(dialog.Init());
    dialog.SetMarkers(0, 88200);  // 120 BPM in an arrangement of 100
    dialog.OnCommand(lf::kTimestretching);
    EXPECT_EQ(dialog.endCode, CFindBPM::EndCode::Changed);
    double factor = 0;
    double pitch = 0;
    GetPlayListEntryTSPSResParams(ple, &factor, &pitch);
    EXPECT_NEAR(factor, 100.0 / 120.0, 1e-6);
    EXPECT_FLOAT_EQ(ple->ple_BPM, 100.0f);
}

}  // namespace loop_finder_test

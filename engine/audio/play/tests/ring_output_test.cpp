// The ring output of unit 0 with a virtual 2 ms timer and a stand-in ring
// whose play cursor the test moves at the program clock's pace: quarter
// writes and the wrap (what is heard equals the material), a late write
// retried on the next tick, a write position beyond the ring, the overload
// stop, Escape only in the foreground, the end of the material, the ring
// clock at every block alignment, and a wave project through SoundRing on
// ALSA's null PCM with the platform timer.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>

#include "core/dialogs/requester_ui.h"
#include "core/system/audio_pump_thread.h"
#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/ring_output.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/play/tests/ring_test_support.h"
#include "engine/audio/play/play_questions_ui.h"
#include "platform/audio/devices.h"
#include "core/messages/app_services.h"

namespace ring_test {

using namespace play_test;

class RingOutputTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        RingOutputHooks hooks = StandInRingHooks(&ring_, &timer_);
        hooks.escapeDown = [this] { return escape_; };
        hooks.inForeground = [this] { return foreground_; };
        SetRingOutputHooks(hooks);
        ASSERT_TRUE(UseDirectSoundOutput());
        ProgramSettingsAccess()->TestBuffer2 = 4096;
    }
    void TearDown() override {
        SetPlayFrameCache(nullptr);  // a test's cache is gone by now
        SetPlayDisplaySettings({});
        AbortPlaybackNow();
        CloseAllWaveOut();
        UseWaveOutOutput();
        SetRingOutputHooks({});
        SetPlayQuestionsUi(nullptr);
        PlayFixture::TearDown();
    }

    // Plays `ms` of virtual time in 2 ms steps: the device moves on at the
    // rate, then the pump ticks.
    void Run(int ms, int32_t rate = 44100) { RunRing(ring_, timer_, ms, rate, elapsedMs_, played_); }
    // The main loop: handles the stop command and counts the ends of material.
    int MainLoop() {
        PumpWaveOutDone(0);
        int ends = 0;
        MSG msg;
        while (PeekMessage(&msg, nullptr, kMsgEndOfMaterial, kMsgEndOfMaterial, PM_REMOVE)) ++ends;
        return ends;
    }
    // Makes the next tick write: a quarter's time has passed and the cursor
    // stands a quarter and a little past the writing.
    void ArmOneWrite() {
        const PlayUnit* pu = &PlayUnits()[0];
        const int64_t frames = pu->pu_DSBufferSize / pu->BlockAlign();
        ring_.cursorFrames = (ring_.cursorFrames / frames + 1) * frames +
                             (pu->pu_LastWritePosition / pu->BlockAlign() + frames / 4 + 100) % frames;
        plat::clock::Advance(static_cast<DWORD>(pu->pu_BufferMs) + 1);
    }
    bool StopCommandQueued() {
        MSG msg;
        return PeekMessage(&msg, nullptr, kMsgStopPlayback, kMsgStopPlayback, PM_NOREMOVE) != 0;
    }

    RingState ring_;
    TimerState timer_;
    bool escape_ = false;
    bool foreground_ = false;
    int64_t elapsedMs_ = 0;
    int64_t played_ = 0;
};

// The first byte where two streams differ (npos: none), or the shorter's end.
size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return m.first == a.end() && m.second == b.end() ? std::string::npos : static_cast<size_t>(m.first - a.begin());
}

TEST_F(RingOutputTest, QuarterWritesWrapAndWhatIsHeardIsTheMaterial) {
    ProjektInfo* pi = RamProject(200000, 2);
    ASSERT_NE(pi, nullptr);
    SetProjectPlayMode(pi, 0);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    PlayUnit* pu = &PlayUnits()[0];
    ASSERT_TRUE(pu->pu_UseDirectSound);
    ASSERT_EQ(pu->pu_DSBufferSize, 4096 * 4);
    ASSERT_TRUE(timer_.running);
    // Primed with the first buffer.
    EXPECT_EQ(FirstDifference(std::string(ring_.ring.begin(), ring_.ring.end()), RampBytes(4096, 2)), std::string::npos);
    ring_.writes.clear();

    Run(3000);  // thirty rings: a writing that drifts behind would be late by then
    ASSERT_GT(ring_.writes.size(), 8u);
    for (size_t i = 0; i < ring_.writes.size(); ++i) {
        EXPECT_EQ(ring_.writes[i].second, 4096u) << i;                // a quarter
        EXPECT_EQ(ring_.writes[i].first, (i % 4) * 4096u) << i;       // behind the last, round the ring
    }
    // Never late, never a repeat or a gap: every frame heard is the next one.
    EXPECT_EQ(pu->pu_RingLateWrites, 0);
    const int64_t heardFrames = static_cast<int64_t>(ring_.heard.size() / 4);
    EXPECT_EQ(FirstDifference(ring_.heard, RampBytes(heardFrames, 2)), std::string::npos);
    // The play clock follows the ring's cursor.
    EXPECT_NEAR(GetPlayPosition(), heardFrames, 2);
    EXPECT_EQ(timer_.stopsFromTick, 0);
}

TEST_F(RingOutputTest, ALateWriteIsRetriedOnTheNextTickAndABadPositionRestartsAtZero) {
    ProjektInfo* pi = RamProject(100000, 2);
    SetProjectPlayMode(pi, 0);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    PlayUnit* pu = &PlayUnits()[0];
    Run(100);  // past the first tick, writing
    const int64_t last = pu->pu_LastWritePosition;
    // Puts the device's cursor `ahead` frames past the writing.
    auto cursorAhead = [&](int64_t ahead) {
        ring_.cursorFrames = (ring_.cursorFrames / 4096 + 1) * 4096 + (last / 4 + ahead) % 4096;
    };
    ring_.writes.clear();

    // The cursor ran more than half a ring ahead of the writing: late.
    cursorAhead(4096 * 6 / 10);
    EXPECT_EQ(WriteAheadDirectSound(pu), 0);
    EXPECT_EQ(pu->pu_RingLateWrites, 1);
    EXPECT_TRUE(ring_.writes.empty());
    EXPECT_EQ(pu->pu_LastWritePosition, last);
    // Every tick tries again and stays late (30 ms moves the cursor 1323 frames).
    Run(30);
    EXPECT_TRUE(ring_.writes.empty());
    // Every tick looks again: the moment the cursor is back within reach,
    // the very next tick writes.
    cursorAhead(1100);
    plat::clock::Advance(2);
    timer_.Tick();
    ASSERT_EQ(ring_.writes.size(), 1u);
    EXPECT_EQ(ring_.writes[0].first, static_cast<DWORD>(last));
    EXPECT_EQ(pu->pu_LastWritePosition, (last + 4096) % 16384);

    // A write position outside the ring is traced and restarts at 0.
    ring_.writes.clear();
    pu->pu_LastWritePosition = pu->pu_DSBufferSize + 100;
    ring_.cursorFrames = (ring_.cursorFrames / 4096 + 1) * 4096 + 1500;
    EXPECT_EQ(WriteAheadDirectSound(pu), 1);
    ASSERT_EQ(ring_.writes.size(), 1u);
    EXPECT_EQ(ring_.writes[0].first, 0u);
    EXPECT_EQ(pu->pu_LastWritePosition, 4096);
}

TEST_F(RingOutputTest, ATickOverFortyQuartersAndTwoSecondsStopsWithStatus18ThroughTheMainLoop) {
    struct Case {
        int32_t ringFrames;
        DWORD tickMs;
        bool overload;
    } cases[] = {
        {4096, 1500, false},   // longer than 40 quarters (929 ms), not than 2000 ms
        {4096, 2500, true},
        {16384, 2500, false},  // longer than 2000 ms, not than 40 quarters (3715 ms)
        {16384, 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ringFrames) + " frames, " + std::to_string(c.tickMs) + " ms");
        ProgramSettingsAccess()->TestBuffer2 = c.ringFrames;
        ring_.cursorFrames = 0;
        elapsedMs_ = played_ = 0;
        ProjektInfo* pi = RamProject(400000, 2);
        SetProjectPlayMode(pi, 0);
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        Run(200);
        struct StayOnTheRing final : IPlayQuestionsUi {
            bool SwitchToWaveDriver() override {
                asked = true;
                return false;
            }
            bool asked = false;
        } questions;
        bool& asked = questions.asked;
        SetPlayQuestionsUi(&questions);
        ring_.lockDelayMs = c.tickMs;
        ArmOneWrite();
        ring_.writes.clear();
        timer_.Tick();
        EXPECT_EQ(ring_.writes.size(), 1u);
        ring_.lockDelayMs = 0;
        PlayUnit* pu = &PlayUnits()[0];
        EXPECT_EQ(timer_.stopsFromTick, 0);
        EXPECT_EQ(StopCommandQueued(), c.overload);
        EXPECT_EQ(IsRingStopPending(), c.overload);
        if (c.overload) {
            EXPECT_EQ(pu->pu_Status, PU_STATUS_OVERLOAD);
            // The pump only asked: the timer still runs until the main loop stops it.
            EXPECT_TRUE(timer_.running);
            EXPECT_TRUE(IsPlayingNow(nullptr, 0));
            MainLoop();
            EXPECT_FALSE(timer_.running);
            EXPECT_FALSE(IsPlayingNow(nullptr, 0));
            EXPECT_FALSE(IsRingStopPending());
            EXPECT_TRUE(asked);  // the freeze warning, answered "stay"
            EXPECT_TRUE(IsDirectSoundOutputOn());
        } else {
            EXPECT_EQ(pu->pu_Status, 0u);
            EXPECT_TRUE(IsPlayingNow(nullptr, 0));
            AbortPlaybackNow();
        }
        SetPlayQuestionsUi(nullptr);
        MainLoop();
    }
    EXPECT_EQ(timer_.stopsFromTick, 0);
}

TEST_F(RingOutputTest, TheFreezeWarningAsksWhetherToSwitchToTheBufferQueue) {
    requesters_.Reset();
    auto overload = [this] {
        ProjektInfo* pi = RamProject(400000, 2);
        SetProjectPlayMode(pi, 0);
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        Run(100);
        ring_.lockDelayMs = 2500;
        ArmOneWrite();
        timer_.Tick();
        ring_.lockDelayMs = 0;
        MainLoop();
    };
    // Nobody answers: Cancel is the default and the ring output stays.
    overload();
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    const ShownRequester shown = requesters_.Shown()[0];
    EXPECT_EQ(shown.caption, "Hint");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Switch to wave driver", "Cancel"}));
    EXPECT_NE(shown.text.find("wave driver"), std::string::npos);
    EXPECT_TRUE(IsDirectSoundOutputOn());
    // "Switch to wave driver": the buffer queue with four buffers from now on.
    requesters_.Script(RequesterAction::Press(1));
    overload();
    EXPECT_FALSE(IsDirectSoundOutputOn());
    EXPECT_EQ(ProgramSettingsSnapshot().PlayBufferNumber, 4);
    EXPECT_EQ(PlayUnits()[0].pu_Status & PU_STATUS_WARN_FREEZE, 0u);
    requesters_.Reset();
}

TEST_F(RingOutputTest, EscapeStopsOnlyWhileTheProgramIsInTheForeground) {
    ProjektInfo* pi = RamProject(400000, 2);
    SetProjectPlayMode(pi, 0);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    escape_ = true;
    foreground_ = false;
    Run(100);
    EXPECT_FALSE(StopCommandQueued());
    EXPECT_TRUE(IsPlayingNow(nullptr, 0));
    foreground_ = true;
    Run(2);
    EXPECT_TRUE(StopCommandQueued());
    EXPECT_EQ(PlayUnits()[0].pu_Status, PU_STATUS_PUMP_ENDED);
    Run(20);  // the pump asked once and waits for the main loop
    EXPECT_EQ(timer_.stopsFromTick, 0);
    EXPECT_EQ(MainLoop(), 0);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(timer_.stops, 1);
}

TEST_F(RingOutputTest, AStopAskedForAnEarlierPlaybackLeavesTheNextOnePlaying) {
    ProjektInfo* pi = RamProject(400000, 2);
    SetProjectPlayMode(pi, 0);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    escape_ = foreground_ = true;
    Run(10);
    ASSERT_TRUE(StopCommandQueued());
    // The user stops and starts again before the main loop looks.
    StopPlaybackNow(0);
    escape_ = false;
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    MainLoop();
    EXPECT_TRUE(IsPlayingNow(nullptr, 0));
    EXPECT_TRUE(timer_.running);
}

TEST_F(RingOutputTest, PlayOnceEndsWhenTheLastFrameWasHeard) {
    ProjektInfo* pi = RamProject(20000, 2);
    pi->pi_RangeInfo.ri_Left = 1000;
    pi->pi_RangeInfo.ri_Right = 11000;
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    ASSERT_EQ(StartPlayback(pi, 0, 1000), 1);
    int ends = 0;
    for (int i = 0; i < 200 && IsPlayingNow(nullptr, 0); ++i) {
        Run(10);
        ends += MainLoop();
    }
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(ends, 1);
    // Everything of the range was heard, then silence; nothing was cut off.
    ASSERT_GE(ring_.heard.size(), 10000u * 4);
    EXPECT_EQ(FirstDifference(ring_.heard.substr(0, 10000 * 4), RampBytes(10000, 2, 1000)), std::string::npos);
    EXPECT_EQ(ring_.heard.substr(10000 * 4).find_first_not_of('\0'), std::string::npos);
    // Stopped within a quarter and a tick of the end.
    EXPECT_LE(ring_.heard.size(), (10000u + 4096 + 1024 + 200) * 4);
    EXPECT_FALSE(ring_.open);
}

TEST_F(RingOutputTest, TheCursorAndTheFrameCacheFollowTheSound) {
    struct Cache : IPlayFrameCache {
        int told = 0;
        void SetCurrentCachedFrame(ProjektInfo*, int64_t) override { ++told; }
    } cache;
    SetPlayFrameCache(&cache);
    ProjektInfo* pi = RamProject(100000, 2);
    pi->pi_FrameRate = 25;
    SetProjectPlayMode(pi, 0);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    PlayUnit* pu = &PlayUnits()[0];
    for (int i = 0; i < 25; ++i) {
        Run(20);
        PrepCacheFrame(pu);  // the main frame's timer
        // Its display worker shows the frame before the pump's next tell.
        ASSERT_TRUE(WaitForPlayDisplay(5000));
        if (i < 5) continue;  // the primed ring is one event
        // The start of the quarter being heard, never one still to come.
        EXPECT_LE(pu->pu_Cursor, ring_.cursorFrames) << i;
        EXPECT_GE(pu->pu_Cursor, ring_.cursorFrames - 1024 - 50) << i;
    }
    // The pump tells the frame cache the frame playing every 40 ms.
    EXPECT_GE(cache.told, 10);
    EXPECT_LE(cache.told, 13);
    SetPlayFrameCache(nullptr);
}

TEST_F(RingOutputTest, ThePumpShowsTheFramesWhenItDrivesTheVideo) {
    struct Cache : IPlayFrameCache {
        std::vector<int64_t> shown;
        bool ShowCachedFrameAt(ProjektInfo*, int64_t position) override {
            shown.push_back(position);
            return true;
        }
    } cache;
    SetPlayFrameCache(&cache);
    for (bool drives : {false, true}) {
        SCOPED_TRACE(drives ? "the pump drives the video" : "the cursor drawing does");
        PlayDisplaySettings s;
        s.pumpDrivesVideo = drives;
        SetPlayDisplaySettings(s);
        cache.shown.clear();
        ring_.cursorFrames = 0;
        elapsedMs_ = played_ = 0;
        ProjektInfo* pi = RamProject(200000, 2);
        pi->pi_FrameRate = 25;
        SetProjectPlayMode(pi, 0);
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        Run(1000);  // the main frame is busy: no timer work at all
        if (!drives) {
            EXPECT_TRUE(cache.shown.empty());
        } else {
            // Every frame of the second heard after the primed ring (25 a second), each a later one.
            EXPECT_GE(cache.shown.size(), 20u);
            for (size_t i = 1; i < cache.shown.size(); ++i) EXPECT_GT(cache.shown[i], cache.shown[i - 1]);
            EXPECT_LE(cache.shown.back(), ring_.cursorFrames);
        }
        AbortPlaybackNow();
        MainLoop();
    }
    SetPlayDisplaySettings({});
    SetPlayFrameCache(nullptr);
}

// The ring clock counts frames at the unit's block alignment: 24-bit and
// 5.1 run at the rate, not 1.5 or 4.5 times too fast.
bool SilenceFill(PreviewFillRequest& r) {
    std::memset(r.buffer, 0, r.bytes);
    return true;
}

TEST_F(RingOutputTest, TheRingClockCountsFramesAtTheBlockAlignment) {
    SetPreviewFillNow(13, &SilenceFill);
    struct Case {
        int32_t channels, bits;
    } cases[] = {{2, 16}, {2, 24}, {6, 16}, {6, 24}, {1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.bits) + " bit");
        PreviewStart start;
        start.kind = 13;
        start.channels = c.channels;
        start.bits = c.bits;
        start.rate = 48000;
        std::string error;
        ASSERT_TRUE(StartPreviewPlaybackNow(start, error)) << error;
        PlayUnit* pu = &PlayUnits()[0];
        const int32_t align = c.channels * c.bits / 8;
        ASSERT_EQ(ring_.align, static_cast<uint32_t>(align));
        ASSERT_EQ(pu->pu_DSBufferSize, 8192 * align);
        ring_.writes.clear();
        ring_.cursorFrames = 0;
        elapsedMs_ = played_ = 0;
        Run(1000, 48000);  // one second: the cursor wraps five times
        EXPECT_EQ(pu->pu_RingSamplesPlayed, 48000);
        EXPECT_NEAR(GetPlayPosition(), 48000, 1);
        EXPECT_NEAR(pu->pu_BufferMs, 2048 * 1000.0 / 48000, 1e-9);
        ASSERT_FALSE(ring_.writes.empty());
        for (const auto& w : ring_.writes) EXPECT_EQ(w.second, static_cast<DWORD>(2048 * align));
        AbortPlaybackNow();
        MainLoop();
    }
}

TEST_F(RingOutputTest, TheDeviceComesFromItsSettingsAndAMissingOneFallsBackToTheDefault) {
    std::vector<RingDevice> table = {{GUID_NULL, "primary sound-driver"}};
    // Nothing stored: the zero GUID with one device, the first device after the primary driver with more.
    EXPECT_EQ(SelectedRingDevice(table).guid, GUID_NULL);
    const GUID card = plat::audio::DeviceGuid("hw:CARD=Test,DEV=0");
    table.push_back({card, "Test: PCM"});
    EXPECT_EQ(SelectedRingDevice(table).guid, card);
    EXPECT_EQ(SelectedRingDevice(table).description, "Test: PCM");
    // A stored GUID is read back field by field.
    const GUID other = plat::audio::DeviceGuid("hw:CARD=Other,DEV=3");
    ASSERT_TRUE(StoreRingDevice(other));
    EXPECT_EQ(AppServices().GetIniText("DS-Treiber GUID", "Data1", ""), std::to_string(other.Data1));
    EXPECT_EQ(AppServices().GetIniInt("DS-Treiber GUID", "Data4_8", -1), other.Data4[7]);
    EXPECT_EQ(SelectedRingDevice(table).guid, other);
    EXPECT_EQ(SelectedRingDevice(table).description, "");
    // Such a device is not on this machine: the default device plays.
    ProjektInfo* pi = RamProject(50000, 2);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_TRUE(PlayUnits()[0].pu_DefaultDevice);
    EXPECT_EQ(PlayUnits()[0].pu_DeviceGuid, GUID_NULL);
    EXPECT_EQ(PlayUnits()[0].pu_DeviceName, "primary sound-driver");
    bool told = false;
    for (const std::string& n : PlayEngineNotices()) told |= n.find("not present") != std::string::npos;
    EXPECT_TRUE(told);
    // The device table starts with the primary driver, never with a GUID of its own.
    const std::vector<RingDevice> devices = EnumerateRingDevices();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0].guid, GUID_NULL);
    EXPECT_LE(devices.size(), kMaxRingDevices);
}

TEST_F(RingOutputTest, SwitchingTheOutputIsRefusedWhilePlaying) {
    ProjektInfo* pi = RamProject(50000, 2);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_FALSE(UseWaveOutOutput());
    EXPECT_TRUE(IsDirectSoundOutputOn());
    AbortPlaybackNow();
    EXPECT_TRUE(UseWaveOutOutput());
    EXPECT_EQ(ProgramSettingsSnapshot().PlayBufferNumber, 4);
    EXPECT_TRUE(UseDirectSoundOutput());
    EXPECT_EQ(ProgramSettingsSnapshot().PlayBufferNumber, 1);
}

// The real path: SoundRing on ALSA's null PCM, the platform timer thread.
bool AlsaNullPcmPresent() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "null", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(pcm);
    return true;
}

TEST_F(PlayFixture, AWaveProjectPlaysThroughTheRingOnAlsasNullPcm) {
    if (!AlsaNullPcmPresent()) GTEST_SKIP() << "ALSA's null PCM is not configured here";
    SetPlaySinkFactory([] { return plat::audio::MakeAlsaSink("null"); });
    ASSERT_TRUE(UseDirectSoundOutput());
    ProgramSettingsAccess()->TestBuffer2 = 2048;
    // The pump shows the frames on its thread while this one draws the cursor.
    // It also tells whether the pump's thread knows itself as the pump's.
    struct Cache : IPlayFrameCache {
        std::atomic<int> shown{0};
        std::atomic<bool> knownAsPump{true};
        bool ShowCachedFrameAt(ProjektInfo*, int64_t) override {
            ++shown;
            if (!IsAudioPumpThread()) knownAsPump = false;
            return true;
        }
    } cache;
    struct Restore {  // before the cache goes, also when a check fails
        ~Restore() {
            AbortPlaybackNow();
            SetPlayFrameCache(nullptr);
            SetPlayDisplaySettings({});
            UseWaveOutOutput();
        }
    } restore;
    SetPlayFrameCache(&cache);
    PlayDisplaySettings display;
    display.pumpDrivesVideo = true;
    SetPlayDisplaySettings(display);
    ProjektInfo* pi = RamProject(44100 / 5, 2);  // 200 ms, played once
    pi->pi_FrameRate = 25;
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    ASSERT_TRUE(PlayUnits()[0].pu_Ring);
    EndWatcher watcher;
    int64_t lastPosition = 0;
    bool backwards = false;
    bool mainKnownAsPump = false;
    for (int i = 0; i < 400 && IsPlayingNow(nullptr, 0); ++i) {
        watcher.WaitForEnd(5);
        mainKnownAsPump |= IsAudioPumpThread();
        PrepCacheFrame(&PlayUnits()[0]);
        const int64_t p = GetPlayPosition();
        backwards |= p < lastPosition;
        lastPosition = p;
    }
    EXPECT_FALSE(IsPlayingNow(nullptr, 0)) << "the ring never reached the end of the material";
    EXPECT_EQ(watcher.ends, 1);
    EXPECT_FALSE(backwards);
    EXPECT_GE(lastPosition, 44100 / 5);
    EXPECT_FALSE(PlayUnits()[0].pu_Ring);
    EXPECT_GE(cache.shown.load(), 1);
    EXPECT_TRUE(cache.knownAsPump.load());
    EXPECT_FALSE(mainKnownAsPump);
    EXPECT_EQ(AudioPumpThreadId(), 0u) << "a stopped pump is nobody's thread";
}

}  // namespace ring_test

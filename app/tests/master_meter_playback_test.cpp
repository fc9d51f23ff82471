// The master level meter in the arranger's window follows a playback of the
// program: the program starts as a user starts it (its arranger window makes
// the meter from its layout), a WAV object plays on the null sound device,
// the frame's own heartbeat timer hands the master peaks heard by now to the
// meter, whose shown level rises while the tone plays and falls to nothing
// once the playback has been stopped. The program's exit frees the meter.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/program_start_steps.h"
#include "app/shell/wem4_app.h"
#include "app/views/master_meter/master_peak_meter.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/objects/audio_object.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "platform/afx/app.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/byte_order.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace master_meter_playback_test {

namespace fs = std::filesystem;

// Three seconds of a 16-bit stereo square wave at 44100 Hz, `level` high.
void WriteSquareWave(const std::string& path, int16_t level) {
    constexpr uint32_t kFrames = 3 * 44100;
    std::string data(kFrames * 4, '\0');
    for (uint32_t i = 0; i < kFrames; ++i) {
        const int16_t v = (i / 50) % 2 == 0 ? level : static_cast<int16_t>(-level);
        for (int c = 0; c < 2; ++c) plat::StoreLe16(reinterpret_cast<uint8_t*>(&data[i * 4 + c * 2]), uint16_t(v));
    }
    play_test::WriteWav(path, 44100, 2, data);
}

void PumpMeterMessages() {
    MSG msg{};
    for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
}

struct DeleteAudioObject {
    void operator()(CAudioObject* o) const { delete o; }
};

TEST(MasterMeterPlayback, TheArrangersMeterRisesWhileAWaveObjectPlaysAndFallsWhenItStops) {
    // The meter dialog's layout comes from the program's shipped data.
    ::setenv("VIDCRAFT_DATA_DIR", VIDCRAFT_SHIPPED_DATA_FOLDER, 1);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    plat::clock::UseVirtual(true);
    plat::clock::Advance(1000);
    const std::string root =
        std::string(std::getenv("XDG_CONFIG_HOME")) + "/../mastermeterplay" + std::to_string(getpid());
    fs::create_directories(root);
    const std::string wave = root + "/tone.wav";
    WriteSquareWave(wave, 8000);

    std::ostringstream out, err;
    vidcraft::ProgramStartSteps steps(out, err);
    {
        CWem4App app(steps, {}, true);
        ASSERT_TRUE(app.InitInstance()) << err.str();
        ASSERT_NE(GetMainFrameHwnd(), nullptr);
        // The arranger window's layout made the second instance; nothing is shown yet.
        MasterMeterState shown;
        ASSERT_TRUE(GetMasterMeterState(2, &shown));
        EXPECT_NE(shown.host, nullptr);
        EXPECT_EQ(shown.left, 0);
        EXPECT_FALSE(shown.running);

        ProjektInfo* movie = GetCurrentPI();
        ASSERT_NE(movie, nullptr);
        ASSERT_NE(LoadFileAsObject(wave.c_str(), wave.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);
        std::unique_ptr<CAudioObject, DeleteAudioObject> master(CAudioObject_Instantiate(kAudioObjectMaster, movie));
        ASSERT_NE(master, nullptr);

        // 20 ms of the program: the sound device's finished buffers, then the
        // frame's heartbeat and the meter's timer as the queue delivers them.
        auto run20ms = [] {
            plat::clock::Advance(20);
            PumpWaveOutDone(5);
            PumpMeterMessages();
        };
        int32_t highest = 0;
        int firstShown = -1;  // the 20 ms step in which the meter first moved
        ASSERT_TRUE(master->Play());
        ASSERT_TRUE(IsPlaying(movie, 0));
        for (int i = 0; i < 120; ++i) {
            run20ms();
            ASSERT_TRUE(GetMasterMeterState(2, &shown));
            highest = std::max({highest, shown.left, shown.right});
            if (firstShown < 0 && highest > 0) firstShown = i;
        }
        // The buffers primed before the device started are heard first, and metered:
        // the meter moves within the first 200 ms.
        EXPECT_GE(firstShown, 0);
        EXPECT_LT(firstShown, 10);
        // 8000 of 32768 is about -12 dB: a little over half the meter's scale.
        EXPECT_GT(highest, PeakToMeterValue(4000));
        EXPECT_LE(highest, PeakToMeterValue(8001));
        EXPECT_TRUE(shown.running);

        ASSERT_TRUE(master->Play());  // the second command stops
        EXPECT_FALSE(IsPlaying(nullptr, 0));
        for (int i = 0; i < 5; ++i) run20ms();
        ASSERT_TRUE(GetMasterMeterState(2, &shown));
        EXPECT_EQ(shown.left, 0);
        EXPECT_EQ(shown.right, 0);
        EXPECT_FALSE(shown.running);
        EXPECT_EQ(PeakPositionCount(), 0);  // nothing left queued for the next playback

        master.reset();
        app.ExitInstance();
    }
    // The exit took the meters with the frame: none is left for a level to reach.
    EXPECT_EQ(CountMasterPeakmeters(), 0);
    EXPECT_EQ(SetMasterPeakLevels(1000, 1000), E_FAIL);
    SetPlaySinkFactory({});
    plat::clock::UseVirtual(false);
    ::unsetenv("VIDCRAFT_DATA_DIR");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace master_meter_playback_test

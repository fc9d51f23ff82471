// The play command of an arrangement's master and track audio objects in
// the program: it starts the arrangement on the play units (the null sound
// device here) and stops it again when it runs; the effect hosts see and
// stop the same playback.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "engine/audio/objects/audio_object.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"
#include "model/records/sample_memory_playback.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/byte_order.h"

namespace audio_object_play_test {

namespace fs = std::filesystem;

// One second of a quiet 16-bit stereo square wave at 44100 Hz.
std::string ToneWave() {
    // The sound bytes come to 44100 frames of 4 bytes, 176400 in all: two channels of two bytes
    // each, interleaved.
    constexpr uint32_t kRate = 44100, kFrames = 44100;
    std::string data(kFrames * 4, '\0');
    for (uint32_t i = 0; i < kFrames; ++i) {
        // The sign changes after 50 frames, so a full wave takes 100 frames and the tone is 441
        // Hz.
        const int16_t v = (i / 50) % 2 == 0 ? 2000 : -2000;
        // Both channels get the same value. The cast keeps the two's complement bits, so -2000 is
        // stored as 0xF830.
        for (int c = 0; c < 2; ++c) plat::StoreLe16(reinterpret_cast<uint8_t*>(&data[i * 4 + c * 2]), uint16_t(v));
    }
    std::string head(44, '\0');
    auto* h = reinterpret_cast<uint8_t*>(head.data());
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 44 - 8 = 36 bytes of header plus the
    // sound, here 176436.
    plat::StoreLe32(h + 4, uint32_t(36 + data.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    plat::StoreLe32(h + 16, 16);
    plat::StoreLe16(h + 20, 1);
    plat::StoreLe16(h + 22, 2);
    plat::StoreLe32(h + 24, kRate);
    plat::StoreLe32(h + 28, kRate * 4);
    plat::StoreLe16(h + 32, 4);
    plat::StoreLe16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    plat::StoreLe32(h + 40, uint32_t(data.size()));
    return head + data;
}

struct AudioObjectDelete {
    void operator()(CAudioObject* o) const { delete o; }
};

TEST(AudioObjectPlay, MasterAndTrackObjectsTogglePlaybackOfTheirArrangement) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    // The factory is set before the first Play, so that the play units open a null sink rather
    // than a sound device.
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    const std::string root =
        std::string(std::getenv("XDG_CONFIG_HOME")) + "/../audioobjectplay" + std::to_string(getpid());
    fs::create_directories(root);
    const std::string wave = root + "/tone.wav";
    std::ofstream(wave, std::ios::binary) << ToneWave();
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Play.ZUZ";
    p.pp_DirName = root.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(LoadFileAsObject(wave.c_str(), wave.c_str(), 0, 0, movie, 2, 1, 0, 0, -1), nullptr);

    for (const int32_t kind : {kAudioObjectMaster, kAudioObjectTrack}) {
        SCOPED_TRACE(kind);
        // The owner is passed as a bare pointer, so its type has to fit the kind: the master takes
        // the movie, a track takes this pair of movie and track. The pair is declared before the
        // object and therefore outlives it.
        AudioObjectTrackOwner track{movie, ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList)};
        void* owner = kind == kAudioObjectTrack ? static_cast<void*>(&track) : static_cast<void*>(movie);
        std::unique_ptr<CAudioObject, AudioObjectDelete> object(CAudioObject_Instantiate(kind, owner));
        ASSERT_NE(object, nullptr);
        // This also shows that the round before left nothing running.
        EXPECT_FALSE(IsPlaying(nullptr, 0));
        ASSERT_TRUE(object->Play());
        EXPECT_TRUE(IsPlaying(movie, 0));
        EXPECT_EQ(GetPlayingProject(), movie);
        // Play returns true for the stop too, so its result says that the command was carried out,
        // not that sound is running.
        ASSERT_TRUE(object->Play());  // the second command stops
        EXPECT_FALSE(IsPlaying(nullptr, 0));
    }
    // The effect hosts see that playback and stop it (before an effect's settings show).
    std::unique_ptr<CAudioObject, AudioObjectDelete> master(CAudioObject_Instantiate(kAudioObjectMaster, movie));
    ASSERT_TRUE(master->Play());
    EXPECT_TRUE(VfxHostServices().IsPlaying());
    VfxHostServices().StopPlayback();
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_FALSE(VfxHostServices().IsPlaying());

    // Playback is ended and the outputs are closed before the projects they played are deleted;
    // the sink factory is reset after that.
    AbortPlaybackNow();
    CloseAllWaveOut();
    // Both project lists are emptied from the front. The loops end because a deleted project
    // leaves its list, which makes the next one the first.
    SampleBase* base = GetSampleBase();
    while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) DeleteProjekt(pi);
    SetPlaySinkFactory({});
    vidcraft::ShutDownProgram();
    std::error_code ec;
    // With an error code given, a folder that cannot be removed does not throw and leaves the
    // test's result as it is.
    fs::remove_all(root, ec);
}

}  // namespace audio_object_play_test

// What the framework uses of its neighbours: MIDI and synthesizer tempo kept
// in the objects (also through the tempo settings of objects), the mixer's
// project, tracks and surround set-up, wave files opened at a rate, peaks,
// and the processing steps that are not built saying so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/music_services.h"
#include "engine/audio/services/offline_dsp_services.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_services.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/surround_record.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/ui/window_tree.h"

namespace neighbour_services_test {

// Adds media projects made on demand to the base fixture's arrangement, and keeps the tempo
// services installed for the length of each test, since the object tempo settings reach them
// through a program-wide pointer.
class NeighbourServicesTest : public chains_test::ChainsObjectFixture {
protected:
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        SetObjectStretchServices(&music_);
    }
    void TearDown() override {
        // Both settings outlive the fixture. Left installed, the services would point at the
        // destroyed music_ member when the next test runs, so they are taken out before the base
        // class clears up.
        SetObjectStretchServices(nullptr);
        SetMixerProject(nullptr);
        ChainsObjectFixture::TearDown();
    }
    // An object of a media project of the material (MIDI, synthesizer, wave).
    PlayListEntry* ObjectOf(uint32_t material) {
        // next_ grows with each object, so the names differ: media0, media5000, media10000.
        const std::string name = "media" + std::to_string(next_);
        ProjektParams w = WaveParams(name.c_str(), mediaFolder_.c_str(), material, 1, 8000);
        ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (media == nullptr) return nullptr;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        // Objects are 4000 long with 1000 free between them: the first spans 0 to 4000, the second
        // 5000 to 9000, so they never overlap on the track.
        ple->ple_StartZeit = next_;
        ple->ple_EndZeit = ple->ple_TempEndZeit = next_ + 4000;
        ple->ple_EndSample = ple->ple_OrigEndSample = 4000;
        InsertObjectSorted(ple, track_, true);
        next_ += 5000;
        return ple;
    }

    MusicObjectStretchServices music_;
    int32_t next_ = 0;
};

TEST_F(NeighbourServicesTest, MidiAndSynthesizerObjectsKeepTheirTempoInTheObject) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    PlayListEntry* midi = ObjectOf(SI_FLAG_MIDI);
    PlayListEntry* synth = ObjectOf(SI_FLAG_SYNTH);
    PlayListEntry* wave = ObjectOf(SI_FLAG_RAM);
    // A common start value, so that a refused call shows as an unchanged tempo.
    midi->ple_BPM = synth->ple_BPM = wave->ple_BPM = 120.0f;
    // The rows run in order on the same three objects, so each expects what the earlier ones left:
    // the MIDI object stays at 140 from the first row to the last, where the synthesizer setter
    // refuses it.
    struct Case {
        const char* what;
        bool (*set)(PlayListEntry*, double);
        PlayListEntry* object;
        double bpm;
        bool changed;
        float after;
    } cases[] = {
        {"MIDI to 140", SetMidiObjectBPM, midi, 140.0, true, 140.0f},
        {"MIDI within the tolerance", SetMidiObjectBPM, midi, 140.0 + 1e-8, false, 140.0f},
        {"MIDI to zero", SetMidiObjectBPM, midi, 0.0, false, 140.0f},
        {"MIDI to NaN", SetMidiObjectBPM, midi, nan, false, 140.0f},
        {"a wave object is no MIDI object", SetMidiObjectBPM, wave, 90.0, false, 120.0f},
        {"synthesizer to 96", SetSynthBPM, synth, 96.0, true, 96.0f},
        {"synthesizer to a negative tempo", SetSynthBPM, synth, -96.0, false, 96.0f},
        {"a MIDI object is no synthesizer", SetSynthBPM, midi, 90.0, false, 140.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(c.object, c.bpm), c.changed) << c.what;
        EXPECT_FLOAT_EQ(c.object->ple_BPM, c.after) << c.what;
    }
    // The MIDI project follows its object; without one nothing changes.
    EXPECT_DOUBLE_EQ(midi->ple_Projekt->pi_BPM, 140.0);
    ProjektInfo* project = midi->ple_Projekt;
    // Without its project the object is refused before its tempo is touched. The pointer is put
    // back at once, as the object is still in the track.
    midi->ple_Projekt = nullptr;
    EXPECT_FALSE(SetMidiObjectBPM(midi, 100.0));
    midi->ple_Projekt = project;
    EXPECT_FALSE(SetMidiObjectBPM(nullptr, 100.0));
    double bpm = 0.0;
    EXPECT_TRUE(GetSynthBPM(synth, &bpm));
    EXPECT_DOUBLE_EQ(bpm, 96.0);
    EXPECT_FALSE(GetSynthBPM(midi, &bpm));
    EXPECT_FALSE(IsPreListeningProject(movie_));
}

// The tempo settings of objects reach the objects' own tempo through the services.
TEST_F(NeighbourServicesTest, ObjectTempoSettingsUseTheObjectsOwnTempo) {
    // With a project tempo of 100 the factors can be read off directly: 140 in the object is 1.4,
    // and setting 1.2 stores 120.
    movie_->pi_BPMInitial = 0.0;
    movie_->pi_BPM = 100.0;
    const uint32_t user = TSPS_RES_FLAG_USER_DEFINED_EFFECT;
    for (uint32_t material : {SI_FLAG_MIDI, SI_FLAG_SYNTH}) {
        // Names the material in a failure message, as both kinds run through the same checks.
        SCOPED_TRACE(material);
        PlayListEntry* ple = ObjectOf(material);
        ple->ple_BPM = 140.0f;
        double tempo = 0.0;
        GetObjectTSPSResParams(ple, &tempo, nullptr, user, movie_);
        EXPECT_NEAR(tempo, 1.4, 1e-6);
        EXPECT_TRUE(SetObjectTSPSResParams(ple, 1.2, 0.0, user | 0x04, movie_));
        EXPECT_FLOAT_EQ(ple->ple_BPM, 120.0f);
        EXPECT_FALSE(SetObjectTSPSResParams(ple, 1.2, 0.0, user | 0x04, movie_));  // unchanged
        // The tempo is kept in ple_BPM alone; setting it must not give the object an effect chain.
        EXPECT_EQ(ple->ple_pAudioFXChains, nullptr);
    }
}

TEST_F(NeighbourServicesTest, MixerProjectTracksAndSurroundSetUp) {
    // Relies on TearDown clearing the project after each test, because the pointer is shared by
    // the whole program.
    EXPECT_EQ(GetMixerProject(), nullptr);
    SetMixerProject(movie_);
    EXPECT_EQ(GetMixerProject(), movie_);
    // Index and number have to be each other's inverse for every track of the arrangement.
    for (int32_t i = 0; i < movie_->pi_SampleInfoCount; ++i) {
        SampleInfo* track = GetProjectTrack(movie_, i);
        ASSERT_NE(track, nullptr) << i;
        EXPECT_EQ(GetTrackNumber(track), i);
    }
    // One past the last index and -1 are the two nearest values outside the range.
    EXPECT_EQ(GetProjectTrack(movie_, movie_->pi_SampleInfoCount), nullptr);
    EXPECT_EQ(GetProjectTrack(movie_, -1), nullptr);
    EXPECT_EQ(GetTrackNumber(nullptr), -1);
    EXPECT_EQ(GetTrackNumber(mediaTrack_), -1);  // a wave project's track belongs to no arrangement
    // Nothing has been started here, so no project is playing.
    EXPECT_EQ(GetMixerPlayingProject(), nullptr);

    // The surround set-up is the one the project's file settings hold.
    EXPECT_EQ(GetSurroundSettings(movie_, 0, 0), nullptr);
    EXPECT_EQ(GetSurroundSettings(nullptr, 0, 0), nullptr);
    SurroundRecord record;
    record.names[0] = "Left";
    record.valueD[0] = 7;
    // The settings are answered by reference, so this assignment is what the next call reads.
    GetProjectFileSettings(movie_).surround = record;
    SurroundRecord* got = GetSurroundSettings(movie_, 0, 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->names[0], "Left");
    EXPECT_EQ(got->valueD[0], 7);

    // A display shows the refresh; without one nothing happens.
    struct Display : IMixerDisplay {
        void RefreshTrackEffectDisplay(ProjektInfo* pi, SampleInfo* track) override {
            project = pi;
            shown = track;
        }
        ProjektInfo* project = nullptr;
        SampleInfo* shown = nullptr;
    } display;
    // Runs before any display is installed and must simply return.
    RefreshMixerTrackEffectDisplay(movie_, track_);
    SetMixerDisplay(&display);
    RefreshMixerTrackEffectDisplay(movie_, track_);
    // The display is a local object, so it is uninstalled before it goes out of scope; what it
    // recorded is still read below.
    SetMixerDisplay(nullptr);
    EXPECT_EQ(display.project, movie_);
    EXPECT_EQ(display.shown, track_);

    // A project that is closed is no longer the mixer's.
    ProjektParams p = VirtualParams("Second");
    ProjektInfo* second = CreateProjekt(&p, 0);
    SetMixerProject(second);
    // The stored pointer is not reset by closing the project. GetMixerProject answers null because
    // it finds the project no longer loaded.
    DeleteProjekt(second);
    EXPECT_EQ(GetMixerProject(), nullptr);
}

TEST_F(NeighbourServicesTest, DesktopWorkRectLeavesThePanelsFree) {
    struct Case {
        int width, height;
        RECT work;
        RECT expected;
    } cases[] = {
        {1920, 1080, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},  // a panel at the bottom
        {1920, 1080, {0, 0, 1880, 1080}, {0, 0, 1880, 1080}},  // one at the right
        {1920, 1080, {40, 30, 1920, 1080}, {0, 0, 1920, 1080}},  // left and top stay the screen's
    };
    for (const Case& c : cases) {
        // The function takes its metrics from the platform layer, so the screen set here decides
        // the answer.
        plat::ui::SetVirtualScreen(c.width, c.height, &c.work);
        // Filled with -1, a value no case expects, so an edge left unwritten fails the check.
        RECT got{-1, -1, -1, -1};
        EXPECT_EQ(GetDesktopWorkRect(&got), &got);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
    // The screen setting outlives the test; this call ends the last case's work area.
    plat::ui::SetVirtualScreen(1024, 768);
    EXPECT_EQ(GetDesktopWorkRect(nullptr), nullptr);
}

TEST_F(NeighbourServicesTest, WaveFilesOpenAtARate) {
    // The process number in the name keeps test runs in parallel from writing the same file.
    const std::string path = TempFolder() + "/ramp" + std::to_string(getpid()) + ".wav";
    ASSERT_TRUE(riff_fixture::WriteBytes(path, riff_fixture::MonoRampWave(8000, 800, 10)));
    ProjektInfo* own = LoadWaveProjektAtRate(path.c_str(), 0, -1, 0, false);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->pi_Periods, 8000);
    EXPECT_EQ(LoadWaveProjektAtRate(path.c_str(), 0, -1, 8000, false), own);  // open already, its own rate
    ProjektInfo* faster = LoadWaveProjektAtRate(path.c_str(), 0, -1, 16000, false);
    ASSERT_NE(faster, nullptr);
    EXPECT_NE(faster, own);
    EXPECT_EQ(faster->pi_Periods, 16000);
    // Twice the rate needs twice the samples for the same duration: 800 at 8000 Hz become 1600 at
    // 16000 Hz.
    EXPECT_EQ(ListFirstAs<SampleInfo>(&faster->pi_SampleInfoList)->si_Size, 1600);
    EXPECT_EQ(LoadWaveProjektAtRate(path.c_str(), 0, -1, 16000, false), faster);  // found again
    // A missing file ends at the failed load, before the rate matters; the null path below ends
    // before any lookup.
    EXPECT_EQ(LoadWaveProjektAtRate((path + ".missing").c_str(), 0, -1, 16000, false), nullptr);
    EXPECT_EQ(LoadWaveProjektAtRate(nullptr, 0, -1, 16000, false), nullptr);
}

TEST_F(NeighbourServicesTest, PeaksOfSampleBlocks) {
    // These blocks are too short for the vector loops, so the one-at-a-time loops do the work.
    const int16_t shorts[] = {3, -200, 100, 0};
    // Holds the one 16-bit value whose magnitude does not fit into 16 bits.
    const int16_t lowest[] = {5, -32768, 12};
    const float floats[] = {0.25f, -0.75f, 0.5f};
    EXPECT_EQ(PeakOf16BitSamples(shorts, 4), 200);
    EXPECT_EQ(PeakOf16BitSamples(lowest, 3), 32767);
    // Stops before the -200, which shows that the count is respected.
    EXPECT_EQ(PeakOf16BitSamples(shorts, 1), 3);
    EXPECT_EQ(PeakOf16BitSamples(shorts, 0), 0);
    EXPECT_EQ(PeakOf16BitSamples(nullptr, 4), 0);
    EXPECT_FLOAT_EQ(PeakOfFloatSamples(floats, 3), 0.75f);
    // A negative count runs no loop and leaves the peak at its start value.
    EXPECT_FLOAT_EQ(PeakOfFloatSamples(floats, -1), 0.0f);
}

// Blocks long enough for the wide loops: the peak found in every lane
// position and in the tail, NaN skipped, -32768 answered as 32767.
TEST(PeaksOfLongBlocks, EveryPositionCounts) {
    // The sizes split differently: 8 is one 16-bit vector, 17 leaves a single sample, 20 floats
    // are 16 and a group of four, 45 leaves a tail in both functions, and 1031 is 1024 with seven
    // over.
    for (int32_t count : {8, 17, 20, 45, 1024, 1031}) {
        // Tries each position up to 20 and then every 97th: 117, 214 and so on. As 97 is 3 * 32 +
        // 1, each such step lands one lane further on, whether the loop is 8, 16 or 32 samples
        // wide.
        for (int32_t at = 0; at < count; at += (at < 20 ? 1 : 97)) {
            std::vector<float> floats(static_cast<size_t>(count), 0.125f);
            std::vector<int16_t> shorts(static_cast<size_t>(count), 40);
            // Negative, so the right peak comes out only if magnitudes are compared; the filler
            // around it is smaller.
            floats[static_cast<size_t>(at)] = -0.875f;
            shorts[static_cast<size_t>(at)] = -3000;
            ASSERT_FLOAT_EQ(PeakOfFloatSamples(floats.data(), count), 0.875f) << count << " " << at;
            ASSERT_EQ(PeakOf16BitSamples(shorts.data(), count), 3000) << count << " " << at;
            // The same position now holds no number, so the filler's 0.125 is the largest value
            // left.
            floats[static_cast<size_t>(at)] = std::numeric_limits<float>::quiet_NaN();
            shorts[static_cast<size_t>(at)] = -32768;
            ASSERT_FLOAT_EQ(PeakOfFloatSamples(floats.data(), count), 0.125f) << count << " " << at;
            ASSERT_EQ(PeakOf16BitSamples(shorts.data(), count), 32767) << count << " " << at;
        }
    }
}

TEST_F(NeighbourServicesTest, ProcessingStepsThatAreNotBuiltSaySo) {
    // Collects the log lines from here on; each of the two default steps has to leave exactly one,
    // in the order of the calls.
    audio_test::TraceLines trace;
    // No services are installed in this test, so both calls reach the defaults; false and null are
    // how they say that nothing was made.
    EXPECT_FALSE(OfflineProcessing().TimeStretchProject(media_, media_, nullptr, 1));
    EXPECT_EQ(OfflineProcessing().CreateProcessingTargetProject(media_, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(trace.Get(), (std::vector<std::string>{"TimeStretchProject: not available\n",
                                                      "CreateProcessingTargetProject: not available\n"}));
}

}  // namespace neighbour_services_test

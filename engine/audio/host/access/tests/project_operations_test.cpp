// What DSP plug-ins do to projects through the host: track the projects they
// open and close them again, make wave and noise-sample projects and copy
// samples into them, start and stop playback, change the mixer's project,
// delete objects and files, read and set the remaining project properties,
// and record a side chain into a wave project.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/host/audio_host.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/host/access/multi_select_access.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/host/access/stand_by_access.h"
#include "engine/audio/host/access/work_simple_access.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/tests/fake_audio_effect.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"
#include "model/records/program_settings.h"
#include "model/records/status_progress.h"
#include "model/records/tests/support/riff_fixture.h"

namespace project_operations_test {

namespace fs = std::filesystem;

// Lets plug-in calls change real projects and files, then checks the model and the disk. The
// fixture points the program's working folder at a temp folder and installs the wave save
// services, and teardown puts these global settings back before the model is freed. The tests get
// handles from OpenRamp or from the fixture's projects, act through the interfaces, and look at
// the outcome through Read and Property. The side-chain tests at the end build on the same setup
// and add an effect that delivers prepared bytes when it is switched on.
class ProjectOperationsTest : public chains_test::ChainsObjectFixture {
protected:
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        work_ = TempFolder() + "/work/";
        fs::create_directories(work_);
        ProgramSettingsAccess settings;
        // The working folder is a program-wide setting, so the old value is kept for TearDown;
        // otherwise later tests would write into a folder of this one.
        savedWork_ = settings->ssb_HDDirectory;
        settings->ssb_HDDirectory = work_;
        SetProjektSaveServices(&WaveProjectSaveServices());
    }
    // The save services, the playback starter and the mixer's project are global and may refer to
    // this test's objects, so they are cleared first. The host goes before the base fixture
    // because it may still hold pointers into the model's tracks.
    void TearDown() override {
        {
            // The inner block ends the settings access before the rest of the teardown runs.
            ProgramSettingsAccess settings;
            settings->ssb_HDDirectory = savedWork_;
        }
        SetProjektSaveServices(nullptr);
        SetDspPlaybackStarter(nullptr);
        SetMixerProject(nullptr);
        dspHost_.reset();
        ChainsObjectFixture::TearDown();
    }
    IProjectAccess* projects() { return static_cast<IProjectAccess*>(dspHost_->GetInterface(kHostSlotProjectAccess)); }
    ISampleAccess* samples() { return static_cast<ISampleAccess*>(dspHost_->GetInterface(kHostSlotSampleAccess)); }

    // A 16-bit mono ramp (sample i = 3 i) opened as a wave project.
    DspProjectHandle OpenRamp(const char* name, uint32_t rate = 8000, uint32_t frames = 400) {
        const std::string path = TempFolder() + "/" + name;
        EXPECT_TRUE(riff_fixture::WriteBytes(path, riff_fixture::MonoRampWave(rate, frames, 3)));
        DspProjectHandle wave{};
        projects()->OpenWaveProject(&wave, path.c_str(), 0, 1, 0, 0);
        EXPECT_NE(wave.project, nullptr) << name;
        return wave;
    }
    // The count is in single values, not frames: three stereo frames need a count of 6. If no
    // pointer can be opened the result is empty, so the comparison in the test fails instead of
    // crashing.
    std::vector<float> Read(const DspProjectHandle& project, int64_t from, int32_t count) {
        DspTrackHandle track{};
        projects()->GetFirstTrack(&track, &project);
        std::vector<float> values;
        VPointer* vp = samples()->OpenSamplePointer(&track, from, track.length, "r", 0, 0);
        for (int32_t i = 0; vp != nullptr && i < count; ++i) values.push_back(samples()->ReadFloat(vp));
        return values;
    }
    // The call's own answer is ignored, since some codes write a value and still return false. A
    // result of -99 means that nothing was written.
    int64_t Property(const DspProjectHandle& project, int32_t code) {
        int64_t value = -99;
        double real = 0;
        projects()->GetProjectProperty(&project, code, &value, &real, nullptr, 0);
        return value;
    }

    // Not the host_ of the base fixture, which the side-chain tests reach as ProjektFixture::host_
    // to set the current project.
    std::unique_ptr<CAudioHost> dspHost_ = std::make_unique<CAudioHost>();
    std::string work_;
    std::string savedWork_;
};

// Projects opened after the tracking began carry a mark of their own, so
// CloseTrackedProjects closes exactly those, except the one to keep.
TEST_F(ProjectOperationsTest, TrackingClosesOnlyTheProjectsOpenedSince) {
    const DspProjectHandle before = OpenRamp("before.wav");
    CAudioHost::BeginProjectTracking();
    const DspProjectHandle kept = OpenRamp("kept.wav");
    const DspProjectHandle opened = OpenRamp("opened.wav");
    // Code 14 reads the mark: -1 for a project opened before the tracking began, 0 for the opened
    // file and 1 for the resampled copy below.
    EXPECT_EQ(Property(before, 14), -1);
    EXPECT_EQ(Property(opened, 14), 0);

    DspProjectHandle same{};
    // The ramp already runs at 8000 Hz, so the same project comes back and no copy is made. That
    // is why the close below counts two projects and not three.
    EXPECT_EQ(projects()->GetResampledProject(&same, &opened, 8000, 0, 1)->project, opened.project);
    DspProjectHandle faster{};
    ASSERT_NE(projects()->GetResampledProject(&faster, &opened, 16000, 0, 1)->project, nullptr);
    EXPECT_EQ(faster.sampleRate, 16000);
    EXPECT_EQ(Property(faster, 14), 1);
    DspProjectHandle none{};
    EXPECT_EQ(projects()->GetResampledProject(&none, &none, 16000, 0, 1)->project, nullptr);

    // The two closed are opened and its 16000 Hz copy. The kept project is spared by the argument,
    // while before and media_ were there before the tracking began.
    EXPECT_EQ(projects()->CloseTrackedProjects(&kept), 2);
    EXPECT_FALSE(IsLoadedProjekt(opened.project));
    EXPECT_FALSE(IsLoadedProjekt(faster.project));
    EXPECT_TRUE(IsLoadedProjekt(kept.project));
    EXPECT_TRUE(IsLoadedProjekt(before.project));
    EXPECT_TRUE(IsLoadedProjekt(media_));
    EXPECT_EQ(projects()->CloseTrackedProjects(&kept), 0);  // nothing new since

    EXPECT_TRUE(projects()->SetProjectProperty(&kept, 14, 5, 0.0, nullptr, 0));
    EXPECT_EQ(Property(kept, 14), 5);
}

// The new wave project takes the template's shape and the ".HDP"/".WAV"
// names, receives samples copied from another project and is deleted with
// its files when asked.
TEST_F(ProjectOperationsTest, MakesAWaveProjectCopiesSamplesAndDeletesItsFiles) {
    const DspProjectHandle ramp = OpenRamp("ramp.wav");
    DspProjectHandle made{};
    // The template gives the rate of 8000 and the folder, while the length of 300 is the caller's.
    // The extension passed in is replaced, so "copy.wav" gives both "copy.HDP" and "copy.WAV".
    ASSERT_NE(projects()->CreateWaveProject(&made, &ramp, 300, "copy.wav", 8)->project, nullptr);
    ProjektInfo* pi = made.project;
    EXPECT_STREQ(pi->pi_FileName, "copy.HDP");
    EXPECT_EQ(std::string(pi->pi_SourceFileName), std::string(ramp.project->pi_DirName) + "copy.WAV");
    EXPECT_EQ(made.sampleRate, 8000);
    EXPECT_EQ(made.length, 300);
    EXPECT_EQ(made.kind, DSP_PROJECT_WAVE);
    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &made);
    ASSERT_NE(track.track, nullptr);
    // Compared with the whole mask, so that both bits must be set; a test for non-zero would pass
    // with one.
    EXPECT_EQ(track.flags & 0x22u, 0x22u);
    EXPECT_EQ(track.flags & SI_FLAG_EXTERNAL_READER, 0u);
    EXPECT_GE(track.track->si_Users, 1);  // the first track's sample is locked

    // Source samples 10 to 110 go to position 5 of the new project. Reading from 4 therefore gives
    // one untouched 0, then 10 * 3 = 30, 33 and 36.
    EXPECT_TRUE(projects()->CopyProjectSamples(&ramp, &made, 10, 110, 5, 1));
    const std::vector<float> copied = Read(made, 4, 4);
    EXPECT_EQ(copied, (std::vector<float>{0.0f, 30.0f, 33.0f, 36.0f}));
    const DspProjectHandle none{};
    struct Refused {
        int64_t start, end, offset;
    };
    // In turn: an end past the 400 source samples, a target range of 250 + 100 = 350 in a project
    // of 300, a negative start, and a start behind the end.
    for (const Refused& r : {Refused{0, 401, 0}, Refused{0, 100, 250}, Refused{-1, 10, 0}, Refused{20, 10, 0}}) {
        EXPECT_FALSE(projects()->CopyProjectSamples(&ramp, &made, r.start, r.end, r.offset, 0))
            << r.start << " " << r.end << " " << r.offset;
    }
    // Copying a project onto itself is refused even though both ranges would fit.
    EXPECT_FALSE(projects()->CopyProjectSamples(&ramp, &ramp, 0, 10, 20, 0));
    EXPECT_FALSE(projects()->CopyProjectSamples(&none, &made, 0, 10, 0, 0));
    // Neither the finished copy nor the refused ones may leave the progress display open.
    EXPECT_FALSE(IsStatusProgressOpen());

    // A name with a folder in it is refused: the project stays in the template's folder.
    DspProjectHandle escaped{};
    EXPECT_EQ(projects()->CreateWaveProject(&escaped, &ramp, 10, "../x.wav", 8)->project, nullptr);
    EXPECT_EQ(projects()->CreateWaveProject(&escaped, &none, 10, "x.wav", 5)->project, nullptr);

    EXPECT_TRUE(projects()->SaveWaveProject(&made));
    char path[260] = {};
    ASSERT_TRUE(projects()->GetProjectPath(&made, path, sizeof path));
    ASSERT_TRUE(fs::exists(path));
    pi->pi_DropOptions |= 0x4;
    // The first sample is still locked from the creation, so this call must leave the project
    // loaded. Only after LockTrackSample gives the lock back does the same call remove the project
    // and its file.
    projects()->CloseAndDeleteProject(&made);
    EXPECT_TRUE(IsLoadedProjekt(pi));  // a project whose sample is in use stays
    projects()->LockTrackSample(&track, false);
    projects()->CloseAndDeleteProject(&made);
    EXPECT_FALSE(IsLoadedProjekt(pi));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(projects()->DeleteAudioProject(nullptr, 1));
}

TEST_F(ProjectOperationsTest, NoiseSampleProjects) {
    const DspProjectHandle ramp = OpenRamp("ramp.wav");
    DspProjectHandle found{};
    // Asked before any noise sample exists, so the match further down can only come from the
    // project created in between.
    EXPECT_EQ(projects()->FindNoiseSampleProject(&found, 0)->project, nullptr);
    DspProjectHandle noise{};
    ASSERT_NE(projects()->CreateNoiseSampleProject(&noise, &ramp, 100, 0)->project, nullptr);
    EXPECT_EQ(noise.length, 100);
    EXPECT_EQ(projects()->FindNoiseSampleProject(&found, 0)->project, noise.project);
    // A noise sample project made by the host does not count as an external one, so this search
    // stays empty although the one above succeeds.
    EXPECT_EQ(projects()->FindExternalNoiseSampleProject(&found)->project, nullptr);
    DspProjectHandle byPath{};
    // The file name and the folder are passed separately, and the search must return the project
    // already loaded.
    EXPECT_EQ(projects()->FindWaveProjectByPath(&byPath, "ramp.wav", 0, ramp.project->pi_DirName)->project,
              ramp.project);
    const DspProjectHandle none{};
    EXPECT_EQ(projects()->CreateNoiseSampleProject(&found, &none, 100, 0)->project, nullptr);
}

// Playback starts through the installed starter only while nothing plays and
// host switch 3 is clear; the mixer's project is set and marked changed.
TEST_F(ProjectOperationsTest, PlaybackAndTheMixersProject) {
    // The starter below is a lambda without captures, so it can reach this list only because the
    // list is static. Being static, it also outlives the test and has to be emptied for a repeated
    // run.
    static std::vector<ProjektInfo*> started;
    started.clear();
    const DspProjectHandle movie = MakeDspProjectHandle(movie_);
    audio_test::TraceLines trace;
    projects()->PlayProjectHandle(&movie, 0, 0);  // no starter: says so
    ASSERT_FALSE(trace.Get().empty());
    EXPECT_NE(trace.Get().back().find("not available"), std::string::npos);
    SetDspPlaybackStarter([](ProjektInfo* pi) {
        started.push_back(pi);
        return true;
    });
    projects()->PlayProjectHandle(&movie, 0, 0);
    // Of the three play calls only the second may reach the starter: the first came before it was
    // installed, and this switch holds back the third. The list therefore ends with a single
    // movie_.
    dspHost_->SetHostSwitch(3, 1);
    projects()->PlayProjectHandle(&movie, 0, 0);
    EXPECT_EQ(started, std::vector<ProjektInfo*>{movie_});
    EXPECT_TRUE(projects()->AbortPlaybackUnlessPlaying(&movie));  // not the one playing

    DspProjectHandle mixer{};
    // With no mixer project set there is nothing to mark, so the answer is false; after the handle
    // is set the same call raises the change count by one.
    EXPECT_FALSE(projects()->MarkMixerProjectChanged());
    EXPECT_TRUE(projects()->SetMixerProjectHandle(&movie));
    EXPECT_EQ(projects()->GetMixerProjectHandle2(&mixer)->project, movie_);
    const int32_t changes = GetChangeCount(movie_);
    EXPECT_TRUE(projects()->MarkMixerProjectChanged());
    EXPECT_EQ(GetChangeCount(movie_), changes + 1);
}

TEST_F(ProjectOperationsTest, WalksProjectListsAndDeletesObjects) {
    ASSERT_NE(AddObject(0, 1000, 0), nullptr);
    ASSERT_NE(AddObject(2000, 3000, 0), nullptr);
    const DspProjectHandle movie = MakeDspProjectHandle(movie_);
    DspProjectHandle p{};
    // media_ is loaded too, but the walk over virtual projects holds only the arrangement and ends
    // after it.
    EXPECT_EQ(projects()->GetFirstVirtualProject(&p)->project, movie_);
    EXPECT_EQ(projects()->GetNextProject(&p, &p)->project, nullptr);
    const DspProjectHandle media = MakeDspProjectHandle(media_);
    EXPECT_TRUE(projects()->ProjectUsesSource(&movie, &media));
    projects()->DeleteAllObjects(&movie);
    EXPECT_TRUE(TrackObjects().empty());
    EXPECT_FALSE(projects()->ProjectUsesSource(&movie, &media));
    EXPECT_EQ(mediaTrack_->si_Users, 0);  // the objects' uses of the media went with them

    char name[260] = {};
    ASSERT_TRUE(projects()->GetTempFileName(nullptr, name));
    EXPECT_NE(std::string(name).find(".tmp"), std::string::npos);
    // The call creates the file and does not just think up a name, so the caller has to remove it.
    EXPECT_TRUE(fs::exists(name));
    fs::remove(name);
    EXPECT_FALSE(projects()->GetTempFileName(nullptr, nullptr));
}

// The remaining property codes, each read back after it is set.
TEST_F(ProjectOperationsTest, PropertyCodes) {
    const DspProjectHandle media = MakeDspProjectHandle(media_);
    const std::string longText(150, 't');
    EXPECT_TRUE(projects()->SetProjectProperty(&media, 2, 0, 0.0, longText.c_str(), 150));
    char text[200] = {};
    ASSERT_TRUE(projects()->GetProjectProperty(&media, 2, nullptr, nullptr, text, sizeof text));
    // Text for code 2 is cut to 100 characters and still answered with true, whereas code 12
    // refuses a text that is too long.
    EXPECT_EQ(std::string(text), longText.substr(0, 100));

    struct Flag {
        int32_t code;
        uint32_t bit;
    };
    // Each code switches one bit of pi_State. Setting, reading, clearing and reading again shows
    // that the property and the bit agree in both directions.
    for (const Flag& f : {Flag{6, 0x20000000u}, Flag{7, 0x2000000u}, Flag{21, 0x800000u}}) {
        EXPECT_TRUE(projects()->SetProjectProperty(&media, f.code, 1, 0.0, nullptr, 0)) << f.code;
        EXPECT_EQ(media_->pi_State & f.bit, f.bit) << f.code;
        EXPECT_EQ(Property(media, f.code), 1) << f.code;
        EXPECT_TRUE(projects()->SetProjectProperty(&media, f.code, 0, 0.0, nullptr, 0)) << f.code;
        EXPECT_EQ(Property(media, f.code), 0) << f.code;
    }
    media_->pi_DropOptions = 0x9;
    EXPECT_EQ(Property(media, 3), 1);
    EXPECT_EQ(Property(media, 5), 1);
    // Going from 0x9 to 0x8 clears only bit 0x1, and the answer for code 5 drops to 0 with it.
    media_->pi_DropOptions = 0x8;
    EXPECT_EQ(Property(media, 5), 0);

    // An arrangement answers code 3 for the source of its first selected object.
    const DspProjectHandle movie = MakeDspProjectHandle(movie_);
    EXPECT_EQ(Property(movie, 3), 0);  // no object selected
    PlayListEntry* object = AddObject(0, 1000, 0);
    ASSERT_NE(object, nullptr);
    // The object plays media_, so selecting it makes the arrangement pass on the media's answer;
    // without a selection the answer was 0.
    object->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(Property(movie, 3), 1);

    EXPECT_EQ(Property(movie, 16), 0);  // nothing plays
    EXPECT_EQ(Property(movie, 17), -1);
    EXPECT_TRUE(projects()->SetProjectProperty(&movie, 18, 0, 0.0, nullptr, 0));
    EXPECT_FALSE(projects()->SetProjectProperty(&movie, 16, 1, 0.0, nullptr, 0));  // read only
    EXPECT_FALSE(projects()->GetProjectProperty(&movie, 19, nullptr, nullptr, nullptr, 0));
}

// The directory's small services: progress, the two stand-by interfaces
// and linked editing's neutral answers.
TEST_F(ProjectOperationsTest, ProgressStandByAndLinkedEditingSlots) {
    auto* work = static_cast<IWorkSimpleAccess*>(dspHost_->GetInterface(kHostSlotWorkSimpleAccess));
    work->OpenProgress(0, 100, 1, 0, 0);
    EXPECT_TRUE(IsStatusProgressOpen());
    work->SetProgress(40, 0, 0);
    // The position is read from the program's shared progress record, which shows that the
    // plug-in's call reached the real display state.
    EXPECT_EQ(StatusProgressRecord().vp_ProgPos, 40);
    work->CloseProgress();
    EXPECT_FALSE(IsStatusProgressOpen());

    auto* sideChain = static_cast<ISideChainSettings*>(dspHost_->GetInterface(kHostSlotSideChainSettings));
    EXPECT_FALSE(sideChain->OpenSettings(0, movie_, 3, 0, 0, 0, 0));
    EXPECT_FALSE(sideChain->OpenSettings(0, nullptr, 1, 0, 0, 0, 0));
    auto* visual = static_cast<IFxVisuDialog*>(dspHost_->GetInterface(kHostSlotFxVisuDialog));
    EXPECT_EQ(visual->GetDialog(), nullptr);
    EXPECT_EQ(visual->Reserved2(), 0);

    auto* linked = static_cast<IMultiSelectAccess*>(dspHost_->GetInterface(kHostSlotMultiSelectAccess));
    // The effect belongs to no linked selection, so each call takes its neutral path. The neutral
    // value differs by call: 1 for capabilities and switches, 0 for a single parameter, -1 for the
    // parameter buffer and the reset.
    audio_test::FakeAudioEffect effect;
    EXPECT_EQ(linked->PropagateCapabilities(&effect, 0, 1), 1);
    EXPECT_EQ(linked->PropagateSwitches(&effect, 0x10, 0), 1);
    EXPECT_EQ(linked->PropagateParameter(&effect, 1, 0.5f, 0.7f, 0), 0);  // not linked: nothing to pass on
    EXPECT_EQ(linked->PropagateParameter(nullptr, 1, 0.5f, 0.7f, 0), 0);
    EXPECT_EQ(linked->PropagateParameterBuffer(&effect, 3), -1);
    EXPECT_EQ(linked->PropagateResetOf(&effect), -1);
}

// Handles that stand for nothing get neutral answers and change nothing.
TEST_F(ProjectOperationsTest, HandlesWithoutAProjectAnswerNeutrally) {
    const DspProjectHandle none{};
    const DspObjectHandle noObject{};
    DspProjectHandle out{};
    // The 7 must be gone after the failed call: the output handle is cleared even when there is no
    // project to describe.
    out.sampleRate = 7;
    EXPECT_EQ(projects()->CreateWaveProject(&out, &none, 10, "x.wav", 5)->project, nullptr);
    EXPECT_EQ(out.sampleRate, 0);
    // The numbers passed along must not produce a half-filled handle; without an object the
    // project stays null.
    EXPECT_EQ(projects()->MakeProjectHandle(&out, &noObject, nullptr, 1, 2, 3, 4, 5)->project, nullptr);
    EXPECT_EQ(projects()->GetNextProject(&out, &none)->project, nullptr);
    EXPECT_FLOAT_EQ(projects()->GetObjectTempoFactor(&noObject, 0, &none), 0.0f);
    EXPECT_EQ(projects()->GetObjectTempoAlgorithm(nullptr, 0), 0);
    EXPECT_EQ(projects()->FindObjectEffect(&noObject, 81, 1, nullptr, &none), nullptr);
    EXPECT_FALSE(projects()->SaveWaveProject(&none));
    EXPECT_FALSE(projects()->ProjectUsesSource(&none, nullptr));
    EXPECT_EQ(projects()->CloseTrackedProjects(&none), 0);  // nothing was opened since
    // These calls return nothing that is checked, so the two lines at the end stand in for it:
    // both fixture projects must still be loaded.
    projects()->CloseClipProject(&none);
    projects()->CloseAndDeleteProject(&none);
    projects()->DeleteAllObjects(&none);
    projects()->ActivateProjectWindow(nullptr);
    EXPECT_TRUE(IsLoadedProjekt(movie_));
    EXPECT_TRUE(IsLoadedProjekt(media_));
}

// ---- side-chain recording

// An effect that records while it is switched on, as a plug-in's analysis does.
class RecordingEffect : public audio_test::FakeAudioEffect {
public:
    // Plays the part of the analysis: at the moment it is switched on it copies the prepared bytes
    // into the host's buffer and fills in count, status and format. The recording must therefore
    // have set up the buffer and its size before it switches the effect on. Switching off writes
    // nothing but is counted as well.
    bool SetOn(bool on, int32_t reserved, bool remember) override {
        if (on && capture != nullptr && *capture->buffer != nullptr) {
            auto* bytes = static_cast<uint8_t*>(*capture->buffer);
            // Limits the copy to the buffer size the host announced, so a long recording is cut
            // instead of written past the end. The count reported is in bytes.
            const int32_t n = std::min<int32_t>(static_cast<int32_t>(recorded.size()), *capture->size);
            std::memcpy(bytes, recorded.data(), static_cast<size_t>(n));
            *capture->count = n;
            *capture->status = status;
            *capture->format = format;
        }
        ++switches;
        return FakeAudioEffect::SetOn(on, reserved, remember);
    }
    // Points at the fixture's record and is not owned; while it is null, switching on writes
    // nothing.
    DspSideChainCapture* capture = nullptr;
    std::vector<uint8_t> recorded;
    int32_t status = 1;
    int32_t format = 0;
    int32_t switches = 0;
};

// Adds a movie of 48000 samples with its range starting at 1000, an effect ready to deliver bytes,
// and a capture record that both the effect and the host work on. A test fills in the effect's
// bytes, status and format, calls Record, and checks the project and the released record.
class SideChainTest : public ProjectOperationsTest {
protected:
    void SetUp() override {
        ProjectOperationsTest::SetUp();
        movie_->pi_Size = 48000;
        movie_->pi_RangeInfo.ri_Left = 1000;
        effect_.capture = &capture_;
        // Brings the effect into a known off state. The counter is reset afterwards, so that it
        // shows only the switches made by a recording.
        effect_.SetOn(false, 0, false);
        effect_.switches = 0;
    }
    DspProjectHandle Record(int64_t length, int32_t rate = 48000) {
        const DspProjectHandle movie = MakeDspProjectHandle(movie_);
        DspProjectHandle out{};
        projects()->RecordSideChain(&out, &movie, &effect_, 0, rate, length, &capture_);
        return out;
    }
    // A recording that got past the first checks gives the buffer back and sets all values to 0. A
    // refused one leaves them as they were, as the project access tests show.
    void ExpectReleased() {
        EXPECT_EQ(buffer_, nullptr);
        EXPECT_EQ(size_, 0);
        EXPECT_EQ(count_, 0);
        EXPECT_EQ(status_, 0);
        EXPECT_EQ(format_, 0);
    }

    // The starting values are not zero, so the zeros expected after a recording must have been
    // written by it.
    int32_t count_ = 5, status_ = 1, size_ = 7, format_ = 3;
    void* buffer_ = nullptr;
    DspSideChainCapture capture_{&count_, &status_, &buffer_, &size_, &format_};
    RecordingEffect effect_;
};

// Interleaved 16-bit stereo becomes a two-channel wave project
// "SCRecord.HDP" in the fixed working folder, saved; the effect is on only
// while it records, and the buffer is given back.
TEST_F(SideChainTest, RecordsIntoAWaveProject) {
    const std::vector<int16_t> values = {100, -100, 200, -200, 300, -300};
    effect_.recorded.resize(values.size() * 2);
    std::memcpy(effect_.recorded.data(), values.data(), effect_.recorded.size());
    // In these tests format 0x2 goes with 16-bit stereo and 0x1 with mono float.
    effect_.format = 0x2;
    const DspProjectHandle made = Record(64);
    ASSERT_NE(made.project, nullptr);
    EXPECT_TRUE(IsLoadedProjekt(made.project));
    EXPECT_STREQ(made.project->pi_FileName, "SCRecord.HDP");
    EXPECT_EQ(fs::path(made.project->pi_DirName), fs::path(work_));
    EXPECT_EQ(made.kind, DSP_PROJECT_WAVE);
    EXPECT_EQ(made.sampleRate, 48000);
    EXPECT_EQ(made.trackCount, 1);
    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &made);
    EXPECT_EQ(track.channels, 2);
    // Only the 12 bytes delivered become samples, three stereo frames, although a length of 64 was
    // asked for.
    EXPECT_EQ(Read(made, 0, 6), (std::vector<float>{100, -100, 200, -200, 300, -300}));
    EXPECT_EQ(made.project->pi_ChangeCount, 0);  // saved
    // The range's right edge follows the length asked for, not the samples received: 1000 + 64 =
    // 1064.
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 1064);
    EXPECT_EQ(effect_.switches, 2);
    EXPECT_FALSE(effect_.IsOn());
    ExpectReleased();
}

TEST_F(SideChainTest, MonoFloatRecording) {
    // These fractions have an exact binary form, so the values read back can be compared for
    // equality.
    const std::vector<float> values = {0.5f, -0.25f, 0.125f};
    effect_.recorded.resize(values.size() * 4);
    std::memcpy(effect_.recorded.data(), values.data(), effect_.recorded.size());
    effect_.format = 0x1;
    const DspProjectHandle made = Record(16, 0);  // the rate of the current project
    EXPECT_EQ(made.project, nullptr);              // there is none
    // A rate of 0 means the rate of the current project, so the same call succeeds once there is
    // one. The fixture's pointer is set back to null at the end.
    ProjektFixture::host_.current = media_;
    const DspProjectHandle again = Record(16, 0);
    ASSERT_NE(again.project, nullptr);
    EXPECT_EQ(again.sampleRate, media_->pi_Periods);
    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &again);
    EXPECT_EQ(track.channels, 1);
    EXPECT_EQ(Read(again, 0, 3), values);
    ProjektFixture::host_.current = nullptr;
}

// Recordings that give no project: each releases the buffer, and the
// failed ones say why.
TEST_F(SideChainTest, NoProjectWithoutValidSamples) {
    // Forty bytes do arrive, but the status of 0 declares them invalid, and that alone must
    // prevent a project.
    effect_.recorded.assign(40, 1);
    effect_.status = 0;
    EXPECT_EQ(Record(64).project, nullptr);
    EXPECT_TRUE(BoxesMention("No valid samples was recorded!"));
    ExpectReleased();

    // From the project's end on nothing is left to record: no buffer, no project.
    boxes_.texts.clear();
    effect_.switches = 0;
    // The range now starts at the movie's end, so 48000 - 48000 = 0 samples remain. The effect is
    // never switched on, and no message appears, since this is not treated as an error.
    movie_->pi_RangeInfo.ri_Left = movie_->pi_Size;
    effect_.status = 1;
    EXPECT_EQ(Record(64).project, nullptr);
    EXPECT_EQ(effect_.switches, 0);
    EXPECT_TRUE(boxes_.texts.empty());
    ExpectReleased();

    // Without the fixed working folder the effect is switched back and nothing is made.
    movie_->pi_RangeInfo.ri_Left = 0;
    effect_.switches = 0;
    {
        ProgramSettingsAccess settings;
        // The setting is emptied only for the program; work_ still names the real folder, so the
        // last check can look into it, and TearDown restores the original value.
        settings->ssb_HDDirectory.clear();
    }
    EXPECT_EQ(Record(64).project, nullptr);
    // Two switches show that the effect did run and was turned off again before the recording gave
    // up for want of a folder.
    EXPECT_EQ(effect_.switches, 2);
    EXPECT_FALSE(effect_.IsOn());
    ExpectReleased();
    EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace project_operations_test

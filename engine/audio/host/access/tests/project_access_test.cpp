// What DSP plug-ins see of projects through the host: handles, the walk over
// tracks and objects, properties, and a wave project opened and read.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/tests/fake_audio_effect.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/markers/cursor_entries.h"
#include "model/records/tests/support/riff_fixture.h"

namespace project_access_test {

// Runs the plug-in side of project access against a small loaded model. Each test takes its
// interfaces from a real CAudioHost, fills handles through them and compares the result with the
// model objects of the base fixture or with a ramp wave written to the temp folder. Handles are
// plain records that the calls fill in, and most tests pass one call's handle on to the next, from
// project to track to object or sample pointer. The host and the model share the open sample
// pointers, so the order in which they are freed matters.
class ProjectAccessTest : public chains_test::ChainsObjectFixture {
protected:
    // The host goes first: pointers it still holds are freed while their samples exist.
    void TearDown() override {
        host_.reset();
        ChainsObjectFixture::TearDown();
    }
    // The slot number alone decides which type the cast may name; static_cast checks nothing at
    // run time. The interface is fetched again on each call, so neither helper may be used once
    // host_ has been reset.
    IProjectAccess* projects() { return static_cast<IProjectAccess*>(host_->GetInterface(kHostSlotProjectAccess)); }
    ISampleAccess* samples() { return static_cast<ISampleAccess*>(host_->GetInterface(kHostSlotSampleAccess)); }
    std::unique_ptr<CAudioHost> host_ = std::make_unique<CAudioHost>();
};

// The records keep the documented field order; pointer fields are the
// platform's pointers, so sizes are what sizeof says on both sides.
TEST(DspHandles, FieldOrderAndEmptyHandles) {
    // Eight bytes lie between length at 16 and project at 24. A field added or widened before them
    // shifts these numbers and breaks any plug-in built with the old layout.
    EXPECT_EQ(offsetof(DspProjectHandle, length), 16u);
    EXPECT_EQ(offsetof(DspProjectHandle, project), 24u);
    EXPECT_EQ(offsetof(DspTrackHandle, channels), 12u);
    EXPECT_EQ(offsetof(DspTrackHandle, track), 16u);
    EXPECT_EQ(offsetof(DspObjectHandle, origEndSample), 40u);
    EXPECT_EQ(offsetof(DspObjectHandle, object), 48u);
    EXPECT_EQ(offsetof(DspMarkerExport, name), 32u);

    const DspProjectHandle none = MakeDspProjectHandle(nullptr);
    const DspProjectHandle zero{};
    // memcmp looks at whole records, so a null project has to give zero in every field, not just a
    // null project pointer.
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof none), 0);
    const DspTrackHandle noTrack = MakeDspTrackHandle(nullptr);
    EXPECT_EQ(noTrack.track, nullptr);
    EXPECT_EQ(noTrack.length, 0);
    EXPECT_EQ(MakeDspObjectHandle(nullptr).object, nullptr);
}

// A project freed elsewhere (not through the project access) takes the
// pointers a plug-in opened over its tracks with it, while its tracks still
// exist: the host freed later touches none of them, and none is left over.
TEST_F(ProjectAccessTest, PointersOfAProjectFreedElsewhereGoWithIt) {
    // The byte counter is shared by the whole process, so the test keeps its starting value and
    // compares with that instead of zero.
    const int64_t pointerBytes = MemTypeBytes[kVPointerMemType].load();
    const std::string path = TempFolder() + "/freed" + std::to_string(getpid()) + ".wav";
    // The process id in the name keeps test programs running side by side from overwriting each
    // other's wave. The ramp has 400 samples at 8000 Hz, and sample i holds 3 i.
    ASSERT_TRUE(riff_fixture::WriteBytes(path, riff_fixture::MonoRampWave(8000, 400, 3)));
    DspProjectHandle wave{};
    ASSERT_NE(projects()->OpenWaveProject(&wave, path.c_str(), 0, 1, 0, 0)->project, nullptr);
    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &wave);
    // Two pointers on one track, at different positions, so that freeing the project has to remove
    // more than the first one it meets.
    ASSERT_NE(samples()->OpenSamplePointer(&track, 10, 400, "r", 0, 0), nullptr);
    ASSERT_NE(samples()->OpenSamplePointer(&track, 0, 400, "r", 0, 0), nullptr);
    // A pointer into another project stays readable until the host goes.
    const std::string otherPath = TempFolder() + "/kept" + std::to_string(getpid()) + ".wav";
    // A step of 5 makes this ramp differ from the first: the pointer opened at sample 2 must read
    // 2 * 5 = 10.
    ASSERT_TRUE(riff_fixture::WriteBytes(otherPath, riff_fixture::MonoRampWave(8000, 400, 5)));
    DspProjectHandle other{};
    ASSERT_NE(projects()->OpenWaveProject(&other, otherPath.c_str(), 0, 1, 0, 0)->project, nullptr);
    DspTrackHandle otherTrack{};
    projects()->GetFirstTrack(&otherTrack, &other);
    VPointer* kept = samples()->OpenSamplePointer(&otherTrack, 2, 400, "r", 0, 0);
    ASSERT_NE(kept, nullptr);

    // The model's own delete call is used on purpose instead of CloseProject, so the host has to
    // learn of it without being asked.
    DeleteProjekt(wave.project);
    EXPECT_FLOAT_EQ(samples()->ReadFloat(kept), 10.0f);
    // The kept pointer still counts here, so the total must be above the starting value; it
    // returns to that value only after the host has gone.
    EXPECT_GT(MemTypeBytes[kVPointerMemType].load(), pointerBytes);
    host_.reset();  // under the address sanitizer a pointer into the freed tracks would be caught here
    EXPECT_EQ(MemTypeBytes[kVPointerMemType].load(), pointerBytes);
}

TEST_F(ProjectAccessTest, HandlesDescribeTheModel) {
    DspProjectHandle movie{};
    // The call returns the handle it was given to fill. Later tests rely on that when they write
    // ->project straight after a call.
    ASSERT_EQ(projects()->GetProjectHandle(&movie, movie_), &movie);
    EXPECT_EQ(movie.project, movie_);
    EXPECT_EQ(movie.sampleRate, movie_->pi_Periods);
    EXPECT_EQ(movie.trackCount, movie_->pi_SampleInfoCount);
    // The arrangement's kind is tested bit by bit, which leaves room for other bits. The media
    // project below must equal DSP_PROJECT_WAVE exactly.
    EXPECT_NE(movie.kind & DSP_PROJECT_ARRANGEMENT, 0u);
    EXPECT_EQ(movie.kind & DSP_PROJECT_WAVE, 0u);
    EXPECT_EQ(projects()->GetProjectPointer(&movie), movie_);
    EXPECT_FALSE(projects()->IsWaveProject(&movie));

    DspProjectHandle media{};
    projects()->GetProjectHandle(&media, media_);
    EXPECT_EQ(media.kind, DSP_PROJECT_WAVE);
    EXPECT_EQ(media.sampleRate, media_->pi_Periods);
    EXPECT_TRUE(projects()->IsWaveProject(&media));

    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &media);
    EXPECT_EQ(track.track, mediaTrack_);
    EXPECT_EQ(track.channels, 1);
    EXPECT_EQ(track.length, mediaTrack_->si_Size);
}

TEST_F(ProjectAccessTest, WalksTracksAndObjects) {
    // The arguments are start, end and offset into the media. The objects cover 0 to 1000, 1000 to
    // 3000 and 5000 to 6000, which leaves a gap from 3000 to 5000.
    PlayListEntry* a = AddObject(0, 1000, 0);
    PlayListEntry* b = AddObject(1000, 3000, 500);
    PlayListEntry* c = AddObject(5000, 6000, 0);
    ASSERT_TRUE(a && b && c);
    std::strcpy(b->ple_Name, "second");

    DspProjectHandle movie{};
    projects()->GetProjectHandle(&movie, movie_);
    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &movie);
    ASSERT_EQ(track.track, track_);
    int32_t tracks = 0;
    // Input and output are the same handle, so GetNextTrack must take what it needs from the input
    // before it writes the output. A null track ends the walk.
    for (DspTrackHandle t = track; t.track != nullptr; projects()->GetNextTrack(&t, &t)) ++tracks;
    EXPECT_EQ(tracks, movie_->pi_SampleInfoCount);

    DspObjectHandle object{};
    projects()->GetObjectAt(&object, &movie, &track, 1500);
    EXPECT_EQ(object.object, b);
    EXPECT_EQ(object.startTime, 1000);
    EXPECT_EQ(object.endTime, 3000);
    EXPECT_EQ(object.startSample, 500);
    // The end in the media is the offset plus the object's length: 500 + (3000 - 1000) = 2500.
    EXPECT_EQ(object.origEndSample, 2500);
    EXPECT_EQ(projects()->GetObjectAt(&object, &movie, &track, 4000)->object, nullptr);  // a gap

    std::vector<PlayListEntry*> walked;
    for (projects()->GetObjectAt(&object, &movie, &track, 0); object.object != nullptr;
         projects()->GetNextObject(&object, &object)) {
        walked.push_back(object.object);
    }
    EXPECT_EQ(walked, TrackObjects());

    DspObjectHandle second = MakeDspObjectHandle(b);
    DspTrackHandle holder{};
    EXPECT_EQ(projects()->GetTrackOfObject(&holder, &second)->track, track_);
    DspProjectHandle source{};
    EXPECT_EQ(projects()->GetObjectSource(&source, &second)->project, media_);
    EXPECT_EQ(source.kind, DSP_PROJECT_WAVE);
    // Code 0 gives the track's index in its project. Starting at -1 shows that the number was
    // really written, since 0 is a valid index.
    int64_t number = -1;
    EXPECT_TRUE(projects()->GetTrackProperty(&holder, 0, &number));
    EXPECT_EQ(number, FindTrackIndex(movie_, track_));
    EXPECT_FALSE(projects()->GetTrackProperty(&holder, 1, &number));
    char name[32] = {};
    EXPECT_TRUE(projects()->GetObjectText(&second, 0, 0, 0, name, sizeof name));
    EXPECT_STREQ(name, "second");
    EXPECT_FALSE(projects()->GetObjectText(&second, 1, 0, 0, name, sizeof name));

    // Media that is not wave audio gives no object.
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    EXPECT_EQ(projects()->GetObjectAt(&object, &movie, &track, 1500)->object, nullptr);
    // The flag belongs to the shared fixture track, so it is taken back after the check.
    mediaTrack_->si_Flags &= ~SI_FLAG_VIDEO;
}

TEST_F(ProjectAccessTest, PropertiesOfAProject) {
    DspProjectHandle media{};
    projects()->GetProjectHandle(&media, media_);
    SetProjektFileName(media_, "a title much longer than nineteen.HDP");
    char text[64] = {};
    // The buffer holds 64 characters, so the cut after 19 comes from the property itself. With a
    // size of 6 the buffer is the limit: five characters and the terminator.
    ASSERT_TRUE(projects()->GetProjectProperty(&media, 10, nullptr, nullptr, text, sizeof text));
    EXPECT_STREQ(text, "a title much longer");
    ASSERT_TRUE(projects()->GetProjectProperty(&media, 10, nullptr, nullptr, text, 6));
    EXPECT_STREQ(text, "a tit");

    int64_t value = -1;
    double real = -1;
    EXPECT_FALSE(projects()->GetProjectProperty(&media, 20, &value, &real, nullptr, 0));  // written, answers false
    EXPECT_EQ(value, GetStartCursorPos(media_));

    SetChangeCount(media_, 4);
    // Code 8 ignores the value passed and raises the change count by one, from 4 to 5, although it
    // answers false. A caller cannot take false to mean that nothing happened.
    EXPECT_FALSE(projects()->SetProjectProperty(&media, 8, 0, 0.0, nullptr, 0));
    EXPECT_EQ(media_->pi_ChangeCount, 5);
    EXPECT_TRUE(projects()->SetProjectProperty(&media, 9, 2, 0.0, nullptr, 0));
    EXPECT_TRUE(projects()->GetProjectProperty(&media, 9, &value, &real, nullptr, 0));
    EXPECT_EQ(value, 2);
    // The integer argument is 0 and has no effect: 700.6 is rounded to 701, and reading gives that
    // number both as an integer and as a double.
    EXPECT_TRUE(projects()->SetProjectProperty(&media, 1, 0, 700.6, nullptr, 0));  // the rounded double
    EXPECT_TRUE(projects()->GetProjectProperty(&media, 1, &value, &real, nullptr, 0));
    EXPECT_EQ(value, 701);
    EXPECT_DOUBLE_EQ(real, 701.0);

    const std::string tooLong(300, 'x');
    EXPECT_FALSE(projects()->SetProjectProperty(&media, 12, 0, 0.0, tooLong.c_str(), 300));  // never cut
    EXPECT_FALSE(projects()->GetProjectProperty(&media, 13, &value, &real, text, sizeof text));

    const DspProjectHandle none{};
    EXPECT_FALSE(projects()->GetProjectProperty(&none, 9, &value, &real, text, sizeof text));
    EXPECT_FALSE(projects()->SetProjectProperty(&none, 9, 1, 0.0, nullptr, 0));
    EXPECT_EQ(projects()->GetProjectPathText(&none), nullptr);
    DspTrackHandle noTrack{};
    EXPECT_EQ(projects()->GetFirstTrack(&noTrack, &none)->track, nullptr);
    EXPECT_EQ(projects()->GetProjectHandle(nullptr, media_), nullptr);
}

TEST_F(ProjectAccessTest, OpensAWaveProjectAndReadsItsSamples) {
    const std::string path = TempFolder() + "/ramp" + std::to_string(getpid()) + ".wav";
    ASSERT_TRUE(riff_fixture::WriteBytes(path, riff_fixture::MonoRampWave(8000, 400, 3)));
    DspProjectHandle wave{};
    ASSERT_NE(projects()->OpenWaveProject(&wave, path.c_str(), 0, 1, 0, 0)->project, nullptr);
    EXPECT_EQ(wave.kind, DSP_PROJECT_WAVE);
    EXPECT_EQ(wave.sampleRate, 8000);
    EXPECT_EQ(wave.length, 400);
    char full[260] = {};
    ASSERT_TRUE(projects()->GetProjectPath(&wave, full, sizeof full));
    EXPECT_STREQ(projects()->GetProjectPathText(&wave), full);

    DspTrackHandle track{};
    projects()->GetFirstTrack(&track, &wave);
    ASSERT_NE(track.track, nullptr);
    VPointer* vp = samples()->OpenSamplePointer(&track, 10, 400, "r", 0, 0);
    ASSERT_NE(vp, nullptr);
    // Each read moves on by one sample. After the loop the pointer stands at 200, Advance passes
    // over it, and the next read gives sample 201, which is 603.
    for (int32_t i = 10; i < 200; ++i) ASSERT_FLOAT_EQ(samples()->ReadFloat(vp), static_cast<float>(i * 3)) << i;
    samples()->Advance(vp);  // skips one
    EXPECT_FLOAT_EQ(samples()->ReadFloat(vp), 201.0f * 3);
    // A second pointer on the same track has its own position and starts at 0, wherever the first
    // one stands.
    VPointer* again = samples()->OpenSamplePointer(&track, 0, 400, "r", 0, 0);
    EXPECT_DOUBLE_EQ(samples()->ReadShort(again), 0.0);
    EXPECT_DOUBLE_EQ(samples()->ReadShort(again), 3.0);
    EXPECT_EQ(samples()->OpenSamplePointer(&track, 401, 500, "r", 0, 0), nullptr);  // beyond the sample
    EXPECT_EQ(samples()->OpenSamplePointer(nullptr, 0, 0, "r", 0, 0), nullptr);
    EXPECT_FLOAT_EQ(samples()->ReadFloat(nullptr), 0.0f);

    // At a rate of its own the copy is another project.
    DspProjectHandle faster{};
    projects()->OpenWaveProject(&faster, path.c_str(), 0, 1, 16000, 0);
    ASSERT_NE(faster.project, nullptr);
    EXPECT_NE(faster.project, wave.project);
    EXPECT_EQ(faster.sampleRate, 16000);

    // Closing frees the pointers still open over its tracks (ASan sees a leak otherwise).
    projects()->CloseProject(&faster);
    projects()->CloseProject(&wave);
    EXPECT_FALSE(IsLoadedProjekt(wave.project));
    DspProjectHandle missing{};
    EXPECT_EQ(projects()->OpenWaveProject(&missing, (path + ".none").c_str(), 0, 1, 0, 0)->project, nullptr);
}

// The recording reports a missing project or effect and refuses a length
// whose byte count does not fit the capture record.
TEST_F(ProjectAccessTest, SideChainRecordingRefusesWhatItCannotHold) {
    audio_test::TraceLines trace;
    DspProjectHandle movie = MakeDspProjectHandle(movie_);
    const DspProjectHandle none{};
    // Values other than zero, so that a refused recording that cleared or overwrote them would be
    // noticed at the end.
    int32_t count = 5, status = 1, size = 7, format = 3;
    void* buffer = nullptr;
    DspSideChainCapture capture{&count, &status, &buffer, &size, &format};
    IAudioEffect* effect = reinterpret_cast<IAudioEffect*>(&movie);  // never called through here
    DspProjectHandle out{};
    // A leftover rate in the output handle shows that a failed call clears the whole record and
    // not only its project pointer.
    out.sampleRate = 99;

    EXPECT_EQ(projects()->RecordSideChain(&out, &none, effect, 0, 48000, 100, &capture)->project, nullptr);
    EXPECT_EQ(out.sampleRate, 0);
    EXPECT_TRUE(BoxesMention("INTERNAL ERROR: No arrangement project found."));
    EXPECT_EQ(projects()->RecordSideChain(&out, &movie, nullptr, 0, 48000, 100, &capture)->project, nullptr);
    EXPECT_TRUE(BoxesMention("INTERNAL ERROR: No effect available"));

    // At eight bytes per unit of length, 2^61 would wrap to 0 in 64 bits, and INT32_MAX / 8 + 1 =
    // 268435456 gives 2147483648, one more than an int32_t holds. The last length is negative.
    for (int64_t length : {int64_t{1} << 61, int64_t{INT32_MAX / 8} + 1, int64_t{-1}}) {
        // Cleared for each length, so the last line looked at below cannot come from the length
        // before.
        trace.Clear();
        EXPECT_EQ(projects()->RecordSideChain(&out, &movie, effect, 0, 48000, length, &capture)->project, nullptr);
        ASSERT_FALSE(trace.Get().empty()) << length;
        EXPECT_NE(trace.Get().back().find("is refused"), std::string::npos) << length;
    }
    // A refused recording leaves the plug-in's values as they were.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(size, 7);
    capture.size = nullptr;
    const size_t lines = trace.Get().size();
    // A length of 4800 is small enough to pass the size check, which leaves the missing size
    // pointer as the reason for the refusal.
    EXPECT_EQ(projects()->RecordSideChain(&out, &movie, effect, 0, 48000, 4800, &capture)->project, nullptr);
    EXPECT_EQ(trace.Get().size(), lines);  // a record with a missing pointer: nothing more happens
}

}  // namespace project_access_test

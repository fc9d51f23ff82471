// The audio commands that process the selected objects' media into new
// files, on real wave projects with the landed offline processing and a
// real audio temporary folder: reverse through the document's command with
// two objects of one media, normalize in place on a hard-disk project,
// resample with its positions, names that never overwrite a file (and 1000
// taken names), a routine that fails or has no engine leaving the object as
// it was, and a media open in an outside program ending the walk.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/media/media_install.h"
#include "app/arranger/media/media_processing.h"
#include "app/arranger/media/tests/media_test_support.h"
#include "app/arranger/object_command_services.h"
#include "app/commands/document_commands.h"
#include "app/edited_media/external_editing.h"
#include "core/messages/app_services_memory.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/object_stretch.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"

namespace media_processing_test {
namespace {

constexpr int32_t kFrames = 1000;

class AudioTempFolderLookup : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    std::string folder;
};

std::vector<int16_t> Values(ProjektInfo* pi) {
    return media_test::ChannelValues(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList));
}
using media_test::ReadAll;

class MediaProcessingTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        lookup_.folder = TempPath("audio");
        std::filesystem::create_directory(lookup_.folder);
        SetProjectLookupServices(&lookup_);
        SetProjektSaveServices(&WaveProjectSaveServices());
        folder_ = TempFolder();
        ProjektParams m = VirtualParams("Movie.VIP");
        m.pp_TrackCount = 2;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        InstallArrangerEditing();
        InstallArrangerMedia();
    }
    void TearDown() override {
        UninstallArrangerMedia();
        UninstallArrangerEditing();
        SetProjektSaveServices(nullptr);
        SetProjectLookupServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A mono 16-bit wave project "Take.wav" (RAM, or on disk) holding the values.
    ProjektInfo* Wave(const std::vector<int16_t>& values, uint32_t flags = SI_FLAG_RAM, const char* name = "Take.wav") {
        ProjektParams p = WaveParams(name, folder_.c_str(), flags, 1, static_cast<int32_t>(values.size()));
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        VPointer* vp = CreateVPointer(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), 0, VP_WRITE, 2);
        for (int16_t v : values) WriteSampleFromFloat(vp, v);
        FreeVPointer(vp);
        return pi;
    }
    static std::vector<int16_t> Ramp() {
        std::vector<int16_t> v(kFrames);
        for (int32_t i = 0; i < kFrames; ++i) v[i] = static_cast<int16_t>(i * 10 - 4000);
        return v;
    }
    // A selected object on the track playing [start, end) of the media.
    PlayListEntry* Object(ProjektInfo* media, int32_t track, int32_t at, int32_t start, int32_t end) {
        PlayListEntry* o = projekt_test::PlaceObject(media, GetTrack(movie_, track), at, end - start, start);
        o->ple_Flags |= PLE_SELECTED;
        return o;
    }
    std::vector<std::string> AudioFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(lookup_.folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Run(uint32_t command, double factor = 0.0) {
        return ObjectCommandServices().ProcessProjectBlock(movie_, command, factor);
    }
    void ExpectUnchanged(PlayListEntry* o, ProjektInfo* media, int32_t start, int32_t end) {
        EXPECT_EQ(o->ple_Projekt, media);
        EXPECT_EQ(o->ple_SampleInfo, ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        EXPECT_EQ(o->ple_StartSample, start);
        EXPECT_EQ(o->ple_EndSample, end);
        EXPECT_NE(o->ple_Flags & PLE_SELECTED, 0u);
    }

    AudioTempFolderLookup lookup_;
    std::string folder_;
    ProjektInfo* movie_ = nullptr;
};

TEST_F(MediaProcessingTest, ReverseThroughTheCommandMakesOneNewMediaForBothObjects) {
    ProjektInfo* take = Wave(Ramp());
    PlayListEntry* a = Object(take, 0, 0, 100, 300);
    PlayListEntry* b = Object(take, 1, 500, 0, 1000);
    const int32_t undoBefore = movie_->pi_UndoCount;

    ASSERT_TRUE(DispatchDocumentCommand(nullptr, movie_, 33132, 0, nullptr, nullptr));
    ProjektInfo* reversed = a->ple_Projekt;
    ASSERT_NE(reversed, take);
    EXPECT_EQ(b->ple_Projekt, reversed);  // processed once, both on the new media
    EXPECT_STREQ(reversed->pi_FileName, "Take000.wav");
    EXPECT_EQ(std::string(reversed->pi_DirName), lookup_.folder);
    // [100, 300) of 1000 plays [700, 900) of the reversed media.
    EXPECT_EQ(a->ple_StartSample, 700);
    EXPECT_EQ(a->ple_EndSample, 900);
    EXPECT_EQ(b->ple_StartSample, 0);
    EXPECT_EQ(b->ple_EndSample, 1000);
    for (PlayListEntry* o : {a, b}) EXPECT_NE(o->ple_Flags & PLE_SELECTED, 0u);
    const std::vector<int16_t> values = Values(reversed);
    ASSERT_EQ(values.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(values.front(), Ramp().back());
    EXPECT_EQ(values.back(), Ramp().front());
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);
    EXPECT_GT(GetChangeCount(movie_), 0);
    EXPECT_TRUE(AudioFiles().empty()) << "a copy in memory leaves no file behind until it is saved";
}

TEST_F(MediaProcessingTest, NormalizeProcessesAHardDiskProjectInPlaceAndSaysSo) {
    std::vector<int16_t> quiet(kFrames, 0);
    quiet[10] = 1000;
    quiet[20] = -500;
    ProjektInfo* take = Wave(quiet, SI_FLAG_DISK, "Take.HDP");
    ASSERT_NE(take, nullptr);
    std::snprintf(take->pi_OriginalFileNameForHDP, sizeof take->pi_OriginalFileNameForHDP, "%s", "/music/take.wav");
    PlayListEntry* o = Object(take, 0, 0, 0, kFrames);

    // The document's Normalize sends the second normaliser's command.
    ASSERT_TRUE(DispatchDocumentCommand(nullptr, movie_, 33148, 0, nullptr, nullptr));
    EXPECT_EQ(o->ple_Projekt, take);
    EXPECT_NEAR(Values(take)[10], 32512, 8);  // the normaliser's fixed-point peak level
    EXPECT_STREQ(take->pi_OriginalFileNameForHDP, "");
    EXPECT_TRUE(AudioFiles().empty());
    EXPECT_NE(InMemoryAppServices().LastHintText().find("no copy for undo"), std::string::npos);
}

TEST_F(MediaProcessingTest, ResamplingScalesThePositionsIntoALongerMedia) {
    ProjektInfo* take = Wave(Ramp());
    PlayListEntry* o = Object(take, 0, 1000, 100, 300);
    ASSERT_TRUE(Run(kProcessResample, 2.0));
    ProjektInfo* longer = o->ple_Projekt;
    ASSERT_NE(longer, take);
    EXPECT_EQ(o->ple_StartSample, 200);
    EXPECT_EQ(o->ple_EndSample, 600);
    // The unscaled range is a media range too: it follows.
    EXPECT_EQ(o->ple_OrigStartSample, 200);
    EXPECT_EQ(o->ple_OrigEndSample, 600);
    EXPECT_EQ(o->ple_EndZeit - o->ple_StartZeit, 400);
    EXPECT_GE(longer->pi_Size, 2 * kFrames - 2);
    EXPECT_LE(longer->pi_Size, 2 * kFrames + 1);

    // A factor that is not positive is refused before anything is made.
    const std::vector<std::string> files = AudioFiles();
    EXPECT_FALSE(Run(kProcessResample, -1.0));
    EXPECT_EQ(AudioFiles(), files);
}

TEST_F(MediaProcessingTest, ANameIsFreeOnlyWhenItsFileIsAndNamesCompareExactly) {
    ProjektInfo* take = Wave(Ramp());
    // A user's file of the first name, and a loaded project of the second.
    std::ofstream(lookup_.folder + "/Take000.wav", std::ios::binary) << "keep me";
    ProjektParams p = WaveParams("Take001.wav", lookup_.folder.c_str(), SI_FLAG_RAM, 1, 10);
    ASSERT_NE(CreateProjekt(&p, CPO_NO_OVERVIEWS), nullptr);
    ProjektParams q = WaveParams("take002.wav", lookup_.folder.c_str(), SI_FLAG_RAM, 1, 10);
    ASSERT_NE(CreateProjekt(&q, CPO_NO_OVERVIEWS), nullptr);  // another name: letter case counts

    PlayListEntry* o = Object(take, 0, 0, 0, 500);
    ASSERT_TRUE(Run(kProcessReverse));
    EXPECT_STREQ(o->ple_Projekt->pi_FileName, "Take002.wav");
    EXPECT_EQ(ReadAll(lookup_.folder + "/Take000.wav"), "keep me");
}

TEST_F(MediaProcessingTest, AThousandTakenNamesSkipTheObject) {
    ProjektInfo* take = Wave(Ramp());
    for (int n = 0; n < kProcessingNameCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Take%03d.wav", n);
        std::ofstream(lookup_.folder + name) << n;
    }
    PlayListEntry* o = Object(take, 0, 0, 100, 300);
    const int32_t undoBefore = movie_->pi_UndoCount;
    EXPECT_FALSE(Run(kProcessReverse));
    ExpectUnchanged(o, take, 100, 300);
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore);
    EXPECT_EQ(AudioFiles().size(), static_cast<size_t>(kProcessingNameCount));
    EXPECT_EQ(ReadAll(lookup_.folder + "/Take999.wav"), "999");
}

TEST_F(MediaProcessingTest, EmptyNamesReservedByEarlierSessionsDoNotUseTheTitleUp) {
    // A thousand empty files of the title, as earlier processings into
    // memory left them behind: the names are free, and the files stay.
    ProjektInfo* take = Wave(Ramp());
    for (int n = 0; n < kProcessingNameCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/Take%03d.wav", n);
        std::ofstream(lookup_.folder + name).flush();
    }
    std::ofstream(lookup_.folder + "/Take000.HDP") << "a hard-disk project";
    PlayListEntry* o = Object(take, 0, 0, 100, 300);
    ASSERT_TRUE(Run(kProcessReverse));
    EXPECT_STREQ(o->ple_Projekt->pi_FileName, "Take001.wav") << "the hard-disk project's name stays taken";
    EXPECT_EQ(AudioFiles().size(), static_cast<size_t>(kProcessingNameCount + 1));
}

TEST_F(MediaProcessingTest, ACopyInMemoryAndAHardDiskCopyNeverShareATitle) {
    // A copy in memory reserves no file, yet it is saved as "title.wav" where
    // a hard-disk copy of the same title writes "title.WAV": one file on a
    // volume that ignores letter case, and one title to the lookups by title.
    ProjektInfo* memory = Wave(Ramp(), SI_FLAG_RAM, "Take.wav");
    ProjektInfo* disk = Wave(Ramp(), SI_FLAG_DISK, "Take.HDP");
    ASSERT_NE(disk, nullptr);
    PlayListEntry* first = Object(memory, 0, 0, 0, 500);
    PlayListEntry* second = Object(disk, 1, 0, 0, 500);
    ASSERT_TRUE(Run(kProcessReverse));
    EXPECT_STREQ(first->ple_Projekt->pi_FileName, "Take000.wav");
    EXPECT_STREQ(second->ple_Projekt->pi_FileName, "Take001.HDP");
    for (const std::string& f : AudioFiles()) EXPECT_EQ(f.rfind("Take000", 0), std::string::npos) << f;

    // The other way round: the wave file a hard-disk copy left keeps its title too.
    ProjektInfo* again = Wave(Ramp(), SI_FLAG_RAM, "Solo.wav");
    std::ofstream(lookup_.folder + "/Solo000.WAV") << "a hard-disk copy's samples";
    PlayListEntry* third = Object(again, 0, 600, 0, 300);
    for (PlayListEntry* o : {first, second}) o->ple_Flags &= ~PLE_SELECTED;
    ASSERT_TRUE(Run(kProcessReverse));
    EXPECT_STREQ(third->ple_Projekt->pi_FileName, "Solo001.wav");
}

TEST_F(MediaProcessingTest, AFailingOrMissingRoutineLeavesTheObjectSelectedAndUnchanged) {
    // Normalising silence changes nothing: the routine says so.
    ProjektInfo* silent = Wave(std::vector<int16_t>(kFrames, 0));
    PlayListEntry* o = Object(silent, 0, 0, 100, 300);
    const int32_t loaded = GetSampleBase()->sb_ProjektCount;
    const int32_t undoBefore = movie_->pi_UndoCount;
    for (const uint32_t command : {kProcessNormalize, kProcessGater, kProcessMidiTempo}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(Run(command));
        ExpectUnchanged(o, silent, 100, 300);
        EXPECT_TRUE(AudioFiles().empty());  // the copy and its reserved name are gone
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, loaded);
    }
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore);
    // A time stretch of media without a tempo would keep its length: refused
    // too, and the user told once however many objects it left. Pitchshift
    // stretches first, so it is refused the same way.
    PlayListEntry* second = Object(silent, 1, 0, 0, 500);
    for (const uint32_t command : {kProcessTimeStretch, kProcessPitchShift}) {
        SCOPED_TRACE(command);
        boxes_.texts.clear();
        EXPECT_FALSE(Run(command, 2.0));
        ExpectUnchanged(o, silent, 100, 300);
        ExpectUnchanged(second, silent, 0, 500);
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_NE(boxes_.texts[0].find("has no tempo"), std::string::npos) << boxes_.texts[0];
        EXPECT_TRUE(AudioFiles().empty());
    }
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore);
}

TEST_F(MediaProcessingTest, AReversedLoopOrStretchedObjectPlaysTheSameSoundBackwards) {
    ProjektInfo* take = Wave(Ramp());
    // Played at half speed: media [100, 300) stretched over 400 samples.
    PlayListEntry* slow = Object(take, 0, 0, 100, 300);
    SetPlayListEntryTSPSResParams(slow, 0.5, 0, 0x205, movie_);
    ApplyObjectStretch(movie_, slow, 0);
    ASSERT_EQ(slow->ple_EndSample - slow->ple_StartSample, 400);
    // Looped to the media's end (no loop end) from 100, two media lengths long.
    PlayListEntry* looped = Object(take, 1, 0, 0, 1000);
    looped->ple_Flags |= PLE_LOOP_ON;
    looped->ple_EndSample = looped->ple_OrigEndSample = 2000;
    looped->ple_EndZeit = 2000;
    looped->ple_LoopStart = looped->ple_OrigLoopStart = 100;
    looped->ple_LoopEnd = looped->ple_OrigLoopEnd = INT32_MAX;

    ASSERT_TRUE(Run(kProcessReverse));
    ASSERT_NE(slow->ple_Projekt, take);
    EXPECT_EQ(slow->ple_OrigStartSample, 700);
    EXPECT_EQ(slow->ple_OrigEndSample, 900);
    EXPECT_EQ(slow->ple_StartSample, 1400) << "the stretched range follows the mirrored one";
    EXPECT_EQ(slow->ple_EndSample, 1800);
    EXPECT_EQ(slow->ple_EndZeit - slow->ple_StartZeit, 400);
    // The loop [100, end) of the sound is [0, 900) of the reversed one; the
    // object would start a media length early, so it starts one later.
    EXPECT_EQ(looped->ple_OrigLoopStart, 0);
    EXPECT_EQ(looped->ple_OrigLoopEnd, 900);
    EXPECT_EQ(looped->ple_LoopEnd, 900);
    EXPECT_EQ(looped->ple_OrigStartSample, 0);
    EXPECT_EQ(looped->ple_OrigEndSample, 2000);
    EXPECT_EQ(looped->ple_EndZeit, 2000);
}

TEST_F(MediaProcessingTest, MediaOpenInAnOutsideProgramEndsTheWalkAfterTheObjectsDone) {
    ProjektInfo* first = Wave(Ramp(), SI_FLAG_RAM, "First.wav");
    ProjektInfo* edited = Wave(Ramp(), SI_FLAG_RAM, "Edited.wav");
    ProjektInfo* last = Wave(Ramp(), SI_FLAG_RAM, "Last.wav");
    edited->pi_Flags2 |= edited_media::kMediaEditedExternally;
    PlayListEntry* done = Object(first, 0, 0, 0, 100);
    PlayListEntry* blocked = Object(edited, 1, 0, 0, 100);
    PlayListEntry* after = Object(last, 1, 200, 0, 100);

    EXPECT_TRUE(Run(kProcessReverse));
    EXPECT_NE(done->ple_Projekt, first);  // done before the walk ended, and stays done
    ExpectUnchanged(blocked, edited, 0, 100);
    ExpectUnchanged(after, last, 0, 100);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_EQ(boxes_.texts.back(), "Object is in an external program and therefore cannot be modified! ");
}

}  // namespace
}  // namespace media_processing_test

// The internal projects: clip projects made, found and replaced; noise
// sample projects in their folder under their ".HDP" name; the lookups of
// wave projects by path and of the arrangements using a wave project.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/clips/clip_projects.h"

namespace clip_projects_test {

using projekt_test::ListItems;
using projekt_test::PlaceObject;

// Keeps the hidden projects in call order and sends noise samples to a folder set by the fixture.
// The playback and view flag hooks keep their empty defaults, so calls to them go unnoticed in
// these tests.
class RecordingClipServices : public IClipProjectServices {
public:
    std::string NoiseSampleFolder() override { return noiseFolder; }
    void HideProjektWindow(ProjektInfo* pi) override { hidden.push_back(pi); }
    std::string noiseFolder;
    std::vector<ProjektInfo*> hidden;
};

// Answers for folder kind 1, which virtual clips ask for. Other kinds, such as the 6 of the disk
// fallback, get an empty folder.
class ProjectFolders : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 1 ? projects : std::string(); }
    std::string projects;
};

// Installs its two service members for the length of a test. They are plain members, so they must
// be uninstalled again before the fixture object is destroyed.
class ClipProjectsTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // Three levels below the temporary folder, so the noise test also covers making the
        // parents. The trailing '/' is part of what the service promises.
        services_.noiseFolder = TempPath("profile/audio/noise") + "/";
        folders_.projects = TempPath("movies") + "/";
        SetClipProjectServices(&services_);
        SetProjectLookupServices(&folders_);
    }
    void TearDown() override {
        // Uninstalled before the base teardown, so whatever that does no longer reaches the
        // recording members.
        SetProjectLookupServices(nullptr);
        SetClipProjectServices(nullptr);
        ProjektFixture::TearDown();
    }
    ProjektInfo* MakeWave(const char* name, const std::string& folder, int32_t channels = 2, int32_t frames = 1000) {
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM, channels, frames);
        // Set apart from WaveParams so that the tests can look for this rate in the clips and
        // noise samples made from the project.
        p.pp_Rate = 22050;
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }
    ProjektInfo* MakeMovie(const char* name) {
        ProjektParams p = VirtualParams(name);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        // Written to the record after creation, which would otherwise leave the default tempo;
        // 97.0 is what a virtual clip must then carry.
        pi->pi_BPM = 97.0;
        return pi;
    }
    // Counts over both lists, with case. The lookups return the first match and would hide a
    // leftover duplicate; this shows it.
    static int CountNamed(const char* name) {
        int n = 0;
        SampleBase* root = GetSampleBase();
        for (NodeList* list : {&root->sb_ProjektList, &root->sb_PLProjektList})
            for (auto* pi : ListItems<ProjektInfo>(list)) n += std::string(pi->pi_FileName) == name ? 1 : 0;
        return n;
    }

    RecordingClipServices services_;
    ProjectFolders folders_;
};

TEST_F(ClipProjectsTest, ClipsTakeTheSourcesShapeAndReplaceTheOldClip) {
    const std::string folder = TempFolder() + "/";
    ProjektInfo* wave = MakeWave("take.WAV", folder);
    // Changed after creation, so the 2 here and the 1 below reach the clip through the copied view
    // state.
    wave->pi_DrawMode = 2;
    wave->pi_ViewEndTrack[0] = 1;
    ProjektInfo* movie = MakeMovie("movie.ZUZ");
    movie->pi_StyleIndex = 3;

    ProjektInfo* clip = CreateClipProjekt(wave, 500);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(FindClipProjekt(kClipWave), clip);
    EXPECT_EQ(clip->pi_Type, PI_TYPE_WAVE);
    EXPECT_STREQ(clip->pi_DirName, folder.c_str());
    EXPECT_EQ(clip->pi_SampleInfoCount, 2);
    EXPECT_EQ(clip->pi_Size, 500);
    EXPECT_EQ(clip->pi_Periods, 22050);
    EXPECT_EQ(clip->pi_DrawMode, 2);
    EXPECT_EQ(clip->pi_ViewEndTrack[0], 1);
    // The wave clip sits in the wave list under "Clip", so the virtual lookup must still come back
    // empty.
    EXPECT_EQ(FindClipProjekt(kClipVirtual), nullptr);

    ProjektInfo* virtClip = CreateClipProjekt(movie, 100);
    ASSERT_NE(virtClip, nullptr);
    EXPECT_EQ(FindClipProjekt(kClipVirtual), virtClip);
    EXPECT_TRUE(IsVirtualProjekt(virtClip));
    EXPECT_STREQ(virtClip->pi_DirName, folders_.projects.c_str());
    EXPECT_DOUBLE_EQ(virtClip->pi_BPM, 97.0);
    EXPECT_EQ(virtClip->pi_StyleIndex, 3);
    // One entry: the virtual clip was hidden, and the wave clip made before it was not.
    EXPECT_EQ(services_.hidden, std::vector<ProjektInfo*>{virtClip});

    // A second clip of a kind replaces the first; the other kind stays.
    ProjektInfo* again = CreateClipProjekt(wave, 700);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindClipProjekt(kClipWave), again);
    EXPECT_EQ(again->pi_Size, 700);
    // Finding the new clip does not prove the old one is gone; a count of 1 does.
    EXPECT_EQ(CountNamed("Clip"), 1);
    EXPECT_EQ(FindClipProjekt(kClipVirtual), virtClip);
    EXPECT_EQ(CreateClipProjekt(nullptr, 10), nullptr);
    // Covers the whole test: neither the replacement nor the null source may show a message.
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(ClipProjectsTest, AClipThatCannotBeClosedIsKeptAndNoNewOneIsMade) {
    ProjektInfo* wave = MakeWave("take.WAV", TempFolder() + "/");
    ProjektInfo* clip = CreateClipProjekt(wave, 500);
    ASSERT_NE(clip, nullptr);
    // Still used by something else after closing drops one hold.
    SampleInfo* channel = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList);
    // Two holds are needed. CloseClipProjekt drops one, taking si_Users from 2 to 1, and the
    // remaining one keeps the clip open; with a single lock the close would succeed.
    LockSample(channel);
    LockSample(channel);

    EXPECT_EQ(CreateClipProjekt(wave, 600), nullptr);
    // The same record is still there under its name, and the count below shows that no second clip
    // was made beside it.
    EXPECT_EQ(FindClipProjekt(kClipWave), clip);
    EXPECT_EQ(CountNamed("Clip"), 1);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    // The recorded text for message 1606, shown once by CloseOld.
    EXPECT_EQ(boxes_.texts[0], "Error #1606");
    // Gives back the second hold; the first went in the failed close. The channel is then free for
    // teardown.
    UnLockSample(channel);
}

TEST_F(ClipProjectsTest, InternalNamesMatchWithoutCase) {
    // These projects are made directly under odd spellings, not through the clip functions, so the
    // test covers the lookups alone.
    ProjektInfo* clip = MakeWave("CLIP", TempFolder() + "/");
    ProjektInfo* noise = MakeWave("noisesample.hdp", TempFolder() + "/");
    // With a ".wav" extension this is neither the bare name nor the ".HDP" name, so the lookup by
    // flags misses it while the lookup by title finds it.
    ProjektInfo* extern_ = MakeWave("noiseSampleEXTERN.wav", TempFolder() + "/");
    EXPECT_EQ(FindClipProjekt(kClipWave), clip);
    // 3 is neither clip kind and gives null.
    EXPECT_EQ(FindClipProjekt(3), nullptr);
    EXPECT_EQ(FindNoiseSampleProjekt(0), noise);
    EXPECT_EQ(FindNoiseSampleProjekt(kNoiseSampleExtern), nullptr);  // only the exact name or ".HDP"
    EXPECT_EQ(FindNoiseSampleExternProjekt(), extern_);
}

TEST_F(ClipProjectsTest, NoiseSamplesLiveInTheirFolderAsAudioProjects) {
    ProjektInfo* wave = MakeWave("take.WAV", TempFolder() + "/");
    wave->pi_BPM = 97.5;
    // Both kinds share one folder, so later rounds meet a folder that already exists and must
    // accept it.
    for (int flags : {0, kNoiseSampleExtern}) {
        const std::string name = GetNoiseSampleName(flags);
        SCOPED_TRACE(name);
        ProjektInfo* noise = CreateNoiseSampleProjekt(wave, 256, flags);
        ASSERT_NE(noise, nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(services_.noiseFolder));
        EXPECT_EQ(std::string(noise->pi_FileName), name + ".HDP");
        EXPECT_EQ(std::string(noise->pi_DirName), services_.noiseFolder);
        // The record carries two names: its own ends in ".HDP", while the source path points to
        // the ".WAV" of the same title.
        EXPECT_EQ(std::string(noise->pi_OriginalFileNameForHDP), services_.noiseFolder + name + ".WAV");
        EXPECT_STREQ(noise->pi_SourceFileName, noise->pi_OriginalFileNameForHDP);
        // The source was made with SI_FLAG_RAM, yet the noise sample must be file-backed: that
        // flag is masked out of what it inherits.
        EXPECT_NE(noise->pi_CreateFlags & PI_CREATE_DISK, 0u);
        EXPECT_EQ(noise->pi_Periods, 22050);
        EXPECT_EQ(noise->pi_Size, 256);
        EXPECT_DOUBLE_EQ(noise->pi_BPM, 97.5);
        // The one lock taken at creation. It is also why replacing works below: the close drops it
        // from 1 to 0 and the project can go.
        EXPECT_EQ(ListFirstAs<SampleInfo>(&noise->pi_SampleInfoList)->si_Users, 1);
        EXPECT_EQ(FindNoiseSampleProjekt(flags), noise);
        // Made again: the old one goes (its hold dropped with it).
        ProjektInfo* again = CreateNoiseSampleProjekt(wave, 128, flags);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(FindNoiseSampleProjekt(flags), again);
        EXPECT_EQ(CountNamed((name + ".HDP").c_str()), 1);
    }
    EXPECT_EQ(GetNoiseSampleName(0), "NoiseSample");
    // Both noise projects are still loaded after the loop, so the title lookup has to pick the
    // extern one, and the two flag values must give different projects.
    EXPECT_EQ(FindNoiseSampleExternProjekt(), FindNoiseSampleProjekt(kNoiseSampleExtern));
    EXPECT_NE(FindNoiseSampleProjekt(0), FindNoiseSampleProjekt(kNoiseSampleExtern));
    EXPECT_EQ(CreateNoiseSampleProjekt(nullptr, 10, 0), nullptr);
}

TEST_F(ClipProjectsTest, ANoiseFolderThatCannotBeMadeMakesNoProject) {
    ProjektInfo* wave = MakeWave("take.WAV", TempFolder() + "/");
    // A regular file in the path makes create_directories fail with an error code, whatever rights
    // the test runs under.
    std::ofstream(TempPath("blocked")) << "a file where the folder should be";
    services_.noiseFolder = TempPath("blocked") + "/noise/";
    EXPECT_EQ(CreateNoiseSampleProjekt(wave, 64, 0), nullptr);
    // Nothing half made may stay in the wave list after the failure.
    EXPECT_EQ(FindNoiseSampleProjekt(0), nullptr);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "Couldn't create necessary directory.");
}

TEST_F(ClipProjectsTest, WaveProjectsAreFoundByPathAndByTheirWaveName) {
    const std::string a = TempPath("a") + "/";
    const std::string b = TempPath("b") + "/";
    ProjektInfo* take = MakeWave("take.HDP", a);
    ProjektInfo* loop = MakeWave("loop.WAV", b);
    // A folder recorded without its separator still matches and gets one.
    std::string bare = TempPath("c");
    // Recorded without the trailing '/', to see FindWaveProjektByPath add it.
    ProjektInfo* bareDir = MakeWave("bare.WAV", bare);
    // One lookup per row. A null name means that `folder` holds a full path, and an empty folder
    // means that any folder will do.
    struct Case {
        const char* what;
        const char* name;
        std::string folder;
        ProjektInfo* found;
    };
    const Case cases[] = {
        {"name in its folder", "take.HDP", a, take},
        {"name without folder", "take.HDP", "", take},
        {"folder without separator", "take.HDP", TempPath("a"), take},
        {"name in another folder", "take.HDP", b, nullptr},
        {"wave name finds the audio project", "take.WAV", a, take},
        {"wave name, lower-case extension", "take.wav", a, take},
        {"wave name, other folder", "take.WAV", b, nullptr},
        {"full path split", nullptr, b + "loop.WAV", loop},
        {"full path of the wave name", nullptr, a + "take.WAV", take},
        {"names compare exactly", "LOOP.WAV", b, nullptr},
        {"not loaded", "gone.WAV", a, nullptr},
        {"no name at all", nullptr, "", nullptr},
        {"recorded folder without separator", "bare.WAV", bare + "/", bareDir},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one EXPECT.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindWaveProjektByPath(c.name, c.folder.c_str()), c.found);
    }
    // The added separator stays in the record after the lookups, and just once although several
    // rows passed over it.
    EXPECT_EQ(std::string(bareDir->pi_DirName), bare + "/");
}

TEST_F(ClipProjectsTest, ArrangementsUsingAWaveProjectAreRedrawnAndMarked) {
    ProjektInfo* media = MakeWave("take.WAV", TempFolder() + "/", 1);
    ProjektInfo* other = MakeWave("other.WAV", TempFolder() + "/", 1);
    ProjektInfo* onTrack = MakeMovie("a.ZUZ");
    ProjektInfo* asTemplate = MakeMovie("b.ZUZ");
    ProjektInfo* unrelated = MakeMovie("c.ZUZ");
    PlaceObject(media, ListFirstAs<SampleInfo>(&onTrack->pi_SampleInfoList), 0, 100, 0);
    PlaceObject(other, ListFirstAs<SampleInfo>(&unrelated->pi_SampleInfoList), 0, 100, 0);
    // Placed on no track, then linked into the template list by hand, so this arrangement uses the
    // wave through a loose object alone.
    PlayListEntry* loose = PlaceObject(media, nullptr, 0, 100, 0);
    ListAddTail(&asTemplate->pi_TemplateList, &loose->ple_Node, &asTemplate->pi_TemplateCount, kListLockGlobal);

    EXPECT_TRUE(ProjektUsesSource(onTrack, media));
    EXPECT_TRUE(ProjektUsesSource(asTemplate, media));
    EXPECT_FALSE(ProjektUsesSource(unrelated, media));
    EXPECT_FALSE(ProjektUsesSource(nullptr, media));
    EXPECT_FALSE(ProjektUsesSource(onTrack, nullptr));

    // Placing the objects may have counted as a change; starting from 0 ties later counts to the
    // redraw calls.
    for (ProjektInfo* v : {onTrack, asTemplate, unrelated}) SetChangeCount(v, 0);
    RedrawProjektsUsingSource(media, false);
    // One redraw each for the track user and the template user; the arrangement playing the other
    // wave gets none.
    EXPECT_EQ(host_.redraws, 2);
    EXPECT_EQ(GetChangeCount(onTrack), 0);
    RedrawProjektsUsingSource(media, true);
    // Two more redraws make 4, and this time the two users are marked as changed too.
    EXPECT_EQ(host_.redraws, 4);
    EXPECT_GT(GetChangeCount(onTrack), 0);
    EXPECT_GT(GetChangeCount(asTemplate), 0);
    EXPECT_EQ(GetChangeCount(unrelated), 0);
    // Only wave projects have users to redraw.
    RedrawProjektsUsingSource(onTrack, true);
    RedrawProjektsUsingSource(nullptr, true);
    // Still 4: a virtual project and a null pointer both return before the list is walked.
    EXPECT_EQ(host_.redraws, 4);
}

}  // namespace clip_projects_test

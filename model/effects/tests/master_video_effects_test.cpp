// The master object of a movie: the master picture, inserting the object on
// the master track with the master effect set, copying master effects
// between movies, and the questions the video engine asks.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/effects/master_video_effects.h"
#include "model/effects/master_video_effects_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "platform/base/hresult.h"

namespace {

using load_test::LoadFileFixture;

// Replaces all four services with versions that note their calls or give preset answers, so a test
// can check what the master effect code asked for without a picture reader or effect code.
class RecordingMasterServices : public IMasterEffectServices {
public:
    ProjektInfo* LoadMasterPicture(const char* path) override {
        loads.emplace_back(path);
        // The path is noted even when no load function is set; the null answer then stands for a
        // picture that cannot be had.
        return load ? load() : nullptr;
    }
    void CopyVideoEffectsBetweenObjects(PlayListEntry* target, PlayListEntry* source) override {
        // Only the pair is noted and no effect is transferred, so tests check who was copied to
        // whom, not the resulting effects.
        copies.emplace_back(target, source);
    }
    bool IsMovieBeingRestored(const ProjektInfo*) override { return restoring; }
    int32_t ApplyRenderEffects(PlayListEntry* ple, void* frame, void*, const void*, const int32_t* rect,
                               uint32_t flags) override {
        applied.push_back(ple);
        // These values match what the fixture's Apply passes: the services object's own address as
        // the frame, a rectangle ending in 640, 480, and flags 3. They show that the arguments
        // arrive unchanged.
        EXPECT_EQ(frame, this);
        EXPECT_EQ(rect[2], 640);
        EXPECT_EQ(flags, 3u);
        // An arbitrary result that differs from both 0 and E_NOTIMPL, so a test can tell that it
        // was handed through.
        return 77;
    }

    std::function<ProjektInfo*()> load;
    bool restoring = false;
    std::vector<std::string> loads;
    std::vector<std::pair<PlayListEntry*, PlayListEntry*>> copies;
    std::vector<PlayListEntry*> applied;
};

class MasterVideoEffectsTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        // Installed for each test; the tests that need the default services pass null themselves.
        SetMasterEffectServices(&services_);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture is destroyed.
        SetMasterEffectServices(nullptr);
        LoadFileFixture::TearDown();
    }
    // The master picture as a loaded one-channel picture project.
    ProjektInfo* Picture(const char* name = kMasterPictureName) {
        // Kept in a local because the parameters are built from its c_str() pointer, which must
        // stay valid until CreateProjekt has run.
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams(name, folder.c_str(), 0x2000, 1, 100);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        // A length above 0, as RestoredMovieKeepsItsLength expects a movie of size 0 to grow when
        // this picture is inserted.
        if (pi != nullptr) pi->pi_Size = 100;
        return pi;
    }
    int32_t Apply(ProjektInfo* movie) {
        const int32_t rect[4] = {0, 0, 640, 480};
        // The frame is only an address to recognise: ApplyRenderEffects compares it with its own
        // object and never reads it as picture data.
        return ApplyMasterEffects(movie, &services_, nullptr, nullptr, rect, 3);
    }

    RecordingMasterServices services_;
};

TEST_F(MasterVideoEffectsTest, MasterEffectSet) {
    const CEffFlags& set = GetMasterEffectSet();
    // The same address on both calls shows that one shared set is handed out, not a copy per call.
    EXPECT_EQ(&set, &GetMasterEffectSet());
    const int ids[] = {12, 13, 15, 19, 26, 65, 66, 67, 74, 75, 76, 78, 79, 85};
    CEffFlags expected;
    for (int id : ids) expected.Include(CEffFlags::FromFlagNumber(id));
    // Equality catches both a missing and a surplus effect, which testing the listed numbers one
    // by one would not.
    EXPECT_TRUE(set.Equals(expected));

    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple, nullptr);
    struct Case {
        int flag;
        bool master;
    } cases[] = {{14, false}, {85, true}, {12, true}, {77, false}, {0, false}, {127, false}};
    // The assignment replaces the whole set, so each case has exactly one effect on. 12 and 85 are
    // the lowest and highest master effects; 14 and 77 lie in gaps between listed numbers.
    for (const Case& c : cases) {
        ple->ple_ActiveFXFlags = CEffFlags::FromFlagNumber(c.flag);
        EXPECT_EQ(ObjectHasMasterEffects(ple), c.master) << c.flag;
    }
    EXPECT_FALSE(ObjectHasMasterEffects(nullptr));
    DeletePlayListEntry(ple);
}

TEST_F(MasterVideoEffectsTest, MasterPictureProject) {
    EXPECT_FALSE(IsMasterPictureProject(nullptr));
    EXPECT_FALSE(IsMasterPictureProject(movie_));
    ProjektInfo* lower = Picture("z14ea941-a4b1.BMP");
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(IsMasterPictureProject(lower));

    // Not loaded: the picture is asked of the loader from the program's "Bitmaps" folder.
    EXPECT_EQ(GetMasterPictureProject(), nullptr);
    // The project with the differently cased name exists by now, yet the lookup is expected to
    // turn to the loader, which has no load function here and so answers null.
    ASSERT_EQ(services_.loads.size(), 1u);
    EXPECT_TRUE(services_.loads[0].ends_with("/Bitmaps/Z14EA941-A4B1.bmp")) << services_.loads[0];

    // Loaded: taken as it is, marked never to be saved.
    ProjektInfo* picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetMasterPictureProject(), picture);
    // The count is still 1 from the earlier lookup, so this time the loader was not asked.
    EXPECT_EQ(services_.loads.size(), 1u);
    EXPECT_EQ(picture->pi_StyleValue, INT_MAX);
}

TEST_F(MasterVideoEffectsTest, LoadedThroughTheLoaderWhenMissing) {
    ProjektInfo* made = nullptr;
    // The lambda stores the project in made as well as returning it, so the test can compare the
    // pointer handed out with the one the loader created.
    services_.load = [&] { return made = Picture(); };
    EXPECT_EQ(GetMasterPictureProject(), made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->pi_StyleValue, INT_MAX);

    // Without a picture reader and without the file nothing is made.
    SetMasterEffectServices(nullptr);
    // The picture has to go first, otherwise the lookup would find it loaded and never reach the
    // default loader.
    DeleteProjekt(made);
    // The movie's state is taken before the failing call and compared afterwards, so a half-done
    // insertion would show.
    const auto before = Observe(movie_);
    EXPECT_EQ(AddMasterEffectObject(movie_), nullptr);
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_EQ(GetFirstMasterObject(movie_), nullptr);
}

TEST_F(MasterVideoEffectsTest, MasterObjectGoesOnTheMasterTrack) {
    ASSERT_NE(Picture(), nullptr);
    SampleInfo* master = GetMasterTrack(movie_);
    ASSERT_NE(master, nullptr);
    // Effect 40 is put on the track beforehand; without it the later check that the track's own
    // set was emptied would prove nothing.
    master->si_EffectFlags = CEffFlags::FromFlagNumber(40);
    // Taken before the insertion, since AddMasterEffectObject must leave the counter at this value
    // although it adds an object.
    const int32_t changes = GetChangeCount(movie_);
    EXPECT_FALSE(ProjectHasMasterEffects(movie_));

    PlayListEntry* ple = AddMasterEffectObject(movie_);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(GetFirstMasterObject(movie_), ple);
    EXPECT_EQ(ObjectCount(movie_), 0);  // nothing on the ordinary tracks
    EXPECT_EQ(ple->ple_StartZeit, 0);
    EXPECT_TRUE(ple->ple_ActiveFXFlags.Equals(GetMasterEffectSet()));
    EXPECT_FALSE(ple->ple_CurveFXFlags.IsAnySet());
    EXPECT_FALSE(master->si_EffectFlags.IsAnySet());
    EXPECT_TRUE(IsMasterPictureProject(GetSampleBase()->sb_CurrentWaveProjekt));
    EXPECT_EQ(GetChangeCount(movie_), changes);
    EXPECT_TRUE(ProjectHasMasterEffects(movie_));
}

// While a movie is being restored or loaded its length is left to the loader.
TEST_F(MasterVideoEffectsTest, RestoredMovieKeepsItsLength) {
    ProjektInfo* picture = Picture();
    ASSERT_NE(picture, nullptr);
    ProjektInfo* restored = MakeMovie("Restored.VIP", 2);
    ProjektInfo* fresh = MakeMovie("Fresh.VIP", 2);
    ASSERT_NE(restored, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Both movies start at size 0 and get the same picture, so the restoring answer is the only
    // intended difference. The fresh movie's growth shows that the unchanged 0 of the restored one
    // is not simply how an insertion ends.
    restored->pi_Size = fresh->pi_Size = 0;
    services_.restoring = true;
    ASSERT_NE(CreateMasterEffectObject(restored, picture), nullptr);
    EXPECT_EQ(restored->pi_Size, 0);
    services_.restoring = false;
    ASSERT_NE(CreateMasterEffectObject(fresh, picture), nullptr);
    EXPECT_GT(fresh->pi_Size, 0);
}

TEST_F(MasterVideoEffectsTest, RefusedWithoutMovieOrMasterTrack) {
    // A usable picture exists throughout, so the refusals below come from the null argument or the
    // absent master track, not from a failed picture load.
    ProjektInfo* picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(CreateMasterEffectObject(nullptr, picture), nullptr);
    EXPECT_EQ(CreateMasterEffectObject(movie_, nullptr), nullptr);
    EXPECT_EQ(AddMasterEffectObject(nullptr), nullptr);
    EXPECT_FALSE(ProjectHasMasterEffects(nullptr));

    ProjektParams p = VirtualParams("NoMaster.VIP");
    p.pp_TrackCount = 2;
    ProjektInfo* bare = CreateProjekt(&p, CPO_NO_MASTER_TRACK);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(GetMasterTrack(bare), nullptr);
    EXPECT_EQ(AddMasterEffectObject(bare), nullptr);
    EXPECT_EQ(ObjectCount(bare), 0);
    // The refused call must not count as a change either.
    EXPECT_EQ(GetChangeCount(bare), 0);
}

TEST_F(MasterVideoEffectsTest, CopyingMasterEffectsBetweenMovies) {
    ASSERT_NE(Picture(), nullptr);
    ProjektInfo* other = MakeMovie("Other.VIP", 2);
    ASSERT_NE(other, nullptr);
    PlayListEntry* target = AddMasterEffectObject(movie_);
    ASSERT_NE(target, nullptr);

    // The source has no master object yet: nothing happens.
    movie_->pi_VideoFlags = 0x80001;
    other->pi_VideoFlags = 0x300000;
    CopyMasterEffects(movie_, other);
    CopyMasterEffects(movie_, nullptr);
    CopyMasterEffects(nullptr, other);
    // None of the three calls above may reach the copy service: the first lacks a source master
    // object, the others lack a movie.
    EXPECT_TRUE(services_.copies.empty());
    EXPECT_EQ(movie_->pi_VideoFlags, 0x80001u);

    PlayListEntry* source = AddMasterEffectObject(other);
    ASSERT_NE(source, nullptr);
    CopyMasterEffects(movie_, other);
    ASSERT_EQ(services_.copies.size(), 1u);
    EXPECT_EQ(services_.copies[0], std::make_pair(target, source));
    // The target had 0x80001 and the source 0x300000. Bit 0x80000 is cleared because the source
    // lacks it, 0x300000 is taken over, and bit 0x1 stays because it is not among the copied bits:
    // 0x300001.
    EXPECT_EQ(movie_->pi_VideoFlags, 0x300001u);
    EXPECT_EQ(other->pi_VideoFlags, 0x300000u);
}

TEST_F(MasterVideoEffectsTest, VideoEngineAppliesOnlyMasterEffects) {
    EXPECT_EQ(Apply(movie_), 0);  // no master object
    EXPECT_EQ(Apply(nullptr), 0);
    ASSERT_NE(Picture(), nullptr);
    PlayListEntry* ple = AddMasterEffectObject(movie_);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(Apply(movie_), 77);
    EXPECT_EQ(services_.applied, std::vector<PlayListEntry*>{ple});

    // Effect 14 is on but is no master effect, so the answer is 0 and the count of applied objects
    // stays at 1.
    ple->ple_ActiveFXFlags = CEffFlags::FromFlagNumber(14);
    EXPECT_EQ(Apply(movie_), 0);
    EXPECT_EQ(services_.applied.size(), 1u);

    // Without the effect code the frame is left as it is, and the answer says so.
    ple->ple_ActiveFXFlags = GetMasterEffectSet();
    // The master set was put back first; with only effect 14 on, the answer would be 0 before the
    // default service was ever asked.
    SetMasterEffectServices(nullptr);
    EXPECT_EQ(Apply(movie_), E_NOTIMPL);
}

}  // namespace

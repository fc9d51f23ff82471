// Collage templates: slots from the placeholders, filling them with the
// user's objects, merging the filled template into the arrangement, aligning
// the members and dissolving a collage again.
#include "model/templates/collage_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/import/virtual_clip.h"
#include "model/insert/insert_mode.h"
#include "model/insert/open_file_by_type.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/placeholder_info.h"
#include "model/templates/collage_members.h"
#include "model/templates/collage_services.h"
#include "model/templates/template_placeholders.h"

namespace {

// The template loader hands out a prepared project; the placeholder fill
// puts the clip's material in the placeholder's place, as a filled object.
class FakeCollageServices : public ICollageServices {
public:
    ProjektInfo* GetCurrentProject() override { return current; }
    // A project that is not the current one never counts as shown; the shown switch lets a test
    // hide the current one too.
    bool IsProjectShown(const ProjektInfo* pi) override {
        return pi != nullptr && pi == current && shown;
    }
    // Records the request and hands out the prepared template whatever the path says, so the file
    // on disk is never read here.
    ProjektInfo* LoadProjectDefault(const char* path, uint32_t low, uint32_t high) override {
        loadedPath = path;
        options = {low, high};
        return templ;
    }
    // Notes the call and then really closes the project through the base class. After that the
    // pointers in closed may be compared but not followed.
    void CloseProjekt(ProjektInfo* pi) override {
        closed.push_back(pi);
        ICollageServices::CloseProjekt(pi);
    }
    // Moves the clip's first object into the placeholder's place. Looking up the material comes
    // before any change, so the failing returns leave the track as it was. The length on the
    // timeline is the material's own, not the placeholder's: a clip cut to the wrong length would
    // show up in the result.
    HRESULT ReplacePlaceholder(CVirtClip& clip, PlayListEntry* ple, SampleInfo* track,
                               ProjektInfo* pi, uint32_t flags) override {
        fillFlags = flags;
        if (realFill) return ICollageServices::ReplacePlaceholder(clip, ple, track, pi, flags);
        if (!fill || refuse == ple->ple_Name) return E_FAIL;
        ProjektInfo* clipPi = clip.ClipProjectIfMade();
        SampleInfo* clipTrack =
            clipPi != nullptr ? ListFirstAs<SampleInfo>(&clipPi->pi_SampleInfoList) : nullptr;
        auto* material = clipTrack != nullptr
                             ? ListFirstAs<PlayListEntry>(&clipTrack->si_PlayListEntryList)
                             : nullptr;
        if (material == nullptr) return E_FAIL;
        clipLengths.push_back(material->ple_EndZeit - material->ple_StartZeit);
        clipLooped.push_back((material->ple_Flags & PLE_LOOP_ON) != 0);
        // The object has to leave the clip's list before it enters the track, because one node
        // cannot be linked into two lists.
        ListRemove(&material->ple_Node, &clipTrack->si_PlayListEntryCount, 0);
        const int32_t length = material->ple_EndZeit - material->ple_StartZeit;
        material->ple_StartZeit = ple->ple_StartZeit;
        material->ple_EndZeit = material->ple_TempEndZeit = ple->ple_StartZeit + length;
        // The new record takes over the placeholder's id. This, the start time above and the name
        // below are read from ple, so they have to be fetched before DeleteTrackObject removes it.
        PlaceHolderInfo* filled = NewPlaceHolderInfo(ple->ple_PlaceHolder->phi_Id, "filled", 1);
        filled->phi_Flags |= PLACE_HOLDER_FILLED;
        // The object's previous record is given back before the pointer to it is overwritten;
        // otherwise nobody could release it any more.
        ReleasePlaceHolder(material->ple_PlaceHolder);
        material->ple_PlaceHolder = filled;
        std::strcpy(material->ple_Name, ple->ple_Name);
        // The placeholder goes first, so that the material does not share its time on the track
        // with it.
        DeleteTrackObject(track, ple);
        InsertObjectSorted(material, track, true);
        (void)pi;
        return S_OK;
    }
    // Adds up what was asked for but creates no tracks. The answer is allowTracks, which is false
    // unless a test sets it.
    bool InsertTracks(ProjektInfo*, int32_t count) override {
        insertedTracks += count;
        return allowTracks;
    }
    void ShowWaitCursor(bool on) override { waitCursor.push_back(on); }
    void OpenStatusProgress(int64_t range, long caption) override {
        progress.push_back({range, caption});
    }
    void CloseStatusProgress() override { ++progressClosed; }
    void RecordFeatureUse(const char* section, const char* key) override {
        features.push_back(std::string(section) + "/" + key);
    }
    // A fixed length that DissolveCollage gives to pictures, so a test can expect exactly 7000.
    int32_t DefaultPictureLength(ProjektInfo*) override { return 7000; }
    // Notes name and ratio and returns the base class's own result, which lets a test see how the
    // merge copes with a real failure.
    HRESULT SetObjectAspectRatio(PlayListEntry* ple, double ratio) override {
        aspects.emplace_back(ple->ple_Name, ratio);
        return ICollageServices::SetObjectAspectRatio(ple, ratio);
    }
    // Draws nothing; the position and the track list it was given are what the preview test looks
    // at.
    bool DrawArrangementFrame(void*, const int32_t*, ProjektInfo*, int32_t position,
                              const std::vector<int32_t>& tracks) override {
        drawnAt = position;
        drawnTracks = tracks;
        return true;
    }

    ProjektInfo* current = nullptr;
    ProjektInfo* templ = nullptr;
    bool shown = true;
    bool fill = true;
    // When set, ReplacePlaceholder goes straight to the base class, and neither refuse nor the
    // clip records play a part.
    bool realFill = false;  // the template filling of the model instead of the stand-in
    bool allowTracks = false;
    std::string refuse;  // the placeholder of this name is never filled
    std::string loadedPath;
    std::pair<uint32_t, uint32_t> options{};
    std::vector<ProjektInfo*> closed;
    uint32_t fillFlags = 0;
    std::vector<int32_t> clipLengths;
    std::vector<bool> clipLooped;
    int32_t insertedTracks = 0;
    std::vector<bool> waitCursor;
    std::vector<std::pair<int64_t, long>> progress;
    int progressClosed = 0;
    std::vector<std::string> features;
    int32_t drawnAt = -1;
    std::vector<int32_t> drawnTracks;
    std::vector<std::pair<std::string, double>> aspects;
};

// Sets up the arrangement movie_ and a template project with the same number of tracks, and routes
// the collage code's calls to the fake services. Tests put placeholders into the template and
// objects into the movie, run one step or the whole ApplyCollageTemplate, and compare objects,
// groups and counters. Most times are plain sample positions; where video is looped or cut, they
// are multiples of frame_.
class CollageTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The collage code keeps only a pointer to this member, so TearDown has to withdraw it
        // before the fixture goes away.
        SetCollageServices(&fake_);
        fake_.current = movie_;
        // A known ratio, so that the tests can predict the values written to the placeholder
        // records and to the decorations.
        movie_->pi_AspectRatio = 16.0 / 9.0;
        frame_ = GetFrameLengthSamples(movie_);
        templ_ = CreateMovie("Collage.CTF", kTrackCount);
        ASSERT_NE(templ_, nullptr);
        fake_.templ = templ_;
        file_ = TempPath("Collage.CTF");
        // The file only has to exist, as the path is checked before loading. Its text does not
        // matter, because the fake loader returns templ_.
        std::ofstream(file_) << "template";
    }
    void TearDown() override {
        SetCollageServices(nullptr);
        QueryFixture::TearDown();
    }
    // Copies into the object's fixed name field, so the name has to fit. Returning the object
    // allows a call to be wrapped around Add.
    PlayListEntry* Named(PlayListEntry* ple, const char* name) {
        std::strcpy(ple->ple_Name, name);
        return ple;
    }
    // A placeholder object of the template.
    PlayListEntry* Placeholder(int32_t track, int32_t start, int32_t end, const char* name) {
        PlayListEntry* ple = Named(Add(track, start, end, SI_FLAG_PICTURE, 0, templ_), name);
        // The record is what makes the picture object a placeholder. Each one gets an id of its
        // own from nextId_.
        ple->ple_PlaceHolder = NewPlaceHolderInfo(nextId_++, name, 1);
        return ple;
    }
    // A video object of the movie whose media holds all of its material (the
    // shared video media is shorter than a collage slot).
    PlayListEntry* AddLongVideo(int32_t track, int32_t start, int32_t end) {
        const std::string folder = TempFolder();
        // The media is made exactly as long as the object, end - start, so a clip cut from it does
        // not run out of material.
        ProjektParams w = WaveParams("long video", folder.c_str(), SI_FLAG_VIDEO, 1, end - start);
        ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        PlayListEntry* ple = Add(track, start, end, SI_FLAG_VIDEO);
        if (media == nullptr || ple == nullptr) return nullptr;
        // Add locked the shared media for this object. That lock is given back before the pointer
        // is replaced and a lock on the new media taken, so that the locks on both stay balanced.
        UnLockSample(ple->ple_SampleInfo);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        return ple;
    }
    static std::vector<std::string> Names(const CollageSlot& slot) {
        std::vector<std::string> names;
        for (const PlayListEntry* p : slot.cs_Placeholders) names.emplace_back(p->ple_Name);
        return names;
    }
    // Looks for the template among the loaded projects by comparing pointers only, because after
    // closing templ_ must not be followed.
    bool TemplateLoaded() const {
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi;
             pi = ListNextAs(pi))
            if (pi == templ_) return true;
        return false;
    }

    FakeCollageServices fake_;
    ProjektInfo* templ_ = nullptr;
    std::string file_;
    int32_t frame_ = 1;
    int32_t nextId_ = 100;
};

// Slots are ordered by placeholder name without regard to case: "A" and "a" share one, then come
// "b" and "C". The track or time of a placeholder plays no part in this order.
TEST_F(CollageTest, SlotsFollowTheAnchorAndThePlaceholderNames) {
    Placeholder(1, 0, 1000, "b");
    Placeholder(2, 0, 1000, "A");
    Placeholder(0, 0, 1000, "C");
    Placeholder(2, 2000, 3000, "a");
    CollageJob job{templ_, movie_, nullptr, {}};
    job.cj_Anchor = Add(0, 0, 1000, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(0, 1000, 2000, SI_FLAG_VIDEO);

    // Three names, but only one object after the anchor: two slots.
    ASSERT_EQ(BuildCollageSlots(job), 2);
    EXPECT_EQ(job.cj_Slots[0].cs_Target, job.cj_Anchor);
    EXPECT_EQ(Names(job.cj_Slots[0]), (std::vector<std::string>{"A", "a"}));
    EXPECT_EQ(job.cj_Slots[1].cs_Target, second);
    // With two objects for three names, the names left over go to the last slot rather than
    // starting again at the first, so "C" joins "b".
    EXPECT_EQ(Names(job.cj_Slots[1]), (std::vector<std::string>{"b", "C"}));
    // The records take the movie's aspect ratio.
    EXPECT_EQ(job.cj_Slots[0].cs_Placeholders[0]->ple_PlaceHolder->phi_AspectRatio[0], 888889);
    // 888889 to 500000 is 1.777778, the 16:9 set for the movie.
    EXPECT_EQ(job.cj_Slots[0].cs_Placeholders[0]->ple_PlaceHolder->phi_AspectRatio[1], 500000);

    // Enough objects: one slot per name; further objects stay out.
    Add(0, 2000, 3000, SI_FLAG_TITLE);
    Add(0, 3000, 4000, SI_FLAG_PICTURE);
    // The same job is built again and gives three slots, not two plus three, so old slots are
    // dropped first. The movie now has four objects for three names, and the fourth is not used.
    ASSERT_EQ(BuildCollageSlots(job), 3);
    EXPECT_EQ(Names(job.cj_Slots[1]), std::vector<std::string>{"b"});
    EXPECT_EQ(Names(job.cj_Slots[2]), std::vector<std::string>{"C"});
}

TEST_F(CollageTest, SoundEndsTheWalkAndFilledPlaceholdersDoNotCount) {
    Placeholder(1, 0, 1000, "A");
    Placeholder(2, 0, 1000, "B");
    PlayListEntry* filled = Placeholder(0, 0, 1000, "C");
    // A filled placeholder is no longer open, so "C" appears in no slot although its object is
    // still in the template.
    filled->ple_PlaceHolder->phi_Flags |= PLACE_HOLDER_FILLED;
    CollageJob job{templ_, movie_, nullptr, {}};
    job.cj_Anchor = Add(0, 0, 1000, SI_FLAG_PICTURE);
    Add(0, 1000, 2000, SI_FLAG_RAM);  // audio: not a slot
    Add(0, 2000, 3000, SI_FLAG_PICTURE);
    // The walk along the track stops at the audio object and does not reach the picture at 2000.
    // One object is left, and its slot takes both names.
    ASSERT_EQ(BuildCollageSlots(job), 1);
    EXPECT_EQ(Names(job.cj_Slots[0]), (std::vector<std::string>{"A", "B"}));

    CollageJob empty{templ_, movie_, job.cj_Anchor, {}};
    DeleteTrackObject(GetTrack(templ_, 1), FindObjectByNameIn(templ_, "A"));
    DeleteTrackObject(GetTrack(templ_, 2), FindObjectByNameIn(templ_, "B"));
    // "A" and "B" are deleted and "C" is filled, so no open placeholder remains and there are no
    // slots, although the anchor is valid.
    EXPECT_EQ(BuildCollageSlots(empty), 0);
}

TEST_F(CollageTest, FillingLoopsShortVideosAndMarksTheSlots) {
    const int32_t slot = 125 * frame_;
    Placeholder(1, 0, slot, "A");
    Placeholder(2, 0, slot, "B");
    CollageJob job{templ_, movie_, nullptr, {}};
    job.cj_Anchor = Add(0, 0, 75 * frame_, SI_FLAG_VIDEO);  // shorter than its slot
    // 225 frames long, so more than the 125 of its slot: it has to be cut where the anchor, with
    // 75 frames, has to be looped.
    PlayListEntry* second = Add(0, 75 * frame_, 300 * frame_, SI_FLAG_PICTURE);
    SFXSetActive(job.cj_Anchor, kFxCrop);
    ASSERT_EQ(BuildCollageSlots(job), 2);

    // Without a placeholder fill nothing is filled and no object keeps slot marks.
    fake_.fill = false;
    // Preparing marks the objects before the filling is tried, so the marks have to be taken back
    // when no placeholder could be filled.
    EXPECT_FALSE(FillCollageSlots(job));
    EXPECT_EQ(job.cj_Anchor->ple_CollageSlot, 0);
    EXPECT_EQ(second->ple_Flags2 & PLE2_COLLAGE_SLOT, 0u);
    fake_.fill = true;

    // The same job is used after the failed attempt, which therefore must leave the slots usable.
    ASSERT_TRUE(FillCollageSlots(job));
    EXPECT_TRUE(job.cj_Anchor->ple_Flags & PLE_LOOP_ON);
    // The loop spans the whole used part of the material, from start sample to end sample, so that
    // nothing outside the object's cut becomes visible.
    EXPECT_EQ(job.cj_Anchor->ple_LoopStart, job.cj_Anchor->ple_StartSample);
    EXPECT_EQ(job.cj_Anchor->ple_LoopEnd, job.cj_Anchor->ple_EndSample);
    EXPECT_EQ(job.cj_Anchor->ple_OrigLoopEnd, job.cj_Anchor->ple_OrigEndSample);
    EXPECT_FALSE(second->ple_Flags & PLE_LOOP_ON);
    // The crop that was set on the object before does not carry over into the slot.
    EXPECT_FALSE(SFXIsActive(job.cj_Anchor, kFxCrop));
    EXPECT_EQ(job.cj_Anchor->ple_Flags2 & PLE2_COLLAGE_SLOT, PLE2_COLLAGE_SLOT);
    EXPECT_EQ(job.cj_Anchor->ple_CollageSlot, 1);
    EXPECT_EQ(second->ple_CollageSlot, 2);
    // Each placeholder got a clip of its own length.
    EXPECT_EQ(fake_.clipLengths, (std::vector<int32_t>{slot, slot}));
    EXPECT_EQ(fake_.clipLooped, (std::vector<bool>{true, false}));
    EXPECT_EQ(fake_.fillFlags, 0x40u);
    // One progress display for each of the two fill calls. Both were closed again, also the one of
    // the call that failed.
    ASSERT_EQ(fake_.progress.size(), 2u);
    EXPECT_EQ(fake_.progress[1], (std::pair<int64_t, long>{2, kStringLoadingCollage}));
    EXPECT_EQ(fake_.progressClosed, 2);
}

// Runs the whole path with three slots: "A" takes the anchor, "B" the video, and "Z" would take
// the title but is refused. What was filled is replaced by the collage group, and what was not
// filled has to stay usable in the movie.
TEST_F(CollageTest, AppliedTemplateReplacesTheSlotObjects) {
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    Named(Add(2, 0, 12000, SI_FLAG_PICTURE, 0, templ_), "Border");
    Placeholder(1, 0, 12000, "A");
    Placeholder(2, 12000, 13000, "B");
    Placeholder(2, 20000, 21000, "Z");
    fake_.refuse = "Z";  // stays empty: removed, and its object stays in the movie

    // The anchor is on track 1, which decides how far the template moves down: its track 0 becomes
    // track 1 and its track 2 becomes track 3.
    PlayListEntry* anchor = Select(Add(1, 0, 5000, SI_FLAG_PICTURE));
    Add(1, 5000, 9000, SI_FLAG_VIDEO, 7);
    Add(2, 5000, 9000, SI_FLAG_RAM, 7);  // grouped sound of the second object
    PlayListEntry* later = Add(1, 30000, 35000, SI_FLAG_TITLE);  // the third slot's object
    // Set on the anchor so that the test can follow this effect to the collage object, which has
    // to take it over.
    SFXSetActive(anchor, kFxAntiCropping);
    CursorDescription start{1000, 1000, 0x7FFF, -0x8000, nullptr};
    CursorDescription end{2000, 2000, 0x7FFF, -0x8000, nullptr};
    ASSERT_NE(NewCursorEntry(movie_, MARKER_START, &start, nullptr), nullptr);
    ASSERT_NE(NewCursorEntry(movie_, MARKER_END, &end, nullptr), nullptr);
    SetSeparatePlayCursorMode(movie_, true);  // the play cursor then moves apart from the range
    const int32_t undoBefore = movie_->pi_UndoCount;

    // Negative track and position mean that there is no drop place, so the selected object becomes
    // the anchor.
    ASSERT_NE(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    EXPECT_EQ(fake_.loadedPath, file_);
    EXPECT_EQ(fake_.options, (std::pair<uint32_t, uint32_t>{17, 4096}));
    EXPECT_EQ(fake_.features, std::vector<std::string>{"SESSION/CollagenTemplateUsed"});
    EXPECT_EQ(fake_.closed, std::vector<ProjektInfo*>{templ_});
    EXPECT_FALSE(TemplateLoaded());
    EXPECT_EQ(fake_.waitCursor, (std::vector<bool>{true, false}));
    // Filling, removing, pasting and closing the gap are many changes, but the user takes them
    // back in one step.
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);
    // The range the user had set, 1000 to 2000, must be back after the merge.
    EXPECT_EQ(GetStartCursorPos(movie_), 1000);
    EXPECT_EQ(GetEndCursorPos(movie_), 2000);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 0);
    SetSeparatePlayCursorMode(movie_, false);

    // The collage group moved down to the anchor's track.
    PlayListEntry* collage = FindObjectByNameIn(movie_, kCollageObjectName);
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, collage), 1);
    EXPECT_EQ(collage->ple_StartZeit, 0);
    EXPECT_TRUE(collage->ple_Flags2 & PLE2_COLLAGE);
    EXPECT_TRUE(SFXIsActive(collage, kFxAntiCropping));
    const int32_t group = collage->ple_GroupNumber;
    EXPECT_NE(group, 0);
    PlayListEntry* border = FindObjectByNameIn(movie_, "Border");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, border), 3);
    EXPECT_TRUE(border->ple_Flags2 & PLE2_COLLAGE_DECORATION);

    // What is left: the collage group (selected, two filled slots) and the
    // third object, which no slot took; it closed up to the collage.
    int slots = 0;
    // Any object other than later has to be a selected member of the collage group. This also
    // shows that the replaced objects are gone, including the sound on track 2 that was grouped
    // with the video.
    for (int32_t t = 0; t < kTrackCount; ++t) {
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList); o;
             o = ListNextAs(o)) {
            if (o == later) continue;
            EXPECT_EQ(o->ple_GroupNumber, group) << "track " << t << " at " << o->ple_StartZeit;
            EXPECT_TRUE(o->ple_Flags & PLE_SELECTED);
            if (o->ple_Flags2 & PLE2_COLLAGE_SLOT) ++slots;
        }
    }
    // "A" and "B" were filled. The decoration and the collage object are in the group too but do
    // not carry the slot bit.
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(FindObjectByNameIn(movie_, "Z"), nullptr);
    ASSERT_EQ(FindTrackIndexOfObject(movie_, later), 1);
    // The title moves from 30000 up to the end of the collage, so the replaced material leaves no
    // gap behind it.
    EXPECT_EQ(later->ple_StartZeit, collage->ple_EndZeit);
    // It had been prepared as the third slot's object, so its slot number and slot bit must be
    // cleared again.
    EXPECT_EQ(later->ple_CollageSlot, 0);
    EXPECT_FALSE(later->ple_Flags2 & PLE2_COLLAGE_SLOT);
}

TEST_F(CollageTest, TemplateWithoutRoomForTheAnchorTrackFails) {
    // The template has a single track but the anchor is on track 3, so the template needs more
    // tracks before it can be moved down. The fake refuses to add them.
    ProjektInfo* small = CreateMovie("Small.CTF", 1);
    ASSERT_NE(small, nullptr);
    fake_.templ = small;
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, small), kCollageObjectName);
    PlayListEntry* ph = Named(Add(0, 12000, 14000, SI_FLAG_PICTURE, 0, small), "A");
    ph->ple_PlaceHolder = NewPlaceHolderInfo(nextId_++, "A", 1);
    PlayListEntry* anchor = Select(Add(3, 0, 5000, SI_FLAG_PICTURE));
    const int32_t undoBefore = movie_->pi_UndoCount;
    const int32_t changesBefore = movie_->pi_ChangeCount;
    EXPECT_EQ(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    // The template was to grow from 1 track to the kTrackCount tracks of the movie.
    EXPECT_EQ(fake_.insertedTracks, kTrackCount - 1);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, anchor), 3);  // still there
    // Prepared for a slot that never became a collage: no slot member, and
    // the change it went through is marked and can be undone.
    EXPECT_EQ(anchor->ple_Flags2 & PLE2_COLLAGE_SLOT, 0u);
    EXPECT_EQ(anchor->ple_CollageSlot, 0);
    EXPECT_GT(movie_->pi_ChangeCount, changesBefore);
    // The attempt still records a step although it returns 0, because preparing the anchor has
    // already changed it.
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);
    EXPECT_EQ(FindObjectByNameIn(movie_, kCollageObjectName), nullptr);
    // The template is closed on this failing path too, and only once.
    EXPECT_EQ(fake_.closed, std::vector<ProjektInfo*>{small});
}

TEST_F(CollageTest, FollowingMaterialClosesUpToTheCollage) {
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    Placeholder(1, 0, 12000, "A");
    Placeholder(2, 0, 12000, "B");
    // The two pictures cover 0..9000 and fill both slots; the collage that replaces them is 12000
    // long.
    Select(Add(0, 0, 5000, SI_FLAG_PICTURE));
    Add(0, 5000, 9000, SI_FLAG_PICTURE);
    PlayListEntry* behind = Add(0, 20000, 25000, SI_FLAG_RAM);  // sound ends the slot walk
    ASSERT_NE(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    // The sound moves from 20000 to the collage's end at 12000 and keeps its length of 5000, so it
    // ends at 17000.
    EXPECT_EQ(behind->ple_StartZeit, 12000);
    EXPECT_EQ(behind->ple_EndZeit, 17000);
}

TEST_F(CollageTest, ADecorationWhoseAspectCannotBeSetIsLogged) {
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    Named(Add(2, 0, 12000, SI_FLAG_PICTURE, 0, templ_), "Border");
    Placeholder(1, 0, 12000, "A");
    Select(Add(0, 0, 5000, SI_FLAG_PICTURE));
    logger_test::TempFolder logs;
    // The log file and level are shared by the whole program. They are kept here and put back once
    // the text has been read.
    const std::string logBefore = GetLogFile();
    const int levelBefore = GetLoggerLevel();
    ASSERT_EQ(SetLogFile(logs.File("collage.log").c_str()), 0);
    SetLoggerLevel(1);
    // No video engine: the decoration keeps its aspect, the merge goes on.
    ASSERT_NE(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    // Log lines are not necessarily on disk when the call returns, so the test waits for them
    // before it reads the file.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    const std::string log = logger_test::ReadText(logs.File("collage.log"));
    SetLoggerLevel(levelBefore);
    SetLogFile(logBefore.c_str());
    // Only the decoration is given the movie's ratio by this call; the collage object and the
    // filled slot do not appear in the list.
    EXPECT_EQ(fake_.aspects, (std::vector<std::pair<std::string, double>>{{"Border", 16.0 / 9.0}}));
    // 0x80004001 is E_NOTIMPL, the base service's answer. The message names the object so that the
    // decoration can be found.
    EXPECT_NE(log.find("aspect ratio of \"Border\" not set to the movie's (0x80004001)"), std::string::npos) << log;
    EXPECT_NE(FindObjectByNameIn(movie_, "Border"), nullptr);
}

TEST_F(CollageTest, PastingARangeNeedsATargetTrackForEveryObjectInIt) {
    // Uses the base class directly, not the fake, because its own PasteRangeInto is under test.
    ICollageServices model;  // the model's own paste
    ProjektInfo* wide = CreateMovie("Wide.CTF", kTrackCount + 1);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(Add(0, 0, 1000, SI_FLAG_PICTURE, 0, wide), nullptr);
    PlayListEntry* beyond = Add(kTrackCount, 500, 1500, SI_FLAG_PICTURE, 0, wide);  // a track the movie lacks
    ASSERT_NE(beyond, nullptr);
    const auto objectsInMovie = [&] {
        int count = 0;
        for (int32_t t = 0; t < kTrackCount; ++t) count += Track(t)->si_PlayListEntryCount;
        return count;
    };

    // The object on the extra track starts at 500 and so lies partly in 0..1000. The paste is
    // refused as a whole: the object on track 0, which would have a target, is not pasted either.
    EXPECT_FALSE(model.PasteRangeInto(wide, 0, 1000, movie_, 5000));
    EXPECT_EQ(objectsInMovie(), 0);
    // Outside the range the extra track is no obstacle.
    EXPECT_TRUE(model.PasteRangeInto(wide, 0, 400, movie_, 5000));
    ASSERT_EQ(Track(0)->si_PlayListEntryCount, 1);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_StartZeit, 5000);
    EXPECT_EQ(objectsInMovie(), 1);
}

TEST_F(CollageTest, TheModelsTemplateFillingFillsTheSlots) {
    fake_.realFill = true;
    const int32_t slot = 250 * frame_;
    Named(Add(0, 0, slot, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    // With the real filling a placeholder also has to be registered with the template, which
    // AddTemplatePlaceholder does; the record from Placeholder alone is enough only for the fake.
    for (auto [track, name] : {std::pair{1, "A"}, std::pair{2, "B"}}) {
        PlayListEntry* ph = Placeholder(track, 0, slot, name);
        ASSERT_EQ(AddTemplatePlaceholder(templ_, ph), S_OK);
    }
    PlayListEntry* anchor = Select(Add(0, 0, 100 * frame_, SI_FLAG_PICTURE));
    // 300 frames of video for a slot of 250, so the object has to be cut, while the picture with
    // its 100 frames has to be extended.
    PlayListEntry* second = AddLongVideo(0, 100 * frame_, 400 * frame_);
    ASSERT_NE(second, nullptr);
    // Taken before the template is applied, because the two objects leave the movie and must not
    // be followed afterwards.
    const ProjektInfo* pictureMedia = anchor->ple_Projekt;
    const ProjektInfo* videoMedia = second->ple_Projekt;

    ASSERT_NE(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    PlayListEntry* collage = FindObjectByNameIn(movie_, kCollageObjectName);
    ASSERT_NE(collage, nullptr);
    // Each slot holds its material, cut to the slot, as a slot member of the collage group.
    for (auto [track, media, n] : {std::tuple{1, pictureMedia, 1}, std::tuple{2, videoMedia, 2}}) {
        auto* o = ListFirstAs<PlayListEntry>(&Track(track)->si_PlayListEntryList);
        ASSERT_NE(o, nullptr) << track;
        EXPECT_EQ(o->ple_Projekt, media);
        EXPECT_EQ(o->ple_CollageSlot, n);
        EXPECT_EQ(o->ple_GroupNumber, collage->ple_GroupNumber);
        EXPECT_EQ(o->ple_StartZeit, 0);
        EXPECT_EQ(o->ple_EndZeit, slot);
        // One object per slot track: neither an empty placeholder nor an original may be left next
        // to the material.
        EXPECT_EQ(ListNextAs(o), nullptr);
    }
    EXPECT_EQ(FindTrackOfObjectIn(movie_, anchor), nullptr);
    EXPECT_EQ(FindTrackOfObjectIn(movie_, second), nullptr);
}

TEST_F(CollageTest, DropPositionChoosesTheAnchor) {
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    Placeholder(1, 0, 12000, "A");
    Select(Add(0, 0, 5000, SI_FLAG_PICTURE));  // selected, but the drop names another object
    // Covers 20000..25000 on track 2, so the drop at 21000 falls inside it.
    PlayListEntry* dropped = Add(2, 20000, 25000, SI_FLAG_PICTURE);
    // The extension is written in small letters here and in capitals elsewhere; both must be
    // accepted.
    const std::string lower = TempPath("lower.ctf");
    std::ofstream(lower) << "template";
    ASSERT_NE(ApplyCollageTemplate(lower.c_str(), 2, 21000), 0);
    PlayListEntry* collage = FindObjectByNameIn(movie_, kCollageObjectName);
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, collage), 2);
    // The collage starts where the dropped-on object started, not at the drop position 21000.
    EXPECT_EQ(collage->ple_StartZeit, 20000);
    EXPECT_EQ(FindTrackOfObjectIn(movie_, dropped), nullptr);  // filled its slot and left
}

// Opening a collage file in the append mode applies it at the first
// selected object; it is never opened as the movie.
TEST_F(CollageTest, OpeningTheFileAppliesItToTheSelection) {
    Named(Add(0, 0, 12000, SI_FLAG_TITLE, 0, templ_), kCollageObjectName);
    Placeholder(1, 0, 12000, "A");
    PlayListEntry* anchor = Select(Add(1, 3000, 8000, SI_FLAG_PICTURE));
    // Makes sure that the append mode is the current one, whatever mode was chosen before.
    ResetInsertModeForTests();
    // Opening a file works on the host's current project, unlike the direct calls above, which get
    // it from the collage services. It is cleared again right after the call.
    host_.current = movie_;
    const int32_t undoBefore = movie_->pi_UndoCount;
    OpenFileByType(file_.c_str(), -1, 0);
    host_.current = nullptr;
    EXPECT_EQ(fake_.loadedPath, file_);
    EXPECT_EQ(fake_.closed, std::vector<ProjektInfo*>{templ_});
    PlayListEntry* collage = FindObjectByNameIn(movie_, kCollageObjectName);
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, collage), 1);
    EXPECT_EQ(collage->ple_StartZeit, 3000);
    EXPECT_EQ(FindTrackOfObjectIn(movie_, anchor), nullptr);  // it filled slot "A"
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);          // the collage's step only
}

TEST_F(CollageTest, FailuresLeaveTheArrangementAndCloseTheTemplate) {
    Placeholder(1, 0, 12000, "A");  // no COLLAGE object
    PlayListEntry* anchor = Select(Add(0, 0, 5000, SI_FLAG_PICTURE));

    const std::string wrong = TempPath("Collage.txt");
    std::ofstream(wrong) << "x";
    // These calls fail one after the other on the extension, the missing file, the folder, the
    // hidden project and the missing selection. The preconditions are checked before loading, so
    // the loader must not have been asked at all.
    EXPECT_EQ(ApplyCollageTemplate(wrong.c_str(), -1, -1), 0);
    EXPECT_EQ(ApplyCollageTemplate(TempPath("Missing.CTF").c_str(), -1, -1), 0);
    EXPECT_EQ(ApplyCollageTemplate(TempFolder().c_str(), -1, -1), 0);  // a folder is no file
    fake_.shown = false;
    EXPECT_EQ(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    fake_.shown = true;
    anchor->ple_Flags &= ~PLE_SELECTED;
    EXPECT_EQ(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    EXPECT_TRUE(fake_.loadedPath.empty());
    EXPECT_TRUE(fake_.closed.empty());

    // Loaded, but the template has no "COLLAGE" object: closed all the same,
    // and the anchor is not touched (its effects stay, it fills no slot).
    Select(anchor);
    // An active crop would be switched off by preparing the slot, so finding it still set shows
    // that the anchor was not prepared.
    SFXSetActive(anchor, kFxCrop);
    const int32_t undoBefore = movie_->pi_UndoCount;
    const int32_t changesBefore = movie_->pi_ChangeCount;
    EXPECT_EQ(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
    EXPECT_EQ(fake_.closed, std::vector<ProjektInfo*>{templ_});
    EXPECT_FALSE(TemplateLoaded());
    // The use of the feature is recorded only for a collage that was really applied.
    EXPECT_TRUE(fake_.features.empty());
    ASSERT_EQ(FindTrackOfObjectIn(movie_, anchor), Track(0));
    EXPECT_TRUE(SFXIsActive(anchor, kFxCrop));
    EXPECT_EQ(anchor->ple_Flags2 & PLE2_COLLAGE_SLOT, 0u);
    EXPECT_TRUE(fake_.clipLengths.empty());
    // Unlike the failure for lack of tracks, this one is found before anything in the movie
    // changes, so there is neither an undo step nor a change.
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore);
    EXPECT_EQ(movie_->pi_ChangeCount, changesBefore);

    // Without a project loader nothing loads.
    SetCollageServices(nullptr);
    EXPECT_EQ(ApplyCollageTemplate(file_.c_str(), -1, -1), 0);
}

TEST_F(CollageTest, AlignGivesMembersTheCollagePartsWithinReason) {
    const int32_t second = movie_->pi_Periods;
    PlayListEntry* collage = Add(0, 0, 10 * second, SI_FLAG_TITLE, 5);
    collage->ple_Flags2 |= PLE2_COLLAGE;
    // The two parts are different so that a mix-up of start and end would show in the members.
    collage->ple_StartOffset = 1000;
    collage->ple_EndOffset = 2000;
    PlayListEntry* whole = Add(1, 0, 10 * second, SI_FLAG_PICTURE, 5);
    whole->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    PlayListEntry* shortOne =
        Add(2, 0, second + 1500, SI_FLAG_PICTURE, 5);  // room for 1500 beside one second
    shortOne->ple_Flags2 |= PLE2_COLLAGE_DECORATION;
    PlayListEntry* inside = Add(3, 500, 10 * second, SI_FLAG_PICTURE, 5);
    inside->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    PlayListEntry* plain =
        Add(4, 0, 10 * second, SI_FLAG_PICTURE, 5);  // in the group, no member bit

    // whole, shortOne and inside change. plain is in the same group and just as long as the
    // collage, but without a member bit it is left alone.
    EXPECT_EQ(AlignCollageMembers(movie_, collage), 3);
    EXPECT_EQ(whole->ple_StartOffset, 1000);
    EXPECT_EQ(whole->ple_EndOffset, 2000);
    EXPECT_TRUE(whole->ple_Flags & PLE_NEEDS_REDRAW);
    // The member lasts one second and 1500 samples, so a start part of 1000 still leaves it more
    // than a second.
    EXPECT_EQ(shortOne->ple_StartOffset, 1000);
    // This member starts at 500, not together with the collage, so it gets no start part. It ends
    // with the collage and therefore gets the end part.
    EXPECT_EQ(inside->ple_StartOffset, 0);
    EXPECT_EQ(inside->ple_EndOffset, 2000);
    EXPECT_EQ(plain->ple_StartOffset, 0);
    EXPECT_EQ(AlignCollageMembers(movie_, collage), 0);  // nothing left to change

    // Joined to the object before it, the start part is the overlap.
    PlayListEntry* before = Add(0, -3000, 500, SI_FLAG_PICTURE);
    (void)before;
    collage->ple_Flags |= PLE_JOINED_PREV;
    AlignCollageMembers(movie_, collage);
    // The object before ends at 500 and the collage starts at 0, so they overlap by 500, and this
    // replaces the collage's own 1000.
    EXPECT_EQ(whole->ple_StartOffset, 500);

    collage->ple_GroupNumber = 0;
    // Without a group number the collage has no members to align. The call after it fails for
    // another reason: whole is a slot member, not a collage.
    EXPECT_EQ(AlignCollageMembers(movie_, collage), 0);
    EXPECT_EQ(AlignCollageMembers(movie_, whole), 0);
}

// Slot numbers, not tracks or the order of creation, decide the sequence: video has slot 1 and
// picture slot 2. The object without a usable number comes last.
TEST_F(CollageTest, DissolveSpreadsSlotMembersInSlotOrder) {
    PlayListEntry* collage = Add(0, 10000, 20000, SI_FLAG_TITLE, 9);
    collage->ple_Flags2 |= PLE2_COLLAGE;
    PlayListEntry* border = Add(1, 10000, 20000, SI_FLAG_PICTURE, 9);
    border->ple_Flags2 |= PLE2_COLLAGE_DECORATION;
    PlayListEntry* picture = Add(2, 10000, 20000, SI_FLAG_PICTURE, 9);
    picture->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    picture->ple_CollageSlot = 2;
    PlayListEntry* video = Add(3, 10000, 20000, SI_FLAG_VIDEO, 9);
    video->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    video->ple_CollageSlot = 1;
    video->ple_Flags |= PLE_LOOP_ON;
    // A loop as filling a slot would leave it. It has to be gone after dissolving, as the object
    // no longer has a slot to fill.
    video->ple_LoopEnd = 6000;
    video->ple_EndSample = 6000;
    video->ple_StartOffset = 300;
    PlayListEntry* unnumbered = Add(4, 10000, 14000, SI_FLAG_VIDEO, 9);
    unnumbered->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    unnumbered->ple_CollageSlot = INT32_MAX;  // damaged: counts as no number
    std::strcpy(unnumbered->ple_SourceFileName, "/media/x.avi");
    PlayListEntry* away =
        Add(5, 50000, 51000, SI_FLAG_PICTURE, 9);  // in the group, not over the collage
    away->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    PlayListEntry* behind = Add(0, 21000, 22000, SI_FLAG_PICTURE);

    ASSERT_TRUE(DissolveCollage(movie_, collage));
    // Collage object and border are gone; the members follow one another on track 0.
    std::vector<PlayListEntry*> track0;
    for (auto* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList); o;
         o = ListNextAs(o))
        track0.push_back(o);
    // The collage object itself was on track 0 and is missing from the list, so it was removed and
    // not just ungrouped.
    ASSERT_EQ(track0, (std::vector<PlayListEntry*>{video, picture, unnumbered, behind}));
    EXPECT_EQ(ListFirst(&Track(1)->si_PlayListEntryList), nullptr);
    EXPECT_EQ(video->ple_StartZeit, 10000);
    EXPECT_FALSE(video->ple_Flags & PLE_LOOP_ON);
    EXPECT_EQ(video->ple_LoopEnd, 0);
    // No gap between the members: each one starts where the one before it ends, beginning at the
    // collage's old start of 10000.
    EXPECT_EQ(picture->ple_StartZeit, video->ple_EndZeit);
    EXPECT_EQ(picture->ple_EndZeit - picture->ple_StartZeit, 7000);  // the default picture length
    EXPECT_EQ(unnumbered->ple_StartZeit, picture->ple_EndZeit);
    // The object behind started at 21000 and must make room if the members reach further. Only the
    // order is required here, not that it follows directly.
    EXPECT_GE(behind->ple_StartZeit, unnumbered->ple_EndZeit);
    for (PlayListEntry* m : {video, picture, unnumbered}) {
        EXPECT_EQ(m->ple_GroupNumber, 0);
        EXPECT_EQ(m->ple_CollageSlot, 0);
        EXPECT_EQ(m->ple_StartOffset, 0);
        EXPECT_EQ(m->ple_EndOffset, 0);
        EXPECT_FALSE(m->ple_Flags2 & PLE2_COLLAGE_SLOT);
    }
    EXPECT_EQ(FindTrackIndexOfObject(movie_, away), 5);
    EXPECT_EQ(away->ple_GroupNumber, 0);
}

TEST_F(CollageTest, DissolveNeedsACollageWithMembers) {
    PlayListEntry* lonely = Add(0, 0, 1000, SI_FLAG_TITLE, 3);
    lonely->ple_Flags2 |= PLE2_COLLAGE;
    // A collage object without members would leave nothing behind, so dissolving is refused and
    // the object stays on its track.
    EXPECT_FALSE(DissolveCollage(movie_, lonely));
    EXPECT_EQ(FindTrackIndexOfObject(movie_, lonely), 0);
    PlayListEntry* plain = Add(1, 0, 1000, SI_FLAG_TITLE, 3);
    // Here the group has another object, but this one lacks the collage bit and so cannot be
    // dissolved.
    EXPECT_FALSE(DissolveCollage(movie_, plain));
    EXPECT_FALSE(DissolveCollage(nullptr, lonely));
}

TEST_F(CollageTest, PreviewDrawsTheMiddleFrameOfTheMemberTracks) {
    PlayListEntry* collage = Add(2, 1000, 5000, SI_FLAG_TITLE, 4);
    collage->ple_Flags2 |= PLE2_COLLAGE;
    Add(4, 1000, 5000, SI_FLAG_PICTURE, 4)->ple_Flags2 |= PLE2_COLLAGE_SLOT;
    Add(0, 1000, 5000, SI_FLAG_PICTURE, 4)->ple_Flags2 |= PLE2_COLLAGE_DECORATION;
    // On a track between the members' tracks but outside the group, so track 1 must be missing
    // from the drawn list.
    Add(1, 1000, 5000, SI_FLAG_PICTURE);
    // The address of any variable will do as a window, since the fake does not use it.
    int window = 0;
    const int32_t area[4] = {0, 0, 160, 90};
    ASSERT_TRUE(DrawCollagePreview(&window, area, movie_, collage));
    // The middle of 1000..5000 is 1000 + 4000 / 2 = 3000.
    EXPECT_EQ(fake_.drawnAt, 3000);
    // The collage's own track 2 is part of the list, and the tracks come in rising order although
    // the member on track 4 was added before the one on track 0.
    EXPECT_EQ(fake_.drawnTracks, (std::vector<int32_t>{0, 2, 4}));
    SetCollageServices(nullptr);
    // Without the fake nothing can draw the frame, and the preview reports this instead of
    // claiming success.
    EXPECT_FALSE(DrawCollagePreview(&window, area, movie_, collage));
}

}  // namespace

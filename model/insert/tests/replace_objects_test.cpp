// Replacing objects of an arrangement by the objects of a virtual clip: the
// pairs of video and sound, the fit to the old span with and without ripple,
// the search for the object to replace, and the refusals that change nothing.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

#include "model/editing/tests/ripple_test_support.h"
#include "model/import/replace_objects.h"
#include "model/import/virtual_clip.h"
#include "model/insert/add_file.h"

namespace {

using ripple_test::Snapshot;

// Runs the replacement calls on small hand-made layouts. A test puts objects into the movie with
// Add and into the clip project with InClip, calls Replace, ReplaceSelection, ReplaceOrPaste or
// FindObjectToReplace, and compares the movie with an expected list of track, start, end and
// material. A successful replacement moves objects out of the clip, so a clip must be refilled
// before it can serve again; pasting leaves them there. These constants shorten the material flags
// used in the layouts.
constexpr uint32_t kAudio = SI_FLAG_RAM;
constexpr uint32_t kVideo = SI_FLAG_VIDEO;
constexpr uint32_t kPicture = SI_FLAG_PICTURE;

class ReplaceObjectsTest : public ripple_test::RippleFixture {
protected:
    void SetUp() override {
        RippleFixture::SetUp();
        // Must be set before GetClipProject is first called, because that call creates the clip
        // project from the current one.
        host_.current = movie_;  // the clip project is shaped like it
        ASSERT_NE(clip_.GetClipProject(), nullptr);
        // Video and sound pairs use clip tracks 0 and 1, so fewer than two tracks would make those
        // tests meaningless.
        ASSERT_GE(clip_.GetClipProject()->pi_SampleInfoCount, 2);
        clip_.AddRef();  // as a load into the clip holds it
    }
    void TearDown() override {
        // The clip is closed while the movie and the base fixture are still intact.
        clip_.Close();
        RippleFixture::TearDown();
    }

    // Adds to the clip project instead of the movie. The returned pointer stays usable after a
    // replacement, since the object itself moves into the movie; tests read its offsets, flags and
    // group there.
    PlayListEntry* InClip(int32_t track, int32_t start, int32_t end, uint32_t material = kAudio, int32_t group = 0) {
        return Add(track, start, end, material, group, clip_.GetClipProject());
    }

    // Track, start, end and material of every object of the movie.
    using Layout = std::vector<std::tuple<int32_t, int32_t, int32_t, uint32_t>>;
    // Entries come track by track and, within a track, in list order, so expected layouts must be
    // written in that order too.
    Layout Objects() {
        Layout l;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                l.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, ObjectMaterial(o));
        }
        return l;
    }
    // Adds up the counters kept by the tracks. Zero after a replacement shows that the objects
    // were moved and not copied.
    int32_t ClipObjectCount() {
        int32_t n = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&clip_.GetClipProject()->pi_SampleInfoList); t != nullptr;
             t = ListNextAs(t))
            n += t->si_PlayListEntryCount;
        return n;
    }
    // Every group number used in the movie by more than the given objects.
    bool SharesGroupWithOthers(PlayListEntry* a, std::set<PlayListEntry*> allowed) {
        // Group 0 means "in no group", so two objects with 0 don't belong together.
        if (a->ple_GroupNumber == 0) return false;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (o != a && allowed.count(o) == 0 && o->ple_GroupNumber == a->ple_GroupNumber) return true;
        }
        return false;
    }

    CVirtClip clip_;
};

// The replacement is 15000 long where the old object had 10000, so everything from the old end at
// 20000 on moves by 5000, on every track. On track 1 the follower goes from 20000 to 25000; on
// track 3 the object at 25000 goes to 30000. Material that ends before the old end stays.
TEST_F(ReplaceObjectsTest, LongerReplacementPushesWhatFollowsOnEveryTrack) {
    PlayListEntry* old = Add(1, 10000, 20000, kAudio, 7);
    old->ple_StartOffset = 100;
    old->ple_EndOffset = 200;
    Add(1, 0, 10000, kAudio, 7);       // before it, same group: stays
    Add(1, 20000, 30000);              // follower on the track
    Add(3, 25000, 35000);              // later material on another track
    Add(3, 0, 5000);                   // earlier material: stays
    PlayListEntry* fresh = InClip(0, 0, 15000);
    // Replace must give the new object another group number, or it would join the movie's object
    // at 0, which is also in group 7.
    fresh->ple_GroupNumber = 7;        // a clip group number that the movie uses too

    EXPECT_EQ(clip_.Replace(old, Track(1), movie_, 0), S_OK);

    EXPECT_EQ(Objects(), (Layout{{1, 0, 10000, kAudio},
                                 {1, 10000, 25000, kAudio},
                                 {1, 25000, 35000, kAudio},
                                 {3, 0, 5000, kAudio},
                                 {3, 30000, 40000, kAudio}}));
    // The offsets are taken over from the replaced object, although the clip object had none of
    // its own.
    EXPECT_EQ(fresh->ple_StartOffset, 100);
    EXPECT_EQ(fresh->ple_EndOffset, 200);
    EXPECT_EQ(fresh->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_FALSE(SharesGroupWithOthers(fresh, {}));
    EXPECT_EQ(ClipObjectCount(), 0);
}

// With kAddShift the old span is fixed: the 15000 long replacement is cut to 10000 and ends at
// 20000 as before. The object on track 3 that starts at 19000, inside the old span, must not move
// either.
TEST_F(ReplaceObjectsTest, ShiftCutsALongerReplacementAndMovesNothing) {
    PlayListEntry* old = Add(2, 10000, 20000);
    Add(2, 20000, 30000);
    Add(3, 19000, 30000);
    const Layout others = {{2, 20000, 30000, kAudio}, {3, 19000, 30000, kAudio}};
    PlayListEntry* fresh = InClip(0, 0, 15000);

    EXPECT_EQ(clip_.Replace(old, Track(2), movie_, kAddShift), S_OK);

    EXPECT_EQ(Objects(), (Layout{{2, 10000, 20000, kAudio}, others[0], others[1]}));
    EXPECT_EQ(fresh->ple_EndSample - fresh->ple_StartSample, 10000);  // the material is cut too
}

// The old object is 8000 long and the new one 4000. Without shift the follower closes up by 4000,
// from 9000 to 5000. With shift it stays at 9000 and a gap remains from 5000 on.
TEST_F(ReplaceObjectsTest, ShorterReplacementClosesTheGapUnlessShiftIsHeld) {
    struct Case {
        uint32_t flags;
        Layout after;
    };
    for (const Case& c : {Case{0, {{0, 1000, 5000, kAudio}, {0, 5000, 10000, kAudio}}},
                          Case{kAddShift, {{0, 1000, 5000, kAudio}, {0, 9000, 14000, kAudio}}}}) {
        SCOPED_TRACE(c.flags);
        PlayListEntry* old = Add(0, 1000, 9000);
        PlayListEntry* next = Add(0, 9000, 14000);
        InClip(0, 0, 4000);
        EXPECT_EQ(clip_.Replace(old, Track(0), movie_, c.flags), S_OK);
        EXPECT_EQ(Objects(), c.after);
        // Empties the track for the next case: first the follower, then the one object left, which
        // is the replacement. The old object is no longer in the movie.
        DeleteTrackObject(Track(0), next);
        DeleteTrackObject(Track(0), ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList));
    }
}

// A picture has no length of its own that matters here: its 3000 are stretched to the video's
// 12000, even without kAddShift. Nothing behind it moves, so the video at 52000 stays.
TEST_F(ReplaceObjectsTest, PictureTakesExactlyTheVideosPlaceAndLength) {
    PlayListEntry* old = Add(0, 40000, 52000, kVideo);
    Add(0, 52000, 60000, kVideo);
    PlayListEntry* picture = InClip(0, 0, 3000, kPicture);
    EXPECT_EQ(clip_.Replace(old, Track(0), movie_, 0), S_OK);
    EXPECT_EQ(Objects(), (Layout{{0, 40000, 52000, kPicture}, {0, 52000, 60000, kVideo}}));
    // The temporary end has to follow the new end, or the two would disagree after the stretching.
    EXPECT_EQ(picture->ple_TempEndZeit, 52000);
}

// Two objects in one group, video above sound, count as a pair. The new pair is 16000 long instead
// of 10000, so the followers on both tracks move by the same 6000, from 20000 to 26000.
TEST_F(ReplaceObjectsTest, VideoWithSoundIsReplacedAsAPairAndBothTracksStayInStep) {
    PlayListEntry* video = Add(1, 10000, 20000, kVideo, 5);
    PlayListEntry* sound = Add(2, 10000, 20000, kAudio, 5);
    // Different offsets on video and sound show that each new object inherits from its own
    // counterpart and not from the object passed in.
    video->ple_EndOffset = 300;
    sound->ple_StartOffset = 40;
    Add(1, 20000, 30000, kVideo, 6);
    Add(2, 20000, 30000, kAudio, 6);
    PlayListEntry* newVideo = InClip(0, 0, 16000, kVideo, 1);
    PlayListEntry* newSound = InClip(1, 0, 16000, kAudio, 1);

    // Given the sound of the pair, the pair is replaced all the same.
    EXPECT_EQ(clip_.Replace(sound, Track(2), movie_, 0), S_OK);

    EXPECT_EQ(Objects(), (Layout{{1, 10000, 26000, kVideo},
                                 {1, 26000, 36000, kVideo},
                                 {2, 10000, 26000, kAudio},
                                 {2, 26000, 36000, kAudio}}));
    EXPECT_EQ(newVideo->ple_EndOffset, 300);
    EXPECT_EQ(newSound->ple_StartOffset, 40);
    // The new pair must still be grouped with each other, but with no other object of the movie.
    EXPECT_EQ(newVideo->ple_GroupNumber, newSound->ple_GroupNumber);
    EXPECT_FALSE(SharesGroupWithOthers(newVideo, {newSound}));
}

// Both parts of the 16000 long pair are cut to the same 10000, so they end together and the sound
// at 10000 on track 2 stays where it is.
TEST_F(ReplaceObjectsTest, PairCutWithShiftKeepsVideoAndSoundEqual) {
    PlayListEntry* video = Add(1, 0, 10000, kVideo, 5);
    Add(2, 0, 10000, kAudio, 5);
    Add(2, 10000, 20000);
    InClip(0, 0, 16000, kVideo, 1);
    InClip(1, 0, 16000, kAudio, 1);
    EXPECT_EQ(clip_.Replace(video, Track(1), movie_, kAddShift), S_OK);
    EXPECT_EQ(Objects(), (Layout{{1, 0, 10000, kVideo}, {2, 0, 10000, kAudio}, {2, 10000, 20000, kAudio}}));
}

TEST_F(ReplaceObjectsTest, SingleClipObjectAgainstAPair) {
    struct Case {
        const char* name;
        uint32_t clipMaterial;
        // Selects which half of the old pair is passed to Replace, together with its track; the
        // outcome for a picture depends on it.
        bool giveVideo;
        Layout after;
    };
    const Case cases[] = {
        // New sound replaces only the sound under the picture.
        {"sound for the video", kAudio, true, {{1, 0, 10000, kVideo}, {2, 0, 10000, kAudio}}},
        // A picture given the video: the whole pair gives way.
        {"picture for the video", kPicture, true, {{1, 0, 10000, kPicture}}},
        // A picture given the sound: only the sound gives way.
        {"picture for the sound", kPicture, false, {{1, 0, 10000, kVideo}, {2, 0, 10000, kPicture}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayListEntry* video = Add(1, 0, 10000, kVideo, 5);
        PlayListEntry* sound = Add(2, 0, 10000, kAudio, 5);
        PlayListEntry* fresh = InClip(0, 0, 10000, c.clipMaterial);
        EXPECT_EQ(clip_.Replace(c.giveVideo ? video : sound, Track(c.giveVideo ? 1 : 2), movie_, 0), S_OK);
        EXPECT_EQ(Objects(), c.after);
        EXPECT_EQ(ClipObjectCount(), 0);
        // Empties all tracks so that the next case starts with its own pair only. The first object
        // is fetched anew each time, because deleting it makes the old list position invalid.
        for (int32_t n = 0; n < kTrackCount; ++n) {
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList)) DeleteTrackObject(Track(n), o);
        }
        (void)fresh;
    }
}

// The sound grows from 10000 to 15000, so the sound behind it moves by 5000. Its video partner is
// not replaced and keeps its old length.
TEST_F(ReplaceObjectsTest, LongerSoundUnderAVideoPushesWhatFollows) {
    Add(1, 0, 10000, kVideo, 5);
    PlayListEntry* sound = Add(2, 0, 10000, kAudio, 5);
    Add(2, 10000, 20000);
    InClip(0, 0, 15000);
    EXPECT_EQ(clip_.Replace(sound, Track(2), movie_, 0), S_OK);
    // The video keeps its place; the material behind the old end moves on.
    EXPECT_EQ(Objects(), (Layout{{1, 0, 10000, kVideo}, {2, 0, 15000, kAudio}, {2, 15000, 25000, kAudio}}));
}

TEST_F(ReplaceObjectsTest, RefusalsChangeNothing) {
    // Placed on the last track on purpose: the final refusal needs a track with none below it.
    PlayListEntry* old = Add(kTrackCount - 1, 0, 10000);
    Add(kTrackCount - 1, 10000, 20000);
    const Layout before = Objects();

    // An empty clip.
    EXPECT_EQ(clip_.Replace(old, Track(kTrackCount - 1), movie_, 0), E_FAIL);
    // Wrong arguments: the object is not on that track, or missing.
    InClip(0, 0, 5000);
    // The track exists, but the object isn't on it. That is a wrong argument, unlike the empty
    // clip above, which gives E_FAIL.
    EXPECT_EQ(clip_.Replace(old, Track(0), movie_, 0), E_INVALIDARG);
    EXPECT_EQ(clip_.Replace(nullptr, Track(0), movie_, 0), E_INVALIDARG);
    EXPECT_EQ(clip_.Replace(old, Track(kTrackCount - 1), nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(Objects(), before);
    // A refused replacement leaves its object in the clip, so it has to be removed by hand before
    // the next attempt.
    DeleteTrackObject(GetTrack(clip_.GetClipProject(), 0),
                      ListFirstAs<PlayListEntry>(&GetTrack(clip_.GetClipProject(), 0)->si_PlayListEntryList));

    // A replacement that would run past the last position.
    PlayListEntry* late = Add(0, INT_MAX - 1000, INT_MAX - 500);
    InClip(0, 0, 5000);
    // The new end would be INT_MAX - 1000 + 5000, which is 4000 past the largest position. The
    // call must refuse before it changes anything.
    EXPECT_EQ(clip_.Replace(late, Track(0), movie_, 0), E_FAIL);
    DeleteTrackObject(Track(0), late);
    EXPECT_EQ(Objects(), before);
    DeleteTrackObject(GetTrack(clip_.GetClipProject(), 0),
                      ListFirstAs<PlayListEntry>(&GetTrack(clip_.GetClipProject(), 0)->si_PlayListEntryList));

    // A video with its sound onto the last track: no track for the sound.
    InClip(0, 0, 10000, kVideo, 1);
    InClip(1, 0, 10000, kAudio, 1);
    // The video would fit on the last track, but its sound belongs one track further down, where
    // none exists. The movie stays as it was and both clip objects stay in the clip.
    EXPECT_EQ(clip_.Replace(old, Track(kTrackCount - 1), movie_, 0), E_FAIL);
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(ClipObjectCount(), 2);
}

TEST_F(ReplaceObjectsTest, FindingTheObjectToReplace) {
    PlayListEntry* a = Add(1, 0, 10000);
    PlayListEntry* b = Add(1, 10000, 30000);
    PlayListEntry* c = Add(1, 30000, 32000);
    // Both outputs start as non-null dummy values, so the checks can tell whether a failing call
    // really resets them. They are never dereferenced.
    PlayListEntry* found = reinterpret_cast<PlayListEntry*>(1);
    SampleInfo* track = reinterpret_cast<SampleInfo*>(1);

    // Arguments, tracks and an empty clip.
    EXPECT_EQ(FindObjectToReplace(clip_, nullptr, &track, movie_, 0, 1, 0), E_INVALIDARG);
    // The track output is cleared even though the other output pointer is null.
    EXPECT_EQ(track, nullptr);
    EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, -1, 1, 0), E_INVALIDARG);
    EXPECT_EQ(found, nullptr);
    // kTrackCount is one past the last index; a track that doesn't exist gives E_FAIL, while the
    // negative position above gives E_INVALIDARG.
    EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, 0, kTrackCount, 0), E_FAIL);
    EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, 0, 1, 0), E_FAIL);  // nothing in the clip
    // A storyboard slot needs no clip material.
    EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, 2, 1, kAddStoryboard), S_OK);
    // With kAddStoryboard the position is a slot counted from zero: slot 2 is the third object, c.
    EXPECT_EQ(found, c);
    EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, 3, 1, kAddStoryboard), S_FALSE);
    EXPECT_EQ(found, nullptr);
    // With S_FALSE the track is still filled in, so the caller knows where to paste.
    EXPECT_EQ(track, Track(1));

    InClip(0, 0, 8000);
    struct Case {
        int32_t position;
        int32_t trackIndex;
        uint32_t flags;
        HRESULT result;
        PlayListEntry* object;
    };
    // The clip is 8000 long, which sets the searched span. At 7000 it reaches 15000 and covers
    // 3000 of a but 5000 of b, so b wins. With kAddAtPosition the nearest start decides instead:
    // 29000 is 1000 from c but 19000 from b, although it lies inside b.
    for (const Case& k : {Case{7000, 1, 0, S_OK, b},                 // [7000, 15000]: b overlaps most
                          Case{0, 1, 0, S_OK, a},                    // [0, 8000]: only a
                          Case{29000, 1, kAddAtPosition, S_OK, c},   // start nearest to 29000
                          Case{9000, 1, kAddAtPosition, S_OK, b},
                          Case{40000, 1, 0, S_FALSE, nullptr},       // nothing there
                          Case{0, 2, kAddAtPosition, S_FALSE, nullptr}}) {
        SCOPED_TRACE(k.position);
        EXPECT_EQ(FindObjectToReplace(clip_, &found, &track, movie_, k.position, k.trackIndex, k.flags), k.result);
        EXPECT_EQ(found, k.object);
        EXPECT_EQ(track, Track(k.trackIndex));
    }
}

// The order of the calls matters. The paste at 20000 leaves the clip's object in the clip, so the
// next call can still use it. That one replaces 10000 by 6000, and the pasted object moves back by
// 4000, from 20000 to 16000.
TEST_F(ReplaceObjectsTest, ReplaceOrPasteReplacesTheObjectOrPastesInTheGap) {
    Add(1, 0, 10000);
    InClip(0, 0, 6000);
    EXPECT_EQ(ReplaceOrPaste(clip_, nullptr, 0, 1, 0), E_INVALIDARG);
    EXPECT_EQ(ReplaceOrPaste(clip_, movie_, 0, kTrackCount, 0), E_INVALIDARG);
    // A negative position gives E_FAIL here, while FindObjectToReplace answers it with
    // E_INVALIDARG.
    EXPECT_EQ(ReplaceOrPaste(clip_, movie_, -5, 1, 0), E_FAIL);
    EXPECT_EQ(ReplaceOrPaste(clip_, movie_, 20000, 1, 0), S_OK);  // no object there: pasted (a copy)
    EXPECT_EQ(Objects(), (Layout{{1, 0, 10000, kAudio}, {1, 20000, 26000, kAudio}}));
    EXPECT_EQ(ReplaceOrPaste(clip_, movie_, 1000, 1, 0), S_OK);   // the clip's object replaces the first
    EXPECT_EQ(Objects(), (Layout{{1, 0, 6000, kAudio}, {1, 16000, 22000, kAudio}}));
}

// The selected objects are taken track by track, each with the next clip object. The picture for
// track 3 is fitted to the old 4000, from 5000 to 9000. The unselected object on track 0 is passed
// over.
TEST_F(ReplaceObjectsTest, SelectionIsReplacedInTurnUntilTheClipRunsOut) {
    PlayListEntry* first = Select(Add(0, 0, 10000));
    Add(0, 10000, 20000);
    Select(Add(3, 5000, 9000));
    Select(Add(4, 0, 1000));
    InClip(0, 0, 10000, kPicture);
    InClip(0, 10000, 20000, kPicture);

    EXPECT_EQ(ReplaceSelection(clip_, first, Track(0), movie_, 0), S_OK);
    // Two clip objects for three selected objects: the third stays.
    EXPECT_EQ(Objects(), (Layout{{0, 0, 10000, kPicture},
                                 {0, 10000, 20000, kAudio},
                                 {3, 5000, 9000, kPicture},
                                 {4, 0, 1000, kAudio}}));
    // The clip is empty by now, so nothing can be replaced. The replacements are not selected, so
    // the first selected object is the one left on track 4.
    EXPECT_EQ(ReplaceSelection(clip_, first = FindFirstSelectedObject(movie_, nullptr), Track(4), movie_, 0), E_FAIL);
    EXPECT_EQ(ReplaceSelection(clip_, nullptr, Track(4), movie_, 0), E_INVALIDARG);
}

// With kAddCtrl the file decides and not the selection: every object whose folder and file name
// equal those of the first is replaced. Case is ignored, and the material may differ, so the
// picture on track 2 matches the videos.
TEST_F(ReplaceObjectsTest, CtrlReplacesEveryObjectOfTheSameSourceFile) {
    ProjektInfo* video = Media(kVideo);
    std::snprintf(video->pi_DirName, sizeof video->pi_DirName, "%s", "/media/Holiday");
    std::snprintf(video->pi_FileName, sizeof video->pi_FileName, "%s", "Beach.avi");
    ProjektInfo* other = Media(kPicture);
    std::snprintf(other->pi_DirName, sizeof other->pi_DirName, "%s", "/media/holiday");
    std::snprintf(other->pi_FileName, sizeof other->pi_FileName, "%s", "BEACH.AVI");  // the same, without case
    PlayListEntry* first = Add(0, 0, 5000, kVideo);
    Add(0, 5000, 6000, kAudio);
    Add(2, 1000, 3000, kPicture);
    Add(3, 0, 2000, kVideo);
    // One clip object for each of the three expected matches, so the clip doesn't run out early.
    for (int i = 0; i < 3; ++i) InClip(0, i * 1000, i * 1000 + 1000, kAudio);

    // kAddShift keeps the rest in place: the first object shrinks from 5000 to 1000, yet the sound
    // at 5000 stays.
    EXPECT_EQ(ReplaceSelection(clip_, first, Track(0), movie_, kAddCtrl | kAddShift), S_OK);
    EXPECT_EQ(Objects(), (Layout{{0, 0, 1000, kAudio},
                                 {0, 5000, 6000, kAudio},
                                 {2, 1000, 2000, kAudio},
                                 {3, 0, 1000, kAudio}}));

    // Without a source file there is nothing to compare with.
    PlayListEntry* bare = Add(5, 0, 1000, SI_FLAG_TITLE);
    // Without its project the object has no folder or file name to look for.
    bare->ple_Projekt = nullptr;
    EXPECT_EQ(ReplaceSelection(clip_, bare, Track(5), movie_, kAddCtrl), E_FAIL);
}

}  // namespace

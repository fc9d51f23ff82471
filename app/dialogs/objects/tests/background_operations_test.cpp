// Backgrounds on the real model: colour backgrounds in effect 107, file
// backgrounds loaded from a real picture file by the program's own media
// openers as grouped background objects on the next track, removing and
// resetting them with their undo steps, the background mark of the
// selection, and the refusals: no object, a sound as reference, a file that
// cannot be loaded and a path too long for an object.
#include "app/dialogs/objects/background_operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/objects/tests/background_test_support.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/import/reader_services.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_pool.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/video_soundtrack_services.h"
#include "model/media/wave_import_services.h"
#include "model/objects/background_objects.h"
#include "model/objects/partner_objects.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"

namespace background_operations_test {

// Each test gets a movie with one selected picture, samples 0 to 96000 on track 0, an undo
// snapshot of that state, and the services that open real picture and movie files. Track 1 is left
// free, as that is where the picture's background goes.
class Backgrounds : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Size = 1000000;
        ASSERT_NE(CreateFileImportController(), nullptr);
        SetWaveImportServices(&MediaFileOpeners());
        SetVideoSoundtrackServices(&ReaderVideoSoundtrackServices());  // video through the import table's readers
        picture_ = Select(Add(0, 0, 96000, SI_FLAG_PICTURE));
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
    void TearDown() override {
        SetWaveImportServices(nullptr);
        SetVideoSoundtrackServices(nullptr);
        // The folders outlive a single test, so each kind is emptied here. The folder test begins
        // by expecting that no folder is set.
        for (BackgroundFolder f : {BackgroundFolder::kPictures, BackgroundFolder::kMovies, BackgroundFolder::kContent})
            SetBackgroundFolder(f, "");
        QueryFixture::TearDown();
        ReleaseAllReaders();
        ReleaseFileImportController();
    }
    // A background object built by hand: on track 1, grouped with the object.
    PlayListEntry* HandMadeBackground(PlayListEntry* of, int32_t endOffset = 0) {
        // The group number is written to the object as well, because a background is matched to
        // its object by a shared group. Any group the object had before is replaced.
        of->ple_GroupNumber = 5;
        PlayListEntry* bg = Add(1, of->ple_StartZeit, of->ple_EndZeit + endOffset, SI_FLAG_PICTURE, 5);
        // Without this flag the entry would be an ordinary picture in the same group.
        bg->ple_Flags4 |= PLE4_BACKGROUND;
        return bg;
    }
    // Adds up the counts that the tracks keep instead of walking the entries, so comparing before
    // and after shows whether a call added or removed objects on any track.
    int32_t ObjectCount() {
        int32_t n = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
            n += t->si_PlayListEntryCount;
        return n;
    }

    PlayListEntry* picture_ = nullptr;
};

TEST_F(Backgrounds, AColourBackgroundLivesInEffect107AndBlackRemovesIt) {
    SetBackgroundColour(movie_, picture_, 0x00336699);
    EXPECT_TRUE(SFXIsActive(picture_, kFxIdBackgroundColour));
    EXPECT_EQ(SFXGetValue(picture_, kFxIdBackgroundColour), 0x00336699);
    EXPECT_TRUE(HasBackground(movie_, picture_));
    // The same colour again changes nothing, not even the changed mark.
    picture_->ple_Flags &= ~PLE_NEEDS_REDRAW;
    // The redraw bit was cleared just before, so a needless write would show by setting it again.
    SetBackgroundColour(movie_, picture_, 0x00336699);
    EXPECT_EQ(picture_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // Black is 0 and stands for no colour background: the effect is switched off instead of
    // storing 0, and this time the object is marked for redraw.
    SetBackgroundColour(movie_, picture_, 0);
    EXPECT_FALSE(SFXIsActive(picture_, kFxIdBackgroundColour));
    EXPECT_FALSE(HasBackground(movie_, picture_));
    EXPECT_NE(picture_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

TEST_F(Backgrounds, ABackgroundObjectMatchesByGroupStartAndAnEndWithinOneSecond) {
    // pi_Periods is the number of samples in a second, which makes the tolerance for the end
    // depend on the project's rate.
    const int32_t second = movie_->pi_Periods;
    struct Case {
        int32_t endOffset, startOffset, group;
        bool matches;
    };
    // At 48000 samples a second, a picture ending at 96000 matches backgrounds ending at 48000 and
    // at 144000, but not at 144001. The start has no tolerance, a single sample is too much, and
    // neither has the group.
    for (const Case& k : {Case{0, 0, 5, true}, Case{second, 0, 5, true}, Case{-second, 0, 5, true},
                          Case{second + 1, 0, 5, false}, Case{0, 1, 5, false}, Case{0, 0, 6, false}}) {
        SCOPED_TRACE(testing::Message() << k.endOffset << " " << k.startOffset << " " << k.group);
        picture_->ple_GroupNumber = 5;
        PlayListEntry* bg = Add(1, k.startOffset, picture_->ple_EndZeit + k.endOffset, SI_FLAG_PICTURE, k.group);
        bg->ple_Flags4 |= PLE4_BACKGROUND;
        EXPECT_EQ(FindBackgroundObject(movie_, picture_) == bg, k.matches);
        // Holds in all six cases, including those where the background does not fit the picture:
        // this question does not depend on the object it was made for.
        EXPECT_TRUE(IsSameObjectPresent(movie_, bg));  // the background itself counts
        // Removed before the next case, so that each search finds one candidate at most and a
        // match cannot come from an earlier row.
        DeleteTrackObject(Track(1), bg);
    }
    EXPECT_FALSE(IsSameObjectPresent(movie_, picture_));  // not a background object
    EXPECT_FALSE(HasBackground(nullptr, picture_));
}

TEST_F(Backgrounds, RemovingDeletesTheBackgroundWithItsSoundAndDissolvesTheGroupInOneUndoStep) {
    PlayListEntry* bg = HandMadeBackground(picture_);
    bg->ple_SampleInfo->si_Flags = SI_FLAG_VIDEO;  // a movie background with its sound below
    // Same group and same span as the background, one track below it, which makes it the
    // background's audio partner. The assertion below confirms that before the removal is tested.
    Add(2, 0, 96000, SI_FLAG_RAM, 5);
    // Selected as well, to show that the removal leaves only the picture selected.
    PlayListEntry* other = Select(Add(3, 0, 1000, SI_FLAG_PICTURE));
    ASSERT_NE(FindAudioPartner(movie_, bg), nullptr);
    const int32_t objects = ObjectCount();
    const int32_t undo = movie_->pi_UndoCount;
    RemoveBackgroundObject(movie_, picture_);
    // Two objects fewer: the background and its sound. The picture stays and loses its group
    // number, since the group has been dissolved.
    EXPECT_EQ(ObjectCount(), objects - 2);
    EXPECT_EQ(FindBackgroundObject(movie_, picture_), nullptr);
    EXPECT_EQ(picture_->ple_GroupNumber, 0);
    EXPECT_TRUE(IsSelectedObject(picture_));
    EXPECT_FALSE(IsSelectedObject(other));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    bg->ple_SampleInfo->si_Flags = SI_FLAG_PICTURE;
}

TEST_F(Backgrounds, ResettingAnObjectWithoutBackgroundKeepsItsGroup) {
    picture_->ple_GroupNumber = 8;
    // Grouped with the picture but not a background. Resetting must not take such a group for a
    // background group and dissolve it.
    PlayListEntry* sound = Add(1, 0, 96000, SI_FLAG_RAM, 8);
    const int32_t undo = movie_->pi_UndoCount;
    ResetBackground(movie_, picture_);
    EXPECT_EQ(picture_->ple_GroupNumber, 8);
    EXPECT_EQ(sound->ple_GroupNumber, 8);
    // Nothing was removed, so no undo step is recorded, although the picture is still marked for
    // redraw.
    EXPECT_EQ(movie_->pi_UndoCount, undo);
    EXPECT_NE(picture_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

TEST_F(Backgrounds, APictureFileBecomesAGroupedBackgroundObjectOnTheNextTrack) {
    const std::string path = background_test::WriteJpeg(TempPath("Sky.jpg"));
    // A colour is set first to show that the two kinds of background exclude each other: loading a
    // file switches the colour effect off.
    SetBackgroundColour(movie_, picture_, 0x00FF0000);
    ASSERT_EQ(SetBackgroundFile(movie_, picture_, path), 1);
    EXPECT_FALSE(SFXIsActive(picture_, kFxIdBackgroundColour));  // the colour went first
    PlayListEntry* bg = FindBackgroundObject(movie_, picture_);
    ASSERT_NE(bg, nullptr);
    // The picture is on track 0, so the next track is track 1.
    EXPECT_EQ(FindTrackOfObjectIn(movie_, bg), Track(1));
    EXPECT_EQ(bg->ple_StartZeit, picture_->ple_StartZeit);
    EXPECT_EQ(bg->ple_EndZeit, picture_->ple_EndZeit);
    EXPECT_NE(picture_->ple_GroupNumber, 0);
    EXPECT_EQ(bg->ple_GroupNumber, picture_->ple_GroupNumber);
    EXPECT_TRUE(IsPictureFittedToMovie(bg));
    EXPECT_TRUE(IsSameObjectPresent(movie_, bg));
    EXPECT_TRUE(IsSelectedObject(picture_) && IsSelectedObject(bg));
    // The same file again, spelt otherwise: the background stays as it is.
    std::string upper = path;
    // "Sky.jpg" has 7 characters, so the 3 characters starting 7 before the end are "Sky". Only
    // the case of the name changes, and the path must still count as the same file.
    upper.replace(upper.size() - 7, 3, "SKY");
    const int32_t objects = ObjectCount();
    EXPECT_EQ(SetBackgroundFile(movie_, picture_, upper), 1);
    // The same pointer and the same object count together show that the background was neither
    // replaced nor doubled.
    EXPECT_EQ(FindBackgroundObject(movie_, picture_), bg);
    EXPECT_EQ(ObjectCount(), objects);
}

TEST_F(Backgrounds, AShorterMovieLoopsAndIsStretchedALongerOneIsShortenedToTheObjectsEnd) {
    // Both end fields are set, so that the object has one consistent end of three seconds.
    picture_->ple_EndZeit = picture_->ple_TempEndZeit = 3 * movie_->pi_Periods;  // three seconds
    // One second is shorter than the picture and five seconds longer, so the passes cover both
    // ways of fitting. The second pass also replaces the movie set by the first one.
    for (const int seconds : {1, 5}) {
        SCOPED_TRACE(seconds);
        const std::string path = TempPath("Sea" + std::to_string(seconds) + ".mp4");
        // Makes a real test movie with the ffmpeg program, which must be installed where the test
        // runs: 25 frames for one second, 125 for five. The quotes keep a path with spaces in one
        // piece.
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=25:duration=" +
                                 std::to_string(seconds) + " -pix_fmt yuv420p '" + path + "'";
        ASSERT_EQ(std::system(make.c_str()), 0);
        ASSERT_EQ(SetBackgroundFile(movie_, picture_, path), 1) << testing::PrintToString(boxes_.texts);
        PlayListEntry* bg = FindBackgroundObject(movie_, picture_);
        ASSERT_NE(bg, nullptr);
        EXPECT_TRUE(ObjectMatches(bg, kMaterialVideoFile));
        // Only the one-second movie needs to repeat to fill three seconds; the five-second one is
        // cut off at the picture's end.
        EXPECT_EQ((bg->ple_Flags & PLE_LOOP_ON) != 0, seconds == 1);
        if (seconds == 1) {
            // The loop begins at the first sample the object plays, so each round repeats the
            // movie from there.
            EXPECT_EQ(bg->ple_LoopStart, bg->ple_StartSample);
        }
        EXPECT_EQ(bg->ple_EndZeit, picture_->ple_EndZeit);
    }
}

TEST_F(Backgrounds, AFileThatCannotBeLoadedLeavesNoFileBackground) {
    const std::string damaged = TempPath("Damaged.jpg");
    // This file exists and has a picture's extension, so the load has to fail on its content,
    // unlike the missing file, which cannot be opened at all.
    std::ofstream(damaged, std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture";
    for (const std::string& path : {TempPath("Missing.jpg"), damaged}) {
        SCOPED_TRACE(path);
        // Set again for each path, because a failed load does not bring the colour back: the check
        // below finds no background of either kind.
        SetBackgroundColour(movie_, picture_, 0x00123456);
        EXPECT_EQ(SetBackgroundFile(movie_, picture_, path), 0);
        EXPECT_FALSE(HasBackground(movie_, picture_));
    }
}

TEST_F(Backgrounds, APathTooLongForAnObjectIsRefusedAndTheEarlierBackgroundKept) {
    ASSERT_EQ(SetBackgroundFile(movie_, picture_, background_test::WriteJpeg(TempPath("Sky.jpg"))), 1);
    PlayListEntry* bg = FindBackgroundObject(movie_, picture_);
    // A folder name of 250 characters stays within the usual limit of 255 for one name, so the
    // file can really be created while its full path is too long for an object.
    const std::string folder = TempPath(std::string(250, 'd'));
    std::filesystem::create_directories(folder);
    const std::string longPath = folder + "/Sky.jpg";
    std::filesystem::copy_file(TempPath("Sky.jpg"), longPath);
    // Emptied so that the count below covers this refusal alone.
    boxes_.texts.clear();
    EXPECT_EQ(SetBackgroundFile(movie_, picture_, longPath), 0);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find(longPath), std::string::npos);
    // The refusal comes before anything is removed, so even the object itself is the same. A file
    // that fails while loading is different: there the earlier colour is lost.
    EXPECT_EQ(FindBackgroundObject(movie_, picture_), bg);
}

TEST_F(Backgrounds, InsertingForTheSelectionNeedsAVisualReferenceAndTakesOneUndoStep) {
    const std::string path = background_test::WriteJpeg(TempPath("Sky.jpg"));
    // No current object, and a sound as the object at the position.
    picture_->ple_Flags &= ~PLE_SELECTED;
    // Covers 200000 to 300000 on track 2, so position 250000 in the second call below falls on a
    // sound.
    Add(2, 200000, 300000, SI_FLAG_RAM);
    boxes_.texts.clear();
    EXPECT_EQ(InsertBackgroundForObjects(movie_, path, true, 0, 0), 0);
    EXPECT_EQ(InsertBackgroundForObjects(movie_, path, false, 250000, 2), 0);
    // Position 900000 on track 0 lies far behind the picture's end at 96000. Finding no object
    // there gives the same message as finding a sound.
    EXPECT_EQ(InsertBackgroundForObjects(movie_, path, false, 900000, 0), 0);
    ASSERT_EQ(boxes_.texts.size(), 3u);
    EXPECT_NE(boxes_.texts[0].find("has not yet been selected"), std::string::npos);
    EXPECT_NE(boxes_.texts[1].find("only be inserted if used on a picture or video"), std::string::npos);
    EXPECT_EQ(boxes_.texts[2], boxes_.texts[1]);
    // Three selected pictures, on tracks 0, 2 and 4: each gets the background.
    PlayListEntry* second = Select(Add(2, 0, 96000, SI_FLAG_PICTURE));
    // The tracks leave a gap after each picture, so tracks 1, 3 and 5 are free for the
    // backgrounds. This picture is shorter than the others to show that each background follows
    // its own object's end.
    PlayListEntry* third = Select(Add(4, 0, 48000, SI_FLAG_PICTURE));
    // The picture was deselected for the refusals above and has to join the other two again.
    Select(picture_);
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_EQ(InsertBackgroundForObjects(movie_, path, true, 0, 0), 1);
    for (PlayListEntry* ple : {picture_, second, third}) {
        PlayListEntry* bg = FindBackgroundObject(movie_, ple);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->ple_EndZeit, ple->ple_EndZeit);
    }
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // Removing them from the selection is one undo step too.
    for (PlayListEntry* ple : {picture_, second, third}) Select(ple);
    // Works on the selection, which is why the three pictures are selected again just before.
    RemoveBackgroundsOfSelection(movie_);
    for (PlayListEntry* ple : {picture_, second, third}) EXPECT_FALSE(HasBackground(movie_, ple));
    // One step for the insertion and one for the removal, however many objects each of them
    // touched.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);
}

TEST_F(Backgrounds, TheMarkFlipsOnSelectedVisualObjectsOnly) {
    // One object fails on kind, being a sound, and the next fails on selection, so each condition
    // is tested by itself.
    PlayListEntry* sound = Select(Add(1, 0, 1000, SI_FLAG_RAM));
    PlayListEntry* unselected = Add(2, 0, 1000, SI_FLAG_PICTURE);
    ToggleBackgroundFlagOfSelection(movie_);
    EXPECT_TRUE(IsBackgroundObject(picture_));
    EXPECT_FALSE(IsBackgroundObject(sound) || IsBackgroundObject(unselected));
    // A second call takes the mark away again, as the call flips it and does not set it.
    ToggleBackgroundFlagOfSelection(movie_);
    EXPECT_FALSE(IsBackgroundObject(picture_));
}

TEST_F(Backgrounds, TheBackgroundFoldersAreFoundInAPathWithoutRegardToCase) {
    EXPECT_FALSE(IsInBackgroundFolder("/home/user/Sky.jpg"));  // no folder set: none matches
    SetBackgroundFolder(BackgroundFolder::kMovies, "/data/Backgrounds/Movies");
    // Far longer than a path an object can hold: the folder setting has to keep it whole, which
    // the last check confirms.
    const std::string longFolder = "/data/" + std::string(300, 'x');  // no length limit
    SetBackgroundFolder(BackgroundFolder::kContent, longFolder);
    // Differs from the folder set above only in case and in the file name at its end.
    EXPECT_TRUE(IsInBackgroundFolder("/DATA/backgrounds/movies/Sea.mp4"));
    EXPECT_TRUE(IsInBackgroundFolder(longFolder + "/a.jpg"));
    // Shares the parent folder with the movies folder, but no pictures folder has been set, and a
    // common parent is not enough.
    EXPECT_FALSE(IsInBackgroundFolder("/data/Backgrounds/Pictures/a.jpg"));
    EXPECT_EQ(GetBackgroundFolder(BackgroundFolder::kContent), longFolder);
}

}  // namespace background_operations_test

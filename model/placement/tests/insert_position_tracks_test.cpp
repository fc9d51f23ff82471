// The track new material goes to: by file kind (real files in a temporary
// folder), by group on small arrangements, by media kind, and the shift of an
// object with its linked part that the group search uses.
#include "model/placement/target_track.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/editing/object_moves.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/media/tests/file_kinds_test_support.h"
#include "model/placement/tests/insert_position_test_support.h"

namespace {

using insert_test::InsertFixture;
using SpanList = std::vector<std::pair<int32_t, int32_t>>;

// Adds files with real content and objects that carry a source file name, because the track
// searches tested here look at both.
class TargetTrackTest : public InsertFixture {
protected:
    void SetUp() override {
        InsertFixture::SetUp();
        // Another path first, so that no answer of an earlier test is cached.
        GetFileKindInfoCached(TempPath("none").c_str(), __FILE__, __LINE__, nullptr, kFileKindForce);
    }
    void TearDown() override {
        SetFileKindServices(nullptr);
        InsertFixture::TearDown();
    }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        const size_t slash = name.rfind('/');
        // A name such as "Capture/cam.avi" needs its folder first, as opening the stream does not
        // create one.
        if (slash != std::string::npos) std::filesystem::create_directories(TempPath(name.substr(0, slash)));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller gets the path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // An object playing the file.
    PlayListEntry* AddFile(int32_t track, int32_t start, int32_t end, const char* path) {
        PlayListEntry* ple = Add(track, start, end);
        // A path longer than the field is cut to fit and still terminated. When Add fails, the
        // null is passed on to the caller.
        if (ple != nullptr) std::snprintf(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, "%s", path);
        return ple;
    }
};

TEST_F(TargetTrackTest, TrackByFileKind) {
    using file_kinds_test::Riff;
    using file_kinds_test::Chunk;
    struct Case {
        const char* name;
        std::string bytes;
        int32_t track;
    };
    // The extensions come in mixed case, and some answers hang on the content: the two .TAK files
    // differ in the number given to TakeFile and go to tracks 2 and 0.
    const Case cases[] = {
        {"collage.CTF", "text", 0},
        {"scene.x3d", "text", 2},
        {"take.wav", file_kinds_test::Wave(1, 2), 4},
        {"song.mp3", "ID3", 4},
        {"clip.avi", "text", 0},
        {"pic.JPG", "text", 0},
        {"title.tfx", "text", 2},
        {"glow.cfx", "text", 0},
        {"title.TAK", file_kinds_test::TakeFile(5), 2},
        {"video.TAK", file_kinds_test::TakeFile(3), 0},  // an object file
        {"preset.afx", Riff("AUFX", Chunk("parm", "12")), 0},
        {"object.obj", Riff("KTRV", Chunk("SOBJ", "12")), 0},
        {"wipe.trn", Riff("KTRV", Chunk("trns", "12")), 0},
        {"movie.vip", Riff("KTRV", Chunk("SVIP", "12")), 4},
        {"morph.M3D", "text", 0},
        {"list.edl", "text", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackIndexForFileKind(movie_, WriteFile(c.name, c.bytes).c_str()), c.track) << c.name;
    // The extension alone is not enough: clip.avi above goes to track 0, but an .avi that does not
    // exist gets track 4, the same as a null path.
    EXPECT_EQ(TrackIndexForFileKind(movie_, TempPath("missing.avi").c_str()), 4);
    EXPECT_EQ(TrackIndexForFileKind(movie_, nullptr), 4);
}

TEST_F(TargetTrackTest, TrackForFileGoesByKindWithALayoutAndStaysAmongTheTracks) {
    const std::string wave = WriteFile("take.wav", file_kinds_test::Wave(1, 1));
    const std::string title = WriteFile("title.tfx", "text");
    // The project keeps just the address, so the value is static and outlives the test body.
    static const int kLayout = 1;
    movie_->pi_Style = &kLayout;
    EXPECT_EQ(TrackIndexForFile(movie_, wave.c_str()), 4);
    EXPECT_EQ(TrackIndexForFile(movie_, title.c_str()), 2);
    ProjektParams p = VirtualParams("Small");
    // The tracks are 0 to 2, so the wave's track 4 from above lies outside and has to be brought
    // down to 2.
    p.pp_TrackCount = 3;
    ProjektInfo* small = CreateProjekt(&p, 0);
    ASSERT_NE(small, nullptr);
    small->pi_Style = &kLayout;
    EXPECT_EQ(TrackIndexForFile(small, wave.c_str()), 2);  // the last track
    small->pi_Style = nullptr;
    movie_->pi_Style = nullptr;
    // A null project gives track 0 instead of the wave's track 4.
    EXPECT_EQ(TrackIndexForFile(nullptr, wave.c_str()), 0);
}

TEST_F(TargetTrackTest, SlotModesPutCapturedAndCompanionFilesOnTheirTracks) {
    // The folder is given with its closing slash, and the two files written below it are the
    // captured ones.
    insert_.captureFolder = TempPath("Capture") + "/";
    const std::string captured = WriteFile("Capture/cam.avi", "text");
    const std::string capturedSound = WriteFile("Capture/voice.wav", file_kinds_test::Wave(1, 1));
    const std::string rendered = WriteFile("render.qzv", "text");
    const std::string elsewhere = WriteFile("Other/cam.avi", "text");
    EXPECT_EQ(KindClassForPath(captured.c_str(), true), kKindClassCaptured);
    // With false as the second argument, the same captured path has no class.
    EXPECT_EQ(KindClassForPath(captured.c_str(), false), 0);
    EXPECT_EQ(KindClassForPath(rendered.c_str(), true), kKindClassCompanion);
    // The file name equals that of the captured clip, so it is the folder that makes the
    // difference.
    EXPECT_EQ(KindClassForPath(elsewhere.c_str(), true), 0);
    // In the default draw mode the capture folder plays no part: picture and sound go to tracks 0
    // and 4 by their kind.
    EXPECT_EQ(TrackIndexForFileKind(movie_, captured.c_str()), 0);
    EXPECT_EQ(TrackIndexForFileKind(movie_, capturedSound.c_str()), 4);
    UseSlotMode();
    // In the slot mode the folder outweighs the kind, and both captured files share track 1.
    EXPECT_EQ(TrackIndexForFileKind(movie_, captured.c_str()), 1);
    EXPECT_EQ(TrackIndexForFileKind(movie_, capturedSound.c_str()), 1);
    EXPECT_EQ(TrackIndexForFileKind(movie_, rendered.c_str()), 0);
    // A title file keeps track 2 in the slot mode as well.
    EXPECT_EQ(TrackIndexForFileKind(movie_, WriteFile("t.tfx", "x").c_str()), 2);

    // The track is passed in and out: the third-track class turns 3 into 2, and class 0 then
    // leaves that 2 alone.
    int32_t track = 3;
    SlotTrackForKind(movie_, &track, kKindClassThirdTrack);
    EXPECT_EQ(track, 2);
    SlotTrackForKind(movie_, &track, 0);
    EXPECT_EQ(track, 2);
    movie_->pi_DrawMode = 0;  // the default mode is never a slot mode
    SlotTrackForKind(movie_, &track, kKindClassCaptured);
    EXPECT_EQ(track, 2);
    EXPECT_FALSE(IsStoryboardDrawMode(0, movie_));
    movie_->pi_DrawMode = 1;
    EXPECT_TRUE(IsStoryboardDrawMode(0, movie_));
    EXPECT_FALSE(IsStoryboardDrawMode(1, movie_));
    // UseSlotMode fills just entries 0 and 1 of the mode table, so mode 7 is not a slot mode here.
    movie_->pi_DrawMode = 7;
    EXPECT_FALSE(IsSlotDrawMode(movie_));
}

TEST_F(TargetTrackTest, GroupFindsTheTrackOfItsFolderThatHasRoomInTheSpan) {
    AddFile(0, 0, 10000, "/media/Video/a.avi");
    // The group is the folder directly above the file, compared without regard to case: "Drums",
    // "drums" and "DRUMS" are one group.
    AddFile(1, 1000, 4000, "/music/Drums/kick1.wav");
    AddFile(2, 0, 12000, "/music/drums/kick2.wav");
    AddFile(4, 0, 1000, "/music/Bass/b.wav");
    // Room after the first drum object.
    EXPECT_EQ(FindTrackByGroup(movie_, "DRUMS", 4000, 8000, nullptr), Track(1));
    // No drum track has room: the first empty track.
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 3000, 8000, nullptr), Track(3));
    // After track 1 only track 2 is a drum track, and it is full.
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, Track(1)), Track(3));
    // The span 500 to 800 lies inside the bass object at 0 to 1000, so the search falls back to
    // track 3, the one empty track.
    EXPECT_EQ(FindTrackByGroup(movie_, "Bass", 500, 800, nullptr), Track(3));
    // A span that starts exactly where the object ends does not collide with it.
    EXPECT_EQ(FindTrackByGroup(movie_, "Bass", 1000, 8000, nullptr), Track(4));
    // Without a group every track is a candidate.
    EXPECT_EQ(FindTrackByGroup(movie_, nullptr, 20000, 30000, nullptr), Track(0));
    // Track 0 is taken up to 10000, while the object on track 1 ends at 4000, so track 1 is the
    // first with room from 5000.
    EXPECT_EQ(FindTrackByGroup(movie_, "", 5000, 8000, nullptr), Track(1));
    EXPECT_EQ(FindTrackByGroup(nullptr, "Drums", 0, 1, nullptr), nullptr);
}

TEST_F(TargetTrackTest, GroupToleratesFiveSamplesAtEitherEndAndPullsAnEndOutOfTheSpan) {
    // Against the span 4000 to 8000, this object ends 3 samples inside and the next one starts 4
    // samples before the end, both within the tolerance.
    PlayListEntry* kick = AddFile(1, 1000, 4003, "/music/Drums/kick1.wav");
    PlayListEntry* late = AddFile(1, 7996, 9000, "/music/Drums/kick2.wav");
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(1));
    // The object reaching into the span is trimmed to end where it starts.
    EXPECT_EQ(Spans(1), (SpanList{{1000, 4000}, {7996, 9000}}));
    // The trim runs through the shift with the linked part, which leaves this option set
    // afterwards.
    EXPECT_EQ(GetMoveOptionWord(kMoveWithNextLink), 1);
    (void)kick;
    // Six samples into the span is too much at either end.
    late->ple_StartZeit = 7994;
    // The first object was already trimmed to end at 4000, so the late one alone refuses the span
    // here. The answer is track 0, the first empty track.
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(0));
    // Now the other end is tested: 4006 reaches 6 samples into the span, while the late object
    // goes back to its tolerated start.
    kick->ple_EndZeit = 4006;
    // The temporary end is changed together with the real one so that the two agree.
    kick->ple_TempEndZeit = 4006;
    late->ple_StartZeit = 7996;
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(0));
    EXPECT_EQ(kick->ple_EndZeit, 4006);  // nothing was moved
}

TEST_F(TargetTrackTest, GroupSkipsTracksWithoutMediaAndDisabledObjects) {
    PlayListEntry* blocked = AddFile(1, 0, 9000, "/music/Drums/kick1.wav");
    AddFile(2, 0, 9000, "/music/Drums/kick2.wav");
    // The disabled object covers the whole span yet does not block it, and its path still makes
    // track 1 a drum track.
    blocked->ple_Flags |= PLE_DISABLED;
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(1));
    Track(1)->si_TrackFlags |= kTrackTakesNoMedia;
    // Track 0 and track 3 are empty; track 0 takes no media either.
    Track(0)->si_TrackFlags |= kTrackTakesNoMedia;
    // Track 1 is now barred and track 2 is full, so no drum track is left and the search turns to
    // empty tracks.
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(3));
    // A track holding one disabled object counts as empty.
    AddFile(3, 0, 100, "/x/y.wav");
    PlayListEntry* only = AddFile(4, 0, 100, "/x/z.wav");
    only->ple_Flags |= PLE_DISABLED;
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), Track(4));
    // Tracks 0 and 1 were barred above, so starting at 2 leaves no track that takes media, and the
    // search gives null.
    for (int32_t t = 2; t < kTrackCount; ++t) Track(t)->si_TrackFlags |= kTrackTakesNoMedia;
    EXPECT_EQ(FindTrackByGroup(movie_, "Drums", 4000, 8000, nullptr), nullptr);
}

TEST_F(TargetTrackTest, TrackForFileUsesTheFilesGroup) {
    AddFile(0, 0, 10000, "/media/Video/a.avi");
    AddFile(2, 0, 1000, "/music/Drums/kick.wav");
    AddFile(3, 0, 1000, "/songs/tune.mid");
    // The group comes from the file's own path. The drum object on track 2 ends at 1000, which
    // leaves 2000 to 3000 free.
    EXPECT_EQ(FindTrackForFile(movie_, "/other/Drums/snare.wav", 2000, 3000, nullptr), Track(2));
    EXPECT_EQ(FindTrackIndexByGroup(movie_, "/other/Drums/snare.wav", 2000, 3000), 2);
    // A MIDI file is matched by its extension, not its folder: "/x" and "/songs" differ, yet it
    // joins the .mid object on track 3.
    EXPECT_EQ(FindTrackIndexByGroup(movie_, "/x/second.MID", 2000, 3000), 3);
    // No group: the first track.
    EXPECT_EQ(FindTrackForFile(movie_, "loose.wav", 0, 100, nullptr), Track(0));
    EXPECT_EQ(FindTrackIndexByGroup(movie_, nullptr, 0, 100), 0);
    // Without a track-type layout the group decides the track.
    EXPECT_EQ(TrackIndexForFile(movie_, "/other/Drums/snare.wav"), 2);
    EXPECT_EQ(TrackIndexForFile(movie_, "/other/Strings/violin.wav"), 1);  // the first empty track
}

TEST(TrackByKind, MediaKindsAndKindCodes) {
    struct MediaCase {
        uint32_t material;
        int32_t track;
        int32_t expected;
    };
    // Some kinds limit the track and others fix it: material 0x1 raises 0 to 1 and lowers 7 to 4,
    // 0x10 turns 3 into 0, and material 0 leaves 5 as it is.
    const MediaCase media[] = {
        {0x1, 0, 1},     {0x1, 7, 4},      {0x8000, 3, 3}, {0x8, -2, 1}, {0x10, 3, 0},
        {0x2000, 5, 0},  {0x10000, 0, 2},  {0x4000, 4, 0}, {0x0, 5, 5},
    };
    for (const MediaCase& c : media) {
        int32_t track = c.track;
        TrackIndexByMediaKind(nullptr, &track, c.material, true);
        EXPECT_EQ(track, c.expected) << std::hex << c.material;
        // The first call wrote through the pointer, so the start value is restored before showing
        // that false leaves it unchanged.
        track = c.track;
        TrackIndexByMediaKind(nullptr, &track, c.material, false);
        EXPECT_EQ(track, c.track);
    }
    struct CodeCase {
        int32_t kind;
        int32_t track;
        int32_t expected;
    };
    // For kind 40 the answer depends on the starting track: 0 gives 1, 3 gives 2 and 9 gives 4.
    // Kind -3 leaves its track alone.
    const CodeCase codes[] = {
        {45, 4, 0}, {51, 3, 0},  {103, 1, 0}, {104, 1, 0}, {200, 2, 0}, {201, 2, 0}, {203, 2, 0},
        {204, 2, 0}, {206, 2, 0}, {207, 2, 0}, {111, 4, 2}, {202, 0, 2}, {40, 0, 1},  {40, 3, 2},
        {40, 9, 4},  {105, 2, 2}, {-3, 4, 4},
    };
    for (const CodeCase& c : codes) {
        int32_t track = c.track;
        TrackIndexByKindCode(c.kind, &track);
        EXPECT_EQ(track, c.expected) << c.kind << " from " << c.track;
        track = c.track;
        // A null project has no layout, so this variant does not apply the kind code.
        TrackIndexByKindCodeIfLayout(nullptr, &track, c.kind);
        EXPECT_EQ(track, c.track);
    }
}

// ---------------------------------------------------------------------------
// The shift with the following linked part: the end edge moves, the part along.

TEST_F(TargetTrackTest, ShiftTrimsTheEndMovesTheLinkedPartAlongAndKeepsTheTrackSorted) {
    PlayListEntry* a = Add(0, 1000, 3000);
    PlayListEntry* part = Add(0, 3000, 3500);
    // This flag is what makes the second object follow the end of the first.
    part->ple_Flags2 |= PLE2_LINKED_PART;
    Add(0, 5000, 6000);
    // The end goes from 3000 to 4000 and the part from 3000 to 4000 with its length of 500 kept.
    // The return value is the shift really made.
    EXPECT_EQ(ShiftObjectWithNextLinkEx(movie_, 1000, a, nullptr, 5), 1000);
    EXPECT_EQ(Spans(0), (SpanList{{1000, 4000}, {4000, 4500}, {5000, 6000}}));
    // The range played from the media grows with the object: 4000 - 1000 = 3000 samples.
    EXPECT_EQ(a->ple_EndSample - a->ple_StartSample, 3000);
    EXPECT_NE(a->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // The object keeps one sample: the shortening stops there.
    EXPECT_EQ(ShiftObjectWithNextLinkEx(movie_, -10000, a, nullptr, 5), -2999);
    EXPECT_EQ(Spans(0), (SpanList{{1000, 1001}, {1001, 1501}, {5000, 6000}}));
    // The part moved past the next object goes behind it.
    EXPECT_EQ(ShiftObjectWithNextLinkEx(movie_, 5000, a, nullptr, 5), 5000);
    EXPECT_EQ(Spans(0), (SpanList{{1000, 6001}, {5000, 6000}, {6001, 6501}}));
    // Changing the order moves the part within the list; it neither adds nor loses an entry.
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 3);
    // Objects that are not on the project's tracks, and null.
    ProjektParams p = VirtualParams("Other");
    ProjektInfo* elsewhere = CreateProjekt(&p, 0);
    // The object exists but lies on another project's tracks, so nothing is shifted and the result
    // is 0.
    EXPECT_EQ(ShiftObjectWithNextLinkEx(elsewhere, 100, a, nullptr, 5), 0);
    EXPECT_EQ(ShiftObjectWithNextLinkEx(movie_, 100, nullptr, nullptr, 5), 0);
    EXPECT_EQ(Spans(0), (SpanList{{1000, 6001}, {5000, 6000}, {6001, 6501}}));
}

TEST_F(TargetTrackTest, ShiftWithLengthUpdateGrowsTheProject) {
    PlayListEntry* a = Add(0, 1000, 3000);
    // The project is cut to the object's end, so the growth has to come from the shift.
    movie_->pi_Size = 3000;
    // Move options outlast a single call, so they are cleared before the check below.
    ResetMoveState();
    // The end grows until the media (100000 samples) runs out.
    EXPECT_EQ(ShiftObjectWithNextLinkEx(movie_, 500000, a, nullptr, kMoveUpdateLength), 98000);
    EXPECT_EQ(a->ple_EndZeit, 101000);
    EXPECT_GE(movie_->pi_Size, 101000);
    // The shift leaves the option set, and it stays so until ResetMoveState clears it.
    EXPECT_EQ(GetMoveOptionWord(kMoveWithNextLink), 1);
    ResetMoveState();
    EXPECT_EQ(GetMoveOptionWord(kMoveWithNextLink), 0);
    // An option number without a stored value reads as 0.
    EXPECT_EQ(GetMoveOptionWord(99), 0);
}

}  // namespace

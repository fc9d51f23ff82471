// Transition descriptions, files, the menu and applying at cuts, on a real
// movie with objects and real folders in the test's temporary tree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

#include "engine/video/loading/vfx_scan_services.h"
#include "engine/video/transitions/transition_apply.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_menu.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/effects/upright_format_menu.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/transition_template.h"
#include "model/records/project_clock.h"
#include "model/records/marker_list_entry.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/tests/file_bytes.h"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so a test may name a file in a folder that is not there yet;
// the stream would fail silently without them. A second call with the same path replaces the old
// content. The stream is a temporary and closes at the end of its statement, so the file can be
// read back right away.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the tests a movie at 25 frames a second and a private tree of transition folders.
// Positions are in samples and are written as multiples of frame_. A test that chooses a file by
// its menu index writes the file first, calls Install() again and then asks for the index, because
// indexes depend on what lies in the folders.
class TransitionFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The process id keeps the folders of test processes running at the same time apart.
        root_ = fs::path(TempFolder()) / ("transitions-" + std::to_string(getpid()));
        folders_.slide = (root_ / "slides").string();
        folders_.seriesRoot = (root_ / "series").string();
        folders_.standardPlugins = (root_ / "content/Plugins/standard").string();
        folders_.commonPlugins = (root_ / "xdg/Tovek/Common/VfxPlugins").string();
        // The slide folder exists from the start; the plug-in folders come into being when a test
        // writes a file into them.
        fs::create_directories(folders_.slide);
        Install();
        // Must follow the base SetUp(), which provides movie_. All positions derive from the
        // movie's own rate: at 44100 Hz a frame is 44100 / 25 = 1764 samples, at 48000 Hz it is
        // 1920, both without remainder, so sums of frames compare exactly.
        rate_ = movie_->pi_Periods;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_RasterOn = 1;
        frame_ = rate_ / 25;
        // 5000 frames are 200 seconds, which leaves room behind the highest position used with
        // frame_, 2400 frames.
        movie_->pi_Size = 5000 * frame_;
    }
    void TearDown() override {
        // Takes this test's folders out again before folders_ goes away with the fixture object.
        SetTransitionFolders(nullptr);
        QueryFixture::TearDown();
    }
    void Install() { SetTransitionFolders(&folders_); }
    fs::path Slide() const { return folders_.slide; }
    fs::path Standard() const { return folders_.standardPlugins; }
    fs::path Common() const { return folders_.commonPlugins; }

    // A video object [start, end) on track 0.
    PlayListEntry* Video(int32_t start, int32_t end) { return Add(0, start, end, SI_FLAG_VIDEO); }

    fs::path root_;
    TransitionFolders folders_;
    int32_t rate_ = 0;
    int32_t frame_ = 0;
};

// ---- Reading a cut ---------------------------------------------------------------

TEST_F(TransitionFixture, ReadsTheKindOfACutFromItsObjects) {
    // In frames the objects lie at a [0, 100), b [100, 200), c [210, 300) and d [290, 400), so the
    // three cuts between them are a touch, a gap of 10 and an overlap of 10.
    const int32_t g = 10 * frame_;
    PlayListEntry* a = Video(0, 100 * frame_);
    PlayListEntry* b = Video(100 * frame_, 200 * frame_);  // touching
    PlayListEntry* c = Video(200 * frame_ + g, 300 * frame_);  // after a gap
    PlayListEntry* d = Video(290 * frame_, 400 * frame_);  // overlapping by 10 frames

    CTransitionInfo info;
    // ReadFromObject() describes the cut behind the given object, here the one from a to b. The
    // same info is read into again and again below, so each read must also replace what the one
    // before it left.
    ASSERT_TRUE(info.ReadFromObject(a));
    EXPECT_EQ(info.m_nKind, kTransitionCut);
    EXPECT_EQ(info.m_lLength, 0);
    EXPECT_EQ(info.m_lFadeIn, 0);
    EXPECT_EQ(info.m_lFadeOut, 0);
    EXPECT_EQ(info.m_szName, "cut");

    ASSERT_TRUE(info.ReadFromObject(b));
    EXPECT_EQ(info.m_nKind, kTransitionThroughBlack);
    // A gap is stored as a negative length, as if it were an overlap below zero, while GetLength()
    // gives the positive duration: stored -10 frames, reported 10 frames. Neither object has a
    // fade, so the gap is the whole length.
    EXPECT_EQ(info.m_lLength, -g);
    EXPECT_EQ(info.GetLength(movie_), g);

    ASSERT_TRUE(info.ReadFromObject(c));
    EXPECT_EQ(info.m_nKind, kTransitionCrossfade);
    // c ends at frame 300 and d starts at 290, so the overlap is 10 frames. The fade-in follows
    // from the overlap even though no fade was set on the objects.
    EXPECT_EQ(info.m_lLength, 10 * frame_);
    EXPECT_EQ(info.m_lFadeIn, 10 * frame_);

    // The first object of a track, read at its start.
    a->ple_StartOffset = 7 * frame_;
    // With this flag set the read looks at the start of a, where the 7 frames of fade-in are, and
    // not at the cut to b, which read as a plain cut above. The flag is taken off again so that it
    // stays limited to this one read.
    a->ple_Flags3 |= kPleReadAsFirst;
    ASSERT_TRUE(info.ReadFromObject(a));
    a->ple_Flags3 &= ~kPleReadAsFirst;
    EXPECT_EQ(info.m_nKind, kTransitionFadeIn);
    EXPECT_EQ(info.GetLength(movie_), 7 * frame_);

    // The last object with a fade-out.
    d->ple_EndOffset = 3 * frame_;
    // d has no object behind it, so its own fade-out of 3 frames is the transition and gives the
    // length.
    ASSERT_TRUE(info.ReadFromObject(d));
    EXPECT_EQ(info.m_nKind, kTransitionFadeOut);
    EXPECT_EQ(info.GetLength(movie_), 3 * frame_);

    // Without neighbours there is nothing to describe. The call fails and also resets the kind,
    // which was still the fade-out from the read before.
    EXPECT_FALSE(info.ReadFromNeighbours(nullptr, nullptr, nullptr));
    EXPECT_EQ(info.m_nKind, kTransitionNone);
}

// The index space is built-in kinds first (0 cut, 1 crossfade, 2 through black), then the plug-ins
// from 3 on, then the files of the slide folder. With one plug-in here the template gets 3 + 1 =
// 4; a second plug-in would move it to 5.
TEST_F(TransitionFixture, MenuIndexesMapToKindsAndFiles) {
    WriteText(Standard() / "Wipe.vfx", "");
    WriteText(Slide() / "Mine.TRP", "");
    Install();
    // Index 5 is the first one past the end, 500 is far past it and -4 lies before the start.
    // These fall back to a cut and still return true, so the result of the call does not tell a
    // caller that the index was out of range.
    struct Case {
        int32_t index;
        int32_t kind;
        int32_t fileMode;
    } cases[] = {{0, kTransitionCut, 1},     {1, kTransitionCrossfade, 1}, {2, kTransitionThroughBlack, 1},
                 {3, kTransitionPlugin, 1}, {4, kTransitionNone, 0},      {5, kTransitionCut, 1},
                 {500, kTransitionCut, 1},  {-4, kTransitionCut, 1}};
    for (const Case& c : cases) {
        CTransitionInfo info;
        EXPECT_TRUE(info.SetTypeByMenuIndex(c.index)) << c.index;
        EXPECT_EQ(info.m_nKind, c.kind) << c.index;
        EXPECT_EQ(info.m_nFileMode, c.fileMode) << c.index;
    }
    CTransitionInfo plugin;
    ASSERT_TRUE(plugin.SetTypeByMenuIndex(3));
    EXPECT_EQ(plugin.m_szName, "Wipe");
    EXPECT_EQ(plugin.m_szPath, (Standard() / "Wipe.vfx").string());
    CTransitionInfo tmpl;
    ASSERT_TRUE(tmpl.SetTypeByMenuIndex(4));
    // A template keeps kTransitionNone as its kind, the same value an empty description has.
    // IsTemplateTransition() and the path tell the two apart, so code must not take the kind alone
    // as a sign that nothing was chosen.
    EXPECT_TRUE(tmpl.IsTemplateTransition());
    EXPECT_EQ(tmpl.m_szPath, (Slide() / "Mine.TRP").string());
}

// SetType() judges the file by its path: a known extension and an existing file are needed,
// otherwise the description is cleared and the call fails.
TEST_F(TransitionFixture, SetTypeTakesKnownFileKindsAndClearsOtherwise) {
    WriteText(Slide() / "Mine.TRP", "");
    WriteText(Slide() / "notes.txt", "");
    Install();
    CTransitionInfo info;
    ASSERT_TRUE(info.SetType(kTransitionNone, (Slide() / "Mine.TRP").c_str()));
    EXPECT_EQ(info.m_nKind, kTransitionNone);  // kept as given
    EXPECT_TRUE(info.IsTemplateTransition());
    // Mine.TRP is the one template in the slide folder, hence position 0 in its list. The text
    // file beside it is not counted.
    EXPECT_EQ(info.m_nFileIndex, 0);

    // The three refusals are an unknown extension, an empty path and a file that does not exist.
    // In the first round info still holds the valid template from above, so the checks show that a
    // failed call wipes the old path and does not keep it.
    for (const std::string& path : {(Slide() / "notes.txt").string(), std::string(), (Slide() / "Gone.TRP").string()}) {
        EXPECT_FALSE(info.SetType(kTransitionPlugin, path.c_str())) << path;
        EXPECT_EQ(info.m_nKind, kTransitionNone) << path;
        EXPECT_TRUE(info.m_szPath.empty()) << path;
    }
    // A built-in kind needs no file, so a null path is accepted here.
    EXPECT_TRUE(info.SetType(kTransitionCrossfade, nullptr));
    EXPECT_EQ(info.m_szName, "crossfade");
}

// F1: a plug-in of the external list chosen from the menu and read back from
// its transition object is the same transition.
TEST_F(TransitionFixture, ExternalPluginChosenFromTheMenuReadsBackAsTheSame) {
    WriteText(Standard() / "A.vfx", "");
    WriteText(Standard() / "B.vfx", "");
    // If this file took an index, the entries numbered after the plug-ins would shift by one and
    // the id found below could choose the wrong file.
    WriteText(Standard() / "Side.vxx", "");  // not in the menu's numbering
    WriteText(Common() / "Sparkle.vxx", "");
    Install();

    MenuModelItem menu;
    PlayListEntry* a = Video(0, 100 * frame_);
    // The arrangement's transition object of that file, then the incoming object.
    PlayListEntry* t = Add(0, 90 * frame_, 100 * frame_, SI_FLAG_3D_EFFECT);
    // The linked-part flag together with the 3D effect material is what makes t the transition
    // between its neighbours and not an ordinary object on the track.
    t->ple_Flags2 |= PLE2_LINKED_PART;
    // The path read back from the transition object comes from the file name of its media project,
    // so the test puts it there by hand; no loader is involved.
    std::strcpy(t->ple_Projekt->pi_FileName, (Common() / "Sparkle.vxx").c_str());
    PlayListEntry* b = Video(90 * frame_, 200 * frame_);
    ASSERT_TRUE(FillTransitionMenu(menu, 987, a, false).built);
    // The external list sits in its category's sub-menu.
    int32_t id = 0;
    // The search looks into the sub-menus and leaves id at 0 when the entry is not there, which
    // the assertion after it catches.
    for (const MenuModelItem& item : menu.mmi_Items)
        if (item.mmi_Flags & MENU_ITEM_POPUP)
            for (const MenuModelItem& sub : item.mmi_Items)
                if (sub.mmi_Text == "Sparkle") id = sub.mmi_Id;
    ASSERT_NE(id, 0);
    CTransitionInfo chosen;
    // A menu id is the index plus kTransitionMenuFirstId, so subtracting that constant gives the
    // value SetTypeByMenuIndex() expects.
    ASSERT_TRUE(chosen.SetTypeByMenuIndex(id - kTransitionMenuFirstId));
    EXPECT_EQ(chosen.m_nKind, kTransitionPlugin);
    EXPECT_EQ(chosen.m_szPath, (Common() / "Sparkle.vxx").string());

    // t and b both start at frame 90. t was added first and has to come directly behind a, since
    // it is passed below as the object between the two.
    ASSERT_EQ(ListNextAs(a), t);
    CTransitionInfo read;
    ASSERT_TRUE(read.ReadFromNeighbours(a, b, t));
    EXPECT_EQ(read.m_nKind, kTransitionPlugin);
    EXPECT_TRUE(read.IsSameTransition(chosen));
    // The third way to the same transition: menu index, transition object and plain path have to
    // agree, or the menu would not find its current entry.
    CTransitionInfo byPath;
    ASSERT_TRUE(byPath.SetType(kTransitionPlugin, (Common() / "Sparkle.vxx").c_str()));
    EXPECT_TRUE(byPath.IsSameTransition(chosen));
}

TEST_F(TransitionFixture, PreviewRangeOfABuiltInTransitionAtTheLastObject) {
    PlayListEntry* a = Video(0, 200 * frame_);
    CTransitionInfo info;
    info.SetTypeByMenuIndex(1);
    int32_t start = 0, end = 0;
    // Nothing lies behind a, so the range runs from 35 frames before its end to 20 frames after
    // it: 165 to 220.
    info.GetPreviewRange(movie_, a, false, &start, &end);
    EXPECT_EQ(start, 200 * frame_ - 35 * frame_);
    EXPECT_EQ(end, 200 * frame_ + 20 * frame_);
    // With an entry behind it: 20 frames.
    PlayListEntry* t = Add(0, 199 * frame_, 300 * frame_, SI_FLAG_VIDEO);
    ASSERT_EQ(ListNextAs(a), t);
    // The object behind a moves the start of the range from frame 165 to 180. Its overlap of one
    // frame with a does not enter into the start.
    info.GetPreviewRange(movie_, a, false, &start, &end);
    EXPECT_EQ(start, 200 * frame_ - 20 * frame_);
    // A plug-in transition without its object still gives a range.
    WriteText(Standard() / "Wipe.vfx", "");
    Install();
    info.SetTypeByMenuIndex(3);
    // The video created in the call has no transition object beside it from which a range could be
    // taken. The requirement is that start does not end up behind end.
    info.GetPreviewRange(movie_, Video(400 * frame_, 500 * frame_), true, &start, &end);
    EXPECT_LE(start, end);
}

// ---- Stored records ----------------------------------------------------------------

TEST_F(TransitionFixture, StoredRecordsRestoreTheirLengths) {
    TransitionFileInfo record;
    record.tfi_Kind = kTransitionThroughBlack;
    record.tfi_LengthMs = 1000.0;
    CTransitionInfo black(&record, nullptr, movie_, nullptr);
    ASSERT_TRUE(black.Valid());
    EXPECT_EQ(black.m_nKind, kTransitionThroughBlack);
    // Through black splits its length over the two fades: 1000 ms give 500 ms each, or 22050
    // samples at 44100 Hz. m_lLength stays 0 because the objects neither overlap nor leave a gap.
    EXPECT_EQ(black.m_lFadeIn, rate_ / 2);
    EXPECT_EQ(black.m_lFadeOut, rate_ / 2);
    EXPECT_EQ(black.m_lLength, 0);

    record.tfi_Kind = kTransitionCrossfade;
    record.tfi_FadeInMs = 250.0;
    record.tfi_FadeOutMs = 500.0;
    CTransitionInfo cross(&record, nullptr, movie_, nullptr);
    // For a crossfade the length is the overlap, and the fades are taken from their own fields.
    // They may be shorter than the overlap and differ from each other, here a quarter and half a
    // second.
    EXPECT_EQ(cross.m_lLength, rate_);
    EXPECT_EQ(cross.m_lFadeIn, rate_ / 4);
    EXPECT_EQ(cross.m_lFadeOut, rate_ / 2);

    // No record gives an empty description of kind kTransitionNone and not a cut.
    CTransitionInfo none(nullptr, nullptr, movie_, nullptr);
    EXPECT_EQ(none.m_nKind, kTransitionNone);
}

// F2: hostile doubles never reach an integer conversion.
TEST_F(TransitionFixture, StoredRecordsWithHostileMillisecondsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bit pattern below the marker for a value that was not stored. It is not the marker
    // itself, and a fade holding it must be refused.
    const double nearMarker = std::bit_cast<double>(kTransitionMsNotStoredBits - 1);
    // Besides NaN and the infinities, finite values are refused when their sample count cannot fit
    // 32 bits: 3e9 ms at 44100 Hz are about 1.3e11 samples, against a limit near 2.1e9. A length
    // of -1000 is valid because a negative length means a gap. The not-stored marker is refused as
    // a length, since the length has to be there.
    struct Case {
        double length, fadeIn, fadeOut;
        bool valid;
    } cases[] = {
        {nan, 0, 0, false},          {inf, 0, 0, false},     {-inf, 0, 0, false},
        {1e300, 0, 0, false},        {-1e300, 0, 0, false},  {5e10, 0, 0, false},
        {1000, nan, 0, false},       {1000, 0, -inf, false}, {1000, nearMarker, 0, false},
        {1000, 3e9, 0, false},       {-1000, 0, 0, true},    {1000, 10, 20, true},
        {TransitionMsNotStored(), 0, 0, false},
    };
    for (const Case& c : cases) {
        TransitionFileInfo record;
        record.tfi_Kind = kTransitionCrossfade;
        record.tfi_LengthMs = c.length;
        record.tfi_FadeInMs = c.fadeIn;
        record.tfi_FadeOutMs = c.fadeOut;
        CTransitionInfo info(&record, nullptr, movie_, nullptr);
        EXPECT_EQ(info.Valid(), c.valid) << c.length << " " << c.fadeIn << " " << c.fadeOut;
        // A refused record leaves the same kind as no record at all, so code that looks at the
        // kind without calling Valid() finds nothing to apply.
        if (!c.valid) {
            EXPECT_EQ(info.m_nKind, kTransitionNone);
        }
    }
}

// ---- Applying ------------------------------------------------------------------------

TEST_F(TransitionFixture, CrossfadeBetweenTouchingObjectsOverlapsThem) {
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_, 400 * frame_);
    const int32_t l = 25 * frame_;
    CTransitionInfo info;
    ASSERT_TRUE(info.SetTypeByMenuIndex(1));
    // The length is made by moving b to the left: with 25 frames it goes from 200 to 175. a keeps
    // its place and both objects get a fade as long as the overlap.
    ASSERT_TRUE(info.ApplyToObject(a, l, false));
    EXPECT_EQ(b->ple_StartZeit, 200 * frame_ - l);
    EXPECT_EQ(a->ple_EndOffset, l);
    EXPECT_EQ(b->ple_StartOffset, l);
    CTransitionInfo back;
    // Reading the cut again must give what was applied, since the menu and the templates describe
    // a cut by reading its objects.
    ASSERT_TRUE(back.ReadFromObject(a));
    EXPECT_EQ(back.m_nKind, kTransitionCrossfade);
    EXPECT_EQ(back.GetLength(movie_), l);
}

TEST_F(TransitionFixture, ThroughBlackLengths) {
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_, 400 * frame_);
    CTransitionInfo black;
    ASSERT_TRUE(black.SetTypeByMenuIndex(2));
    // From the menu without a length: half a second each.
    ASSERT_TRUE(black.ApplyToObject(a, -1, false));
    // The objects stay where they are; the picture goes dark through the fade-out of a and the
    // fade-in of b. The length of -1 stands for none given.
    EXPECT_EQ(a->ple_EndOffset, rate_ / 2);
    EXPECT_EQ(b->ple_StartOffset, rate_ / 2);
    EXPECT_EQ(b->ple_StartZeit, 200 * frame_);
    // Two seconds asked: one second each, no overlap.
    ASSERT_TRUE(black.SetTypeByMenuIndex(2));
    ASSERT_TRUE(black.ApplyToObject(a, 2 * rate_, false));
    EXPECT_EQ(a->ple_EndOffset, rate_);
    EXPECT_EQ(b->ple_StartOffset, rate_);
    EXPECT_EQ(b->ple_StartZeit, 200 * frame_);
}

TEST_F(TransitionFixture, ThroughBlackTwiceAsLongDoublesFadesAndGap) {
    const int32_t f = 5 * frame_, g = 4 * frame_;
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_ + g, 400 * frame_);
    a->ple_EndOffset = f;
    b->ple_StartOffset = f;
    CTransitionInfo info;
    // The description is read from the cut and not chosen from the menu, so it carries the present
    // fades and gap. These are what gets scaled; a fresh menu choice would split the length evenly
    // over two fades, as in the test above.
    ASSERT_TRUE(info.ReadFromObject(a));
    ASSERT_EQ(info.m_nKind, kTransitionThroughBlack);
    const int32_t l = info.GetLength(movie_);
    // The length of a transition through black counts both fades and the gap: 5 + 5 + 4 = 14
    // frames.
    ASSERT_EQ(l, 2 * f + g);
    // Asking for 28 frames in place of 14 doubles each part: the fades become 10 frames and the
    // gap 8.
    ASSERT_TRUE(info.ApplyToObject(a, 2 * l, false));
    EXPECT_EQ(a->ple_EndOffset, 2 * f);
    EXPECT_EQ(b->ple_StartOffset, 2 * f);
    EXPECT_EQ(b->ple_StartZeit - a->ple_EndZeit, 2 * g);
}

TEST_F(TransitionFixture, OverlongTransitionIsShortenedToTheRoomLessAFrame) {
    PlayListEntry* a = Video(0, 50 * frame_);
    PlayListEntry* b = Video(50 * frame_, 80 * frame_);
    // This third object touches b and so gives b a hard cut at its far end. The transition there
    // takes nothing away from the length of b.
    Video(80 * frame_, 200 * frame_);
    CTransitionInfo info;
    ASSERT_TRUE(info.SetTypeByMenuIndex(1));
    // B is 30 frames long and cuts hard on both sides: room 30 frames, less one.
    EXPECT_EQ(info.GetMaxTransitionLength(movie_, a), 29 * frame_);
    // The request for 100 frames is not refused but cut down to the 29 that fit, and b starts at
    // 50 - 29 = 21. The frame left over keeps b from lying wholly inside the transition.
    ASSERT_TRUE(info.ApplyToObject(a, 100 * frame_, false));
    EXPECT_EQ(a->ple_EndOffset, 29 * frame_);
    EXPECT_EQ(b->ple_StartZeit, 21 * frame_);
}

// With kPleReadAsFirst set, the transition in front of the first object is meant, not the cut
// behind it. A cut there closes the 40 frames of empty track and removes the fade-in.
TEST_F(TransitionFixture, CutAtTheStartOfATrackMovesTheFirstObjectToZero) {
    PlayListEntry* a = Video(40 * frame_, 200 * frame_);
    a->ple_StartOffset = 10 * frame_;
    a->ple_Flags3 |= kPleReadAsFirst;
    CTransitionInfo cut;
    ASSERT_TRUE(cut.SetTypeByMenuIndex(0));
    ASSERT_TRUE(cut.ApplyToObject(a, -1, false));
    EXPECT_EQ(a->ple_StartZeit, 0);
    EXPECT_EQ(a->ple_StartOffset, 0);
    // The flag is cleared by applying, so the next read of a is about the cut behind it again.
    EXPECT_EQ(a->ple_Flags3 & kPleReadAsFirst, 0u);
}

// The transition object t covers exactly the overlap of a and b, frames 190 to 200. The crossfade
// asks for those same 10 frames, so what changes is the object and not the overlap.
TEST_F(TransitionFixture, CrossfadeReplacesA3DTransitionObject) {
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* t = Add(0, 190 * frame_, 200 * frame_, SI_FLAG_3D_EFFECT);
    t->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* b = Video(190 * frame_, 400 * frame_);
    // t and b start at the same position, so their order in the list is checked before the test
    // relies on it.
    ASSERT_EQ(ListNextAs(a), t);
    ASSERT_EQ(ListNextAs(t), b);
    CTransitionInfo info;
    ASSERT_TRUE(info.SetTypeByMenuIndex(1));
    ASSERT_TRUE(info.ApplyToObject(a, 10 * frame_, false));
    EXPECT_EQ(ListNextAs(a), b);
    // The count must go down from 3 to 2 along with the unlinking, or it would no longer agree
    // with the list.
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 2);
}

TEST_F(TransitionFixture, EndMarkerAtTheLastObjectFollowsTheNewEnd) {
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_, 400 * frame_);
    // The marker lies exactly at the end of the last object. The crossfade moves b 20 frames to
    // the left, to [180, 380), and the marker has to move along from 400 to 380, or it would stand
    // in empty track.
    ASSERT_NE(SetCursorEntry(movie_, "E", MARKER_END, 400 * frame_, 0), nullptr);
    CTransitionInfo info;
    ASSERT_TRUE(info.SetTypeByMenuIndex(1));
    ASSERT_TRUE(info.ApplyToObject(a, 20 * frame_, false));
    EXPECT_EQ(b->ple_EndZeit, 380 * frame_);
    EXPECT_EQ(GetEndCursorPos(movie_), 380 * frame_);
}

// F4 and F5: a transition object that cannot be made, or no project, changes
// nothing it would have to undo.
TEST_F(TransitionFixture, FileTransitionThatCannotBeLoadedReportsFailure) {
    WriteText(Standard() / "Wipe.vfx", "");
    Install();
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_, 400 * frame_);
    CTransitionInfo info;
    ASSERT_TRUE(info.SetTypeByMenuIndex(3));
    // This test sets no transition services that could load the plug-in, so no transition object
    // can be made. The call must find that out before it moves b or marks the two objects as
    // joined.
    EXPECT_FALSE(info.ApplyToObject(a, 10 * frame_, false));
    EXPECT_EQ(a->ple_Flags & kPleTransitionBehind, 0u);
    EXPECT_EQ(b->ple_Flags & kPleTransitionInFront, 0u);
    EXPECT_EQ(b->ple_StartZeit, 200 * frame_);  // the incoming object did not move

    // Small odd fades that no calculation here would produce, so any write to them shows. They
    // stay in place for the check at the end of the test.
    a->ple_EndOffset = 3;
    b->ple_StartOffset = 4;
    CTransitionInfo cross;
    cross.SetTypeByMenuIndex(1);
    // Without a project the call fails before it touches the objects, although the kind itself is
    // valid.
    EXPECT_FALSE(cross.ApplyBetween(nullptr, a, b, 10, false));
    EXPECT_EQ(a->ple_EndOffset, 3);
    EXPECT_EQ(b->ple_StartOffset, 4);
    CTransitionInfo none;
    EXPECT_FALSE(none.ApplyToObject(a, 10, false));  // kind 9

    // A 3D series is inserted elsewhere, never applied at one cut.
    WriteText(Slide() / "Row.S3D", "DefaultLength = 1000\n");
    Install();
    CTransitionInfo series;
    ASSERT_TRUE(series.SetTypeByMenuIndex(4));  // after the one plug-in
    ASSERT_EQ(series.m_nKind, kTransition3DSeries);
    // A given length and the default length are both tried, since neither may turn the series into
    // a transition at this cut.
    for (int32_t length : {10 * frame_, -1}) EXPECT_FALSE(series.ApplyToObject(a, length, false)) << length;
    EXPECT_EQ(a->ple_EndOffset, 3);
}

// Two things decide: the material of the object and the extension of its file, compared without
// regard to case. The object v gets the same names as t but is plain video, so it never counts as
// a plug-in effect.
TEST_F(TransitionFixture, EffectObjectsAndRecognizersGoByExtension) {
    PlayListEntry* t = Add(2, 0, 100, SI_FLAG_3D_EFFECT);
    PlayListEntry* v = Add(3, 0, 100, SI_FLAG_VIDEO);
    // A .vxx counts as a plug-in effect object but not as a 3D one; a .vfx counts as neither here,
    // even on 3D effect material.
    struct Case {
        const char* file;
        bool threeD, plugin;
    } cases[] = {{"/x/Cube.m3d", true, true}, {"/x/Tiles.T3D", true, true}, {"/x/Glow.vxx", false, true},
                 {"/x/Wipe.vfx", false, false}};
    for (const Case& c : cases) {
        std::strcpy(t->ple_Projekt->pi_FileName, c.file);
        std::strcpy(v->ple_Projekt->pi_FileName, c.file);
        EXPECT_EQ(Is3DEffectObject(t), c.threeD) << c.file;
        EXPECT_EQ(IsPluginEffectObject(t), c.plugin) << c.file;
        EXPECT_FALSE(IsPluginEffectObject(v)) << c.file;  // not 3D/VFX material
    }
    // This recognizer takes .s3d as well as .m3d. A .t3d has a recognizer of its own, and a null
    // name is answered with 0.
    EXPECT_EQ(RecognizeM3DFile("a.M3D"), 1);
    EXPECT_EQ(RecognizeM3DFile("a.s3d"), 1);
    EXPECT_EQ(RecognizeM3DFile("a.t3d"), 0);
    EXPECT_EQ(RecognizeT3DFile("a.T3D"), 1);
    EXPECT_EQ(RecognizeT3DFile(nullptr), 0);
}

namespace {

// Transition files load as the given media project.
class FakeMediaLoader : public ITransitionServices {
public:
    // The path is noted before media is looked at, so a load that fails is counted too. The path
    // is also written into the media project, as reading a transition object back relies on that
    // name. There is one media project for all loads, so a later load renames it for objects
    // already made. A null media plays a failed load.
    ProjektInfo* LoadTransitionMedia(const char* path, ProjektInfo*) override {
        loaded.push_back(path);
        if (media != nullptr) std::strcpy(media->pi_FileName, path);
        return media;
    }
    ProjektInfo* media = nullptr;
    std::vector<std::string> loaded;
};

}  // namespace

TEST_F(TransitionFixture, PluginTransitionGetsATransitionObjectThatReadsBack) {
    WriteText(Standard() / "Wipe.vfx", "");
    Install();
    FakeMediaLoader loader;
    // The material type matters as much as the file name: the media must be 3D effect material for
    // its object to be seen as a transition.
    loader.media = Media(SI_FLAG_3D_EFFECT);
    SetTransitionServices(&loader);
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(200 * frame_, 400 * frame_);
    CTransitionInfo wipe;
    ASSERT_TRUE(wipe.SetTypeByMenuIndex(3));
    // A value other than zero, followed from the description into the transition object and back
    // out again at the end of the read.
    wipe.m_nObjectOptions = 5;
    ASSERT_TRUE(wipe.ApplyToObject(a, 10 * frame_, false));
    ASSERT_EQ(loader.loaded.size(), 1u);
    EXPECT_EQ(loader.loaded[0], (Standard() / "Wipe.vfx").string());
    // The new object has to stand between a and b in the list, as that is where a later read looks
    // for it.
    PlayListEntry* t = ListNextAs(a);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t, b);
    EXPECT_TRUE(IsTransitionObject(t));
    EXPECT_EQ(ListNextAs(t), b);
    // b has moved 10 frames to the left to make the overlap, and the transition object covers that
    // overlap: 190 to 200.
    EXPECT_EQ(t->ple_StartZeit, 190 * frame_);
    EXPECT_EQ(t->ple_EndZeit, 200 * frame_);
    EXPECT_EQ(GetTransitionObjectOptions(t), 5u);
    EXPECT_TRUE(a->ple_Flags & kPleTransitionBehind);
    EXPECT_TRUE(b->ple_Flags & kPleTransitionInFront);
    // Unlike a crossfade, a plug-in transition leaves a without a fade-out; the plug-in does the
    // blending, and a fade would come on top of it.
    EXPECT_EQ(a->ple_EndOffset, 0);

    CTransitionInfo back;
    ASSERT_TRUE(back.ReadFromObject(a));
    EXPECT_EQ(back.m_nKind, kTransitionPlugin);
    EXPECT_TRUE(back.IsSameTransition(wipe));
    EXPECT_EQ(back.GetLength(movie_), 10 * frame_);
    EXPECT_EQ(back.m_nObjectOptions, 5);

    // A crossfade in its place removes the object; the two objects still
    // overlap, so they stay joined (the engine cross-fades them).
    CTransitionInfo cross;
    ASSERT_TRUE(cross.SetTypeByMenuIndex(1));
    ASSERT_TRUE(cross.ApplyToObject(a, 10 * frame_, false));
    EXPECT_EQ(ListNextAs(a), b);
    EXPECT_TRUE(a->ple_Flags & kPleTransitionBehind);
    EXPECT_TRUE(b->ple_Flags & kPleTransitionInFront);
    // A cut pulls them apart and the join goes with the overlap.
    CTransitionInfo cut;
    ASSERT_TRUE(cut.SetTypeByMenuIndex(0));
    ASSERT_TRUE(cut.ApplyToObject(a, -1, false));
    // b moves back until it touches a again. With the overlap gone both join flags must go too,
    // one on each object.
    EXPECT_EQ(b->ple_StartZeit, a->ple_EndZeit);
    EXPECT_FALSE(a->ple_Flags & kPleTransitionBehind);
    EXPECT_FALSE(b->ple_Flags & kPleTransitionInFront);
    // The loader is a local variable, so it is taken out of the services before it goes out of
    // scope.
    SetTransitionServices(nullptr);
}

TEST_F(TransitionFixture, TemplateSavedAndAppliedAtAnotherCut) {
    PlayListEntry* a = Video(0, 200 * frame_);
    Video(180 * frame_, 400 * frame_);
    const std::string path = (Slide() / "Soft.TRP").string();
    std::string error;
    // The template is taken from the cut behind a, an overlap of 200 - 180 = 20 frames.
    ASSERT_TRUE(SaveTransitionTemplate(movie_, a, path.c_str(), &error)) << error;
    // Installs the folders again now that they hold the new file.
    Install();
    PlayListEntry* c = Video(1000 * frame_, 1200 * frame_);
    PlayListEntry* d = Video(1200 * frame_, 1400 * frame_);
    CTransitionInfo tmpl;
    // The kind is given as kTransitionNone because the template file itself holds the kind that
    // will be applied.
    ASSERT_TRUE(tmpl.SetType(kTransitionNone, path.c_str()));
    // With -1 the length stored in the file is used: the touching objects end up with 20 frames of
    // overlap, and d moves from 1200 to 1180.
    ASSERT_TRUE(tmpl.ApplyToObject(c, -1, false));
    EXPECT_EQ(d->ple_StartZeit, 1180 * frame_);
    EXPECT_EQ(c->ple_EndOffset, 20 * frame_);
}

// Dropping a transition file on a cut goes through the load services.
TEST_F(TransitionFixture, LoadServicesApplyTransitionFilesAtACut) {
    PlayListEntry* a = Video(0, 200 * frame_);
    Video(190 * frame_, 400 * frame_);
    const std::string path = (Slide() / "Ten.TRP").string();
    ASSERT_TRUE(SaveTransitionTemplate(movie_, a, path.c_str(), nullptr));
    WriteText(Standard() / "Wipe.vfx", "");
    WriteText(Slide() / "Fade.avi", "");
    Install();
    PlayListEntry* c = Video(1000 * frame_, 1200 * frame_);
    Video(1200 * frame_, 1400 * frame_);
    VideoLoadFileServices& services = VideoLoadServices();
    // c and the object behind it only touch, which counts as length 0.
    EXPECT_EQ(services.GetTransitionLength(c), 0);
    // The return value is the length after the call. Passing 0 leaves the length to the template,
    // which was saved from an overlap of 10 frames.
    EXPECT_EQ(services.ApplyTransitionType(c, path.c_str(), 0), 10 * frame_);
    EXPECT_EQ(services.GetTransitionLength(c), 10 * frame_);
    // A plug-in that cannot be made into an object leaves the old length.
    EXPECT_EQ(services.ApplyTransitionType(c, (Standard() / "Wipe.vfx").c_str(), 10 * frame_), 10 * frame_);
    // When the file cannot be applied the third argument comes back unchanged, so the caller can
    // go on using it as the present length. The 7 is a value no real transition here has.
    EXPECT_EQ(services.ApplyTransitionType(c, (Slide() / "none.xyz").c_str(), 7), 7);
    // A template dropped through the project files' reader.
    PlayListEntry* e = Video(2000 * frame_, 2200 * frame_);
    PlayListEntry* f = Video(2200 * frame_, 2400 * frame_);
    TransitionFileLoader().ApplyTransitionFile(movie_, e, path.c_str());
    EXPECT_EQ(f->ple_StartZeit, 2190 * frame_);
    // An .avi by itself is just a video. Inside the slide folder it counts as an alpha transition,
    // and the same extension one folder up does not.
    EXPECT_TRUE(TransitionOpenFiles().IsTransitionFile((Slide() / "Fade.avi").c_str()));
    EXPECT_FALSE(TransitionOpenFiles().IsTransitionFile((root_ / "other.avi").c_str()));
}

// The last argument of Add() pairs each video on track 0 with the sound below it on track 1: 3 for
// the outgoing pair, 4 for the incoming one.
TEST_F(TransitionFixture, EntryTransitionGivesTheSoundBelowTheSameFades) {
    PlayListEntry* a = Add(0, 0, 200 * frame_, SI_FLAG_VIDEO, 3);
    PlayListEntry* pa = Add(1, 0, 200 * frame_, SI_FLAG_RAM, 3);
    PlayListEntry* b = Add(0, 200 * frame_, 400 * frame_, SI_FLAG_VIDEO, 4);
    PlayListEntry* pb = Add(1, 200 * frame_, 400 * frame_, SI_FLAG_RAM, 4);
    CTransitionInfo cross;
    ASSERT_TRUE(cross.SetTypeByMenuIndex(1));
    ASSERT_TRUE(cross.ApplyToEntry(movie_, a, b, nullptr, 10 * frame_));
    EXPECT_EQ(b->ple_StartZeit, 190 * frame_);
    // The call names only the two videos, yet the sounds get the same 10 frames: a fade-out on the
    // outgoing one and a fade-in on the incoming one.
    EXPECT_EQ(pa->ple_EndOffset, 10 * frame_);
    EXPECT_EQ(pb->ple_StartOffset, 10 * frame_);
    CTransitionInfo none;
    // An empty description and a missing incoming object are both refused, as each leaves nothing
    // to join.
    EXPECT_FALSE(none.ApplyToEntry(movie_, a, b, nullptr, 10 * frame_));
    EXPECT_FALSE(cross.ApplyToEntry(movie_, a, nullptr, nullptr, 10 * frame_));
}

namespace {

// Plays nothing but notes where the start and end markers stand at the moment of the call, which
// is the range a real transport would play. It reads them from project and not from the argument,
// so project must be set first. A range of -1 means that it was never asked to play.
class FakeTransport : public ITransitionServices {
public:
    bool PlayMarkedRange(ProjektInfo*) override {
        ++plays;
        rangeStart = GetStartCursorPos(project);
        rangeEnd = GetEndCursorPos(project);
        return plays_;
    }
    ProjektInfo* project = nullptr;
    // Set to false, it acts as a transport that cannot play.
    bool plays_ = true;
    int plays = 0;
    int32_t rangeStart = -1, rangeEnd = -1;
};

// The hook is a plain function without an object to count in, so the count is global and each test
// using it must set it back to zero first.
int g_earlierHookRuns = 0;
int EarlierHook(ProjektInfo*) {
    ++g_earlierHookRuns;
    // A result other than 0, so it can be told from the 0 that comes back when no hook is left.
    return 7;
}

}  // namespace

TEST_F(TransitionFixture, PreviewPlaysTheRangeAndPutsTheCursorsBack) {
    PlayListEntry* a = Video(0, 200 * frame_);
    Video(200 * frame_, 400 * frame_);
    // Both markers start away from the range to be previewed, so the move and the way back can
    // each be seen.
    ASSERT_NE(SetCursorEntry(movie_, "S", MARKER_START, 10 * frame_, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie_, "E", MARKER_END, 50 * frame_, 0), nullptr);
    FakeTransport transport;
    transport.project = movie_;
    SetTransitionServices(&transport);
    g_earlierHookRuns = 0;
    // Must be set before the preview, which puts its own hook in front and has to keep this one to
    // pass on to it.
    SetAfterPlaybackHook(&EarlierHook);
    CTransitionInfo cross;
    cross.SetTypeByMenuIndex(1);
    // The cut lies at frame 200 and has an object behind it, so the markers are moved to 200 - 20
    // = 180 and 200 + 20 = 220 while the transport starts.
    ASSERT_TRUE(cross.PreviewTransition(a, false));
    EXPECT_EQ(transport.rangeStart, 180 * frame_);
    EXPECT_EQ(transport.rangeEnd, 220 * frame_);
    // The test runs the hook itself, where otherwise the end of playback would. The 7 shows that
    // the result of the earlier hook is passed through.
    EXPECT_EQ(RunAfterPlaybackHook(movie_), 7);  // the earlier hook runs after the restore
    EXPECT_EQ(g_earlierHookRuns, 1);
    EXPECT_EQ(GetStartCursorPos(movie_), 10 * frame_);
    EXPECT_EQ(GetEndCursorPos(movie_), 50 * frame_);
    EXPECT_EQ(RunAfterPlaybackHook(movie_), 0);  // forgotten once run

    // Without a transport nothing plays and nothing stays moved.
    transport.plays_ = false;
    // When playback does not start, no after-playback hook will come to put the markers back, so
    // the preview has to do it before it returns.
    EXPECT_FALSE(cross.PreviewTransition(a, false));
    EXPECT_EQ(GetStartCursorPos(movie_), 10 * frame_);
    EXPECT_EQ(GetEndCursorPos(movie_), 50 * frame_);
    EXPECT_FALSE(cross.PreviewTransition(nullptr, false));
    SetTransitionServices(nullptr);
}

// ---- Files, names and the menu ------------------------------------------------------

TEST_F(TransitionFixture, SlideFolderOfOneCharacterGivesEmptyLists) {
    WriteText(Slide() / "Fade.avi", "");
    TransitionFolders bad = folders_;
    bad.slide = "x";
    SetTransitionFolders(&bad);
    // The lists are built again so that the counts below belong to the folders just set.
    RefreshTransitionLists();
    EXPECT_EQ(AlphaFilesList().Size(), 0u);
    EXPECT_EQ(CountTemplateFiles(), 0);
    Install();
    RefreshTransitionLists();
    // With the usual folder back, the one video is found again: the empty lists from the bad
    // folder do not stick.
    EXPECT_EQ(AlphaFilesList().Size(), 1u);
}

// The common plug-in folder lies under the XDG data folder.
TEST_F(TransitionFixture, CommonPluginsComeFromTheXdgDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv() may stop being valid once setenv()
    // changes the variable.
    const std::string saved = old != nullptr ? old : "";
    const fs::path data = root_ / "xdg-data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The variable is read during this call, so it is set just before and put back right after,
    // ahead of the assertions that could leave the test early.
    TransitionFolders program = ProgramTransitionFolders();
    // A variable that was not set must be removed again; setting it to an empty text would be a
    // different state for whatever reads it later.
    if (old != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(program.commonPlugins, (data / "Tovek/Common/VfxPlugins/").string());
    WriteText(data / "Tovek/Common/VfxPlugins/Glow.vxx", "");
    // The program's own slide folder is replaced by the one in the temporary tree, so no real
    // files of the user get into the lists.
    program.slide = folders_.slide;
    SetTransitionFolders(&program);
    RefreshTransitionLists();
    ASSERT_EQ(ExternPluginFilesList().Size(), 1u);
    // The category is the name of the folder that holds the file, and the name in the list keeps
    // its extension.
    EXPECT_EQ(ExternPluginFilesList().At(0)->categoryName, "VfxPlugins");
    EXPECT_EQ(ExternPluginFilesList().At(0)->name, "Glow.vxx");
}

TEST_F(TransitionFixture, ListingsAreSortedWithoutCaseAndSkipLinks) {
    for (const char* name : {"b.vfx", "A.VFX", "c.vfx", "notes.txt"}) WriteText(Standard() / name, "");
    // The target is a real plug-in outside the folder, so the link works and is left out for being
    // a link, not for being broken.
    WriteText(root_ / "elsewhere/Linked.vfx", "");
    fs::create_symlink(root_ / "elsewhere/Linked.vfx", Standard() / "Linked.vfx");
    // A folder whose name ends in .vfx must not be listed as a file. The extension itself is
    // matched in either case, as A.VFX shows.
    fs::create_directories(Standard() / "folder.vfx");
    EXPECT_EQ(ListVfxFiles(), (std::vector<std::string>{"A.VFX", "b.vfx", "c.vfx"}));
}

TEST_F(TransitionFixture, TranslatedNamesComeFromTranslationIni) {
    WriteText(Standard() / "Wipe.vfx", "");
    Install();
    // Without a translation the menu shows the file name with its extension. The first plug-in
    // sits behind the three built-in entries, hence index 3.
    MenuModelItem plain;
    FillTransitionMenu(plain, 987, nullptr, false);
    ASSERT_NE(FindMenuItem(plain, kTransitionMenuFirstId + 3), nullptr);
    EXPECT_EQ(FindMenuItem(plain, kTransitionMenuFirstId + 3)->mmi_Text, "Wipe.vfx");

    // The section name is the file name without its extension. The file is picked up by the next
    // menu without another Install().
    WriteText(Standard() / "translation.ini", "[Wipe]\nname=Soft - wipe\n");
    EXPECT_EQ(GetTranslatedName((Standard() / "Wipe.vfx").string(), false).value_or(""), "Soft - wipe");
    MenuModelItem menu;
    FillTransitionMenu(menu, 987, nullptr, false);
    // The menu text differs from the stored name: the dash with its blanks becomes a single blank,
    // while GetTranslatedName() gives the text as written.
    EXPECT_EQ(FindMenuItem(menu, kTransitionMenuFirstId + 3)->mmi_Text, "Soft wipe");
    // No section for a file gives no value, not an empty name, so the caller can tell that it
    // should show the file name.
    EXPECT_FALSE(GetTranslatedName((Standard() / "Other.vfx").string(), false).has_value());
}

TEST_F(TransitionFixture, DescriptionFilesAreReadByKey) {
    const fs::path desc = root_ / "desc/Cube.t3d";
    // The first line is 5000 characters long and must not hide the keys behind it. Blanks before a
    // key and around the equals sign are optional, as the three lines show in turn.
    WriteText(desc, std::string(5000, 'x') + "\n  DefaultLength = 1500\nStaticLength=700\nPreviewFile = cube.avi\n");
    EXPECT_EQ(ReadDefaultLength(desc.string()), 1500);
    EXPECT_EQ(ReadStaticLength(desc.string()), 700);
    // 1500 ms at 48000 Hz: 1500 * 48000 / 1000 = 72000 samples.
    EXPECT_EQ(DefaultLengthInSamples(desc.string(), 48000), 72000);
    // The preview name is looked up beside the description file and is given back only if that
    // file exists; it appears as soon as the video is written.
    EXPECT_EQ(GetPreviewFile(desc.string()), "");  // no such file beside it
    WriteText(root_ / "desc/cube.avi", "");
    EXPECT_EQ(GetPreviewFile(desc.string()), (root_ / "desc/cube.avi").string());

    const fs::path other = root_ / "desc/Other.t3d";
    // DefaultLengthX is a different key and the second line has no equals sign, so neither is
    // taken as the length. The defaults of 3000 ms and 2000 ms come back.
    WriteText(other, "DefaultLengthX = 5\nDefaultLength 9\nPreviewFile = " + std::string(300, 'p') + "\n");
    EXPECT_EQ(ReadDefaultLength(other.string()), 3000);
    EXPECT_EQ(ReadStaticLength(other.string()), 2000);
    EXPECT_EQ(GetPreviewFile(other.string()), "");  // longer than a path: no file (F3)
    // A value line longer than the line limit is cut there.
    WriteText(other, "DefaultLength = " + std::string(4100, '1') + "\n");
    // The cut line still holds far more digits than a length can have, so the default is used and
    // not some overflowed number. A missing file gives the same default.
    EXPECT_EQ(ReadDefaultLength(other.string()), 3000);
    EXPECT_EQ(ReadDefaultLength((root_ / "missing.t3d").string()), 3000);
}

// F18: with 25 plug-ins only the first items fit, but every item still
// applies the transition it shows.
TEST_F(TransitionFixture, ManyPluginsStopAtTheMenuCapAndKeepTheirIndexes) {
    for (int i = 0; i < 25; ++i) {
        char name[32];
        // Two digits make the order by name the same as the order by number, and give names of
        // exactly 7 characters, by which the plug-in entries are counted below.
        std::snprintf(name, sizeof name, "P%02d.vfx", i);
        WriteText(Standard() / name, "");
    }
    WriteText(Slide() / "Mine.TRP", "");
    WriteText(Slide() / "Fade.avi", "");
    Install();
    MenuModelItem menu;
    const TransitionMenuResult r = FillTransitionMenu(menu, 987, nullptr, true);
    EXPECT_EQ(r.commandOwner, kTransitionMenuOwner);
    int32_t plugins = 0;
    for (const MenuModelItem& item : menu.mmi_Items)
        if (item.mmi_Text.size() == 7 && item.mmi_Text[0] == 'P') ++plugins;
    // The three built-in entries count toward the cap, so that many fewer plug-ins are shown.
    EXPECT_EQ(plugins, kTransitionMenuPluginCap - 3);
    // The template item's id maps to that template, the alpha item to its video.
    for (const MenuModelItem& item : menu.mmi_Items) {
        // The template entry shows its extension and the alpha video does not, so the comparison
        // below runs both sides through CleanFileTitle().
        if (item.mmi_Text != "Mine.TRP" && item.mmi_Text != "Fade") continue;
        CTransitionInfo chosen;
        ASSERT_TRUE(chosen.SetTypeByMenuIndex(item.mmi_Id - kTransitionMenuFirstId)) << item.mmi_Text;
        EXPECT_EQ(CleanFileTitle(chosen.m_szPath), CleanFileTitle(item.mmi_Text));
    }
    // Ids count all 25 plug-ins, also those the cap leaves out: the template has index 3 + 25 =
    // 28. Numbering by shown entries would make a click on it apply a plug-in.
    ASSERT_NE(FindMenuItem(menu, kTransitionMenuFirstId + 3 + 25), nullptr);
    EXPECT_EQ(FindMenuItem(menu, kTransitionMenuFirstId + 3 + 25)->mmi_Text, "Mine.TRP");
    EXPECT_NE(FindMenuItem(menu, kTransitionMenuMoreFades), nullptr);
}

TEST_F(TransitionFixture, MenuChecksTheCurrentTransition) {
    PlayListEntry* a = Video(0, 200 * frame_);
    PlayListEntry* b = Video(190 * frame_, 400 * frame_);
    MenuModelItem menu;
    // This command asks about the transition in front of the given object, so b stands for the cut
    // between a and b. The overlap of 10 frames makes the crossfade, index 1, the checked entry.
    const TransitionMenuResult r = FillTransitionMenu(menu, 1009, b, false);
    ASSERT_TRUE(r.built);
    EXPECT_TRUE(FindMenuItem(menu, kTransitionMenuFirstId + 1)->mmi_Flags & MENU_ITEM_CHECKED);
    EXPECT_FALSE(FindMenuItem(menu, kTransitionMenuFirstId + 0)->mmi_Flags & MENU_ITEM_CHECKED);
    EXPECT_TRUE(r.lengthEditable);
    MenuModelItem none;
    EXPECT_FALSE(FillTransitionMenu(none, 4397, a, false).built);  // no previous object
    // A command the menu does not know builds nothing, and the menu passed in stays empty after
    // both failures.
    EXPECT_FALSE(FillTransitionMenu(none, 1234, b, false).built);
    EXPECT_TRUE(none.mmi_Items.empty());
}

// The tested codes -1, -2, -3 and -8 follow 5262 minus the code, so -8 gives 5270. Codes -9 and
// -10 have ids in another range, and codes without a message of their own, here 5 and -11, get the
// general 5263.
TEST(TransitionErrors, ThreeDErrorCodesPickTheirMessage) {
    struct Case {
        int code;
        long id;
    } cases[] = {{-1, 5263}, {5, 5263}, {-11, 5263}, {-2, 5264}, {-3, 5265}, {-8, 5270}, {-9, 6553}, {-10, 6554}};
    for (const Case& c : cases) EXPECT_EQ(Show3DTransitionError(c.code), c.id) << c.code;
}

// ---- Transition files across projects -----------------------------------------

std::string TransitionFileBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// A one-second crossfade saved at 48000 Hz is one second at 44100 Hz, and the
// file carries the whole header of the project it came from.
TEST_F(TransitionFixture, TransitionFileKeepsMillisecondsAcrossSampleRates) {
    // Set before any object is placed. frame_ still belongs to the rate found in SetUp(), so this
    // test counts in seconds of 48000 samples: a ends at 4 s and the next object starts at 3 s.
    movie_->pi_Periods = 48000;
    PlayListEntry* a = Video(0, 4 * 48000);
    Video(3 * 48000, 8 * 48000);
    const std::string path = (Slide() / "Second.TRP").string();
    std::string error;
    ASSERT_TRUE(SaveTransitionTemplate(movie_, a, path.c_str(), &error)) << error;

    TransitionTemplate file;
    ASSERT_TRUE(ReadTransitionTemplateFile(path, file, &error)) << error;
    ASSERT_TRUE(file.hasHeader);
    EXPECT_EQ(file.header.fph_Periods, 48000);
    EXPECT_EQ(file.header.fph_Tracks, movie_->pi_SampleInfoCount);
    EXPECT_EQ(file.header.fph_Size, movie_->pi_Size);
    EXPECT_EQ(file.info.tfi_Kind, kTransitionCrossfade);
    EXPECT_DOUBLE_EQ(file.info.tfi_LengthMs, 1000.0);
    EXPECT_FALSE(file.hasEffectData);  // only plug-in and 3D transitions carry plug-in data

    movie_->pi_Periods = 44100;
    // The project now runs at 44100 Hz, so the frame length is worked out anew as 1764 samples.
    const int32_t frame = 44100 / 25;
    PlayListEntry* c = Video(1000 * frame, 1200 * frame);
    PlayListEntry* d = Video(1200 * frame, 1400 * frame);
    ASSERT_TRUE(ApplyTransitionTemplate(movie_, c, path.c_str()));
    // One second is 44100 samples here, so d starts at 2116800 - 44100 = 2072700. A length stored
    // in samples would have moved it by 48000.
    EXPECT_EQ(d->ple_StartZeit, 1200 * frame - 44100);
    CTransitionInfo back;
    ASSERT_TRUE(back.ReadFromObject(c));
    EXPECT_EQ(back.m_nKind, kTransitionCrossfade);
    EXPECT_EQ(back.GetLength(movie_), 44100);
}

// Saving the transition a file put in place gives the same file again.
TEST_F(TransitionFixture, TransitionFileSavedAgainAfterLoadingIsByteIdentical) {
    // A fixed clock, so that any time taken from it is the same in both saves however long the
    // test runs.
    SetProjectClock([]() -> int64_t { return 1765000000; });
    PlayListEntry* a = Video(0, 200 * frame_);
    Video(180 * frame_, 400 * frame_);
    const std::string first = (Slide() / "First.TRP").string();
    const std::string second = (Slide() / "Again.TRP").string();
    ASSERT_TRUE(SaveTransitionTemplate(movie_, a, first.c_str(), nullptr));
    PlayListEntry* c = Video(1000 * frame_, 1200 * frame_);
    Video(1200 * frame_, 1400 * frame_);
    ASSERT_TRUE(ApplyTransitionTemplate(movie_, c, first.c_str()));
    ASSERT_TRUE(SaveTransitionTemplate(movie_, c, second.c_str(), nullptr));
    SetProjectClock(nullptr);
    const std::string bytes = TransitionFileBytes(first);
    // Two files that could not be read would both be empty and compare as equal, so this is ruled
    // out first.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(TransitionFileBytes(second), bytes);
}

// A damaged file applies nothing: the cut keeps its objects where they were.
TEST_F(TransitionFixture, DamagedTransitionFileLeavesTheCutUnchanged) {
    PlayListEntry* a = Video(0, 200 * frame_);
    Video(180 * frame_, 400 * frame_);
    const std::string good = (Slide() / "Good.TRP").string();
    ASSERT_TRUE(SaveTransitionTemplate(movie_, a, good.c_str(), nullptr));
    const std::string bytes = TransitionFileBytes(good);
    PlayListEntry* c = Video(1000 * frame_, 1200 * frame_);
    PlayListEntry* d = Video(1200 * frame_, 1400 * frame_);

    std::string noRecord = bytes;  // "trni" renamed: kind 9 stays and nothing applies
    const size_t trni = noRecord.find("trni");
    ASSERT_NE(trni, std::string::npos);
    // The new name has the same length, so the chunk sizes stay right and the file is well formed;
    // it just has no record that the reader knows.
    noRecord.replace(trni, 4, "xxxx");
    // The cut points count from the file's structure: 12 bytes are the RIFF header, 8 more the
    // name and size of the next chunk, and 100 or 150 bytes then end inside the data of the header
    // or of the record.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", std::string()},
        {"riff header only", bytes.substr(0, 12)},
        {"header cut short", bytes.substr(0, 12 + 8 + 100)},
        {"record cut short", bytes.substr(0, trni + 8 + 150)},
        {"last byte missing", bytes.substr(0, bytes.size() - 1)},
        {"no record", noRecord},
    };
    const std::string bad = (Slide() / "Bad.TRP").string();
    for (const auto& k : cases) {
        { std::ofstream(bad, std::ios::binary | std::ios::trunc) << k.bytes; }
        // All cases run against the same cut, so a change let through by one of them would also
        // show in those that follow.
        EXPECT_FALSE(ApplyTransitionTemplate(movie_, c, bad.c_str())) << k.what;
        EXPECT_EQ(c->ple_EndZeit, 1200 * frame_) << k.what;
        EXPECT_EQ(c->ple_EndOffset, 0) << k.what;
        EXPECT_EQ(d->ple_StartZeit, 1200 * frame_) << k.what;
        EXPECT_EQ(d->ple_StartOffset, 0) << k.what;
    }
}

// An alpha video transition keeps its start inside the video, in the
// video's frames, whatever the project's rate.
TEST_F(TransitionFixture, AlphaVideoRecordKeepsItsFileStart) {
    WriteText(Slide() / "Fade.avi", "");
    Install();
    TransitionFileInfo record;
    record.tfi_Kind = kTransitionAlphaVideo;
    record.tfi_Path = (Slide() / "Fade.avi").string();
    record.tfi_LengthMs = 1000.0;
    record.tfi_OffsetMs = 2000.0;
    record.tfi_FadeInMs = 0.0;
    record.tfi_FadeOutMs = 0.0;
    // The header supplies the frame rate in which the start inside the video is counted: 2000 ms
    // at 25 frames a second are frame 50.
    FileProjectHeader header = DefaultFileProjectHeader(false);
    header.fph_FrameRate = 25.0;
    for (int32_t rate : {44100, 48000}) {
        movie_->pi_Periods = rate;
        CTransitionInfo info(&record, nullptr, movie_, &header);
        ASSERT_TRUE(info.Valid()) << rate;
        EXPECT_EQ(info.m_nKind, kTransitionAlphaVideo) << rate;
        // The start stays at two seconds at either project rate: 88200 samples at 44100 Hz and
        // 96000 at 48000 Hz.
        EXPECT_EQ(info.m_lFileOffset, 2 * rate) << rate;
        EXPECT_EQ(info.m_lLength, rate) << rate;
    }
}

}  // namespace

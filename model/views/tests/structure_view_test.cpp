// The project structure view: one view at a time, the object list, the tree
// lines of a project block (properties, tracks, objects, cursor entries,
// ranges, undo snapshots, DSP markers) and selecting lines by the address
// read back from their text.

#include "model/views/structure_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/arrangement/dsp_marker_list.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history.h"
#include "model/views/structure_view_services.h"

namespace {

// Claims that a window was made without making one, and counts the calls. The time text and effect
// value methods are not overridden, so the expected lines below go through the default
// implementations.
class FakeWindowServices : public IStructureViewServices {
public:
    int created = 0;
    int destroyed = 0;
    int changed = 0;
    bool CreateStructureViewWindow(CVIPObjectsListDialog&) override {
        ++created;
        return true;
    }
    void DestroyStructureViewWindow(CVIPObjectsListDialog&) override { ++destroyed; }
    void StructureViewChanged(CVIPObjectsListDialog&) override { ++changed; }
};

// Uses the same cast and padding as the tree builder, so expected lines match whatever the width
// of unsigned long.
std::string Hex8(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

// Installs the counting services on top of the base fixture for each test and makes its movie the
// current project, which is the one a refresh shows.
class StructureViewTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetStructureViewServices(&window_);
        host_.current = movie_;
    }
    void TearDown() override {
        // The view goes first, while the counting services can still receive the destroy call and
        // the projects of the base fixture still exist.
        CloseProjectStructureView();
        // The services object is a member of this fixture, so leaving it installed would keep a
        // dangling pointer after the test.
        SetStructureViewServices(nullptr);
        QueryFixture::TearDown();
    }

    // The expectation only reports a failure and does not stop, so the dereference relies on the
    // view really being open. Callers set up their data first, because lines added later need a
    // refresh.
    CVIPObjectsListDialog& View() {
        OpenProjectStructureView();
        EXPECT_TRUE(IsProjectStructureViewOpen());
        return *GetProjectStructureView();
    }
    // Whether the tree holds the line (indentation ignored).
    static bool HasLine(const CVIPObjectsListDialog& view, const std::string& line) {
        // The added newline gives the first line a predecessor too, so the backward search for a
        // line start always finds one.
        const std::string text = "\n" + view.TreeText();
        size_t at = 0;
        while ((at = text.find(line, at)) != std::string::npos) {
            const size_t lineStart = text.rfind('\n', at);
            // A hit counts only if it starts at the first non-space character of its line and runs
            // to the line's end. A search for a label alone therefore fails on a line that goes on
            // with a value, and trailing spaces matter.
            if (text.find_first_not_of(' ', lineStart + 1) == at &&
                (at + line.size() == text.size() || text[at + line.size()] == '\n'))
                return true;
            // A rejected hit may be followed by a proper one, so the search goes on one character
            // further.
            ++at;
        }
        return false;
    }
    // Moves on by one character after each hit, so overlapping hits would count too. It looks at
    // raw text and not at whole lines, which allows searches for fragments.
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    FakeWindowServices window_;
};

TEST_F(StructureViewTest, OneViewAtATimeAndNoneWithoutAWindow) {
    SetStructureViewServices(nullptr);  // no window can be made
    OpenProjectStructureView();
    EXPECT_FALSE(IsProjectStructureViewOpen());
    // With no view open, selecting answers 0, the same value as for an object that is not found.
    EXPECT_EQ(SelectObjectInStructureView(nullptr), 0u);
    SetStructureViewServices(&window_);

    OpenProjectStructureView(movie_);
    CVIPObjectsListDialog* first = GetProjectStructureView();
    ASSERT_NE(first, nullptr);
    // A second call keeps the existing view: the pointer is the same and the window count stays at
    // 1.
    OpenProjectStructureView();
    EXPECT_EQ(GetProjectStructureView(), first);
    EXPECT_EQ(window_.created, 1);
    EXPECT_GE(window_.changed, 1);  // filled when opened
    // Item 0 is the invisible top level, so its first child is the first visible line.
    EXPECT_EQ(first->Tree().Text(first->Tree().Children(0).front()), "SB");

    CloseProjectStructureView();
    EXPECT_FALSE(IsProjectStructureViewOpen());
    EXPECT_EQ(window_.destroyed, 1);
}

// Without a current project the view keeps what it shows, but never a
// project that was closed since: its record is freed.
TEST_F(StructureViewTest, AClosedProjectIsNotShownAgain) {
    ProjektInfo* other = CreateMovie("Other");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(Add(0, 0, 100, SI_FLAG_RAM, 0, other), nullptr);
    host_.current = other;
    CVIPObjectsListDialog& view = View();
    EXPECT_EQ(view.Project(), other);
    EXPECT_EQ(view.ListRows().size(), 1u);

    // The current project is cleared before the delete. The refresh then has no project to follow
    // and must notice by itself that the one it shows is no longer loaded.
    host_.current = nullptr;
    DeleteProjekt(other);
    RefreshProjectStructureView();
    EXPECT_EQ(view.Project(), nullptr);
    EXPECT_TRUE(view.ListRows().empty());

    // The opposite case: the movie becomes the shown project and stays loaded, so losing the
    // current project leaves it in the view.
    host_.current = movie_;
    RefreshProjectStructureView();
    host_.current = nullptr;
    RefreshProjectStructureView();
    EXPECT_EQ(view.Project(), movie_);
}

// Covers the rows and the lines of a project block with values picked so that swapped fields would
// show, such as three different colour bytes and objects on tracks 1 and 3.
TEST_F(StructureViewTest, ListRowsAndProjectLines) {
    PlayListEntry* a = Add(1, 100, 4900);
    ASSERT_NE(a, nullptr);
    std::snprintf(a->ple_Name, sizeof a->ple_Name, "%s", "Clip A");
    PlayListEntry* b = Add(3, 48000, 96000, SI_FLAG_VIDEO);
    ASSERT_NE(b, nullptr);
    movie_->tuvo_BG = 0x00332211;  // red 0x11, green 0x22, blue 0x33
    movie_->pi_RasterOn = 0;
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
    // Index 6 is the one the tree labels X_POS. The default services return the stored value,
    // hence "123 123" further down.
    b->ple_FXValues[6] = 123;

    CVIPObjectsListDialog& view = View();
    ASSERT_EQ(view.ListRows().size(), 2u);
    EXPECT_EQ(view.ListRows()[0].name, "Clip A");
    EXPECT_EQ(view.ListRows()[0].startZeit, "100");
    EXPECT_EQ(view.ListRows()[0].endZeit, "4900");
    EXPECT_EQ(view.ListRows()[0].track, "1");
    EXPECT_EQ(view.ListRows()[1].track, "3");
    EXPECT_STREQ(kStructureListColumns[1].title, "StartZeit");

    const std::string movieLine = "PI               " + Hex8(movie_) + " " + movie_->pi_FileName;
    EXPECT_TRUE(HasLine(view, movieLine)) << view.TreeText();
    EXPECT_TRUE(HasLine(view, "sb_PLProjektList ( 1 )"));
    EXPECT_TRUE(HasLine(view, "tuvo_BG:                    $11, $22, $33"));
    EXPECT_TRUE(HasLine(view, "pi_RasterOn:                FALSE"));
    EXPECT_TRUE(HasLine(view, "pi_Res:                     720x576"));
    EXPECT_TRUE(HasLine(view, "pi_SampleInfoList ( 6 )"));
    EXPECT_TRUE(HasLine(view, "pi_MidiProjects ( 0, total 0.0 KB )"));
    EXPECT_TRUE(HasLine(view, "PLE " + Hex8(a) + " Clip A"));
    // The start keeps its tab; positions read in the project's time format.
    char start[96];
    // 48000 is 0xbb80 and reads as one second in the movie's time format.
    std::snprintf(start, sizeof start, "ple_StartZeit         0x%08x\t%09d 00:00:01:00", 48000,
                  48000);
    EXPECT_TRUE(HasLine(view, start)) << view.TreeText();
    // The expected end sample equals the length of the second object, 96000 - 48000 = 48000. The
    // first object, 4800 samples long, cannot produce this line.
    EXPECT_TRUE(HasLine(view, "ple_EndSample         0x00000000bb80 000000048000 00:00:01:00"));
    EXPECT_TRUE(HasLine(view, "ple_FXValues[X_POS]   123 123"));
    EXPECT_TRUE(HasLine(view, "ple_pEffectData       0x000000000000 000000000000"));
    // Audio material from a disk sample shows its resample factor.
    const std::string text = view.TreeText();
    EXPECT_EQ(Count(text, "ResaFacto"), 0u);
    a->ple_SampleInfo->si_Flags |= SI_FLAG_DISK;
    RefreshProjectStructureView();
    // The flag can be taken back before the check because the refresh has already turned it into
    // text.
    a->ple_SampleInfo->si_Flags &= ~SI_FLAG_DISK;
    EXPECT_EQ(Count(view.TreeText(), "ResaFacto             1.000000"), 1u);
    // The media projects are wave projects with DSP marker lists and no undo list.
    EXPECT_EQ(Count(text, "pi_DspMarkerList ( 0 )"), media_.size());
    // The trailing space belongs to the line: the part for "newest first" is empty when there are
    // no snapshots. One hit means that only the movie has an undo heading.
    EXPECT_EQ(Count(text, "pi_UndoPIList ( 0 ) "), 1u);
}

TEST_F(StructureViewTest, CursorRangeAndDspMarkerLines) {
    // Shared by the three cursor entries, so they have the same start and differ in kind, group
    // and names.
    CursorDescription d{4800, 0, 0, 0, "Intro"};
    MarkerListEntry* scene = NewCursorEntry(movie_, MARKER_SCENE, &d, nullptr);
    ASSERT_NE(scene, nullptr);
    scene->mle_Group = 3;
    MarkerListEntry* position = NewCursorEntry(movie_, MARKER_POSITION, &d, nullptr);
    ASSERT_NE(position, nullptr);
    std::snprintf(position->mle_PositionName, sizeof position->mle_PositionName, "%s", "Here");
    // Created with kind 4 and changed to 19 only afterwards, so the tree meets a kind the name
    // lookup does not know and must print "(unknown)".
    MarkerListEntry* odd = NewCursorEntry(movie_, 4, &d, nullptr);
    ASSERT_NE(odd, nullptr);
    odd->mle_Kind = 19;  // no name for this kind
    RangeDescription r{100, 200, "Chorus", "A"};
    RangeListEntry* range = NewRangeEntry(movie_, &r);
    ASSERT_NE(range, nullptr);

    ProjektInfo* wave = Media(SI_FLAG_RAM);
    DspMarkerEntry* dme = CreateDspMarkerEntry(__FILE__, __LINE__);
    ASSERT_NE(dme, nullptr);
    // The bits add up to 0xD, which the tree must show as the letters "P-T-B" and as the status
    // 0000000D.
    dme->dme_KindBits = 0x8 | 0x1 | 0x4;
    dme->dme_Position = 777;
    ListAddTail(&wave->pi_DspMarkerList, &dme->dme_Node, &wave->pi_DspMarkerCount, 0);

    CVIPObjectsListDialog& view = View();
    EXPECT_TRUE(HasLine(
        view, "Cursor " + Hex8(scene) + " GRP:  3 type:SCENE        '" + scene->mle_Name + "'"))
        << view.TreeText();
    EXPECT_TRUE(HasLine(view, "Cursor " + Hex8(position) + " GRP:  0 type:POSITION     'Here' '" +
                                  std::string(position->mle_Name) + "'"));
    EXPECT_TRUE(HasLine(
        view, "Cursor " + Hex8(odd) + " GRP:  0 type:(unknown)    '" + odd->mle_Name + "'"));
    // 4800 is 0x12c0, a tenth of the 48000 samples that read as one second in the test above.
    EXPECT_TRUE(HasLine(view, "mle_StartSample 0x000012c0 000004800 00:00:00:02"));
    EXPECT_TRUE(HasLine(view, "Range " + Hex8(range) + " '" + range->ble_ShortName + "' 'Chorus'"));
    EXPECT_TRUE(
        HasLine(view, "DME " + Hex8(dme) + " Type:    P-T-B Status: 0000000D Position:      777"));
}

// Each special heading is checked by its own project: the bin and the effect preview get a flag
// bit, while the smart preview is given no flag and differs by the name it was created with.
TEST_F(StructureViewTest, SpecialProjectsAndSubProjectsAreNamed) {
    ProjektInfo* bin = CreateMovie("Bin", 1);
    ProjektInfo* fx = CreateMovie("Fx", 1);
    ProjektInfo* smart = CreateMovie("smart.prv", 1);
    ASSERT_TRUE(bin != nullptr && fx != nullptr && smart != nullptr);
    bin->pi_VideoFlags |= PI_VIDEO_BIN;
    fx->pi_State |= 0x2000000;
    CVIPObjectsListDialog& view = View();
    EXPECT_TRUE(HasLine(view, "BIN PI           " + Hex8(bin) + " " + bin->pi_FileName))
        << view.TreeText();
    EXPECT_TRUE(HasLine(view, "ZazuFX PreviewPI " + Hex8(fx) + " " + fx->pi_FileName));
    EXPECT_TRUE(HasLine(view, "Smart PreviewPI  " + Hex8(smart) + " " + smart->pi_FileName));
    // The fixture's movie and the three created here.
    EXPECT_TRUE(HasLine(view, "sb_PLProjektList ( 4 )"));
    fx->pi_State &= ~0x2000000u;
    bin->pi_VideoFlags &= ~PI_VIDEO_BIN;
}

TEST_F(StructureViewTest, UndoSnapshotsRepeatTheProjectBlock) {
    ASSERT_NE(Add(2, 0, 1000), nullptr);
    for (int i = 0; i < 10; ++i) ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    CVIPObjectsListDialog& view = View();
    EXPECT_TRUE(HasLine(view, "pi_UndoPIList ( 10 ) newest first"));
    // The movie's block only: its own tracks and those of its ten snapshots.
    const std::vector<StructureItem>& lists = view.Tree().Children(view.Tree().Children(0).front());
    // The two project lists below "SB": wave projects first, movies second. The assertion guards
    // the index 1 used next.
    ASSERT_EQ(lists.size(), 2u);
    const StructureItem movieItem = view.Tree().Children(lists[1]).front();
    const std::string block = view.TreeText(movieItem);
    // One heading for the movie and one for each of its ten snapshots. Six tracks in each of these
    // 11 blocks make the 66 track lines counted next.
    EXPECT_EQ(Count(block, "pi_SampleInfoList ( 6 )"), 11u);
    EXPECT_EQ(Count(block, " SI 0x"), 66u);
}

// Selecting searches the tree as last built, marks the line found and opens the branches above it.
// Two objects on different tracks make sure that the address decides.
TEST_F(StructureViewTest, SelectingFindsTheLineByItsAddress) {
    PlayListEntry* a = Add(2, 0, 1000);
    PlayListEntry* b = Add(4, 500, 1500);
    CursorDescription d{4800, 0, 0, 0, "M"};
    MarkerListEntry* mark = NewCursorEntry(movie_, MARKER_SCENE, &d, nullptr);
    ASSERT_NE(mark, nullptr);
    CVIPObjectsListDialog& view = View();

    const StructureItem item = SelectObjectInStructureView(b);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(view.Selected(), item);
    // These objects have no name, so the line ends with the space after the address.
    EXPECT_EQ(view.Tree().Text(item), "PLE " + Hex8(b) + " ");
    // Climbs until item 0, the top level. A closed branch anywhere on the way would hide the
    // selected line.
    for (StructureItem up = view.Tree().Parent(item); up != 0; up = view.Tree().Parent(up))
        EXPECT_TRUE(view.Tree().IsExpanded(up));
    // Two steps up, because the object list line lies between an object and its track.
    EXPECT_EQ(view.Tree().Text(view.Tree().Parent(view.Tree().Parent(item))),
              "SI " + Hex8(Track(4)) + " ");
    EXPECT_NE(SelectObjectInStructureView(a), 0u);

    const StructureItem cursor = SelectCursorInStructureView(mark);
    ASSERT_NE(cursor, 0u);
    // A search from the back limited to position 0 tests for a prefix, since the rest of the line
    // holds group, kind and name.
    EXPECT_EQ(view.Tree().Text(cursor).rfind("Cursor " + Hex8(mark), 0), 0u);

    // A project loaded after the last refresh is not in the tree.
    ProjektInfo* later = CreateMovie("Later", 2);
    ASSERT_NE(later, nullptr);
    PlayListEntry* c = Add(1, 0, 100, SI_FLAG_RAM, 0, later);
    ASSERT_NE(c, nullptr);
    // Selecting does not rebuild the tree, so a valid object is reported as not found until the
    // next refresh.
    EXPECT_EQ(SelectObjectInStructureView(c), 0u);
    RefreshProjectStructureView();
    // Found although its project is not the current one: the tree holds the loaded projects, and
    // only the rows are limited to the shown one.
    EXPECT_NE(SelectObjectInStructureView(c), 0u);
    EXPECT_EQ(SelectObjectInStructureView(nullptr), 0u);
}

}  // namespace

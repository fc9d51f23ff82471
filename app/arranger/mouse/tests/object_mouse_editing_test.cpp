// Scripted mouse gestures over a real movie laid out in a view, fed through
// the arranger's mouse answers exactly as the project's view feeds them
// (press, moves, release, a lost capture): what is selected afterwards, where
// every object lies, that a gesture is one undo step, and that no mouse
// handler outlives its gesture.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/object_labels.h"
#include "app/arranger/arranger_key_services.h"
#include "app/arranger/drawing/drag_feedback.h"
#include "app/arranger/drawing/tests/view_canvas.h"
#include "model/arrangement/arranger_services.h"
#include "app/arranger/drawing/object_move_marks.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/object_volume_display.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/editing/range_preview.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/mouse/tests/object_area_fixture.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "app/arranger/mouse/object_zone_actions.h"
#include "app/arranger/object_command_services.h"
#include "app/preview/preview_host_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/titles/title_data.h"
#include "fx/effect_pages_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/placeholder_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_transitions.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/wnd.h"
#include "platform/ui/input_state.h"

namespace object_mouse_editing_test {

namespace {

using namespace view_layout_test;

constexpr UINT kUndo = 33070;
constexpr int32_t kSamplesPerPixel = kVisibleEnd / kAreaWidth;  // 500
constexpr int32_t kAreaLeft = kViewLeft + kHeader;              // 110

int32_t X(int32_t sample) { return kAreaLeft + sample / kSamplesPerPixel; }
int32_t TrackY(int32_t track, int32_t within) { return kTrackTop[0] + track * kTrackHeight + within; }

// The media explorer as a test has it: under every point outside the view,
// its save answering as told.
class FakeExplorer final : public IPreviewHostServices {
public:
    bool saveWorks = false;
    int saves = 0;
    size_t saved = 0;
    bool IsExplorerAtScreenPoint(int32_t, int32_t) override { return true; }
    bool SaveObjectsToExplorer(ProjektInfo*, const std::vector<PlayListEntry*>& objects, int32_t, int32_t) override {
        ++saves;
        saved = objects.size();
        return saveWorks;
    }
};

enum class Do { Down, Move, Up, Lose, Key };
struct Step {
    Do what;
    int32_t x = 0, y = 0;
    UINT keys = 0;
};
Step Down(int32_t x, int32_t y, UINT keys = 0) { return {Do::Down, x, y, static_cast<UINT>(keys | MK_LBUTTON)}; }
Step Move(int32_t x, int32_t y, UINT keys = 0) { return {Do::Move, x, y, static_cast<UINT>(keys | MK_LBUTTON)}; }
Step Up(int32_t x, int32_t y, UINT keys = 0) { return {Do::Up, x, y, keys}; }
Step Lose() { return {Do::Lose}; }
// A key held (x: the key, y: 1 down, 0 up), as the keyboard has it now.
Step Key(int key, bool down) { return {Do::Key, key, down ? 1 : 0}; }

class ObjectMouseEditing : public object_area_test::ObjectAreaFixture {
protected:
    void SetUp() override {
        ObjectAreaFixture::SetUp();
        savedMode_ = GetMouseMode();
    }
    void TearDown() override {
        SetMouseMode(savedMode_);
        SetPreviewHostServices(nullptr);
        SetArrangerWindowOverride(nullptr);
        ObjectAreaFixture::TearDown();
    }

    // The steps as the view sends them.
    void Run(const std::vector<Step>& steps) {
        IArrangerMouseServices& mouse = ArrangerMouseServices();
        for (const Step& s : steps) {
            const POINT p{s.x, s.y};
            switch (s.what) {
                case Do::Down:
                    mouse.BeginViewMouseAction(movie_, mouse.HitTestTrack(movie_, p), false);
                    mouse.RulerButtonDown(nullptr, movie_, p, s.keys);
                    break;
                case Do::Move: mouse.RulerMouseMove(movie_, p, (s.keys & MK_SHIFT) != 0, s.keys, 0, 1); break;
                case Do::Up: mouse.RulerButtonUp(nullptr, movie_, p, s.keys, 100); break;
                case Do::Lose: mouse.CancelViewMouseAction(movie_); break;
                case Do::Key: plat::ui::SetKeyDown(s.x, s.y != 0); break;
            }
        }
    }

    // Every object as "track:start-end" with "*" when selected, track by track.
    std::string Objects() {
        std::string out;
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n))
                out += std::to_string(n) + ":" + std::to_string(o->ple_StartZeit) + "-" +
                       std::to_string(o->ple_EndZeit) + ((o->ple_Flags & PLE_SELECTED) != 0 ? "*" : "") + " ";
        return out;
    }
    // The places alone (an undo step's selection is the one its copy kept).
    std::string Places() {
        std::string out = Objects();
        for (char& ch : out)
            if (ch == '*') ch = ' ';
        return out;
    }
    uint32_t savedMode_ = 0;
};

// The check table: a sequence, then the objects with their selection.
TEST_F(ObjectMouseEditing, ScriptedGesturesGiveTheSelectionAndPlacesTheySay) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* objects;  // after the gesture
        bool undoStep;        // the gesture left one undo step (Undo brings the start back)
    };
    // A [20000, 70000) and its neighbour D [70000, 90000) on track 0 (D in
    // group 7 with G on track 3), E [40000, 60000) on track 1, B selected on track 2.
    const int32_t aBody = X(40000), aRightEdge = X(70000) - 3, aLeftEdge = X(20000) + 2;
    const int32_t low = TrackY(0, 45), high = TrackY(0, 10);
    // The object mode: an end trim ripples nothing (the intelligent mode's ripple is tested on its own).
    SetMouseMode(MouseModeFromCommand(483));
    const std::vector<Case> cases = {
        {"a click within five pixels only selects",
         {Down(aBody, low), Move(aBody + 5, low + 5), Up(aBody + 5, low + 5)},
         "0:20000-70000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", false},
        {"dragging an unselected object moves it alone",
         {Down(aBody, low), Move(aBody + 20, low), Up(aBody + 20, low)},
         "0:30000-80000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"dragging an object of a group moves the group",
         {Down(X(80000), low), Move(X(80000) + 10, low), Up(X(80000) + 10, low)},
         "0:20000-70000 0:75000-95000* 1:40000-60000 2:100000-120000 3:75000-95000* ", true},
        {"a drag down a track moves the object there",
         {Down(X(50000), TrackY(1, 30)), Move(X(50000), TrackY(2, 30)), Up(X(50000), TrackY(2, 30))},
         "0:20000-70000 0:70000-90000 2:40000-60000* 2:100000-120000 3:70000-90000 ", true},
        {"the lower half of an end edge trims it",
         {Down(aRightEdge, low), Move(aRightEdge - 20, low), Up(aRightEdge - 20, low)},
         "0:20000-60000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"the lower half of a start edge trims it",
         {Down(aLeftEdge, low), Move(aLeftEdge + 10, low), Up(aLeftEdge + 10, low)},
         "0:25000-70000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"the upper half of a shared edge rolls the cut",
         {Down(aRightEdge, high), Move(aRightEdge + 10, high), Up(aRightEdge + 10, high)},
         "0:20000-75000* 0:75000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"a roll without a neighbour there is a plain trim",
         {Down(aLeftEdge, high), Move(aLeftEdge + 10, high), Up(aLeftEdge + 10, high)},
         "0:25000-70000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"a lasso selects the objects it meets",
         {Down(X(2000), TrackY(0, 5)), Move(X(45000), TrackY(1, 50)), Up(X(45000), TrackY(1, 50))},
         "0:20000-70000* 0:70000-90000 1:40000-60000* 2:100000-120000 3:70000-90000 ", false},
        {"shift adds the objects between the selection and the click",
         {Down(aBody, low), Up(aBody, low), Down(X(50000), TrackY(1, 30), MK_SHIFT), Up(X(50000), TrackY(1, 30), MK_SHIFT)},
         "0:20000-70000* 0:70000-90000 1:40000-60000* 2:100000-120000 3:70000-90000 ", false},
        {"a lost capture puts the dragged object back",
         {Down(aBody, low), Move(aBody + 30, low), Lose(), Up(aBody + 30, low)},
         "0:20000-70000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", false},
        {"Escape during a drag puts the objects back",
         {Down(aBody, low), Move(aBody + 30, TrackY(1, 30)), Key(VK_ESCAPE, true), Move(aBody + 40, low),
          Key(VK_ESCAPE, false), Up(aBody + 40, low)},
         "0:20000-70000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", false},
        {"a release that never came ends the drag at the next move",
         {Down(aBody, low), Move(aBody + 20, low), {Do::Move, aBody + 40, low, 0}, Move(aBody + 60, low)},
         "0:30000-80000* 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", true},
        {"shift on a selected object takes it out",
         {Down(X(110000), TrackY(2, 45), MK_SHIFT), Up(X(110000), TrackY(2, 45), MK_SHIFT)},
         "0:20000-70000 0:70000-90000 1:40000-60000 2:100000-120000 3:70000-90000 ", false},
        {"a press on a track's head is not the object area's",
         {Down(kViewLeft + 20, low), Move(X(45000), TrackY(1, 50)), Up(X(45000), TrackY(1, 50))},
         "0:20000-70000 0:70000-90000 1:40000-60000 2:100000-120000* 3:70000-90000 ", false},
        {"a release without its press changes nothing",
         {Up(aBody, low), Move(aBody + 20, low), Up(aBody + 20, low)},
         "0:20000-70000 0:70000-90000 1:40000-60000 2:100000-120000* 3:70000-90000 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n)) DeleteTrackObject(Track(n), o);
        Add(0, 20000, 70000);
        Add(0, 70000, 90000, SI_FLAG_RAM, 7);
        Add(1, 40000, 60000);
        Select(Add(2, 100000, 120000));
        Add(3, 70000, 90000, SI_FLAG_RAM, 7);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
        const std::string before = Places();
        Run(c.steps);
        EXPECT_EQ(Objects(), c.objects);
        EXPECT_EQ(CMouseHandler::LiveCount(), 0) << "every handler is released at the end of its gesture";
        EXPECT_FALSE(HasObjectMouseHandler());
        EXPECT_FALSE(IsObjectMouseGestureActive());
        if (c.undoStep) {
            EXPECT_TRUE(Command(kUndo, movie_));
            EXPECT_EQ(Places(), before) << "undo gives the places back";
        }
    }
}

// A drag's later motions rebuild the transitions only around the dragged
// object, and the joins follow it at every motion: A over its neighbour D
// and back, then released (and once more, cancelled).
TEST_F(ObjectMouseEditing, ADragsMotionsKeepTheJoinsAroundTheDraggedObject) {
    PlayListEntry* a = Add(0, 20000, 70000);
    PlayListEntry* d = Add(0, 70000, 90000);
    Add(1, 40000, 60000);
    const int32_t body = X(40000), y = TrackY(0, 45);
    const int64_t spanRebuilds = SpanTransitionRebuildCount();
    Run({Down(body, y)});
    for (const int32_t pixels : {20, 40, 60, 10, -20, 30}) {
        SCOPED_TRACE(pixels);
        Run({Move(body + pixels, y)});
        ASSERT_EQ(a->ple_StartZeit, 20000 + pixels * kSamplesPerPixel);
        const bool overlap = a->ple_EndZeit > d->ple_StartZeit;
        EXPECT_EQ((a->ple_Flags & PLE_JOINED_NEXT) != 0, overlap);
        EXPECT_EQ((d->ple_Flags & PLE_JOINED_PREV) != 0, overlap);
        EXPECT_EQ(a->ple_TempEndZeit, overlap ? std::min(a->ple_EndZeit, d->ple_StartZeit + d->ple_TempStartOffset)
                                               : a->ple_EndZeit);
    }
    Run({Up(body + 30, y)});
    EXPECT_GT(SpanTransitionRebuildCount(), spanRebuilds) << "the later motions rebuilt around the object only";
    EXPECT_EQ(Objects(), "0:35000-85000* 0:70000-90000 1:40000-60000 ");

    Run({Down(body, y), Move(body + 20, y), Move(body - 60, y), Lose()});
    EXPECT_EQ(Objects(), "0:35000-85000* 0:70000-90000 1:40000-60000 ") << "a cancel puts A back";
    EXPECT_NE(a->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_NE(d->ple_Flags & PLE_JOINED_PREV, 0u);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

TEST_F(ObjectMouseEditing, AMoveDroppedOnTheExplorerRemovesTheObjectsOnlyWhenTheSaveWorked) {
    FakeExplorer explorer;
    SetPreviewHostServices(&explorer);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "arranger", WS_POPUP, 0, 0, 1100, 500, nullptr, nullptr));
    SetArrangerWindowOverride(window.m_hWnd);
    const int32_t body = X(40000), y = TrackY(0, 45);
    const std::vector<Step> dropOutside = {Down(body, y), Move(body + 40, y), Move(1180, y), Up(1180, y)};

    PlayListEntry* a = Add(0, 20000, 70000);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    explorer.saveWorks = false;
    Run(dropOutside);
    EXPECT_EQ(explorer.saves, 1);
    EXPECT_EQ(explorer.saved, 1u);
    ASSERT_EQ(On(0).size(), 1u) << "a save that failed leaves the objects where the drag put them";
    EXPECT_EQ(On(0).front(), a);

    EXPECT_TRUE(Command(kUndo, movie_));
    explorer.saveWorks = true;
    Run(dropOutside);
    EXPECT_EQ(explorer.saves, 2);
    EXPECT_TRUE(On(0).empty()) << "saved into the explorer: the objects leave the arrangement";
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).size(), 1u) << "the removal is the same undo step as the move";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    window.DestroyWindow();
}

// A move released over another movie's arranger window takes the dragged
// objects there: to the track and place under the pointer, the others kept
// around the pressed one, selected there alone; each movie records one undo
// step. Released there over no track, nothing leaves.
TEST_F(ObjectMouseEditing, AMoveReleasedOverAnotherMovieTakesTheObjectsThere) {
    SetMouseMode(MouseModeFromCommand(483));
    ProjektInfo* other = CreateMovie("Other", 3);
    ASSERT_NE(other, nullptr);
    std::vector<SampleInfo*> tracks;
    for (int32_t n = 0; n < 3; ++n) tracks.push_back(GetTrack(other, n));
    view_layout_test::LayOutViews(other, tracks, 1);
    // Both arranger windows on the screen, the other one right of this one.
    CWnd here, there;
    ASSERT_TRUE(here.CreateEx(0, nullptr, "here", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 500, nullptr, nullptr));
    ASSERT_TRUE(there.CreateEx(0, nullptr, "there", WS_POPUP | WS_VISIBLE, 1200, 0, 1100, 500, nullptr, nullptr));
    SetArrangerWindowOverrideFor(movie_, here.m_hWnd);
    SetArrangerWindowOverrideFor(other, there.m_hWnd);
    PlayListEntry* kept = Add(2, 0, 10000, SI_FLAG_RAM, 3, other);  // a group of that movie's own
    Add(0, 20000, 70000, SI_FLAG_RAM, 3);
    Add(1, 30000, 40000, SI_FLAG_RAM, 3);  // the same group: dragged along
    Add(1, 100000, 110000);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    ASSERT_NE(CreateUndoSnapshot(other), nullptr);
    const int32_t stepsHere = movie_->pi_UndoCount, stepsThere = other->pi_UndoCount;
    auto objectsOf = [](ProjektInfo* pi) {
        std::string out;
        for (int32_t n = 0; n < pi->pi_SampleInfoCount; ++n)
            for (auto* o = ListFirstAs<PlayListEntry>(&GetTrack(pi, n)->si_PlayListEntryList); o != nullptr;
                 o = ListNextAs(o))
                out += std::to_string(n) + ":" + std::to_string(o->ple_StartZeit) + "-" + std::to_string(o->ple_EndZeit) +
                       ((o->ple_Flags & PLE_SELECTED) != 0 ? "*" : "") + " ";
        return out;
    };
    // Pressed 20000 samples into the object, released over the other movie's
    // track 1 at 60000 (x in this window's coordinates: 1200 further right).
    const int32_t press = X(40000), y = TrackY(0, 45);
    // Held there, the other movie shows the frame of where the pressed
    // object lands; back over this movie it goes, and the release takes it.
    Run({Down(press, y), Move(press + 30, y), Move(1200 + X(100000), TrackY(1, 45))});
    const OtherMovieDropFrame held = CurrentOtherMovieDropFrame();
    EXPECT_EQ(held.target, other);
    ViewRect landing{};
    TrackAreaOfView(&landing, &GetTrack(other, 1)->si_ViewRecords[0].svr_Rect);
    EXPECT_EQ(held.rect.left, SampleToPixel(&landing, 80000));
    EXPECT_EQ(held.rect.right, SampleToPixel(&landing, 130000));
    EXPECT_EQ(held.rect.top, landing.Top);
    EXPECT_EQ(held.rect.bottom, landing.Top + landing.Height);
    Run({Move(press + 40, y)});
    EXPECT_EQ(CurrentOtherMovieDropFrame().target, nullptr);
    Run({Move(1200 + X(100000), TrackY(1, 45))});
    EXPECT_EQ(CurrentOtherMovieDropFrame().target, other);
    Run({Up(1200 + X(100000), TrackY(1, 30))});
    EXPECT_EQ(CurrentOtherMovieDropFrame().target, nullptr);
    EXPECT_EQ(objectsOf(movie_), "1:100000-110000 ");
    EXPECT_EQ(objectsOf(other), "1:80000-130000* 2:0-10000 2:90000-100000* ");
    PlayListEntry* a = ListFirstAs<PlayListEntry>(&GetTrack(other, 1)->si_PlayListEntryList);
    PlayListEntry* b = ListNextAs(kept);
    EXPECT_EQ(a->ple_GroupNumber, b->ple_GroupNumber) << "the dragged group stays a group";
    EXPECT_NE(a->ple_GroupNumber, kept->ple_GroupNumber) << "and joins none of that movie's";
    EXPECT_EQ(kept->ple_GroupNumber, 3);
    EXPECT_EQ(movie_->pi_UndoCount, stepsHere + 1);
    EXPECT_EQ(other->pi_UndoCount, stepsThere + 1);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    EXPECT_TRUE(Command(kUndo, other));
    EXPECT_EQ(objectsOf(other), "2:0-10000 ") << "each movie undoes its own step";
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Places(), "0:20000-70000 1:30000-40000 1:100000-110000 ");

    // Released over the other window's track heads: nothing leaves.
    Run({Down(press, y), Move(press + 30, y), Move(1200 + kViewLeft + 10, y)});
    EXPECT_EQ(CurrentOtherMovieDropFrame().target, nullptr) << "no frame over the heads";
    Run({Up(1200 + kViewLeft + 10, TrackY(1, 30))});
    EXPECT_EQ(On(0).size(), 1u);
    EXPECT_EQ(objectsOf(other), "2:0-10000 ");
    SetArrangerWindowOverrideFor(movie_, nullptr);
    SetArrangerWindowOverrideFor(other, nullptr);
}

TEST_F(ObjectMouseEditing, AClickFocusesTheObjectAndTheDoubleClickOnTheVolumeHandleResetsIt) {
    PlayListEntry* a = Add(0, 20000, 70000);
    PlayListEntry* e = Add(1, 40000, 60000);
    Run({Down(X(50000), TrackY(1, 40)), Up(X(50000), TrackY(1, 40))});
    int32_t track = -1;
    EXPECT_EQ(GetFocusObject(movie_, &track), e);
    EXPECT_EQ(track, 1);
    Run({Down(X(30000), TrackY(0, 40)), Up(X(30000), TrackY(0, 40))});
    EXPECT_EQ(GetFocusObject(movie_, &track), a);
    EXPECT_EQ(track, 0);
    EXPECT_EQ(e->ple_Flags3 & kObjectFocus, 0u) << "one object has the focus";

    a->ple_Volume = 0x8000;
    // The volume handle where the drawing puts it.
    bool has = false;
    const POINT h = mouse_test::HandleCentre(movie_, Track(0), a, kHandleVolume, &has);
    ASSERT_TRUE(has);
    ArrangerMouseServices().ArrangerDoubleClick(movie_, h);
    EXPECT_EQ(a->ple_Volume, 0xFFFF);
    EXPECT_TRUE(Command(kUndo, movie_));
    // The view's right double click (in the arranger's own mouse mode) is the same double click.
    a->ple_Volume = 0x8000;
    ArrangerKeyServices().ObjectDoubleClick(movie_, h, MK_RBUTTON);
    EXPECT_EQ(a->ple_Volume, 0xFFFF);
}

// The objects drawn on the canvas keep their pixels; freeing an object gives them back.
class KeptPixelsRelease final : public IArrangerServices {
public:
    void ReleaseObjectBitmap(void* bitmap) override { FreeSavedBits(static_cast<SavedBitmapBits*>(bitmap)); }
};

class ObjectMouseOnCanvas : public ObjectMouseEditing {
protected:
    void SetUp() override {
        ObjectMouseEditing::SetUp();
        SetArrangerServices(&release_);
        canvas_ = std::make_unique<view_canvas_test::ViewCanvas>(1100, 500);
    }
    void TearDown() override {
        canvas_.reset();
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        ObjectMouseEditing::TearDown();
        SetArrangerServices(nullptr);
    }
    KeptPixelsRelease release_;
    std::vector<COLORREF> Pixels() const { return canvas_->Pixels(); }
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
};

TEST_F(ObjectMouseOnCanvas, TheLassoIsDrawnAtOnceAndTakenOffExactly) {
    Add(0, 300000, 350000);
    const std::vector<COLORREF> before = Pixels();
    Run({Down(X(20000), TrackY(0, 10))});
    Run({Move(X(120000), TrackY(1, 40))});
    EXPECT_NE(Pixels(), before) << "the lasso shows during the gesture, without a paint";
    Run({Move(X(140000), TrackY(2, 30))});
    Run({Up(X(140000), TrackY(2, 30))});
    EXPECT_EQ(Pixels(), before) << "drawn twice with NOT-XOR, every pixel is as it was";
    EXPECT_TRUE(SelectedObjects(movie_).empty());
}

TEST_F(ObjectMouseOnCanvas, ADragShowsWhereTheObjectIsNowAndTheReleaseTakesTheFeedbackOff) {
    PlayListEntry* a = Add(0, 20000, 70000);
    ResetDragFeedback();
    Run({Down(X(40000), TrackY(0, 45)), Move(X(40000) + 20, TrackY(0, 45))});
    EXPECT_EQ(a->ple_StartZeit, 30000);
    EXPECT_EQ(LastDragFeedback().text, FormatDragFeedbackText(movie_, a, kFeedbackMove));
    EXPECT_NE(LastDragFeedback().text.find("S: "), std::string::npos);
    const RECT band = ObjectBorderMarkBand(movie_);
    const COLORREF mark = ::GetPixel(canvas_->dc(), ObjectBorderMarkX(movie_, 30000), band.top + 5);
    EXPECT_EQ(mark, RGB(255, 255, 255)) << "the new start is marked above the first track";
    Run({Up(X(40000) + 20, TrackY(0, 45))});
    EXPECT_NE(::GetPixel(canvas_->dc(), ObjectBorderMarkX(movie_, 30000), band.top + 5), RGB(255, 255, 255))
        << "the release puts the ruler band back";
}

// An end trim's ripple is seen while the button is held: the tracks below
// the trimmed one are drawn again with what follows the end where it is now.
TEST_F(ObjectMouseOnCanvas, WhatARippleMovesOnTheTracksBelowIsDrawnAtOnce) {
    SetMouseMode(MouseModeFromCommand(482));
    Add(1, 20000, 70000);
    Add(2, 80000, 120000);
    const int32_t edge = X(70000) - 3, y = TrackY(1, 45), row = TrackY(2, 30);
    Run({Down(edge, y), Move(edge - 20, y)});
    ASSERT_EQ(On(2).front()->ple_StartZeit, 70000);
    // Where the object came from and where it went: its picture, then the track's.
    const COLORREF came = canvas_->Pixel(X(115000), row), went = canvas_->Pixel(X(75000), row);
    EXPECT_EQ(went, canvas_->Pixel(X(100000), row)) << "the object is drawn where it is now";
    EXPECT_NE(came, went) << "and not where it was";
    Run({Up(edge - 20, y)});
}

TEST_F(ObjectMouseOnCanvas, TheBigCursorLeavesNoOldPictureBehindWhereTheTrackWasDrawnAgain) {
    Add(0, 20000, 70000);
    Run({Down(X(40000), TrackY(0, 45)), Move(X(40000) + 20, TrackY(0, 45)), Move(X(40000) + 40, TrackY(0, 45))});
    // Left of the object's place now, where it lay after the first step.
    const RECT left{X(20000), kTrackTop[0], X(40000) - 1, kTrackTop[0] + kTrackHeight};
    const std::vector<COLORREF> shown = canvas_->Pixels(left);
    RedrawTrack(movie_, Track(0));
    EXPECT_EQ(canvas_->Pixels(left), shown) << "what the drag shows there is what the track is";
    Run({Up(X(40000) + 40, TrackY(0, 45))});
}

TEST_F(ObjectMouseEditing, AltAtTheStartOfAMoveDragsTheMediaInsideTheObject) {
    PlayListEntry* a = Add(0, 20000, 70000);
    const int32_t media = a->ple_StartSample;
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Run({Key(VK_MENU, true), Down(X(40000), TrackY(0, 45)), Move(X(40000) - 20, TrackY(0, 45)),
         Move(X(40000) - 20, TrackY(2, 45)), Up(X(40000) - 20, TrackY(2, 45)), Key(VK_MENU, false)});
    ASSERT_EQ(On(0).size(), 1u) << "a content drag keeps the object on its track";
    EXPECT_EQ(a->ple_StartZeit, 20000);
    EXPECT_EQ(a->ple_EndZeit, 70000);
    EXPECT_EQ(a->ple_StartSample, media + 10000) << "the media moved against the drag";
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).front()->ple_StartSample, media);
}

TEST_F(ObjectMouseEditing, TheScrubModePlaysARangeThatFollowsThePointer) {
    Add(0, 20000, 70000);
    const uint32_t mode = GetMouseMode();
    SetMouseMode(MouseModeFromCommand(487));
    Run({Down(X(100000), TrackY(0, 30))});
    EXPECT_TRUE(IsRangePreviewPlaying());
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 100000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 110000);
    Run({Move(X(150000), TrackY(0, 30))});
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 150000);
    Run({Up(X(150000), TrackY(0, 30))});
    EXPECT_FALSE(IsRangePreviewPlaying());
    EXPECT_EQ(On(0).front()->ple_StartZeit, 20000) << "scrubbing moves no object";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    SetMouseMode(mode);
}

TEST_F(ObjectMouseEditing, TheCursorOverAnEdgeSaysItTrims) {
    Add(0, 20000, 70000);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(20000) + 2, TrackY(0, 45)}, 0), 32644);
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(70000) - 2, TrackY(0, 10)}, 0), 32644);
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(45000), TrackY(0, 45)}, 0), 0) << "the body moves";
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(100000), TrackY(0, 45)}, 0), 0) << "no object";
}

TEST_F(ObjectMouseEditing, TheVolumeHandleDraggedDownLowersTheVolumeInOneUndoStep) {
    PlayListEntry* a = Add(0, 20000, 70000);
    ASSERT_EQ(a->ple_Volume, 0xFFFF);
    bool has = false;
    const POINT at = mouse_test::HandleCentre(movie_, Track(0), a, kHandleVolume, &has);
    ASSERT_TRUE(has);
    EXPECT_EQ(ArrangerMouseServices().ArrangementCursor(movie_, at, 0), 32645);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Run({Down(at.x, at.y), Move(at.x, at.y + 3)});
    EXPECT_EQ(a->ple_Volume, 0xFFFF) << "not before the pointer left the 5-pixel square";
    Run({Move(at.x, at.y + 20)});
    const int32_t lowered = a->ple_Volume;
    EXPECT_LT(lowered, 0xFFFF);
    EXPECT_GT(lowered, 0);
    EXPECT_EQ(a->ple_StartZeit, 20000) << "a volume drag moves nothing";
    Run({Lose()});
    EXPECT_EQ(a->ple_Volume, 0xFFFF) << "a cancelled volume drag gives the volume back";

    Run({Down(at.x, at.y), Move(at.x, at.y + 20), Up(at.x, at.y + 20)});
    EXPECT_EQ(a->ple_Volume, lowered);
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).front()->ple_Volume, 0xFFFF);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

// The rows of the pitch drag: seven semitones at the top and the bottom,
// none on the zero line or within 0.05 of it, held to the rows.
TEST(PitchFromPixel, TheRowsSpanSevenSemitonesEachWay) {
    const struct {
        int32_t y;
        double pitch;
    } cases[] = {{10, 7.0}, {0, 7.0}, {30, 3.5}, {50, 0.0}, {51, -0.175}, {90, -7.0}, {200, -7.0}};
    for (const auto& c : cases) EXPECT_NEAR(PitchFromPixel(10, 50, 90, c.y), c.pitch, 1e-9) << c.y;
    EXPECT_EQ(PitchFromPixel(0, 1000, 2000, 1003), 0.0) << "0.021 semitones is none";
}

// With the decibel display an audio object without a tempo and pitch
// algorithm shows the pitch handle: dragged up it sets a pitch (which gives
// the object an algorithm, so the handle is the volume's again), a cancel
// gives back the pitch and no algorithm, and the release is one undo step.
// The objects' audio chains as the program has them, and the decibel display.
class PitchDrag : public ObjectMouseEditing {
protected:
    void SetUp() override {
        previousFactory_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();
        RegisterArrangerAudioFx();
        RegisterObjectTempoEntries();
        ObjectMouseEditing::SetUp();
        options_ = GetArrangerDisplayOptions();
        SetArrangerDisplayOptions(options_ | kArrangerLogVolumeDisplay);
    }
    void TearDown() override {
        SetArrangerDisplayOptions(options_);
        ObjectMouseEditing::TearDown();  // the objects' chains go through the hooks
        UnregisterObjectTempoEntries();
        UnregisterArrangerAudioFx();
        SetAudioEffectFactory(previousFactory_);
    }
    uint32_t options_ = 0;
    IAudioEffectFactory* previousFactory_ = nullptr;
};

TEST_F(PitchDrag, ThePitchHandleDraggedUpSetsAPitchInOneUndoStep) {
    PlayListEntry* a = Add(0, 20000, 70000);
    auto pitch = [](const PlayListEntry* o) {
        double p = 0.0;
        GetPlayListEntryTSPSResParams(o, nullptr, &p);
        return p;
    };
    ASSERT_TRUE(ShowsPitchHandle(a));
    bool has = false;
    const POINT at = mouse_test::HandleCentre(movie_, Track(0), a, kHandleVolume, &has);
    ASSERT_TRUE(has);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Run({Down(at.x, at.y), Move(at.x, at.y - 20)});
    const double raised = pitch(a);
    EXPECT_GT(raised, 0.5);
    EXPECT_LE(raised, 7.0);
    EXPECT_EQ(a->ple_Volume, 0xFFFF) << "the pitch handle leaves the volume alone";
    EXPECT_NE(GetPlayListEntryTSPSResAlgorithm(a), 0) << "a pitch gives the object an algorithm";
    EXPECT_FALSE(ShowsPitchHandle(a));
    Run({Lose()});
    EXPECT_EQ(pitch(a), 0.0);
    EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(a), 0) << "the cancel takes the algorithm off again";

    Run({Down(at.x, at.y), Move(at.x, at.y - 20), Up(at.x, at.y - 20)});
    EXPECT_NEAR(pitch(a), raised, 1e-9);
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(pitch(On(0).front()), 0.0) << "one undo step";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

TEST_F(ObjectMouseEditing, AWaveProjectsViewIsNoObjectArea) {
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    LayOutViews(wave, {GetTrack(wave, 0)}, 1);
    ASSERT_NE(HitTestTrack(wave, X(100), TrackY(0, 10)), nullptr);
    EXPECT_FALSE(ObjectAreaButtonDown(nullptr, wave, X(100), TrackY(0, 10), MK_LBUTTON, false))
        << "a wave project's view selects ranges, it has no lasso";
    EXPECT_FALSE(IsObjectMouseGestureActive());
}

TEST_F(ObjectMouseEditing, TheRightButtonPicksTheObjectUnderIt) {
    PlayListEntry* a = Add(0, 20000, 70000);
    PlayListEntry* b = Select(Add(1, 40000, 60000));
    ArrangerKeyServices().ArrangerRightButtonDown(movie_, POINT{X(30000), TrackY(0, 40)}, MK_RBUTTON);
    EXPECT_NE(a->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(b->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_FALSE(IsObjectMouseGestureActive()) << "no drag runs for the right button";
    EXPECT_EQ(ArrangerKeyServices().TrackIndexAtPoint(movie_, POINT{X(30000), TrackY(3, 10)}), 3);
}


// What the buttons and the double click open, written down in order.
struct OpenedLog {
    std::string text;
    bool Note(const char* what) {
        text += std::string(what) + " ";
        return true;
    }
};
class RecordingObjectTools final : public IObjectCommandServices {
public:
    explicit RecordingObjectTools(OpenedLog* log) : log_(log) {}
    bool OpenObjectProperties(ProjektInfo*, PlayListEntry*) override { return log_->Note("properties"); }
    bool OpenVideoPluginSettings(ProjektInfo*, PlayListEntry*) override { return log_->Note("effect"); }
    ObjectToolAnswer OpenTrimmer(ProjektInfo*, PlayListEntry* ple, UINT id) override {
        log_->Note(("trimmer " + std::to_string(id) + " at " + std::to_string(ple->ple_StartZeit)).c_str());
        return ObjectToolAnswer::kDone;
    }
    OpenedLog* log_;
};
class RecordingAudioTools final : public IAudioToolServices {
public:
    explicit RecordingAudioTools(OpenedLog* log) : log_(log) {}
    bool OpenAudioCleaningDialog(ProjektInfo*) override { return log_->Note("cleaning"); }
    bool OpenSynthesizerEditor(ProjektInfo*, PlayListEntry*) override { return log_->Note("synthesizer"); }
    OpenedLog* log_;
};
class RecordingEffectPages final : public IEffectPagesServices {
public:
    explicit RecordingEffectPages(OpenedLog* log) : log_(log) {}
    void SetExplorerPagesActive(bool) override {}
    bool ExplorerHandleCommand(unsigned command) override {
        return log_->Note(("explorer " + std::to_string(command)).c_str());
    }
    OpenedLog* log_;
};
// The editor is there and the user cancels.
class RecordingTitleEditor final : public TitleEditor {
public:
    explicit RecordingTitleEditor(OpenedLog* log) : log_(log) {}
    bool Available() const override { return true; }
    bool Run(PlayListEntry*&, ProjektInfo*) override { return !log_->Note("title"); }
    OpenedLog* log_;
};

class ObjectZones : public ObjectMouseEditing {
protected:
    void SetUp() override {
        ObjectMouseEditing::SetUp();
        RegisterTitleDataHooks();
        SetObjectCommandServices(&objectTools_);
        SetAudioToolServices(&audioTools_);
        SetTitleEditor(&titleEditor_);
        SetEffectPagesServices(&effectPages_);
        SetMouseMode(MouseModeFromCommand(483));  // the object mode
    }
    void TearDown() override {
        SetEffectPagesServices(nullptr);
        SetTitleEditor(nullptr);
        SetAudioToolServices(nullptr);
        SetObjectCommandServices(nullptr);
        ObjectMouseEditing::TearDown();
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // An object of the material on track 0 over [20000, 70000); a tied one
    // has its linked sound part behind it, a title its title record.
    PlayListEntry* Object(uint32_t material, bool tied = false) {
        PlayListEntry* o = Add(0, 20000, 70000, material);
        if (tied) Add(0, 70000, 90000)->ple_Flags2 |= PLE2_LINKED_PART;
        if ((material & SI_FLAG_TITLE) != 0) {
            EXPECT_TRUE(CreateTitleData(o));
        }
        return o;
    }
    // A point inside the zone the drawing gives the object.
    POINT In(PlayListEntry* o, int handle, int32_t dx = 0) {
        bool has = false;
        const POINT at = mouse_test::HandleCentre(movie_, Track(0), o, handle, &has, dx);
        EXPECT_TRUE(has) << handle;
        return at;
    }
    OpenedLog opened_;
    std::string& log_ = opened_.text;
    RecordingObjectTools objectTools_{&opened_};
    RecordingAudioTools audioTools_{&opened_};
    RecordingTitleEditor titleEditor_{&opened_};
    RecordingEffectPages effectPages_{&opened_};
};

// A press on a button opens what lies behind it, once, and drags nothing.
TEST_F(ObjectZones, AButtonOpensWhatLiesBehindItAndDragsNothing) {
    struct Case {
        const char* name;
        uint32_t material;
        bool tied, effects;
        int handle;
        const char* opened;
        bool previewOn;
    };
    const Case cases[] = {
        {"a video's label-end button opens its properties", SI_FLAG_VIDEO, false, false, kHandleLabelEnd, "properties ", false},
        {"a title's label-end button opens the title editor", SI_FLAG_TITLE, false, false, kHandleLabelEnd, "title ", false},
        {"the effect button of a tied video with effects opens its effect", SI_FLAG_VIDEO, true, true, kHandleEffectButton,
         "effect ", false},
        {"the effect button of a tied video without effects switches its preview", SI_FLAG_VIDEO, true, false,
         kHandleEffectButton, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n)) DeleteTrackObject(Track(n), o);
        log_.clear();
        PlayListEntry* o = Object(c.material, c.tied);
        if (c.effects) o->ple_ActiveFXFlags.Include(CEffFlags(0x8, 0, 0, 0));
        const POINT at = In(o, c.handle);
        Run({Down(at.x, at.y), Move(at.x + 30, at.y), Up(at.x + 30, at.y)});
        EXPECT_EQ(log_, c.opened);
        EXPECT_EQ(o->ple_StartZeit, 20000) << "a button drags nothing";
        EXPECT_EQ((o->ple_Flags & kObjectEffectPreviewOn) != 0, c.previewOn);
        EXPECT_NE(o->ple_Flags & PLE_SELECTED, 0u) << "the pressed object is selected";
        EXPECT_EQ(GetFocusObject(movie_, nullptr), o);
        EXPECT_FALSE(IsObjectMouseGestureActive());
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);
        EXPECT_EQ(ArrangerMouseServices().ArrangementCursor(movie_, at, 0), 0) << "the arrow over a button";
    }
}

TEST_F(ObjectZones, TheFadeHandlesDragTheStartAndEndPartsAndADoubleClickClearsThem) {
    PlayListEntry* a = Object(SI_FLAG_RAM);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    const POINT in = In(a, kHandleFadeIn, 2), out = In(a, kHandleFadeOut, -2);
    EXPECT_EQ(ArrangerMouseServices().ArrangementCursor(movie_, in, 0), 32644);
    Run({Down(in.x, in.y), Move(in.x + 10, in.y), Up(in.x + 10, in.y)});
    EXPECT_EQ(a->ple_StartOffset, 10 * kSamplesPerPixel);
    EXPECT_EQ(a->ple_StartZeit, 20000) << "the object stays where it is";
    EXPECT_EQ(a->ple_EndZeit, 70000);
    Run({Down(out.x, out.y), Move(out.x - 8, out.y), Up(out.x - 8, out.y)});
    EXPECT_EQ(a->ple_EndOffset, 8 * kSamplesPerPixel);
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).front()->ple_EndOffset, 0) << "each drag is one undo step";
    EXPECT_EQ(On(0).front()->ple_StartOffset, 10 * kSamplesPerPixel);

    a = On(0).front();
    ArrangerMouseServices().ArrangerDoubleClick(movie_, In(a, kHandleFadeIn, 2));
    EXPECT_EQ(a->ple_StartOffset, 0);
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).front()->ple_StartOffset, 10 * kSamplesPerPixel);
    EXPECT_EQ(log_, "") << "a double click on a handle opens no editor";
}

TEST_F(ObjectZones, ADoubleClickOpensTheEditorOfTheObjectsMaterial) {
    const struct {
        uint32_t material;
        const char* opened;
        bool placeholder = false;  // an empty placeholder of a template
    } cases[] = {
        {SI_FLAG_RAM, "cleaning "},
        {SI_FLAG_SYNTH, "synthesizer "},
        {SI_FLAG_TITLE, "title "},
        {SI_FLAG_VIDEO, "effect "},
        {SI_FLAG_VIDEO, "explorer 1394 ", true},  // nothing to edit yet: the online content
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n)) DeleteTrackObject(Track(n), o);
        log_.clear();
        PlayListEntry* o = Object(c.material);
        if (c.placeholder) o->ple_PlaceHolder = NewPlaceHolderInfo(7, "scene", PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
        ArrangerMouseServices().ArrangerDoubleClick(movie_, POINT{X(30000), TrackY(0, 30)});
        EXPECT_EQ(log_, c.opened);
        EXPECT_EQ(o->ple_StartZeit, 20000);
    }
    log_.clear();
    ArrangerMouseServices().ArrangerDoubleClick(movie_, POINT{X(150000), TrackY(0, 30)});
    EXPECT_EQ(log_, "") << "no object, no editor";
}

// A double click on a cut (the roll zone of an edge a neighbour touches, on
// either side) opens the trimmer of that cut; an edge no neighbour touches
// and the middle keep the material's editor.
TEST_F(ObjectZones, ADoubleClickOnACutOpensItsTrimmer) {
    Object(SI_FLAG_VIDEO);
    Add(0, 70000, 120000, SI_FLAG_VIDEO);
    const int32_t high = TrackY(0, 10);
    const struct {
        const char* name;
        POINT at;
        const char* opened;
    } cases[] = {
        {"the successor's start", POINT{X(70000) + 2, high}, "trimmer 33402 at 70000 "},
        {"the predecessor's end", POINT{X(70000) - 3, high}, "trimmer 33402 at 70000 "},
        {"an edge without a neighbour", POINT{X(20000) + 2, high}, "effect "},
        {"the middle", POINT{X(40000), TrackY(0, 30)}, "effect "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        ArrangerMouseServices().ArrangerDoubleClick(movie_, c.at);
        EXPECT_EQ(log_, c.opened);
    }
}

// The right press of the view picks the object under it (its menu is the
// one the view shows); empty space leaves no object focused, so the view
// shows the track's menu.
TEST_F(ObjectZones, ARightPressPicksTheObjectForItsMenu) {
    PlayListEntry* a = Add(0, 20000, 70000);
    PlayListEntry* e = Add(1, 40000, 60000);
    Run({Down(X(50000), TrackY(1, 30)), Up(X(50000), TrackY(1, 30))});
    ASSERT_EQ(GetFocusObject(movie_, nullptr), e);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    mouse.RulerButtonDown(nullptr, movie_, POINT{X(30000), TrackY(0, 40)}, MK_RBUTTON);
    mouse.RulerButtonUp(nullptr, movie_, POINT{X(30000), TrackY(0, 40)}, MK_RBUTTON, 0);
    EXPECT_EQ(GetFocusObject(movie_, nullptr), a);
    EXPECT_NE(a->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(e->ple_Flags & PLE_SELECTED, 0u);
    mouse.RulerButtonDown(nullptr, movie_, POINT{X(150000), TrackY(0, 40)}, MK_RBUTTON);
    mouse.RulerButtonUp(nullptr, movie_, POINT{X(150000), TrackY(0, 40)}, MK_RBUTTON, 0);
    EXPECT_EQ(GetFocusObject(movie_, nullptr), nullptr);
    EXPECT_FALSE(IsObjectMouseGestureActive());
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

// In the intelligent mode an end trim moves what lies behind the end with
// it, on the track and the tracks below, and the markers there; a cancel
// puts all of it back and the release is one undo step.
TEST_F(ObjectMouseEditing, AnEndTrimInTheIntelligentModeRipplesWhatLiesBehind) {
    SetMouseMode(MouseModeFromCommand(482));
    Add(1, 20000, 70000);
    Add(1, 80000, 90000);
    Add(2, 75000, 95000);
    Add(2, 10000, 30000);   // starts before the end: stays
    Add(0, 100000, 120000); // a track above: stays
    const CursorDescription d{75000, 75000, 0x7FFF, -0x8000, "jump"};
    MarkerListEntry* mark = NewCursorEntry(movie_, MARKER_POSITION, &d, nullptr);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    const std::string before = Places();
    const int32_t edge = X(70000) - 3, y = TrackY(1, 45);

    Run({Down(edge, y), Move(edge - 20, y)});
    EXPECT_EQ(Objects(), "0:100000-120000 1:20000-60000* 1:70000-80000 2:10000-30000 2:65000-85000 ");
    EXPECT_EQ(mark->mle_StartSample, 65000);
    Run({Lose()});
    EXPECT_EQ(Objects(), "0:100000-120000 1:20000-70000* 1:80000-90000 2:10000-30000 2:75000-95000 ");
    EXPECT_EQ(mark->mle_StartSample, 75000) << "the cancel takes the marker back too";

    Run({Down(edge, y), Move(edge + 10, y), Up(edge + 10, y)});
    EXPECT_EQ(Objects(), "0:100000-120000 1:20000-75000* 1:85000-95000 2:10000-30000 2:80000-100000 ");
    EXPECT_EQ(mark->mle_StartSample, 80000);
    EXPECT_EQ(mark->mle_Flags & kMarkerFollowsMove, 0u) << "the marker follows no later move";
    EXPECT_TRUE(ObjectMouseRipple().empty());
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Places(), before);
    EXPECT_EQ(On(1).front()->ple_EndZeit, 70000);
    // The step undone and done again: its markers follow no later move either.
    ASSERT_TRUE(Command(33071, movie_));
    for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
        EXPECT_EQ(m->mle_Flags & kMarkerFollowsMove, 0u) << m->mle_StartSample;
}

// The intelligent mode's other edge edits ripple too, so that no neighbour
// is covered or left apart: a start trim keeps the start in its place (the
// media's start moves) and pulls the end and all behind it back; a roll of
// either cut trims the end before the cut, and what starts there moves along
// whole. Each is one undo step, a cancel puts all back, and an object
// selected for the drag alone is not selected after it.
TEST_F(ObjectMouseEditing, StartTrimsAndRollsInTheIntelligentModeRippleWhatLiesBehind) {
    SetMouseMode(MouseModeFromCommand(482));
    // P [0, 20000) and H [20000, 70000) and N [70000, 80000) touch on track 1;
    // track 2 has one object starting before H's start and one behind H's
    // end; track 0 lies above; a marker stands at 75000.
    const int32_t left = X(20000) + 2, right = X(70000) - 3, low = TrackY(1, 45), high = TrackY(1, 10);
    struct Case {
        const char* name;
        int32_t x, y, dx;
        const char* objects;  // after the release
        int32_t mark;         // the marker after the release
        int32_t mediaShift;   // how far H's media start moved
    };
    const Case cases[] = {
        {"a start trim inwards", left, low, 10,
         "0:100000-120000 1:0-20000 1:20000-65000* 1:65000-75000 1:85000-95000 2:10000-30000 2:70000-90000 ", 70000,
         5000},
        {"a start trim outwards into the one before", left, low, -6,
         "0:100000-120000 1:0-20000 1:20000-73000* 1:73000-83000 1:93000-103000 2:10000-30000 2:78000-98000 ", 78000,
         -3000},
        {"a roll of the cut after it", right, high, -10,
         "0:100000-120000 1:0-20000 1:20000-65000* 1:65000-75000 1:85000-95000 2:10000-30000 2:70000-90000 ", 70000,
         0},
        {"a roll of the cut before it", left, high, 10,
         "0:100000-120000 1:0-25000 1:25000-75000* 1:75000-85000 1:95000-105000 2:10000-30000 2:80000-100000 ",
         80000, 0},
    };
    auto places = [this] {
        std::string out = Objects();
        out.erase(std::remove(out.begin(), out.end(), '*'), out.end());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n)) DeleteTrackObject(Track(n), o);
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr;) {
            auto* next = ListNextAs(m);
            if (m->mle_Kind == MARKER_POSITION) DeleteCursorEntry(movie_, m);
            m = next;
        }
        Add(1, 0, 20000);
        PlayListEntry* h = Add(1, 20000, 70000);
        h->ple_StartSample = 10000;  // media before the start: it can grow to the left
        h->ple_EndSample = 60000;
        Add(1, 70000, 80000);
        Add(1, 90000, 100000);
        Add(2, 10000, 30000);
        Add(2, 75000, 95000);
        Add(0, 100000, 120000);
        const CursorDescription d{75000, 75000, 0x7FFF, -0x8000, "jump"};
        MarkerListEntry* mark = NewCursorEntry(movie_, MARKER_POSITION, &d, nullptr);
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
        const std::string before = places();
        const int32_t mediaBefore = h->ple_StartSample;

        Run({Down(c.x, c.y), Move(c.x + c.dx, c.y), Lose()});
        EXPECT_EQ(places(), before) << "the cancel puts all back";
        EXPECT_EQ(mark->mle_StartSample, 75000);
        EXPECT_EQ(h->ple_StartSample, mediaBefore);

        Run({Down(c.x, c.y), Move(c.x + c.dx / 2, c.y), Move(c.x + c.dx, c.y), Up(c.x + c.dx, c.y)});
        EXPECT_EQ(Objects(), c.objects);
        EXPECT_EQ(mark->mle_StartSample, c.mark);
        EXPECT_EQ(h->ple_StartSample - mediaBefore, c.mediaShift);
        EXPECT_TRUE(ObjectMouseRipple().empty());
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);
        EXPECT_TRUE(Command(kUndo, movie_));
        EXPECT_EQ(places(), before) << "one undo step";
    }
}

// The stretching mode's edges stretch an audio object (its whole media plays
// in the new length) in one undo step; a double click on an edge takes the
// stretch off: tempo 1.0, or the arrangement's tempo over the detected tempo
// of the media when that is known. A video object's edge trims as before.
TEST_F(ObjectMouseEditing, TheStretchingModesEdgesStretchAndADoubleClickTakesTheStretchOff) {
    SetMouseMode(MouseModeFromCommand(485));
    PlayListEntry* a = Add(1, 20000, 70000);
    PlayListEntry* v = Add(2, 20000, 70000, SI_FLAG_VIDEO);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    const int32_t media = a->ple_OrigEndSample - a->ple_OrigStartSample;
    const int32_t edge = X(70000) - 3;
    auto tempo = [](const PlayListEntry* o) {
        double t = 0.0;
        GetPlayListEntryTSPSResParams(o, &t, nullptr);
        return t;
    };

    Run({Down(edge, TrackY(1, 45)), Move(edge + 10, TrackY(1, 45)), Up(edge + 10, TrackY(1, 45))});
    a = On(1).front();
    EXPECT_EQ(a->ple_EndZeit, 75000);
    EXPECT_EQ(a->ple_OrigEndSample - a->ple_OrigStartSample, media) << "the whole media plays in the new length";
    EXPECT_NEAR(tempo(a), 50000.0 / 55000.0, 1e-3);
    Run({Down(edge, TrackY(2, 45)), Move(edge - 10, TrackY(2, 45)), Up(edge - 10, TrackY(2, 45))});
    EXPECT_EQ(On(2).front()->ple_EndZeit, 65000);
    EXPECT_EQ(On(2).front()->ple_EndSample - On(2).front()->ple_StartSample, 45000) << "video is trimmed";
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_TRUE(Command(kUndo, movie_));
    a = On(1).front();
    EXPECT_EQ(a->ple_EndZeit, 70000) << "the stretch was one undo step";
    EXPECT_NEAR(tempo(a), 1.0, 1e-6);

    Run({Down(edge, TrackY(1, 45)), Move(edge + 10, TrackY(1, 45)), Up(edge + 10, TrackY(1, 45))});
    const int32_t steps = movie_->pi_UndoCount;
    ArrangerMouseServices().ArrangerDoubleClick(movie_, POINT{X(75000) - 3, TrackY(1, 45)});
    a = On(1).front();
    EXPECT_NEAR(tempo(a), 1.0, 1e-6);
    EXPECT_EQ(a->ple_EndZeit, 70000) << "the length follows the tempo";
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    EXPECT_FALSE(ResetObjectStretch(movie_, Track(1), a, false)) << "nothing to take off: no step";
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    // Media of 120 beats a minute in an arrangement of 150 plays 1.25 times as fast.
    ProjektInfo* wave = a->ple_Projekt;
    ASSERT_NE(wave, nullptr);
    wave->tuvo_BPM_Int_Patch_Auto = 120;
    wave->tuvo_BPM_Frc_Patch_Auto = 0;
    movie_->pi_BPM = 150.0;
    ArrangerMouseServices().ArrangerDoubleClick(movie_, POINT{X(70000) - 3, TrackY(1, 45)});
    a = On(1).front();
    EXPECT_NEAR(tempo(a), 1.25, 1e-6);
    EXPECT_EQ(a->ple_EndZeit, 60000);
    wave->tuvo_BPM_Int_Patch_Auto = 0;
    (void)v;
}

// A drag that leaves title objects without length takes them out in its
// undo step; Undo brings them back with the rest.
TEST_F(ObjectMouseEditing, ADragRemovesTitlesWithoutLength) {
    SetMouseMode(MouseModeFromCommand(483));
    Add(0, 20000, 70000);
    PlayListEntry* title = Add(2, 40000, 60000, SI_FLAG_TITLE);
    title->ple_EndZeit = title->ple_StartZeit;
    Add(2, 80000, 90000, SI_FLAG_TITLE);  // a title with length stays
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Run({Down(X(40000), TrackY(0, 45)), Move(X(40000) + 10, TrackY(0, 45)), Up(X(40000) + 10, TrackY(0, 45))});
    EXPECT_EQ(Objects(), "0:25000-75000* 2:80000-90000 ");
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Objects(), "0:20000-70000 2:40000-40000 2:80000-90000 ");
    // A click that moved nothing removes nothing.
    Run({Down(X(40000), TrackY(0, 45)), Up(X(40000), TrackY(0, 45))});
    EXPECT_EQ(On(2).size(), 2u);
}

TEST_F(ObjectMouseEditing, TheModeThatDeletesAtOnceDeletesThePressedObjectInOneUndoStep) {
    Add(0, 20000, 70000);
    Add(1, 40000, 60000);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    SetMouseMode(0x1002);
    Run({Down(X(30000), TrackY(0, 40)), Move(X(30000) + 20, TrackY(0, 40)), Up(X(30000) + 20, TrackY(0, 40))});
    EXPECT_EQ(Objects(), "1:40000-60000 ");
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    EXPECT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(On(0).size(), 1u);
}

TEST_F(ObjectMouseEditing, ThePreviewAudioModePlaysThePressedObjectUntilTheRelease) {
    Add(0, 20000, 70000);
    SetMouseMode(MouseModeFromCommand(486));
    Run({Down(X(30000), TrackY(0, 40))});
    EXPECT_TRUE(IsRangePreviewPlaying());
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 20000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 70000);
    Run({Up(X(30000), TrackY(0, 40))});
    EXPECT_FALSE(IsRangePreviewPlaying());
    Run({Down(X(30000), TrackY(0, 40)), Lose()});
    EXPECT_FALSE(IsRangePreviewPlaying()) << "a lost capture ends the preview";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

TEST_F(ObjectMouseEditing, CtrlAndAltMoveTheViewWithThePointer) {
    Add(0, 20000, 70000);
    movie_->pi_Size = 1000000;
    movie_->pi_ViewEndTrack[0] = 3;
    const int32_t x = X(30000), y = TrackY(0, 40);
    Run({Key(VK_MENU, true), Down(x, y, MK_CONTROL), Move(x - 20, y, MK_CONTROL)});
    EXPECT_EQ(Track(0)->si_ViewRecords[0].svr_Rect.StartSample, 20 * kSamplesPerPixel);
    EXPECT_EQ(On(0).front()->ple_StartZeit, 20000) << "the objects stay";
    Run({Move(x - 20, y - 20, MK_CONTROL)});
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 1) << "a quarter of a track up shows the next track";
    Run({Up(x - 20, y - 20, MK_CONTROL), Key(VK_MENU, false)});
    EXPECT_FALSE(IsObjectMouseGestureActive());
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}


// The curve mode edits curves, which the mouse cannot edit yet: a press
// there says so in the log and edits no object.
TEST_F(ObjectMouseEditing, TheCurveModeEditsNoObject) {
    Add(0, 20000, 70000);
    SetMouseMode(MouseModeFromCommand(484));
    Run({Down(X(30000), TrackY(0, 40)), Move(X(30000) + 20, TrackY(0, 40)), Up(X(30000) + 20, TrackY(0, 40))});
    EXPECT_EQ(Objects(), "0:20000-70000 ");
    EXPECT_FALSE(IsObjectMouseGestureActive());
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    SetMouseMode(MouseModeFromCommand(485));  // stretching keeps the object bit: objects are edited
    Run({Down(X(30000), TrackY(0, 40)), Move(X(30000) + 20, TrackY(0, 40)), Up(X(30000) + 20, TrackY(0, 40))});
    EXPECT_EQ(Objects(), "0:30000-80000* ");
}

}  // namespace

}  // namespace object_mouse_editing_test

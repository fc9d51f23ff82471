// A drag lets go of its objects when the model frees them under it: an undo
// step restored or the objects deleted by a key while the button is held.
// The later motions and the release then change nothing and record no step,
// and the next drag works as ever.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/tests/object_area_fixture.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"

namespace held_objects_test {

namespace {

using namespace view_layout_test;

constexpr UINT kUndoCommand = 33070;
constexpr UINT kDeleteObjectsCommand = 33120;
constexpr int32_t kSamplesPerPixel = kVisibleEnd / kAreaWidth;  // 500

int32_t PixelOf(int32_t sample) { return kViewLeft + kHeader + sample / kSamplesPerPixel; }
int32_t RowOf(int32_t track) { return kTrackTop[0] + track * kTrackHeight + 45; }

class HeldObjects : public object_area_test::ObjectAreaFixture {
protected:
    // Every object of the first three tracks as "track:start-end".
    std::string Places() {
        std::string out;
        for (int32_t n = 0; n < 3; ++n)
            for (PlayListEntry* o : On(n))
                out += std::to_string(n) + ":" + std::to_string(o->ple_StartZeit) + "-" +
                       std::to_string(o->ple_EndZeit) + " ";
        return out;
    }
};

TEST_F(HeldObjects, ADragLetsGoOfObjectsFreedUnderIt) {
    struct Case {
        const char* name;
        UINT command;        // sent while the drag holds the button
        const char* places;  // after the command, and still after the drag's end
    };
    // A [20000, 70000) on track 0 is dragged. The undo step before the drag
    // has A and E; the last one adds C on track 2.
    const std::vector<Case> cases = {
        {"undo", kUndoCommand, "0:20000-70000 1:40000-60000 "},
        {"delete", kDeleteObjectsCommand, "1:40000-60000 2:100000-120000 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t n = 0; n < 3; ++n)
            for (PlayListEntry* o : On(n)) o->ple_Flags |= PLE_SELECTED;
        DeleteSelectedObjects(movie_, kDeleteSelectedNoRedraw);  // what the case before left
        Add(0, 20000, 70000);
        Add(1, 40000, 60000);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
        Add(2, 100000, 120000);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);

        const int32_t x = PixelOf(40000), y = RowOf(0);
        Press(x, y);
        MoveTo(x + 20, y);
        MoveTo(x + 40, y);
        ASSERT_EQ(On(0).front()->ple_StartZeit, 40000) << "the drag moved A";
        EXPECT_TRUE(Command(c.command, movie_));
        EXPECT_EQ(Places(), c.places);
        const int32_t steps = movie_->pi_UndoCount, at = movie_->pi_UndoPos;
        MoveTo(x + 60, y);
        MoveTo(x + 80, y);
        Release(x + 80, y);
        EXPECT_EQ(Places(), c.places) << "the freed objects' drag moved nothing more";
        EXPECT_EQ(movie_->pi_UndoCount, steps) << "and recorded no step";
        EXPECT_EQ(movie_->pi_UndoPos, at);
        EXPECT_FALSE(IsObjectMouseGestureActive());
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);

        // The next drag takes the object now under the pointer (the deletion
        // fitted the views to the shorter movie: the pixels are not those of
        // before, and may be E's start edge, which the object mode trims
        // where the intelligent mode would keep the start in its place).
        const uint32_t mode = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(483));
        Press(PixelOf(50000), RowOf(1), MK_CONTROL);
        MoveTo(PixelOf(50000) + 20, RowOf(1), MK_CONTROL);
        Release(PixelOf(50000) + 20, RowOf(1));
        SetMouseMode(mode);
        EXPECT_GT(On(1).front()->ple_StartZeit, 40000) << "E moved right";
    }
}

}  // namespace

}  // namespace held_objects_test

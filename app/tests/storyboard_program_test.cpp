// The storyboard in the started program: with a storyboard mode in the
// draw-mode table (the start-up table has none), the program's cut command
// goes through the storyboard's clipboard, and afterwards the movie ends
// with its last slot: a START marker beyond it goes back to 0 and the END
// marker stands at the new end.

#include <gtest/gtest.h>

#include "app/arranger/draw_mode_table.h"
#include "app/commands/document_commands.h"
#include "app/tests/program_fixture.h"
#include "core/memory/list_access.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "platform/afx/cmd_target.h"

namespace storyboard_program_test {

constexpr int32_t kStoryboardMode = 1;
constexpr int32_t kSlotLength = 48000;
constexpr UINT kCutCommand = 32982;

class StoryboardProgram : public program_test::ProgramFixture {
protected:
    void TearDown() override {
        if (started_) SetDrawModeTable(tableBefore_);
        ProgramFixture::TearDown();
    }
    // The movie shown in a storyboard mode, with `n` video slots one behind the other.
    void StoryboardMovie(int n) {
        StartProgramWithMovie("storyboard", "Holiday", 2);
        ASSERT_NE(movie_, nullptr);
        tableBefore_ = GetDrawModeTable();
        DrawModeTableWords table = tableBefore_;
        table[0] = {0x4, 0};
        table[kStoryboardMode] = {kDrawModeStoryboard, kDrawModeStoryboardWindow};
        SetDrawModeTable(table);
        movie_->pi_DrawMode = kStoryboardMode;
        ProjektInfo* clip = VideoClip("clip", 480000);
        ASSERT_NE(clip, nullptr);
        SampleInfo* first = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        for (int i = 0; i < n; ++i) projekt_test::PlaceObject(clip, first, i * kSlotLength, kSlotLength, i * kSlotLength);
        movie_->pi_Size = n * kSlotLength;
        for (int32_t kind : {MARKER_START, MARKER_END})
            if (FindCursorEntry(movie_, kind, nullptr) == nullptr) {
                CursorDescription d{0, 0, 0x7FFF, -0x8000, nullptr};
                NewCursorEntry(movie_, kind, &d, nullptr);
            }
    }
    void Marker(int32_t kind, int32_t position) {
        MoveCursorEntry(movie_, FindCursorEntry(movie_, kind, nullptr), position, -1, 0, nullptr);
    }
    PlayListEntry* Slot(int n) {
        auto* o = ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList)->si_PlayListEntryList);
        while (o != nullptr && n-- > 0) o = ListNextAs(o);
        return o;
    }

    DrawModeTableWords tableBefore_{};
};

TEST_F(StoryboardProgram, CuttingTheLastSlotEndsTheMovieWithTheSlotBeforeIt) {
    StoryboardMovie(3);
    Marker(MARKER_START, 2 * kSlotLength + kSlotLength / 2);  // inside the last slot
    Marker(MARKER_END, 3 * kSlotLength);
    Slot(2)->ple_Flags |= PLE_SELECTED;

    ASSERT_TRUE(DispatchDocumentCommand(nullptr, movie_, kCutCommand, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(Slot(2), nullptr) << "the last slot went to the storyboard's clipboard";
    EXPECT_EQ(movie_->pi_Size, 2 * kSlotLength);
    EXPECT_EQ(GetStartCursorPos(movie_), 0) << "no START marker beyond the movie's end";
    EXPECT_EQ(GetEndCursorPos(movie_), 2 * kSlotLength);
}

}  // namespace storyboard_program_test

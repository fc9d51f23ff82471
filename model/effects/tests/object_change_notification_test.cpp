// The follow-up every object edit ends with, on a real movie: the edited
// object is marked for redrawing, the video preview is redrawn, an undo step
// is taken, the project counts a change and the object listeners hear
// "changed" for the object (for the current one when none is named).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/sample_base.h"
#include "model/effects/effect_transfer.h"
#include "model/effects/effect_transfer_services.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace object_change_notification_test {

class ChangeListener : public IObjectListener {
public:
    std::vector<std::pair<ProjektInfo*, PlayListEntry*>> changed;
    void OnObjectChanged(ProjektInfo* pi, PlayListEntry* ple) override { changed.emplace_back(pi, ple); }
};

class PreviewRedraws : public IEffectTransferServices {
public:
    std::vector<ProjektInfo*> redrawn;
    void RedrawVideoPreview(ProjektInfo* pi) override { redrawn.push_back(pi); }
};

class ObjectChangeNotification : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetEffectTransferServices(&preview);
        ASSERT_NE(GetSampleBase()->sb_ListenerAccu, nullptr);
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&listener);
    }
    void TearDown() override {
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&listener);
        SetEffectTransferServices(nullptr);
        QueryFixture::TearDown();
    }
    ChangeListener listener;
    PreviewRedraws preview;
};

TEST_F(ObjectChangeNotification, TheEditedObjectIsMarkedRecordedAndAnnounced) {
    PlayListEntry* edited = Add(0, 0, 1000);
    edited->ple_Flags &= ~PLE_NEEDS_REDRAW;  // placing it marked it
    const int32_t undoSteps = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);
    NotifyObjectChanged(edited, movie_);
    EXPECT_NE(edited->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(preview.redrawn, std::vector<ProjektInfo*>{movie_});
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
    EXPECT_EQ(GetChangeCount(movie_), changes + 1);
    ASSERT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(listener.changed[0].second, edited);
}

TEST_F(ObjectChangeNotification, WithoutAnObjectTheCurrentOneIsAnnounced) {
    PlayListEntry* current = Select(Add(0, 0, 1000));
    current->ple_Flags &= ~PLE_NEEDS_REDRAW;  // placing it marked it
    const int32_t undoSteps = movie_->pi_UndoCount;
    NotifyObjectChanged(nullptr, movie_);
    EXPECT_EQ(current->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
    ASSERT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(listener.changed[0].second, current);

    // Nothing selected: still an undo step, and "changed" for no object.
    current->ple_Flags &= ~PLE_SELECTED;
    NotifyObjectChanged(nullptr, movie_);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 2);
    ASSERT_EQ(listener.changed.size(), 2u);
    EXPECT_EQ(listener.changed[1].second, nullptr);

    // Without a project nothing happens at all.
    NotifyObjectChanged(current, nullptr);
    EXPECT_EQ(current->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(listener.changed.size(), 2u);
}

}  // namespace object_change_notification_test

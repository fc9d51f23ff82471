// Automatic levels that render threads analyse reach the object's effect
// values on the user-interface thread, through the store's window, and only
// while that thread runs its message loop.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/events/program_listener.h"
#include "engine/video/vfx/auto_levels_store.h"
#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "platform/ui/message_queue.h"

namespace {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

// Which thread stored which effect value.
class StoredValues final : public IObjectListener {
public:
    void OnObjectParameter31(ProjektInfo*, PlayListEntry*, int effectId) override {
        ids.push_back(effectId);
        threads.push_back(plat::ui::CurrentThreadId());
    }
    std::vector<int> ids;
    std::vector<DWORD> threads;
};

// Two pixels per frame: the lowest and highest level of each channel.
VfxFrame TwoPixels(uint8_t lowB, uint8_t lowG, uint8_t lowR, uint8_t highB, uint8_t highG, uint8_t highR) {
    VfxFrame f(2, 1);
    f.Set(0, 0, lowB, lowG, lowR);
    f.Set(1, 0, highB, highG, highR);
    return f;
}

constexpr int32_t Pair(int32_t low, int32_t high) { return (high << 16) | low; }
constexpr int32_t kNotAnalysed = 0x0000FFFF;

class AutoLevelsStoreTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        object_ = AddObject(0, 1000, 0);
        ASSERT_NE(object_, nullptr);
        ASSERT_TRUE(store_.Open());
        SetAutoLevelsStore(&store_);
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&stored_);
    }
    void TearDown() override {
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&stored_);
        SetAutoLevelsStore(nullptr);
        store_.Close();
        ObjectFixture::TearDown();
    }
    // Switches automatic levels on, not analysed yet; colour mode adds the green one.
    void AutoLevelsOn(PlayListEntry* object, bool colourMode) {
        for (int32_t id : {kAutoLevelsRedId, kAutoLevelsGreenId, kAutoLevelsBlueId}) {
            if (id != kAutoLevelsRedId && !(colourMode && id == kAutoLevelsGreenId)) continue;
            object->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        }
        object->ple_FXValues[kAutoLevelsRedId] = kNotAnalysed;
        object->ple_FXValues[kAutoLevelsGreenId] = kNotAnalysed;
        object->ple_FXValues[kAutoLevelsBlueId] = kNotAnalysed;
    }
    // The frame rendered on a thread of its own, as the frame workers do.
    static void RenderOnAnotherThread(PlayListEntry* object, VfxFrame frame) {
        std::thread render([object, &frame] {
            ColourRun run;
            run.object = object;
            DoMaskedColorFX(&frame.h, frame.bits.data(), run);
        });
        render.join();
    }
    static void RunMessageLoop() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    UiThreadAutoLevelsStore store_;
    StoredValues stored_;
    PlayListEntry* object_ = nullptr;
};

TEST_F(AutoLevelsStoreTest, LevelsOfTheFirstFrameAreStoredOnTheUserInterfaceThread) {
    AutoLevelsOn(object_, true);
    RenderOnAnotherThread(object_, TwoPixels(10, 20, 30, 200, 210, 220));
    // A second frame analysed before the user-interface thread got to the first.
    RenderOnAnotherThread(object_, TwoPixels(0, 0, 0, 100, 100, 100));
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsRedId], kNotAnalysed) << "nothing stored from a render thread";
    EXPECT_TRUE(stored_.ids.empty());

    RunMessageLoop();
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsRedId], Pair(30, 220));
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsGreenId], Pair(20, 210));
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsBlueId], Pair(10, 200));
    EXPECT_EQ(stored_.ids, (std::vector<int>{kAutoLevelsGreenId, kAutoLevelsBlueId, kAutoLevelsRedId}));
    EXPECT_EQ(stored_.threads, std::vector<DWORD>(3, plat::ui::CurrentThreadId()));

    // Later frames use the stored levels and hand nothing over.
    RenderOnAnotherThread(object_, TwoPixels(0, 0, 0, 255, 255, 255));
    RunMessageLoop();
    EXPECT_EQ(stored_.ids.size(), 3u);
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsRedId], Pair(30, 220));
}

TEST_F(AutoLevelsStoreTest, ExposureModeStoresTheLumaPairAndAnObjectThatWentIsSkipped) {
    PlayListEntry* going = AddObject(2000, 3000, 0);
    ASSERT_NE(going, nullptr);
    AutoLevelsOn(object_, false);
    AutoLevelsOn(going, false);
    // Luma of the highs: trunc(0.587 * 200) = 117.
    RenderOnAnotherThread(object_, TwoPixels(0, 0, 0, 0, 200, 0));
    RenderOnAnotherThread(going, TwoPixels(0, 0, 0, 0, 200, 0));
    ListRemove(&going->ple_Node, &track_->si_PlayListEntryCount, kListLockGlobal);
    DeleteUnlinkedPlayListEntry(going);

    RunMessageLoop();
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsRedId], Pair(0, 117));
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsGreenId], kNotAnalysed) << "exposure mode keeps one pair";
    EXPECT_EQ(stored_.ids, std::vector<int>{kAutoLevelsRedId});
}

TEST_F(AutoLevelsStoreTest, AClosedStoreDropsTheLevelsAndEveryFrameIsAnalysedAfresh) {
    AutoLevelsOn(object_, true);
    RenderOnAnotherThread(object_, TwoPixels(10, 20, 30, 200, 210, 220));
    store_.Close();  // before the loop got to the levels
    RunMessageLoop();
    RenderOnAnotherThread(object_, TwoPixels(10, 20, 30, 200, 210, 220));
    RunMessageLoop();
    EXPECT_EQ(object_->ple_FXValues[kAutoLevelsRedId], kNotAnalysed);
    EXPECT_TRUE(stored_.ids.empty());
    EXPECT_FALSE(store_.IsOpen());
}

}  // namespace

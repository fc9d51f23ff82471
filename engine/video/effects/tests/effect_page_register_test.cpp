// The effect page register and the source-size check of the geometry functions.

#include <vector>

#include "engine/video/effects/effect_pages.h"
#include "engine/video/effects/source_size_limit.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/root_objects.h"

namespace effect_page_register_test {

// A page that counts the broadcasts it hears and can run code of the test in the middle of one,
// which is how pages leave the register during a walk.
class Page : public IEffectPage {
public:
    void PlaceKeys(int32_t) override {}
    void OfferItem(IEffectItem*) override {}
    bool CanPlaceKeys() override { return true; }
    bool IsAnimatable() override { return true; }
    void OnKeyframesDeleted(int32_t) override {
        ++handled;
        // Calling an empty std::function throws, so pages without a hook are passed over.
        if (onHandled) onHandled(this);
    }
    void OnDragFinished() override {}
    void OnMarkerDragged(int32_t, int32_t) override {}
    void OnEffectsDeleted() override {}
    void OnCurvesDeleted() override {}
    int handled = 0;
    std::function<void(Page*)> onHandled;
};

// Every registered page hears the broadcast once.
int Broadcast(EffectPageMessagingCenter& center) {
    int visited = 0;
    // The successor is asked for only after the page was handled, when p may already have left the
    // register. The limit of 100 ends a walk that would otherwise run in circles.
    for (IEffectPage* p = center.GetFirstRegistered(); p != nullptr && visited < 100; p = center.GetNextRegistered(p)) {
        p->OnKeyframesDeleted(0);
        ++visited;
    }
    return visited;
}

TEST(EffectPageRegister, RegistersEachPageOnce) {
    EffectPageMessagingCenter center;
    Page a;
    EXPECT_EQ(center.GetFirstRegistered(), nullptr);
    center.Register(&a);
    // A second registration and a null page are both ignored, so the count stays at 1.
    center.Register(&a);
    center.Register(nullptr);
    EXPECT_EQ(center.RegisteredCount(), 1u);
    EXPECT_EQ(center.GetFirstRegistered(), &a);
    EXPECT_EQ(center.GetNextRegistered(&a), nullptr);
    Page stranger;
    center.Unregister(&stranger);
    EXPECT_EQ(center.RegisteredCount(), 1u);
}

TEST(EffectPageRegister, WalkGoesOnWhenAPageLeavesOrAddsPagesWhileHandled) {
    EffectPageMessagingCenter center;
    // The vector gets its full size at once and never grows, so the registered addresses stay
    // valid.
    std::vector<Page> pages(4);
    for (Page& p : pages) center.Register(&p);
    // The second page in address order leaves the register while it is handled.
    std::vector<Page*> order;
    // The order is taken from a first walk without hooks, so the test need not assume which page
    // comes first.
    for (IEffectPage* p = center.GetFirstRegistered(); p != nullptr; p = center.GetNextRegistered(p))
        order.push_back(static_cast<Page*>(p));
    order[1]->onHandled = [&](Page* self) { center.Unregister(self); };
    // The third also takes the fourth out.
    order[2]->onHandled = [&](Page*) { center.Unregister(order[3]); };
    // The walk reaches pages 0, 1 and 2. Page 1 leaves during its own turn and must not end the
    // walk; page 3 is taken out before its turn and must not be visited. Two of the four remain.
    EXPECT_EQ(Broadcast(center), 3);
    EXPECT_EQ(order[0]->handled, 1);
    EXPECT_EQ(order[1]->handled, 1);
    EXPECT_EQ(order[2]->handled, 1);
    EXPECT_EQ(order[3]->handled, 0);
    EXPECT_EQ(center.RegisteredCount(), 2u);
}

TEST(EffectPageRegister, OverviewPageAndControlBarAreKeptUntilCleared) {
    EffectPageMessagingCenter center;
    // These addresses point to no object. They can be used because the test only has them stored
    // and compared.
    auto* overview = reinterpret_cast<IEffectOverviewPage*>(0x1000);
    auto* bar = reinterpret_cast<IEffectControlToolbar*>(0x2000);
    center.SetOverviewPage(overview);
    center.SetControlToolbar(bar);
    EXPECT_EQ(center.GetOverviewPage(), overview);
    EXPECT_EQ(center.GetControlToolbar(), bar);
    center.ClearOverviewPage();
    center.ClearControlToolbar();
    EXPECT_EQ(center.GetOverviewPage(), nullptr);
    EXPECT_EQ(center.GetControlToolbar(), nullptr);
}

class SourceSize : public effects_test::EffectFixture {};

TEST_F(SourceSize, LimitIsTenThousandNineHundredTwentyPixels) {
    // The limit itself passes, and one pixel more fails on either side alone.
    const struct {
        int32_t width;
        int32_t height;
        bool passes;
    } cases[] = {{10920, 10920, true}, {10921, 100, false}, {100, 10921, false}, {1920, 1080, true}};
    for (const auto& c : cases) {
        // Cleared for each case, so the count below covers this case's message only.
        boxes_.texts.clear();
        object_->ple_SourceWidth = c.width;
        object_->ple_SourceHeight = c.height;
        EXPECT_EQ(CheckSourceSizeLimit(object_), c.passes) << c.width << " x " << c.height;
        EXPECT_EQ(boxes_.texts.size(), c.passes ? 0u : 1u);
        if (!c.passes) {
            EXPECT_NE(boxes_.texts[0].find("may not exceed 10920 pixels"), std::string::npos) << boxes_.texts[0];
        }
    }
    EXPECT_TRUE(CheckSourceSizeLimit(nullptr));
}

}  // namespace effect_page_register_test

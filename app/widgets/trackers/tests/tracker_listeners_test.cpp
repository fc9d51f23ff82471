// The tracker owner's and the pipette's listener lists: event masks, the
// type check, the drag step that any listener may constrain (through a real
// tracker drag), and the owner's end told to the listeners that asked.
#include "app/widgets/trackers/tracker_listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/trackers/quadrangle_tracker.h"

namespace tracker_listeners_test {

// Writes each event it hears as a short text into `seen`, so a test can compare both the choice
// and the order of events. It implements both interfaces and fits either list; their common base
// is inherited virtually, so there is one CQZ_Listener in it and the conversion to it is
// unambiguous.
class Recording : public CTrackerOwnerListener, public CPipetteListener {
public:
    explicit Recording(bool constrains = false) : constrains_(constrains) {}
    void OnTrackerChanged(CQZ_Sender*, const CQuadrangle&, const CQuadrangle&, int32_t) override { seen.push_back("changed"); }
    bool OnTrackerDragging(CQZ_Sender* sender, int, const CQuadrangle&, CQuadrangle& shape, bool) override {
        seen.push_back("dragging");
        // The owner is copied out because the sender is a local of TrackerOwnerDragCallback() and
        // gone after the call.
        senderOwner = sender->owner;
        // Both corners of the left side move together, so the side stays upright.
        if (constrains_) shape.x0 = shape.x3 = 42;
        return constrains_;
    }
    void OnOwnerSize(CQZ_Sender*, int w, int h) override { seen.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void OnOwnerDestroyed() override { seen.push_back("destroyed"); }
    void OnOwnerClick(CQZ_Sender*, POINT p, const RECT&) override { seen.push_back("click " + std::to_string(p.x)); }
    void OnOwnerKeyDown(CQZ_Sender*, UINT key, bool* handled) override {
        seen.push_back("key " + std::to_string(key));
        *handled = true;
    }
    void OnPipettePick(CQZ_Sender*, int x, int y) override { seen.push_back("pick " + std::to_string(x) + "," + std::to_string(y)); }
    std::vector<std::string> seen;
    void* senderOwner = nullptr;

private:
    bool constrains_;
};

// A listener of another interface on the same list is passed over.
class Stranger : public CQZ_Listener {};

TEST(TrackerListeners, MasksChooseTheEventsAListenerHears) {
    int owner = 0;
    CQZ_Sender sender(&owner, 0);
    Recording clicksOnly, everything;
    Stranger stranger;
    // Declared after the listeners and therefore destroyed before them: its destructor still calls
    // those that hear the owner's end.
    CTrackerOwnerListenerAccu list;
    list.AddListenerForEvents(&clicksOnly, kOwnerClickEvent);
    // Mask 0 asks for every event, so what keeps this listener out is its type, not its mask.
    list.AddListenerForEvents(&stranger, 0);
    list.AddListenerForEvents(&everything, 0);
    CQuadrangle a(0, 0, 10, 10), b(0, 0, 20, 20);
    // Both recordings are made without constraining, so no listener claims the step.
    EXPECT_FALSE(list.NotifyTrackerDragging(&sender, 2, a, b, false));
    list.NotifyTrackerChanged(&sender, a, b, 0);
    list.NotifyOwnerSize(&sender, 320, 240);
    list.NotifyOwnerClick(&sender, POINT{7, 8}, RECT{0, 0, 320, 240});
    bool handled = false;
    list.NotifyOwnerKeyDown(&sender, 0x25, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(clicksOnly.seen, std::vector<std::string>{"click 7"});
    // The texts stand in the order of the calls. "destroyed" is missing because the list is still
    // alive here.
    EXPECT_EQ(everything.seen, (std::vector<std::string>{"dragging", "changed", "size 320x240", "click 7", "key 37"}));
}

TEST(TrackerListeners, OneConstrainingListenerMakesTheDragStepHandled) {
    Recording first(false), second(true);
    CTrackerOwnerListenerAccu list;
    list.AddListenerForEvents(&first, kTrackerDraggingEvent);
    list.AddListenerForEvents(&second, 0);

    // Through the tracker's own loop: the listener's shape stands, the
    // tracker's minimum size is not applied on top of it.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    CQuadrangleTracker tracker;
    tracker.SetOwner(nullptr, &owner);
    tracker.SetQuadrangle(CQuadrangle(0, 0, 100, 100), true);
    ::PostMessage(owner.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(95, 50));
    ::PostMessage(owner.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(95, 50));
    // The tracker gets only the address of this struct, so it and the list must outlive the call
    // of Track().
    TrackerOwnerDrag drag{&owner, &list};
    // The drag by 94 would leave the shape 6 pixels wide and the tracker would stop it at 80. The
    // 42 shows that the listener's value replaced both.
    EXPECT_TRUE(tracker.Track(&owner, 1, 50, 0, TrackerOwnerDragCallback, &drag));  // the left side
    EXPECT_EQ(tracker.GetQuadrangle().x0, 42);
    EXPECT_EQ(first.seen, (std::vector<std::string>{"dragging", "dragging"}));  // both steps, both listeners
    EXPECT_EQ(second.seen.size(), 2u);
    EXPECT_EQ(second.senderOwner, &owner);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    // The tracker's window goes before the owner it lies over.
    tracker.DestroyTrackerWnd();
    owner.DestroyWindow();
}

TEST(TrackerListeners, TheOwnersEndIsToldToTheListenersThatAsked) {
    Recording all, clicks;
    {
        // The inner block ends the list while both recordings live on, so what its destructor told
        // them can be read afterwards.
        auto list = std::make_unique<CTrackerOwnerListenerAccu>();
        list->AddListenerForEvents(&all, 0);
        list->AddListenerForEvents(&clicks, kOwnerClickEvent);
    }
    EXPECT_EQ(all.seen, std::vector<std::string>{"destroyed"});
    // The mask holds for the farewell too: a listener of clicks alone isn't told.
    EXPECT_TRUE(clicks.seen.empty());
}

TEST(PipetteListeners, PicksReachPipetteListenersOnly) {
    int owner = 0;
    CQZ_Sender sender(&owner, 0);
    Recording picker, seconds;
    Stranger stranger;
    CPipetteOwnerListenerAccu list;
    list.AddListenerForEvents(&stranger, 0);
    // The pipette bits count anew from 0x1, which is the changed event in the tracker owner's
    // list; a mask has a meaning only together with its list.
    list.AddListenerForEvents(&picker, kPipettePickEvent);
    list.AddListenerForEvents(&seconds, kPipetteSecondEvent);
    list.NotifyPipettePick(&sender, 12, 34);
    // The mask of `seconds` lets this one through, but Recording doesn't override
    // OnPipetteSecond(), so the empty base method runs and nothing is written.
    list.NotifyPipetteSecond(&sender, 1, 2);
    EXPECT_EQ(picker.seen, std::vector<std::string>{"pick 12,34"});
    EXPECT_TRUE(seconds.seen.empty());  // the second notification is left empty
}

TEST(TrackerSettingsRecord, StartsWithTheDefaults) {
    const TrackerSettings settings;
    EXPECT_EQ(settings.minSize.cx, 20);
    EXPECT_EQ(settings.minSize.cy, 20);
    // Unlike the other defaults this one is asked from GetTrackerHandleSize() when the record is
    // made.
    EXPECT_EQ(settings.handleSize, 4);
    EXPECT_EQ(settings.color, RGB(255, 135, 51));
}

}  // namespace tracker_listeners_test

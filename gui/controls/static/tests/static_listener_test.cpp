// The skinned static's listener list as its dialogs meet it, on a real
// static of a head-less window: each listener's event mask, a notification
// raised again from inside its own listeners (dropped) beside another event
// raised there (sent), the first listener to draw the text ending the
// question, a listener that removes itself while it is told, and the static
// composed through a memory render context telling its listeners it painted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/static/static_control.h"
#include "gui/rendering/memory_drawing_manager.h"
#include "platform/desktop/controls.h"
#include "platform/ui/update_region.h"

namespace static_listener_test {

constexpr UINT kId = 310;

// Writes every event under its own name into a log shared by all recorders of a test, so one
// comparison checks who was told, what, and in which order.
class Recorder : public CQZ_StaticListener {
public:
    explicit Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void OnStaticDrawn(CQZ_Sender*, CDC* dc) override {
        Log(dc != nullptr ? "drawn" : "drawn without context");
        // Runs after the entry was written, so whatever the hook raises appears behind the event
        // that caused it.
        if (onDrawn) onDrawn();
    }
    bool OnStaticDrawText(CQZ_Sender*, QZStaticTextDrawing*) override {
        Log("text");
        return drawsText;
    }
    void OnStaticLButtonDown(CQZ_Sender* sender, UINT, POINT point) override {
        Log("down " + std::to_string(sender->id) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        if (onDown) onDown();
    }
    void OnStaticLButtonUp(CQZ_Sender*, UINT, POINT) override { Log("up"); }

    // Optional actions run from inside a notification. An empty one is skipped, since calling an
    // empty std::function throws.
    std::function<void()> onDrawn;
    std::function<void()> onDown;
    bool drawsText = false;

private:
    void Log(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::string name_;
    std::vector<std::string>* log_;
};

class StaticListeners : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "listeners", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                     nullptr));
        QZStaticDesign d;
        d.options = QZS_OPT_CREATE | QZS_OPT_INIT | QZS_OPT_BKGCOLOR;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        // The edges left, top, right and bottom: a label of 120 × 30 at (10, 20).
        d.designer[1] = 10, d.designer[2] = 20, d.designer[3] = 130, d.designer[4] = 50;
        d.flags = QZS_USER_BACKGRND | QZS_TEXTALIGN_LEFT;
        d.backgroundColor = RGB(0, 128, 255);
        std::snprintf(d.text, sizeof d.text, "%s", "Listen");
        d.textHeight = 12;
        ASSERT_EQ(label_.Create(&parent_, kId, &d), 1);
        label_.SetTextColorOf(RGB(255, 0, 0), kStaticKindAll);
        Pump();
        log_.clear();
    }
    void TearDown() override {
        // The recorders are locals of the test body and already gone here. The list is emptied
        // first, so that nothing raised while the windows are destroyed can reach them.
        label_.CQZ_StaticListenerAccu::RemoveAll();
        parent_.DestroyWindow();
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    void Click() {
        ::SendMessage(label_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
        ::SendMessage(label_.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    }
    // RDW_UPDATENOW paints before the call returns, so the log is complete without a pump.
    void Paint() {
        label_.Refresh(false);
        ::RedrawWindow(label_.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    // Declared before the label, so the label is destroyed first.
    CWnd parent_;
    CQZ_Static label_;
    std::vector<std::string> log_;
};

TEST_F(StaticListeners, AMaskedListenerHearsOnlyItsEventsAndAnUnmaskedOneAll) {
    Recorder downs("downs", &log_), all("all", &log_);
    label_.AddStaticListener(&downs, CQZ_StaticListenerAccu::kLButtonDown);
    // A mask of 0 stands for all events, not for none.
    label_.AddStaticListener(&all, 0);
    Click();
    Paint();
    // The listeners are told in the order they were added, hence "downs" before "all" for the
    // press. A paint asks about the text before it reports that it was drawn.
    EXPECT_EQ(log_, (std::vector<std::string>{"downs down 310 3,4", "all down 310 3,4", "all up", "all text",
                                              "all drawn"}));
}

TEST_F(StaticListeners, AnEventRaisedInsideItsOwnListenersIsDroppedAndAnotherGoesOut) {
    Recorder r("r", &log_);
    // The null context is a marker: had this nested call gone out, the log would hold "drawn
    // without context". It would also call this hook again and never end.
    r.onDrawn = [&] {
        CQZ_Sender sender(&label_, kId);
        label_.NotifyStaticDrawn(&sender, nullptr);  // dropped: painted is being told
    };
    r.onDown = [&] {
        CQZ_Sender sender(&label_, kId);
        label_.NotifyStaticLButtonUp(&sender, 0, POINT{0, 0});  // another event: sent
    };
    label_.AddStaticListener(&r, 0);
    Paint();
    ::SendMessage(label_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    // "r up" comes from the press hook alone, as no release was sent. So only the event being told
    // is blocked, not the whole list.
    EXPECT_EQ(log_, (std::vector<std::string>{"r text", "r drawn", "r down 310 3,4", "r up"}));
    // Once a notification ended its event goes out again.
    log_.clear();
    r.onDrawn = nullptr;
    Paint();
    EXPECT_EQ(log_, (std::vector<std::string>{"r text", "r drawn"}));
}

TEST_F(StaticListeners, TheFirstListenerToDrawTheTextEndsTheQuestionAndTheSkinLeavesItOut) {
    Recorder first("first", &log_), second("second", &log_);
    first.drawsText = second.drawsText = true;
    label_.AddStaticListener(&first, CQZ_StaticListenerAccu::kDrawText);
    label_.AddStaticListener(&second, CQZ_StaticListenerAccu::kDrawText);
    // The question is put directly and not through a paint. A null drawing will do because
    // Recorder does not look at it.
    CQZ_Sender sender(&label_, kId);
    EXPECT_TRUE(label_.NotifyStaticDrawText(&sender, nullptr));
    // Both listeners would say yes, but the second is not even asked.
    EXPECT_EQ(log_, (std::vector<std::string>{"first text"}));
    first.drawsText = second.drawsText = false;
    log_.clear();
    EXPECT_FALSE(label_.NotifyStaticDrawText(&sender, nullptr));
    EXPECT_EQ(log_, (std::vector<std::string>{"first text", "second text"}));
    label_.CQZ_StaticListenerAccu::RemoveAll();
    EXPECT_FALSE(label_.NotifyStaticDrawText(&sender, nullptr));  // an empty list answers false
}

TEST_F(StaticListeners, AListenerThatRemovesItselfWhileToldLetsTheOthersHearIt) {
    Recorder leaving("leaving", &log_), staying("staying", &log_);
    // Shortens the list while it is being walked, which must neither skip the next listener nor
    // tell one twice.
    leaving.onDown = [&] { label_.RemoveStaticListener(&leaving); };
    label_.AddStaticListener(&leaving, CQZ_StaticListenerAccu::kLButtonDown);
    label_.AddStaticListener(&staying, CQZ_StaticListenerAccu::kLButtonDown);
    Click();
    Click();
    // The first click reaches both, the second only the one that stayed. The releases are missing
    // because both masks ask for the press alone.
    EXPECT_EQ(log_, (std::vector<std::string>{"leaving down 310 3,4", "staying down 310 3,4", "staying down 310 3,4"}));
}

TEST_F(StaticListeners, ComposedThroughAMemoryRenderContextTheStaticStillTellsItPainted) {
    Recorder r("r", &log_);
    // Listens for the paint alone, so the questions about the text stay out of the log.
    label_.AddStaticListener(&r, CQZ_StaticListenerAccu::kDrawn);
    EXPECT_FALSE(label_.IsManaged());  // no dialog composes it yet
    // The dialog's side: a drawing handler with its manager.
    CQZMemoryRCDrawingHandler handler;
    const int options = 0;
    ASSERT_TRUE(handler.CreateManager(&options));
    ASSERT_TRUE(handler.RegisterDrawer(&label_));
    EXPECT_TRUE(label_.IsManaged());
    label_.MarkDesignDirty();
    CQZControlRC target;
    target.SetSize(200, 100);
    ASSERT_TRUE(handler.DrawDrawers(&target, nullptr, 0));
    ASSERT_NE(target.Pixels(), nullptr);
    // The static's background at its place in the dialog, nothing beside it.
    EXPECT_EQ(target.Pixels()[25 * 200 + 120] & 0xFFFFFF, 0x0080FFu);
    // Column 5 is left of the label's edge at 10 and must stay untouched.
    EXPECT_EQ(target.Pixels()[25 * 200 + 5] & 0xFFFFFF, 0u);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), "r drawn");
    // The handler is a local and goes before the label, so the label leaves it first and no longer
    // counts as managed.
    handler.UnregisterDrawer(&label_);
    EXPECT_FALSE(label_.IsManaged());
}

}  // namespace static_listener_test

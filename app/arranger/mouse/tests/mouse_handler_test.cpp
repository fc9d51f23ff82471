// The mouse handlers' base: the COM-style identity and count, the dragged
// file, the points kept in the arranger window's coordinates, and a move
// with the button already up ending the gesture; the factories answer none
// for the handlers that are not built.

#include <gtest/gtest.h>

#include "app/arranger/mouse/mouse_handler.h"
#include "app/commands/tests/command_family_test_support.h"
#include "platform/afx/wnd.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace mouse_handler_test {

namespace {

// A handler of the base class, counting the releases its gesture saw.
class ProbeHandler final : public CMouseHandler {
public:
    int buttonUps = 0;
    bool OnButtonUp(ProjektInfo* pi, PlayListEntry* o, HWND w, UINT k, int32_t x, int32_t y) override {
        // Counted before the base runs, which still has to end the gesture: the move test finds
        // the handler inactive afterwards only because the call is passed on.
        ++buttonUps;
        return CMouseHandler::OnButtonUp(pi, o, w, k, x, y);
    }
};

class MouseHandlers : public command_family_test::CommandFamilyFixture {
protected:
    // The pane lies at (30, 20) inside the arranger window, so a point in the pane differs from
    // the same point in the arranger by exactly that offset. The override makes this window the
    // one the handlers convert points into.
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        ASSERT_TRUE(arranger_.CreateEx(0, nullptr, "arranger", WS_POPUP, 100, 50, 800, 400, nullptr, nullptr));
        ASSERT_TRUE(child_.CreateEx(0, nullptr, "pane", WS_CHILD, 30, 20, 200, 100, arranger_.m_hWnd, nullptr));
        SetArrangerWindowOverride(arranger_.m_hWnd);
    }
    void TearDown() override {
        // The override goes first, so that it does not name a destroyed window, and the pane goes
        // before its parent.
        SetArrangerWindowOverride(nullptr);
        child_.DestroyWindow();
        arranger_.DestroyWindow();
        CommandFamilyFixture::TearDown();
    }
    CWnd arranger_, child_;
};

TEST_F(MouseHandlers, IdentityCountAndLifetime) {
    auto* probe = new ProbeHandler();
    IMouseHandler* handler = probe;
    // A new handler starts with a count of zero, so whoever creates one takes the first reference.
    EXPECT_EQ(handler->AddRef(), 1u);
    EXPECT_EQ(CMouseHandler::LiveCount(), 1);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->QueryInterface(IID_IMouseHandler, &out), S_OK);
    EXPECT_EQ(out, handler);
    EXPECT_EQ(handler->QueryInterface(IID_IUnknown, &out), S_OK);
    // The pointer still holds the handler from the query before, so the null checked next must
    // have been written by the refusal.
    EXPECT_EQ(handler->QueryInterface(GUID{1, 2, 3, {4}}, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(handler->QueryInterface(IID_IMouseHandler, nullptr), E_POINTER);
    // Each of the two successful queries added a reference: 1 + 2 = 3, and this release leaves 2.
    // The refused queries added none.
    EXPECT_EQ(handler->Release(), 2u);
    EXPECT_EQ(handler->GetDragCursor(), 0);
    EXPECT_EQ(handler->DrawDragFeedback(movie_, nullptr, "", 0), 0);
    handler->Release();
    // The plain release above left one reference; this call drops it and also clears the caller's
    // pointer.
    ReleaseMouseHandler(&handler);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0) << "the last release deletes the handler";
}

TEST_F(MouseHandlers, DragFileIsSetClearedAndNeverCut) {
    auto* handler = new ProbeHandler();
    handler->AddRef();
    EXPECT_FALSE(handler->SetDragFile(""));
    EXPECT_STREQ(handler->DragFile(), "");
    EXPECT_TRUE(handler->SetDragFile("/media/clips/Scene.x3d"));
    EXPECT_STREQ(handler->DragFile(), "/media/clips/Scene.x3d");
    EXPECT_EQ(handler->FileKind(), 111) << "the extension decides";
    EXPECT_TRUE(handler->SetDragFile("/media/clips/Take.CTF"));
    EXPECT_EQ(handler->FileKind(), 201);
    // A refused path also empties the field; the earlier path does not stay behind.
    EXPECT_FALSE(handler->SetDragFile(std::string(300, 'a').c_str())) << "too long for the field";
    EXPECT_STREQ(handler->DragFile(), "");
    EXPECT_FALSE(handler->SetDragFile(nullptr));
    handler->Release();
}

TEST_F(MouseHandlers, PointsAreKeptInTheArrangerWindowAndAMoveWithTheButtonUpEndsTheGesture) {
    auto* handler = new ProbeHandler();
    handler->AddRef();
    EXPECT_FALSE(handler->OnButtonDown(nullptr, nullptr, arranger_.m_hWnd, MK_LBUTTON, 5, 5)) << "no project";
    EXPECT_TRUE(handler->OnButtonDown(movie_, nullptr, arranger_.m_hWnd, MK_LBUTTON, 40, 60));
    EXPECT_TRUE(handler->IsActive());
    EXPECT_EQ(handler->LastPoint().x, 40) << "the arranger window's own point is kept as it is";
    EXPECT_EQ(handler->LastPoint().y, 60);
    // The pane's (10, 10) plus its offset (30, 20) gives (40, 30). As x was 40 already, the change
    // of y from 60 to 30 is what shows the conversion.
    EXPECT_TRUE(handler->OnMouseMove(movie_, 0, child_.m_hWnd, MK_LBUTTON, 10, 10, true));
    EXPECT_EQ(handler->LastPoint().x, 40) << "a child's point in the arranger's coordinates";
    EXPECT_EQ(handler->LastPoint().y, 30);
    EXPECT_FALSE(handler->OnMouseMove(movie_, 0, arranger_.m_hWnd, MK_LBUTTON, 50, 60, false))
        << "consumed only while dragging goes on";
    // The keys carry no MK_LBUTTON although the caller still says it is dragging. The base then
    // calls the virtual OnButtonUp itself, which is how the probe comes to count one.
    EXPECT_FALSE(handler->OnMouseMove(movie_, 0, arranger_.m_hWnd, 0, 70, 60, true));
    EXPECT_EQ(handler->buttonUps, 1) << "the button came up unseen: the gesture ends";
    EXPECT_FALSE(handler->IsActive());
    handler->Release();
}

TEST_F(MouseHandlers, FactoriesAnswerNoneForHandlersNotBuilt) {
    EXPECT_EQ(CreateFileMouseHandler("/tmp/a.wav"), nullptr);
    EXPECT_EQ(CreateFileMouseHandlerForProject(nullptr), nullptr);
    EXPECT_EQ(CreateStoryBoardMouseHandler(movie_), nullptr) << "not a storyboard";
    EXPECT_EQ(CreateDrawModeWindowMouseHandler(movie_, nullptr), nullptr);
    // Also catches a factory that creates a handler, answers null and leaves the object alive.
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

}  // namespace

}  // namespace mouse_handler_test

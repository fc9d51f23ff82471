/*
 * Plays whole drag and drop operations within one thread. The mouse and key input is queued first,
 * then DoDragDrop runs and finds it waiting, so no second thread has to move the mouse. A
 * recording drop target and a recording drop source then show which calls were made and what text
 * arrived.
 */
#include "platform/afx/ole.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/wnd.h"
#include "platform/desktop/input.h"

namespace {

// Logs enter, leave and drop, and asks for a move in each effect it reports, which is why
// DoDragDrop is expected to return DROPEFFECT_MOVE.
struct TextTarget final : IDropTarget {
    std::vector<std::string> calls;
    std::string dropped;
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the target lives on the test's stack and must not be deleted through
    // Release.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("enter");
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    // Left out of the log: the number of moves reported must not affect the exact comparison with
    // enter and leave.
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("drop");
        FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data->GetData(&f, &m) == S_OK) {
            // The text is copied into a std::string here, since the locked pointer is no longer
            // valid once the block is unlocked and the medium released.
            dropped = static_cast<const char*>(GlobalLock(m.hGlobal));
            GlobalUnlock(m.hGlobal);
            ReleaseStgMedium(&m);
        }
        *effect = DROPEFFECT_MOVE;
        return S_OK;
    }
};

class CCountingSource : public COleDropSource {
public:
    std::vector<DROPEFFECT> feedback;
    // Records the effect but returns the base class's answer, so watching does not change the
    // drag.
    HRESULT GiveFeedback(DROPEFFECT effect) override {
        feedback.push_back(effect);
        return COleDropSource::GiveFeedback(effect);
    }
};

HGLOBAL TextBlock(const char* text) {
    // One byte more than strlen for the terminator: "clip 7" needs 7 bytes.
    HGLOBAL block = GlobalAlloc(GHND, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

// The press is dispatched before the drag starts; the move and the release stay queued for
// DoDragDrop. Escape goes in ahead of the release, so the drag is cancelled before the button-up
// could turn it into a drop.
void DragFromTo(POINT from, POINT to, bool escape) {
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    plat::desktop::MouseMove(to.x, to.y);
    if (escape) plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
}

}  // namespace

TEST(AfxOle, DataSourceDragsItsBlocksToATarget) {
    plat::desktop::ResetInput();
    // The windows lie side by side, x 0 to 99 and 200 to 299, so a drag from (50, 50) to (250, 50)
    // leaves one and ends in the other.
    CWnd bin, timeline;
    ASSERT_TRUE(bin.CreateEx(0, nullptr, "bin", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(timeline.CreateEx(0, nullptr, "tl", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr));
    TextTarget target;
    ASSERT_EQ(RegisterDragDrop(timeline.m_hWnd, &target), S_OK);

    COleDataSource empty;
    EXPECT_EQ(empty.DoDragDrop(), DROPEFFECT_NONE);  // nothing cached: no drag at all
    EXPECT_TRUE(target.calls.empty());

    COleDataSource source;
    ASSERT_TRUE(source.CacheGlobalData(CF_TEXT, TextBlock("clip 7")));
    CCountingSource feedback;
    DragFromTo({50, 50}, {250, 50}, false);
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, &feedback), DROPEFFECT_MOVE);
    EXPECT_EQ(target.dropped, "clip 7");
    EXPECT_FALSE(feedback.feedback.empty());

    // Escape: cancelled, the target is left without a drop.
    target.calls.clear();
    DragFromTo({50, 50}, {250, 50}, true);
    EXPECT_EQ(source.DoDragDrop(), DROPEFFECT_NONE);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(source.CacheGlobalData(CF_TEXT, nullptr));
    // The target is declared after the window and so destroyed before it; the registration has to
    // end while the target still exists.
    EXPECT_EQ(RevokeDragDrop(timeline.m_hWnd), S_OK);
    plat::desktop::ResetInput();
}

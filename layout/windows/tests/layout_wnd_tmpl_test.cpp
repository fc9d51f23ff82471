#include "layout/windows/layout_wnd_tmpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/dialogs/beauty_dialog_designer.h"
#include "layout/windows/tests/layout_wnd_test_support.h"

namespace layout_wnd_tmpl_test {

using namespace layout;
using layout_test::FakeLayoutManager;

TEST(PreHookRuleTest, EachRuleRoutesItsAnswers) {
    struct Row {
        PreHookRule rule;
        LRESULT hook;
        bool goesOn;
        LRESULT result;
    } rows[] = {
        {PreHookRule::Create, 0, true, 0},          {PreHookRule::Create, 1, true, 0},
        {PreHookRule::Create, -1, false, -1},       {PreHookRule::SizingStep, 0, true, 0},
        {PreHookRule::SizingStep, 1, false, TRUE},  {PreHookRule::GoOnOrConsume, 1, true, 0},
        {PreHookRule::GoOnOrConsume, 0, false, 0},
    };
    for (const Row& r : rows) {
        const PreHookOutcome o = ApplyPreHookRule(r.rule, r.hook);
        EXPECT_EQ(o.goesOn, r.goesOn) << static_cast<int>(r.rule) << " " << r.hook;
        if (!r.goesOn) {
            EXPECT_EQ(o.result, r.result) << static_cast<int>(r.rule) << " " << r.hook;
        }
    }
}

// A window class that logs what reaches it.
class SeenWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Saw(UINT message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }
    std::vector<UINT> seen;
};

// A layout base whose hooks answer what the test sets.
class ScriptedBase : public CLayoutWnd {
public:
    LRESULT PreCreate(WPARAM w, LPARAM l) override { return create.value_or(CLayoutWnd::PreCreate(w, l)); }
    LRESULT PreSizing(WPARAM, RECT* r) override {
        if (sizing == 1) r->right = r->left + 50;
        return sizing;
    }
    LRESULT PreClose(WPARAM, LPARAM) override { return close; }
    std::optional<LRESULT> create;
    LRESULT sizing = 0;
    LRESULT close = 1;
};

using ScriptedWnd = CLayoutWndTmpl<SeenWnd, ScriptedBase>;

bool Make(CWnd& w) {
    return w.CreateEx(0, nullptr, "w", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr) != FALSE;
}

TEST(LayoutWndTmplTest, TheWindowProcedureRoutesByTheRules) {
    // WM_CREATE: -1 refuses the window.
    ScriptedWnd refused;
    refused.create = -1;
    EXPECT_FALSE(Make(refused));

    ScriptedWnd w;
    ASSERT_TRUE(Make(w));
    EXPECT_TRUE(w.Saw(WM_CREATE));
    // WM_SIZING: 0 goes on; 1 answers TRUE at once with the changed rectangle.
    RECT r{0, 0, 300, 300};
    w.seen.clear();
    w.SendMessage(WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(w.Saw(WM_SIZING));
    w.sizing = 1;
    w.seen.clear();
    EXPECT_EQ(w.SendMessage(WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&r)), TRUE);
    EXPECT_FALSE(w.Saw(WM_SIZING));
    EXPECT_EQ(r.right, 50);
    // Others: 0 consumes (answer 0), 1 goes on.
    w.close = 0;
    w.SendMessage(WM_CLOSE);
    EXPECT_FALSE(w.Saw(WM_CLOSE));
    EXPECT_TRUE(IsWindow(w.m_hWnd));
    w.close = 1;
    w.SendMessage(WM_CLOSE);
    EXPECT_TRUE(w.Saw(WM_CLOSE));
    EXPECT_FALSE(IsWindow(w.m_hWnd));
}

TEST(LayoutWndTmplTest, WithoutAManagerTheHooksLetEverythingThrough) {
    ScriptedWnd w;
    ASSERT_TRUE(Make(w));
    w.seen.clear();
    MINMAXINFO info{};
    info.ptMinTrackSize = {7, 8};
    w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 7);
    w.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ::ShowWindow(w.m_hWnd, SW_SHOW);
    for (UINT m : {UINT(WM_GETMINMAXINFO), UINT(WM_SYSCOMMAND), UINT(WM_SHOWWINDOW), UINT(WM_WINDOWPOSCHANGING)})
        EXPECT_TRUE(w.Saw(m)) << m;
    EXPECT_TRUE(IsWindowVisible(w.m_hWnd));
}

// A layout window that counts what its docked windows tell it.
class DockHostBase : public CLayoutWnd {
public:
    void OnDockedWindowChanged(CLayoutWnd* docked) override { told.push_back(docked); }
    std::vector<CLayoutWnd*> told;
};
using DockHostWnd = CLayoutWndTmpl<SeenWnd, DockHostBase>;

// A layout window docked in another (its child) tells it of each move, size,
// showing and hiding; a plain child window and a pop-up tell nobody.
TEST(LayoutWndTmplTest, ADockedLayoutWindowTellsTheLayoutWindowItIsDockedIn) {
    DockHostWnd host;
    ASSERT_TRUE(Make(host));
    ScriptedWnd docked;
    ASSERT_TRUE(docked.CreateEx(0, nullptr, "d", WS_CHILD, 0, 0, 50, 40, host.m_hWnd, nullptr));
    host.told.clear();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"shown", [&] { ::ShowWindow(docked.m_hWnd, SW_SHOWNA); }},
        {"moved", [&] { ::MoveWindow(docked.m_hWnd, 20, 0, 50, 40, TRUE); }},
        {"sized", [&] { ::MoveWindow(docked.m_hWnd, 20, 0, 80, 40, TRUE); }},
        {"hidden", [&] { ::ShowWindow(docked.m_hWnd, SW_HIDE); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const size_t before = host.told.size();
        c.change();
        ASSERT_GT(host.told.size(), before);
        EXPECT_EQ(host.told.back(), static_cast<CLayoutWnd*>(&docked));
    }
    // A plain child and a layout pop-up owned by the host tell nothing.
    SeenWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "p", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host.m_hWnd, nullptr));
    ScriptedWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "u", WS_POPUP, 0, 0, 10, 10, host.m_hWnd, nullptr));
    host.told.clear();
    ::MoveWindow(plain.m_hWnd, 5, 5, 10, 10, TRUE);
    ::MoveWindow(popup.m_hWnd, 5, 5, 10, 10, TRUE);
    EXPECT_TRUE(host.told.empty());
}

// Counts the objects that are deleted.
struct Counted {
    static inline int gone = 0;
};
class PlainWnd : public CWnd {
public:
    ~PlainWnd() override { ++Counted::gone; }
};
class SelfDeletingFrame : public CFrameWnd {
public:
    ~SelfDeletingFrame() override { ++Counted::gone; }
};

TEST(LayoutWndTmplTest, OneOwnerDeletesTheObjectWithItsWindow) {
    // The template deletes an auto-delete object of a class that does not delete itself.
    Counted::gone = 0;
    auto* plain = new CLayoutWndTmpl<PlainWnd>();
    ASSERT_TRUE(Make(*plain));
    plain->SetAutoDelete(true);
    const int before = CLayoutWnd::LayoutWndCount();
    ::DestroyWindow(plain->m_hWnd);
    EXPECT_EQ(Counted::gone, 1);
    EXPECT_EQ(CLayoutWnd::LayoutWndCount(), before - 1);

    // A frame that deletes itself is deleted once, by itself (ASan sees a second delete).
    Counted::gone = 0;
    auto* frame = new CLayoutWndTmpl<SelfDeletingFrame>();
    ASSERT_TRUE(Make(*frame));
    frame->m_bAutoDelete = true;
    ::DestroyWindow(frame->m_hWnd);
    EXPECT_EQ(Counted::gone, 1);

    // Without either mark the object outlives its window.
    Counted::gone = 0;
    CLayoutWndTmpl<PlainWnd> kept;
    ASSERT_TRUE(Make(kept));
    ::DestroyWindow(kept.m_hWnd);
    EXPECT_EQ(Counted::gone, 0);
    EXPECT_EQ(kept.m_hWnd, nullptr);
}

// A skinned window: the layout base beside the dialog designer.
class DesignedBase : public CLayoutWnd, public CQZ_BeautyDialogDesigner {};

TEST(LayoutWndTmplTest, ASkinnedWindowRegistersItsCaptionControlNamesAndButtons) {
    InstallLayoutServices(nullptr);
    LayoutServices().ClearRecords();
    CLayoutWndTmpl<CWnd, DesignedBase> w;
    ASSERT_TRUE(Make(w));
    const struct {
        const char* name;
        int id;
    } names[] = {{"ID_MAIN_MAXIMIZE", 33280}, {"ID_MAIN_RESTORE", 34956}, {"IDC_ACTIVE_FRAME", 8614},
                 {"ID_MAIN_CLOSE", 33282}, {"IDC_MAIN_CAPTION", 9008}};
    for (const auto& n : names) EXPECT_EQ(w.GetControlId(n.name), n.id) << n.name;
    // Without caption buttons nothing is entered; a window made with them
    // enters the maximise and close buttons it has.
    EXPECT_TRUE(LayoutServices().CaptionButtonWindows().empty());

    class WithButtons : public CLayoutWndTmpl<CWnd> {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_CREATE)
                for (int id : {ID_MAIN_MAXIMIZE, ID_MAIN_CLOSE}) {
                    controls.push_back(std::make_unique<CWnd>());
                    controls.back()->CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, m_hWnd,
                                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
                    buttons.push_back(controls.back()->m_hWnd);
                }
            return CLayoutWndTmpl<CWnd>::WindowProc(message, wParam, lParam);
        }
        std::vector<std::unique_ptr<CWnd>> controls;
        std::vector<HWND> buttons;
    } withButtons;
    ASSERT_TRUE(Make(withButtons));
    ASSERT_EQ(withButtons.buttons.size(), 2u);
    const auto& map = LayoutServices().CaptionButtonWindows();
    EXPECT_EQ(map.size(), 2u);
    for (HWND b : withButtons.buttons) EXPECT_EQ(map.count(b), 1u);
    LayoutServices().ClearRecords();
}

}  // namespace layout_wnd_tmpl_test

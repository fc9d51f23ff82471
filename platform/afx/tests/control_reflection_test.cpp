/*
 * Checks how an edit control's notifications are reflected: the parent receives WM_COMMAND, and
 * the edit object's own message map is asked before the parent's. Handlers append to the shared
 * g_reflectLog, so its content and order show who heard what. The log outlives a single test,
 * which is why the tests clear it right before the action they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx/controls.h"
#include "platform/desktop/controls.h"

namespace {

constexpr UINT kEditId = 31;
std::vector<std::string> g_reflectLog;

// An edit that sees its own EN_CHANGE first and decides whether the parent
// hears of it.
class CQuietEdit : public CEdit {
    DECLARE_MESSAGE_MAP()
public:
    BOOL keepFromParent = FALSE;
    // Set this only on an object made with new, because OnChange then runs delete this.
    bool deleteItself = false;
    BOOL OnChange() {
        g_reflectLog.push_back("edit");
        // The window goes first, while the object is still whole. After delete this no member may
        // be read, so the answer is a constant and not keepFromParent.
        if (deleteItself) {
            DestroyWindow();
            delete this;
            return TRUE;
        }
        return keepFromParent;
    }
};

class CEditParent : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnEditChange() { g_reflectLog.push_back("parent"); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CQuietEdit, CEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CEditParent, CWnd)
    ON_EN_CHANGE(kEditId, OnEditChange)
END_MESSAGE_MAP()

TEST(AfxReflection, AnExHandlerAnsweringTrueKeepsTheNotificationFromTheParent) {
    plat::desktop::RegisterStandardControls();
    CEditParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CQuietEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, kEditId));
    // TRUE ends the route at the edit; FALSE lets it go on, and the expected order also fixes that
    // the edit is asked before the parent.
    const struct {
        BOOL keep;
        std::vector<std::string> heard;
    } cases[] = {{TRUE, {"edit"}}, {FALSE, {"edit", "parent"}}};
    for (const auto& c : cases) {
        g_reflectLog.clear();
        edit.keepFromParent = c.keep;
        edit.ReplaceSel("x");  // the edit's own EN_CHANGE, through the parent's WM_COMMAND
        EXPECT_EQ(g_reflectLog, c.heard) << "keep " << c.keep;
    }
    parent.DestroyWindow();
}

TEST(AfxReflection, AnObjectDeletedInsideItsExHandlerEndsTheNotification) {
    plat::desktop::RegisterStandardControls();
    CEditParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    // On the heap because the handler deletes it; the test must not delete it again.
    auto* edit = new CQuietEdit;
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, kEditId));
    edit->deleteItself = true;
    // Copied out now: the object is gone after the first notification, but its handle value is
    // still needed for the checks and the second message.
    const HWND hwnd = edit->m_hWnd;
    g_reflectLog.clear();
    EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(kEditId, EN_CHANGE), reinterpret_cast<LPARAM>(hwnd)), 0);
    EXPECT_EQ(g_reflectLog, (std::vector<std::string>{"edit"}));
    EXPECT_FALSE(::IsWindow(hwnd));
    // A notification naming the gone control reaches the parent's own entry.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kEditId, EN_CHANGE), reinterpret_cast<LPARAM>(hwnd));
    // The log was not cleared in between, so "edit" is left from the first message and only
    // "parent" is new.
    EXPECT_EQ(g_reflectLog, (std::vector<std::string>{"edit", "parent"}));
    parent.DestroyWindow();
}

namespace {

// An edit that hears its own scrolling by reflection.
class CScrollingEdit : public CEdit {
    DECLARE_MESSAGE_MAP()
public:
    void OnVScroll() { g_reflectLog.push_back("edit scrolled"); }
    void OnHScroll() { g_reflectLog.push_back("edit scrolled sideways"); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CScrollingEdit, CEdit)
    ON_CONTROL_REFLECT(EN_VSCROLL, OnVScroll)
    ON_CONTROL_REFLECT(EN_HSCROLL, OnHScroll)
END_MESSAGE_MAP()

TEST(AfxReflection, AnEditHearsItsOwnScrollingReflected) {
    plat::desktop::RegisterStandardControls();
    CEditParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CScrollingEdit edit;
    // The two auto-scroll styles let the text follow the caret in both directions, and
    // ES_MULTILINE gives it lines to scroll through.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                            CRect(0, 0, 100, 40), &parent, kEditId));
    g_reflectLog.clear();
    edit.ReplaceSel("1\r\n2\r\n3\r\n4\r\n5\r\n6");  // the caret goes below the last shown line
    // Six lines go in with a single replacement, and that counts as one scroll notification.
    EXPECT_EQ(std::count(g_reflectLog.begin(), g_reflectLog.end(), "edit scrolled"), 1);
    g_reflectLog.clear();
    // The caret still stands after the "6", so this text lengthens the last line without adding
    // one: sideways scrolling only.
    edit.ReplaceSel(" a line far too long to be shown whole in the edit's width");
    EXPECT_EQ(std::count(g_reflectLog.begin(), g_reflectLog.end(), "edit scrolled sideways"), 1);
    EXPECT_EQ(std::count(g_reflectLog.begin(), g_reflectLog.end(), "edit scrolled"), 0);
    parent.DestroyWindow();
}

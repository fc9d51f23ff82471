/*
 * Drives the common controls through their window messages and through simulated mouse and keys,
 * then checks the answers, the pixels and what the parent window was told. The tests stand on one
 * fixture, whose dialog procedure turns notifications into lines of g_ccLog and answers them from
 * g_ccAnswer or g_ccStageAnswer. A test makes a control with Child, which empties the log, acts on
 * it, pumps the queue and compares the log line by line, so the order of notifications is part of
 * what is checked. Time comes from a virtual clock that moves only by Advance, which makes repeats
 * and double clicks repeatable. The globals outlive a test, so SetUp clears them before each one.
 */
#include "platform/desktop/common_controls/common_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tests/dialog_template.h"
#include "platform/ui/message_queue.h"

namespace {

using desktop_test::TemplateBuilder;

// What the parent heard, and what it answers to a notification code.
std::vector<std::string> g_ccLog;
// Keyed by notification code. A code that is not in the map is answered with 0, which lets the
// control go on; for the codes that ask first, such as UDN_DELTAPOS or TCN_SELCHANGING, a 1
// refuses.
std::map<UINT, LRESULT> g_ccAnswer;
// Copies of the structures taken while WM_DRAWITEM is handled. The hDC inside belongs to that
// message, so tests may compare it but not draw with it later.
std::vector<DRAWITEMSTRUCT> g_ccDrawn;
// While this map is empty, custom drawing is neither logged nor answered. Once it has an entry,
// each stage is logged, and a stage without an entry of its own answers 0.
std::map<DWORD, LRESULT> g_ccStageAnswer;  // NM_CUSTOMDRAW answers by stage
UINT g_ccDestroyOn = 0;  // a notification code on which the parent destroys the sender
bool g_ccReselect = false;  // custom drawing takes a row's selection away and gives it back
// The row whose selection was taken away before it was painted, or -1. It ties the post-paint step
// to that row, so that rows which were not selected are not selected afterwards.
int g_ccReselected = -1;

// Gives the word a log line starts with. The header's and the list's item changes share the words
// "changing" and "changed", so only the control id and the fields after it tell them apart. A code
// without a name is printed as a signed number, because notification codes are negative numbers
// kept in a UINT.
std::string CodeName(UINT code) {
    static const std::map<UINT, std::string> names = {
        {UDN_DELTAPOS, "deltapos"},       {TCN_SELCHANGING, "selchanging"}, {TCN_SELCHANGE, "selchange"},
        {TCN_KEYDOWN, "keydown"},         {NM_CLICK, "click"},              {HDN_ITEMCHANGING, "changing"},
        {HDN_ITEMCHANGED, "changed"},     {HDN_ITEMCLICK, "itemclick"},     {HDN_BEGINTRACK, "begintrack"},
        {HDN_TRACK, "track"},             {HDN_ENDTRACK, "endtrack"},       {HDN_ITEMDBLCLICK, "itemdblclick"},
        {HDN_DIVIDERDBLCLICK, "divdblclick"}, {LVN_ITEMCHANGING, "changing"}, {LVN_ITEMCHANGED, "changed"},
        {LVN_INSERTITEM, "insert"},       {LVN_DELETEITEM, "delete"},       {LVN_DELETEALLITEMS, "deleteall"},
        {LVN_COLUMNCLICK, "columnclick"}, {LVN_KEYDOWN, "lvkey"},           {NM_DBLCLK, "dblclick"},
        {TVN_SELCHANGING, "tvselchanging"}, {TVN_SELCHANGED, "tvselchanged"}, {TVN_ITEMEXPANDING, "expanding"},
        {TVN_ITEMEXPANDED, "expanded"},   {TVN_DELETEITEM, "tvdelete"},     {TVN_KEYDOWN, "tvkey"},
        {NM_RCLICK, "rclick"},            {NM_SETFOCUS, "setfocus"},        {NM_KILLFOCUS, "killfocus"},
        {HDN_BEGINDRAG, "begindrag"},     {HDN_ENDDRAG, "enddrag"},         {DTN_DATETIMECHANGE, "dtchange"}};
    const auto it = names.find(code);
    return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

// The parent's side of every test. As a dialog procedure it returns TRUE for "handled", which is
// not the answer to a notification: the answer the control receives has to be stored under
// DWLP_MSGRESULT before returning.
INT_PTR CommonControlsDialogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            // Only the hot-key control's (the buddy edits talk as well).
            char cls[32] = "";
            GetClassName(reinterpret_cast<HWND>(l), cls, sizeof cls);
            // HWND and class name decide here, not the id, so a hot-key control is heard whatever
            // id the test gave it. The line holds the id and the notification code, as in "command
            // 96 768".
            if (std::string(cls) == HOTKEY_CLASS)
                g_ccLog.push_back("command " + std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)));
            return TRUE;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Logs the scroll code and the position, for example "v 4 1000" for SB_THUMBPOSITION
            // at 1000 and "v 8 0" for SB_ENDSCROLL. The position travels in a 16-bit half of
            // wParam, so it is read as a short to give negative positions their sign back.
            g_ccLog.push_back((msg == WM_HSCROLL ? "h " : "v ") + std::to_string(LOWORD(w)) + " " +
                              std::to_string(static_cast<short>(HIWORD(w))));
            return TRUE;
        case WM_NOTIFY: {
            const auto* h = reinterpret_cast<const NMHDR*>(l);
            // This test comes before anything else reads the structure. Once the sender is
            // destroyed the memory behind h may be gone, so the line is logged first and the
            // procedure returns right after DestroyWindow without touching h again.
            if (g_ccDestroyOn && h->code == g_ccDestroyOn) {
                g_ccLog.push_back("destroyed on " + CodeName(h->code));
                DestroyWindow(h->hwndFrom);
                return TRUE;
            }
            // The common beginning of a line, name and control id. The blocks below append the
            // fields that belong to the particular structure, and they cast l only after the code
            // has shown which structure it is.
            std::string entry = CodeName(h->code) + " " + std::to_string(h->idFrom);
            if (h->code == DTN_DATETIMECHANGE) {
                const SYSTEMTIME& t = reinterpret_cast<const NMDATETIMECHANGE*>(l)->st;
                // Six values of at most five digits, five separators, the leading space and the
                // end mark come to 37 characters, so even senseless values fit into the buffer.
                char when[48];
                snprintf(when, sizeof when, " %04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                         t.wMinute, t.wSecond);
                entry += when;
            }
            // The position is the one before the step: "deltapos 62 999 1" is control 62 at 999,
            // about to go up by 1.
            if (h->code == UDN_DELTAPOS) {
                const auto* ud = reinterpret_cast<const NMUPDOWN*>(l);
                entry += " " + std::to_string(ud->iPos) + " " + std::to_string(ud->iDelta);
            }
            // Notification codes of one control run downwards from its FIRST value, so both bounds
            // are compared as signed numbers. The 20 codes from HDN_FIRST downwards are treated as
            // carrying an NMHEADER.
            if (static_cast<int>(h->code) <= static_cast<int>(HDN_FIRST) &&
                static_cast<int>(h->code) > static_cast<int>(HDN_FIRST) - 20) {
                const auto* nm = reinterpret_cast<const NMHEADER*>(l);
                entry += " item " + std::to_string(nm->iItem);
                // Width and order are printed only where the mask says the sender filled them in;
                // other fields of the item may hold nothing useful. pitem itself may be null,
                // hence the check before the mask.
                if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) entry += " w " + std::to_string(nm->pitem->cxy);
                if (nm->pitem && (nm->pitem->mask & HDI_ORDER)) entry += " order " + std::to_string(nm->pitem->iOrder);
            }
            // The same downward window for the list's codes. LVN_KEYDOWN lies 55 below LVN_FIRST
            // and therefore outside it, which is right because it carries a different structure;
            // its line is just "lvkey 70".
            const bool list = static_cast<int>(h->code) <= static_cast<int>(LVN_FIRST) &&
                              static_cast<int>(h->code) > static_cast<int>(LVN_FIRST) - 20;
            if (list) {
                const auto* nm = reinterpret_cast<const NMLISTVIEW*>(l);
                entry += " item " + std::to_string(nm->iItem);
                if (h->code == LVN_COLUMNCLICK) entry += " column " + std::to_string(nm->iSubItem);
                // States are printed as old>new in decimal. LVIS_FOCUSED is 1 and LVIS_SELECTED is
                // 2, so "0>3" is a row that gained both in one change and "0>2" one that was only
                // selected.
                if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED)
                    entry += " " + std::to_string(nm->uOldState) + ">" + std::to_string(nm->uNewState);
                if (h->code == LVN_DELETEITEM || h->code == LVN_INSERTITEM) entry += " data " + std::to_string(nm->lParam);
            }
            if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK) {
                // Tabs and trees send the same click codes with a plain NMHDR. Only the list's
                // clicks are read as NMITEMACTIVATE, so the sender's class is checked before the
                // cast; otherwise the read would run past the smaller structure.
                char cls[32] = "";
                GetClassName(h->hwndFrom, cls, sizeof cls);
                if (std::string(cls) == WC_LISTVIEW)
                    entry += " item " + std::to_string(reinterpret_cast<const NMITEMACTIVATE*>(l)->iItem);
            }
            if (h->code == TVN_GETDISPINFO) {
                // Callback texts and images: made from the item's value.
                auto* info = reinterpret_cast<NMTVDISPINFO*>(l);
                // The control supplies the buffer and its size, and snprintf keeps the text inside
                // it: an item with the value 42 gets "cb42". The branch returns without logging,
                // because painting may ask any number of times and would make the logs
                // unpredictable.
                if (info->item.mask & TVIF_TEXT)
                    snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "cb%d",
                             static_cast<int>(info->item.lParam));
                if (info->item.mask & TVIF_IMAGE) info->item.iImage = 7;
                return TRUE;
            }
            if (h->code == TVN_SELCHANGING || h->code == TVN_SELCHANGED || h->code == TVN_ITEMEXPANDING ||
                h->code == TVN_ITEMEXPANDED || h->code == TVN_DELETEITEM) {
                // The three numbers are the action and the values of the old and the new item.
                // "tvselchanging 80 1 2>1" is a selection by mouse (1) going from the item with
                // value 2 to the one with value 1. A deletion names its item as the old one,
                // "11>0", and an expansion as the new one, "0>1".
                const auto* nm = reinterpret_cast<const NMTREEVIEW*>(l);
                entry += " " + std::to_string(nm->action) + " " + std::to_string(nm->itemOld.lParam) + ">" +
                         std::to_string(nm->itemNew.lParam);
            }
            if (h->code == NM_CUSTOMDRAW) {
                if (g_ccStageAnswer.empty()) return FALSE;  // only logged when a test answers
                const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(l);
                // Replaces the line built so far: the stage and the row number are what the
                // drawing tests compare, not the control id.
                entry = "custom " + std::to_string(cd->dwDrawStage) + " " + std::to_string(cd->dwItemSpec);
                g_ccLog.push_back(entry);
                // Plays a parent that changes the row's state from inside the paint. The mask
                // names only the selected bit and state starts as 0, so the first message clears
                // the selection. The post-paint stage sets it again, but only for the row
                // remembered in g_ccReselected.
                if (g_ccReselect && (cd->dwDrawStage == CDDS_ITEMPREPAINT || cd->dwDrawStage == CDDS_ITEMPOSTPAINT)) {
                    LVITEM state{};
                    state.stateMask = LVIS_SELECTED;
                    const auto row = static_cast<WPARAM>(cd->dwItemSpec);
                    if (cd->dwDrawStage == CDDS_ITEMPREPAINT && (cd->uItemState & CDIS_SELECTED)) {
                        g_ccReselected = static_cast<int>(row);
                        SendMessage(h->hwndFrom, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
                    } else if (cd->dwDrawStage == CDDS_ITEMPOSTPAINT && g_ccReselected == static_cast<int>(row)) {
                        state.state = LVIS_SELECTED;
                        SendMessage(h->hwndFrom, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
                        g_ccReselected = -1;
                    }
                }
                const auto answer = g_ccStageAnswer.find(cd->dwDrawStage);
                // Stored after the messages sent above, and it has to stay there. Changing a row's
                // state makes the list send its own item-change notifications to this same
                // procedure, and each of them overwrites DWLP_MSGRESULT with its own answer.
                SetWindowLongPtr(hwnd, DWLP_MSGRESULT, answer == g_ccStageAnswer.end() ? 0 : answer->second);
                return TRUE;
            }
            // Logged before the answer is looked up, so a refused notification still appears in
            // the log.
            g_ccLog.push_back(entry);
            const auto answer = g_ccAnswer.find(h->code);
            SetWindowLongPtr(hwnd, DWLP_MSGRESULT, answer == g_ccAnswer.end() ? 0 : answer->second);
            return TRUE;
        }
        case WM_DRAWITEM:
            g_ccDrawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return TRUE;
        default: return FALSE;
    }
}

// One visible dialog per test, with helpers that create controls in it and act on them as a user
// would. The helpers pump the queue themselves unless noted, so a test can check the result
// straight after calling one.
class CommonControlsTest : public ::testing::Test {
protected:
    // Order matters here: the globals, the input state and the virtual clock are settled before
    // the dialog exists, because creating it already runs the dialog procedure and starts the
    // messages that Pump then works off.
    void SetUp() override {
        g_ccLog.clear();
        g_ccAnswer.clear();
        g_ccDrawn.clear();
        g_ccStageAnswer.clear();
        g_ccReselect = false;
        g_ccReselected = -1;
        g_ccDestroyOn = 0;
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        TemplateBuilder t(WS_POPUP | WS_VISIBLE, 200, 120, "Tahoma", 8);
        dialog_ = CreateDialogIndirectParam(nullptr, t.Get(), nullptr, CommonControlsDialogProc, 0);
        // A fatal failure in SetUp keeps the test body from running, so tests may use dialog_
        // without checking it.
        ASSERT_NE(dialog_, nullptr);
        Pump();
    }
    // Also runs after a failed test or SetUp, so the dialog may be missing, and keys or buttons
    // may still be down because the test stopped before releasing them. Resetting the input and
    // leaving the virtual clock keeps that from reaching the next test.
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // Creates a control in the dialog and hands it over with an empty log: whatever it told the
    // parent while being created and first painted is pumped and thrown away. The id goes through
    // the menu parameter, as usual for child windows, and comes back in the log lines. The check
    // is an EXPECT because a fatal assertion cannot be used in a function that returns a value.
    HWND Child(const char* cls, DWORD style, int x, int y, int w, int h, int id, const char* text = "") {
        const HWND c = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog_,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(c, nullptr) << cls;
        Pump();
        g_ccLog.clear();
        return c;
    }
    // Works off the queue like a dialog's message loop: IsDialogMessage gets each message first,
    // and only what it leaves is translated and dispatched. The count of 2000 ends the loop even
    // if handling messages keeps producing new ones, such as a control that repaints itself for
    // ever. The dialog is checked each time round because a message may have destroyed it.
    void Pump() {
        MSG m;
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (!IsWindow(dialog_) || !IsDialogMessage(dialog_, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }
    // The input layer takes screen coordinates, so the client point is converted first. Nothing is
    // pumped here; the move is handled with the next Pump.
    static void MoveTo(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        plat::desktop::MouseMove(p.x, p.y);
    }
    // Press and release at a client point of `hwnd`.
    void Click(HWND hwnd, int x, int y) {
        // Move, press and release are queued together and handled in one Pump. Tests that need
        // time to pass while the button is down, or two quick clicks, send the button events
        // themselves, since the clock jumps ahead at the end.
        MoveTo(hwnd, x, y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);  // no double click with the next one
    }
    // Both edges of the key are queued before the pump. For a combination, the test holds the
    // modifier with Key around this call.
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    // Press at one client point of `hwnd`, move in steps to another, release.
    void Drag(HWND hwnd, int fromX, int toX, int y = 10) {
        // The pointer goes in steps of 20 pixels with a pump after each, so the control sees a
        // path and not one jump. From 250 to 50 it stops at 230, 210 and so on down to 70, then
        // goes to 50 exactly. With 150 to 150 or 150 to 153 the loop body never runs, which leaves
        // a press that hardly moved.
        MoveTo(hwnd, fromX, y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        const int step = toX > fromX ? 20 : -20;
        // A notification during the drag may have destroyed the control, and then there is no
        // window left to convert coordinates for. The button is still released below, so that it
        // is not left down for what follows.
        for (int x = fromX + step; IsWindow(hwnd) && (step > 0 ? x < toX : x > toX); x += step) {
            MoveTo(hwnd, x, y);
            Pump();
        }
        if (IsWindow(hwnd)) MoveTo(hwnd, toX, y);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);
    }
    // Columns "A", "B", "C" of 100 pixels that the user may reorder.
    HWND ThreeColumnHeader(int id) {
        // Item i starts out at 100 * i and covers 100 pixels, so x = 50, 150 and 250 are the
        // middles of A, B and C. The drag tests choose their points by this.
        const HWND header = Child(WC_HEADER, HDS_BUTTONS | HDS_DRAGDROP | HDS_FULLDRAG, 10, 10, 300, 20, id);
        for (int i = 0; i < 3; ++i) {
            char text[2] = {static_cast<char>('A' + i), 0};
            HDITEM item{};
            item.mask = HDI_TEXT | HDI_WIDTH;
            item.pszText = text;
            item.cxy = 100;
            SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        g_ccLog.clear();
        return header;
    }
    // Item indexes from left to right: {2, 0, 1} means that item 2 is shown first. The array is
    // sized from the item count because the header refuses a count that does not match its own.
    static std::vector<int> Order(HWND header) {
        std::vector<int> order(static_cast<size_t>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)));
        SendMessage(header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    // Reads what is on the window now and does not cause painting. After changing a control, pump
    // or call UpdateWindow first, or the old picture is read.
    static COLORREF Pixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    // At most 63 characters come back, which is enough for the short numbers the tests write.
    static std::string Text(HWND hwnd) {
        char buffer[64] = "";
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    // Owned by the fixture. The controls are its children and go with it, so tests destroy a
    // control only when they reuse its id or check its end.
    HWND dialog_ = nullptr;
};

using Log = std::vector<std::string>;

// ---- Up-down ----

TEST_F(CommonControlsTest, UpDownKeepsItsRangeAndValue) {
    const HWND spin = Child(UPDOWN_CLASS, 0, 10, 10, 16, 21, 60);
    // Until set the range runs from 100 down to 0.
    int lower = 0, upper = 0;
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    SendMessage(spin, UDM_GETRANGE32, 0, 0);  // no out-values: nothing written, no crash

    // One message and what must follow from it. The rows run in order on the same control, so each
    // starts from the value and range the row before left behind.
    struct Case {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT answer;  // of the message
        int pos;         // UDM_GETPOS32 afterwards
    };
    // The chain in numbers: -20 is set and the old 0 answered; 70 is cut to the upper end 50;
    // -1000 is cut to -50; the new range 10 to 1000 then lifts -50 to 10. The 16-bit messages
    // carry signed halves, which the negative values check. A base other than 10 or 16 answers 0
    // and leaves the old base standing.
    const Case cases[] = {
        {UDM_SETRANGE, 0, MAKELPARAM(50, -50), 0, 0},  // upper 50, lower -50
        {UDM_GETRANGE, 0, 0, MAKELPARAM(50, -50), 0},
        {UDM_SETPOS, 0, MAKELPARAM(-20, 0), 0, -20},  // answers the old value
        {UDM_SETPOS, 0, 70, -20, 50},                  // kept in the range
        {UDM_SETPOS32, 0, -1000, 50, -50},
        {UDM_SETRANGE32, 10, 1000, 0, 10},  // the value moves into a new range
        {UDM_SETPOS32, 0, 999, 10, 999},
        {UDM_SETBASE, 7, 0, 0, 999},    // only 10 and 16
        {UDM_SETBASE, 16, 0, 10, 999},  // answers the old base
        {UDM_GETBASE, 0, 0, 16, 999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(spin, c.message, c.w, c.l), c.answer) << std::hex << c.message;
        EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), c.pos) << std::hex << c.message;
    }
    // Acceleration steps: a count of 0 or no table is refused; the table is handed back.
    const UDACCEL accel[2] = {{0, 1}, {2, 5}};
    EXPECT_FALSE(SendMessage(spin, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(accel)));
    EXPECT_FALSE(SendMessage(spin, UDM_SETACCEL, 2, 0));
    EXPECT_TRUE(SendMessage(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
    // Room for three steps although two are set: the answer is the number the control has, not the
    // size of the buffer.
    UDACCEL back[3]{};
    EXPECT_EQ(SendMessage(spin, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(back[1].nInc, 5u);
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), 0);
    EXPECT_TRUE(g_ccLog.empty());  // messages report nothing to the parent
}

TEST_F(CommonControlsTest, UpDownShowsItsPositionInTheBuddyGroupedByThousands) {
    const HWND edit = Child("Edit", WS_BORDER, 10, 10, 120, 21, 61);
    const HWND spin = Child(UPDOWN_CLASS, UDS_SETBUDDYINT, 0, 0, 16, 21, 62);
    const HWND plain = Child(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 0, 0, 16, 21, 63);
    struct Case {
        int pos;
        const char* grouped;
        const char* digits;
    };
    // The values sit around the places where a separator appears or the sign could be miscounted:
    // -999 must not become "-,999". INT_MIN is there because its positive counterpart does not fit
    // into an int, so grouping by first negating the value would fail.
    const Case cases[] = {{0, "0", "0"},
                          {999, "999", "999"},
                          {-999, "-999", "-999"},
                          {1000, "1,000", "1000"},
                          {-12345, "-12,345", "-12345"},
                          {1000000, "1,000,000", "1000000"},
                          {INT_MAX, "2,147,483,647", "2147483647"},
                          {INT_MIN, "-2,147,483,648", "-2147483648"}};
    // Both up-downs work on the same edit, one after the other, and differ only in
    // UDS_NOTHOUSANDS. The range is opened to the whole of int first; otherwise the large values
    // would be cut before they are shown.
    for (const HWND s : {spin, plain}) {
        SendMessage(s, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        SendMessage(s, UDM_SETRANGE32, static_cast<WPARAM>(INT_MIN), INT_MAX);
        for (const Case& c : cases) {
            SendMessage(s, UDM_SETPOS32, 0, c.pos);
            EXPECT_EQ(Text(edit), s == spin ? c.grouped : c.digits) << c.pos;
        }
    }
}

TEST_F(CommonControlsTest, UpDownStepsItsBuddyAskingTheParent) {
    const HWND edit = Child("Edit", WS_BORDER, 10, 10, 80, 21, 61);
    // Created 10 pixels high although the edit has 21, so that the height taken over from the
    // buddy can be told from the height asked for.
    const HWND spin = Child(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 10, 62);
    EXPECT_EQ(SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), edit);
    // Aligned at the buddy's right edge, as high as the buddy, which gives up the room.
    RECT b{}, s{};
    GetWindowRect(edit, &b);
    GetWindowRect(spin, &s);
    EXPECT_EQ(b.right, s.left);
    // The edit was 80 pixels wide and the up-down keeps its 16, so 64 remain for the edit and the
    // two together cover the old place.
    EXPECT_EQ(s.right - s.left, 16);
    EXPECT_EQ(s.bottom - s.top, 21);
    EXPECT_EQ(b.right - b.left, 64);

    SendMessage(spin, UDM_SETRANGE32, 0, 2000);
    // 999 puts the next step across the thousands border, so one click checks the step, the
    // notification and the separator in the text.
    SendMessage(spin, UDM_SETPOS32, 0, 999);
    EXPECT_EQ(Text(edit), "999");
    g_ccLog.clear();

    // The upper half (10 of 21 pixels) steps up: ask, set, show, report; the release ends.
    Click(spin, 5, 9);
    EXPECT_EQ(g_ccLog, (Log{"deltapos 62 999 1", "v 4 1000", "v 8 0"}));
    EXPECT_EQ(Text(edit), "1,000");
    g_ccLog.clear();
    Click(spin, 5, 10);
    EXPECT_EQ(g_ccLog, (Log{"deltapos 62 1000 -1", "v 4 999", "v 8 0"}));

    // The parent refuses: nothing changes, no scroll report but the end.
    g_ccAnswer[UDN_DELTAPOS] = 1;
    g_ccLog.clear();
    Click(spin, 5, 2);
    EXPECT_EQ(g_ccLog, (Log{"deltapos 62 999 1", "v 8 0"}));
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 999);
    g_ccAnswer.clear();

    // Holding the button repeats, after a first longer pause.
    g_ccLog.clear();
    // Click is not used here because the button has to stay down while the clock moves. The press
    // itself steps 999 to 1000 at once; after 300 there is no repeat yet, by 450 there is one, and
    // a further 120 brings the next. The longer first pause keeps a normal click from counting
    // twice.
    MoveTo(spin, 5, 2);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::clock::Advance(300);
    Pump();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1000);
    plat::clock::Advance(150);
    Pump();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1001);
    plat::clock::Advance(120);
    Pump();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1002);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    // A repeat timer that survived the release would fire somewhere in this second and move the
    // value past 1002.
    plat::clock::Advance(1000);
    Pump();
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1002);  // stopped with the release
    EXPECT_EQ(g_ccLog.back(), "v 8 0");

    // Keys with UDS_ARROWKEYS.
    SetFocus(spin);
    Press(VK_DOWN);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1001);
    // The buddy's own arrow keys step too; its other keys stay its own.
    SetFocus(edit);
    g_ccLog.clear();
    // With the focus in the edit the arrow key goes through the same path as a click on the
    // up-down: asked first, then set, shown and reported, with an end at the release.
    Press(VK_UP);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1002);
    EXPECT_EQ(Text(edit), "1,002");
    EXPECT_EQ(g_ccLog, (Log{"deltapos 62 1001 1", "v 4 1002", "v 8 0"}));
    // Typing only changes the text: "1,002" with a 7 at its end is "1,0027", which the edit
    // accepts as it is. The position set next writes a proper number back.
    Press(VK_END);
    Press('7');
    EXPECT_EQ(Text(edit), "1,0027");
    SendMessage(spin, UDM_SETPOS32, 0, 1001);

    // The value is read back from the buddy's text; text that is no number on the range is an error.
    SetWindowText(edit, "1,234");
    // The low half of the answer is the position and the high half the error flag. The separator
    // is accepted when the text is read, so 1,234 counts as 1234.
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), MAKELPARAM(1234, 0));
    // "abc", "" and "12x" are no whole numbers; 5000 and -1 are numbers outside 0 to 2000. In each
    // case the control answers its last good value, 1234, and reports the failure beside it:
    // through the BOOL for UDM_GETPOS32, in the high half for UDM_GETPOS.
    for (const char* bad : {"abc", "", "12x", "5000", "-1"}) {
        SetWindowText(edit, bad);
        BOOL failed = FALSE;
        EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 1234) << bad;
        EXPECT_TRUE(failed) << bad;
        EXPECT_EQ(HIWORD(static_cast<uintptr_t>(SendMessage(spin, UDM_GETPOS, 0, 0))), 1) << bad;
    }
    // Another buddy: the first one's keys are its own again.
    const HWND other = Child("Edit", WS_BORDER, 10, 40, 80, 21, 64);
    // The message answers the buddy it replaces. If the up-down went on listening to the old
    // edit's keys, the VK_UP below would move 1234 to 1235.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0)), edit);
    SetFocus(edit);
    SendMessage(spin, UDM_SETPOS32, 0, 1234);
    Press(VK_UP);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1234);
    // Attached again so that the edit is the buddy at the moment it is destroyed below.
    SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);

    // A buddy destroyed under the control is forgotten.
    DestroyWindow(edit);
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), 0);
    // Without a buddy there is no text to read or write, so the step must start from the value
    // kept in the control: 1234 becomes 1235.
    Click(spin, 5, 2);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 1235);
}

TEST_F(CommonControlsTest, UpDownEndsOrWrapsAtTheRangeAndFollowsAReversedRange) {
    // Each row makes its own control, clicks it once and compares what the parent heard and the
    // position left.
    struct Case {
        DWORD style;
        int lower, upper, pos;
        int clickY;     // 2 the up half, 18 the down half
        Log expected;   // what the parent hears
        int after;
    };
    // At the end without UDS_WRAP the parent is still asked with the full step, but the value does
    // not move, so no position is reported, only the end. In the reversed range 10 to 0, up means
    // towards the upper end, so the step from 5 is -1. The horizontal row leaves clickY unused: it
    // is clicked at x = 25 of 30.
    const std::vector<Case> cases = {
        {0, 0, 10, 10, 2, {"deltapos 63 10 1", "v 8 0"}, 10},                // held at the end
        {UDS_WRAP, 0, 10, 10, 2, {"deltapos 63 10 1", "v 4 0", "v 8 0"}, 0},  // wraps round
        {UDS_WRAP, 0, 10, 0, 18, {"deltapos 63 0 -1", "v 4 10", "v 8 0"}, 10},
        {0, 10, 0, 5, 2, {"deltapos 63 5 -1", "v 4 4", "v 8 0"}, 4},  // up goes towards the upper end
        {UDS_HORZ, 0, 10, 5, -1, {"deltapos 63 5 1", "h 4 6", "h 8 0"}, 6},  // the right half is up
    };
    for (const Case& c : cases) {
        const bool horizontal = (c.style & UDS_HORZ) != 0;
        const HWND spin = Child(UPDOWN_CLASS, c.style, 10, 10, horizontal ? 30 : 16, horizontal ? 16 : 21, 63);
        // The range comes before the position, or the position would be cut to the default range.
        SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(c.lower), c.upper);
        SendMessage(spin, UDM_SETPOS32, 0, c.pos);
        Click(spin, horizontal ? 25 : 5, horizontal ? 5 : c.clickY);
        EXPECT_EQ(g_ccLog, c.expected) << c.style << " " << c.lower << ".." << c.upper;
        EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), c.after);
        DestroyWindow(spin);
        g_ccLog.clear();
    }
}

// ---- Progress bar ----

TEST_F(CommonControlsTest, ProgressBarValuesStepsAndFill) {
    // The outer size is 104 by 14 and the edge takes two pixels on each side, so the fill has 100
    // pixels to run along and one pixel stands for one percent of the range.
    const HWND bar = Child(PROGRESS_CLASS, 0, 10, 10, 104, 14, 64);
    struct Case {
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT answer;
        int pos;
    };
    // The rows build on each other. A step of 40 from 90 would reach 130, which is past 100, and
    // comes out at 30 instead of stopping at the end, while PBM_SETPOS with 500 is simply cut to
    // 100. PBM_SETRANGE answers the old range packed in two halves, and the narrower range pulls
    // the position 30 down to 20.
    const Case cases[] = {
        {PBM_GETPOS, 0, 0, 0, 0},
        {PBM_SETPOS, 30, 0, 0, 30},
        {PBM_STEPIT, 0, 0, 30, 40},  // step 10 until set
        {PBM_DELTAPOS, 25, 0, 40, 65},
        {PBM_SETPOS, 500, 0, 65, 100},  // kept in the range
        {PBM_SETPOS, static_cast<WPARAM>(-5), 0, 100, 0},
        {PBM_SETSTEP, 40, 0, 10, 0},
        {PBM_SETPOS, 90, 0, 0, 90},
        {PBM_STEPIT, 0, 0, 90, 30},  // past the end it starts again
        {PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELPARAM(0, 100), 20},  // answers the old range
        {PBM_SETRANGE32, 0, 50, MAKELPARAM(10, 20), 20},
        {PBM_GETRANGE, TRUE, 0, 0, 20},
        {PBM_GETRANGE, FALSE, 0, 50, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(bar, c.message, c.w, c.l), c.answer) << std::hex << c.message;
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.pos) << std::hex << c.message;
    }
    // With a structure given, both ends come back at once whatever wParam says.
    PBRANGE range{};
    SendMessage(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 50);

    // Half the range: the left half of the inside (100 pixels) is filled.
    SendMessage(bar, PBM_SETPOS, 25, 0);
    Pump();
    EXPECT_EQ(Pixel(bar, 10, 7), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(bar, 51, 7), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(bar, 53, 7), GetSysColor(COLOR_BTNFACE));
    // The message answers the colour before it, and CLR_DEFAULT stands for "none was set".
    EXPECT_EQ(SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 200, 0)), static_cast<LRESULT>(CLR_DEFAULT));
    Pump();
    EXPECT_EQ(Pixel(bar, 10, 7), RGB(0, 200, 0));
    // An empty range draws no fill and divides by nothing.
    SendMessage(bar, PBM_SETRANGE32, 5, 5);
    Pump();
    EXPECT_EQ(Pixel(bar, 10, 7), GetSysColor(COLOR_BTNFACE));
}

// ---- Tab control ----

TEST_F(CommonControlsTest, TabControlItemsSelectionAndPageArea) {
    const HWND tabs = Child(WC_TABCONTROL, 0, 10, 10, 250, 150, 65);
    // Inserts a tab with a text and a value and returns the index it got, or -1. The checks below
    // use the answer because the index asked for and the index given may differ.
    auto insert = [&](int at, const char* text, LPARAM data) {
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char*>(text);
        item.lParam = data;
        return SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    };
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(insert(0, "General", 100), 0);
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);  // the first tab is selected
    EXPECT_EQ(insert(9, "Video", 200), 1);                 // past the end: appended
    // The order is now Audio, General, Video. The selection belongs to the tab and not to the
    // index, so General stays selected although its index went from 0 to 1.
    EXPECT_EQ(insert(0, "Audio", 300), 0);                 // before the selection: it moves along
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(insert(-1, "Bad", 0), -1);
    EXPECT_EQ(SendMessage(tabs, TCM_INSERTITEM, 0, 0), -1);
    EXPECT_EQ(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 3);

    // Four bytes hold three characters and the end mark, so "Video" has to be cut and still be
    // terminated.
    char text[4] = "";
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    EXPECT_TRUE(SendMessage(tabs, TCM_GETITEM, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Vid");  // cut to the buffer
    EXPECT_EQ(item.lParam, 200);
    EXPECT_FALSE(SendMessage(tabs, TCM_GETITEM, 3, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessage(tabs, TCM_GETITEM, 0, 0));
    EXPECT_FALSE(SendMessage(tabs, TCM_SETITEM, 7, reinterpret_cast<LPARAM>(&item)));

    // Selecting by message tells nobody; an index outside answers -1.
    EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 2, 0), 1);
    EXPECT_EQ(SendMessage(tabs, TCM_SETCURSEL, 3, 0), -1);
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(g_ccLog.empty());

    // Tabs side by side along the top; the page area lies below them and converts back.
    RECT r0{}, r1{};
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0)));
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1)));
    EXPECT_EQ(r0.right, r1.left);
    EXPECT_FALSE(SendMessage(tabs, TCM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r0)));
    // FALSE turns the control's rectangle into the page area and TRUE turns a page area back into
    // the rectangle around it. The two must undo each other exactly, so the full 250 by 150 has to
    // come out again.
    RECT page{0, 0, 250, 150};
    SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    EXPECT_GE(page.top, r1.bottom);
    EXPECT_LT(page.top, 150);
    SendMessage(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.right, 250);
    EXPECT_EQ(page.bottom, 150);
    // The middle of the second tab, clear of the borders. The point tried after it, (200, 120),
    // lies in the page area and belongs to no tab.
    TCHITTESTINFO hit{{(r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2}, 0};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    hit.pt = POINT{200, 120};
    EXPECT_EQ(SendMessage(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);

    // A click asks, selects and reports; a refusal keeps the selection.
    Click(tabs, (r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2);
    EXPECT_EQ(g_ccLog, (Log{"selchanging 65", "selchange 65", "click 65"}));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    g_ccLog.clear();
    g_ccAnswer[TCN_SELCHANGING] = 1;
    Click(tabs, (r0.left + r0.right) / 2, (r0.top + r0.bottom) / 2);
    EXPECT_EQ(g_ccLog, (Log{"selchanging 65", "click 65"}));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
    g_ccAnswer.clear();

    // Arrow keys move the selection, not past the ends.
    g_ccLog.clear();
    SetFocus(tabs);
    // From tab 1 the first key goes to tab 2, the last one. The second key has nowhere to go, so
    // the parent hears the key but no question about a change.
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(g_ccLog, (Log{"keydown 65", "selchanging 65", "selchange 65", "keydown 65"}));

    // Deleting the selected tab leaves none selected; deleting before it moves it.
    SendMessage(tabs, TCM_SETCURSEL, 1, 0);
    EXPECT_TRUE(SendMessage(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(SendMessage(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(SendMessage(tabs, TCM_DELETEITEM, 4, 0));
    EXPECT_TRUE(SendMessage(tabs, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    Pump();  // painting without tabs
}

// ---- Header ----

TEST_F(CommonControlsTest, HeaderItemsOrderAndHitTest) {
    const HWND header = Child(WC_HEADER, HDS_BUTTONS, 10, 10, 300, 20, 66);
    // The value is ten times the width, so an item read back later can be recognised by it: 400
    // belongs to the 40 pixels of "Type".
    auto insert = [&](int at, const char* text, int width) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
        item.pszText = const_cast<char*>(text);
        item.cxy = width;
        item.lParam = width * 10;
        return SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    };
    EXPECT_EQ(insert(0, "Name", 100), 0);
    EXPECT_EQ(insert(5, "Size", 60), 1);
    EXPECT_EQ(insert(1, "Type", 40), 1);  // Name, Type, Size
    EXPECT_EQ(insert(-1, "x", 1), -1);
    EXPECT_EQ(SendMessage(header, HDM_INSERTITEM, 0, 0), -1);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);

    // The items lie side by side: Name from 0 to 100, Type from 100 to 140, Size from 140 to 200.
    // The hit points below are chosen on these edges.
    RECT r{};
    ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.right, 200);
    EXPECT_FALSE(SendMessage(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
    char text[16] = "";
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_LPARAM | HDI_ORDER | HDI_WIDTH;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Type");
    EXPECT_EQ(item.lParam, 400);
    EXPECT_EQ(item.iOrder, 1);
    EXPECT_FALSE(SendMessage(header, HDM_GETITEM, 3, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessage(header, HDM_GETITEM, 0, 0));

    struct Hit {
        POINT pt;
        int item;
        UINT flags;
    };
    // A divider belongs to the item on its left and reaches a few pixels to both sides: x = 101
    // lies already over Type but hits the divider of Name. x = 250 is past the last item, and y =
    // 25 is below the 20 pixels of the control.
    const Hit hits[] = {
        {{50, 10}, 0, HHT_ONHEADER},   {{120, 10}, 1, HHT_ONHEADER}, {{101, 10}, 0, HHT_ONDIVIDER},
        {{198, 5}, 2, HHT_ONDIVIDER},  {{250, 10}, -1, HHT_NOWHERE}, {{-3, 10}, -1, HHT_TOLEFT},
        {{50, 25}, -1, HHT_BELOW},
    };
    for (const Hit& h : hits) {
        // The item field starts at 99, a value no answer has, so a header that forgets to write it
        // is noticed.
        HDHITTESTINFO info{h.pt, 0, 99};
        EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), h.item) << h.pt.x;
        EXPECT_EQ(info.iItem, h.item);
        EXPECT_EQ(info.flags, h.flags) << h.pt.x << "," << h.pt.y;
    }

    // A new display order moves the items; it must name each item once.
    int order[3] = {2, 0, 1};
    EXPECT_TRUE(SendMessage(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(SendMessage(header, HDM_ORDERTOINDEX, 0, 0), 2);
    ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 60);
    // Item 0 appears twice and item 2 not at all, which would leave an item without a place. The
    // header must refuse it and keep the old order, as the array read back below shows.
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(SendMessage(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
    EXPECT_FALSE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(bad)));  // wrong count
    int back[3] = {};
    EXPECT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(back)));
    EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{2, 0, 1}));

    // Deleting an item renumbers the ones after it in the order.
    EXPECT_FALSE(SendMessage(header, HDM_DELETEITEM, 3, 0));
    // From {2, 0, 1} the entry 0 drops out and the higher indexes go down by one: 2 becomes 1 and
    // 1 becomes 0, so {1, 0} remains. Without the renumbering the order would name an item that no
    // longer exists.
    EXPECT_TRUE(SendMessage(header, HDM_DELETEITEM, 0, 0));
    EXPECT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(back)));
    EXPECT_EQ(std::vector<int>(back, back + 2), (std::vector<int>{1, 0}));

    // A hidden (zero-width) item's divider is an open divider, and dragging it opens that item.
    HDITEM hide{};
    hide.mask = HDI_WIDTH;
    hide.cxy = 0;
    ASSERT_TRUE(SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&hide)));  // order: 1, 0
    RECT hidden{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&hidden));
    HDHITTESTINFO open{{hidden.right, 10}, 0, -1};
    EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&open)), 0);
    EXPECT_EQ(open.flags, HHT_ONDIVOPENED);

    // The layout puts the header at the top of the area and hands back the rest.
    RECT area{0, 0, 400, 300};
    WINDOWPOS place{};
    // The structure only points to the two results: the header fills in its own place and moves
    // the top of the area down by its height.
    HDLAYOUT layout{&area, &place};
    EXPECT_TRUE(SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_EQ(place.cx, 400);
    EXPECT_GT(place.cy, 0);
    EXPECT_EQ(area.top, place.cy);
}

TEST_F(CommonControlsTest, HeaderClicksAndDividerDrags) {
    const HWND header = Child(WC_HEADER, HDS_BUTTONS, 10, 10, 300, 20, 67);
    // Two items of 100 pixels each, which puts the divider between them at x = 100.
    for (int i = 0; i < 2; ++i) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = const_cast<char*>(i ? "Size" : "Name");
        item.cxy = 100;
        SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    g_ccLog.clear();

    // A click on an item is reported when released over it.
    Click(header, 150, 10);
    EXPECT_EQ(g_ccLog, (Log{"itemclick 67 item 1"}));
    g_ccLog.clear();
    // Pressed over item 1 and released over item 0: no item has seen both, so nothing is a click.
    MoveTo(header, 150, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 50, 10);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    plat::clock::Advance(1000);
    EXPECT_TRUE(g_ccLog.empty());

    // Dragging the first divider 30 pixels to the right, then past the item's left edge.
    MoveTo(header, 100, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 130, 10);
    Pump();
    MoveTo(header, -20, 10);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(g_ccLog, (Log{"begintrack 67 item 0 w 100", "track 67 item 0 w 130", "changing 67 item 0 w 130",
                            "changed 67 item 0 w 130", "track 67 item 0 w 0", "changing 67 item 0 w 0",
                            "changed 67 item 0 w 0", "endtrack 67 item 0 w 0"}));
    RECT r{};
    // Item 0 has no width left, so item 1 starts where the header starts.
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 0);

    // The parent refuses a drag, then a width change.
    HDITEM reset{};
    reset.mask = HDI_WIDTH;
    reset.cxy = 100;
    SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&reset));
    g_ccLog.clear();
    // After the refusal the move to 140 and the release must pass without a trace: one line in the
    // log and the width still 100.
    g_ccAnswer[HDN_BEGINTRACK] = 1;
    MoveTo(header, 100, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 140, 10);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(g_ccLog, (Log{"begintrack 67 item 0 w 100"}));
    g_ccAnswer.clear();
    g_ccAnswer[HDN_ITEMCHANGING] = 1;
    HDITEM wide{};
    wide.mask = HDI_WIDTH;
    wide.cxy = 10;
    // The question about a width change is also asked for changes by message, so a refusing parent
    // makes HDM_SETITEM itself fail.
    EXPECT_FALSE(SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&wide)));
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right, 100);
    g_ccAnswer.clear();

    // Owner-drawn items are drawn by the parent.
    HDITEM owner{};
    owner.mask = HDI_FORMAT | HDI_LPARAM;
    owner.fmt = HDF_OWNERDRAW;
    owner.lParam = 77;
    // Changing the item marks the header for painting, and UpdateWindow paints at once. Exactly
    // one request is expected, since item 0 is still drawn by the header itself.
    SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&owner));
    g_ccDrawn.clear();
    UpdateWindow(header);
    ASSERT_EQ(g_ccDrawn.size(), 1u);
    EXPECT_EQ(g_ccDrawn[0].CtlType, ODT_HEADER);
    EXPECT_EQ(g_ccDrawn[0].CtlID, 67u);
    EXPECT_EQ(g_ccDrawn[0].itemID, 1u);
    EXPECT_EQ(g_ccDrawn[0].itemData, 77u);
    EXPECT_EQ(g_ccDrawn[0].rcItem.left, 100);
}

TEST_F(CommonControlsTest, HeaderColumnsAreReorderedByDragUnlessTheParentRefuses) {
    // One drag per row: where it starts and ends, how the parent answers, what it hears, and the
    // order from left to right afterwards.
    struct Case {
        const char* what;
        int fromX, toX;
        std::map<UINT, LRESULT> answers;
        Log heard;
        std::vector<int> order;
    };
    // The order in the second line is the place the item is dropped at, counted with the item
    // already taken out of its old place: item 0 dropped at 150 goes to place 1, giving {1, 0, 2}.
    // Points beyond either end count as the first or last place. Refusing the start gives no end
    // line at all, while refusing the end is heard and still leaves the order as it was.
    const Case cases[] = {
        {"a click stays a click", 150, 150, {}, {"itemclick 68 item 1"}, {0, 1, 2}},
        {"within the drag distance", 150, 153, {}, {"itemclick 68 item 1"}, {0, 1, 2}},
        {"last to first", 250, 50, {}, {"begindrag 68 item 2 order 2", "enddrag 68 item 2 order 0"}, {2, 0, 1}},
        {"first to the middle", 50, 150, {}, {"begindrag 68 item 0 order 0", "enddrag 68 item 0 order 1"}, {1, 0, 2}},
        {"past the right end", 50, 400, {}, {"begindrag 68 item 0 order 0", "enddrag 68 item 0 order 2"}, {1, 2, 0}},
        {"past the left end", 250, -40, {}, {"begindrag 68 item 2 order 2", "enddrag 68 item 2 order 0"}, {2, 0, 1}},
        // The list's first two columns stay where they are: it refuses them.
        {"column 0 refused", 50, 250, {{HDN_BEGINDRAG, 1}}, {"begindrag 68 item 0 order 0"}, {0, 1, 2}},
        {"column 1 refused", 150, 250, {{HDN_BEGINDRAG, 1}}, {"begindrag 68 item 1 order 1"}, {0, 1, 2}},
        {"the drop refused", 250, 50, {{HDN_ENDDRAG, 1}},
         {"begindrag 68 item 2 order 2", "enddrag 68 item 2 order 0"}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND header = ThreeColumnHeader(68);
        // Set after the header exists, so that only the drag meets these answers.
        g_ccAnswer = c.answers;
        Drag(header, c.fromX, c.toX);
        EXPECT_EQ(g_ccLog, c.heard);
        EXPECT_EQ(Order(header), c.order);
        // Whether it was a click, a drop or a refusal, the header must give the mouse back, or
        // later input would still go to it.
        EXPECT_EQ(GetCapture(), nullptr);
        g_ccAnswer.clear();
        DestroyWindow(header);
    }
}

TEST_F(CommonControlsTest, HeaderDragsEndOnceWhenCaptureOrTheItemGoes) {
    const HWND header = ThreeColumnHeader(69);
    // The capture taken away mid-drag: no drop, nothing moved, and the
    // release afterwards is no click.
    MoveTo(header, 250, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 200, 10);
    Pump();
    // Checks that the drag has really begun before it is broken off; otherwise the silence checked
    // below would prove nothing.
    ASSERT_EQ(g_ccLog, (Log{"begindrag 69 item 2 order 2"}));
    // Another window taking the capture is how a drag gets broken off from outside. It is released
    // again at once, so that the next move and the button release reach the header as ordinary
    // mouse input.
    SetCapture(dialog_);
    ReleaseCapture();
    MoveTo(header, 50, 10);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(g_ccLog, (Log{"begindrag 69 item 2 order 2"}));
    EXPECT_EQ(Order(header), (std::vector<int>{0, 1, 2}));

    // An item deleted mid-drag ends the drag.
    g_ccLog.clear();
    MoveTo(header, 250, 10);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 200, 10);
    Pump();
    // The item being dragged is the one deleted, so an index kept by the drag would now point past
    // the last item. Giving up the capture shows that the header dropped the drag at once and did
    // not wait for the release.
    ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, 2, 0));
    EXPECT_EQ(GetCapture(), nullptr);
    MoveTo(header, 50, 10);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(g_ccLog, (Log{"begindrag 69 item 2 order 2"}));
    EXPECT_EQ(Order(header), (std::vector<int>{0, 1}));
    // And the next drag works again.
    g_ccLog.clear();
    // Two columns are left. Dragging the second to x = 20 puts it first, so no leftover of the
    // drags broken off above stands in the way.
    Drag(header, 150, 20);
    EXPECT_EQ(Order(header), (std::vector<int>{1, 0}));
}

TEST_F(CommonControlsTest, HeadersPrintIntoAGivenContextAsTheyPaint) {
    const HWND header = ThreeColumnHeader(70);
    HDITEM owner{};
    owner.mask = HDI_FORMAT | HDI_LPARAM;
    owner.fmt = HDF_OWNERDRAW;
    owner.lParam = 5;
    // With one owner-drawn column, the test also sees whether the parent is sent the context
    // passed in or the screen's.
    SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&owner));
    // The window is painted first because its pixels are what the printed ones are compared with.
    UpdateWindow(header);

    HDC screen = GetDC(header);
    HDC memory = CreateCompatibleDC(screen);
    // Larger than the header's 300 by 20 on purpose. The magenta left around it shows that
    // printing stays inside the control's own area.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 320, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, 320, 30};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(memory, &all, magenta);
    for (UINT message : {WM_PRINT, WM_PRINTCLIENT}) {
        SCOPED_TRACE(message == WM_PRINT ? "print" : "print client");
        g_ccDrawn.clear();
        SendMessage(header, message, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_NONCLIENT);
        // The owner-drawn column is asked to draw into the caller's context.
        ASSERT_EQ(g_ccDrawn.size(), 1u);
        EXPECT_EQ(g_ccDrawn[0].hDC, memory);
        EXPECT_EQ(g_ccDrawn[0].itemID, 1u);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Inside the header a printed pixel must equal the one on the screen; outside, the
                // magenta must be untouched.
                const COLORREF want = x < 300 && y < 20 ? GetPixel(screen, x, y) : RGB(255, 0, 255);
                ASSERT_EQ(GetPixel(memory, x, y), want) << x << "," << y;
            }
        }
    }
    // A hidden header asked to check prints nothing.
    FillRect(memory, &all, magenta);
    ShowWindow(header, SW_HIDE);
    // PRF_CHECKVISIBLE makes printing depend on visibility, so the magenta inside the header's
    // area has to survive as well.
    SendMessage(header, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_CHECKVISIBLE);
    EXPECT_EQ(GetPixel(memory, 10, 10), RGB(255, 0, 255));
    // The bitmap is taken out of the context first, because GDI does not delete a bitmap that is
    // still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteObject(magenta);
    DeleteDC(memory);
    ReleaseDC(header, screen);
}

// ---- List view ----

class ListViewTest : public CommonControlsTest {
protected:
    // Makes the list the other helpers work on, with the id 70 that the log lines carry. Columns
    // are 80 pixels wide, and item i has the text "Item i" and the value 1000 + i. The log is
    // cleared after the items are in, since each insertion is reported.
    HWND MakeList(DWORD style, int columns, int items) {
        list_ = Child(WC_LISTVIEW, style, 10, 10, 300, 200, 70);
        for (int c = 0; c < columns; ++c) {
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            const std::string title = "Column " + std::to_string(c);
            col.pszText = const_cast<char*>(title.c_str());
            col.cx = 80;
            EXPECT_EQ(SendMessage(list_, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)), c);
        }
        for (int i = 0; i < items; ++i) Insert(i, "Item " + std::to_string(i), 1000 + i);
        Pump();
        g_ccLog.clear();
        return list_;
    }
    // Returns the index the item really got, or -1. It works on list_, so a test that creates its
    // own list has to store it there first.
    LRESULT Insert(int at, const std::string& text, LPARAM data) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<char*>(text.c_str());
        item.lParam = data;
        return SendMessage(list_, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Only the bits in mask change. An index of -1 means all items. The result is FALSE when the
    // index is bad or the parent refused.
    BOOL SetState(int i, UINT state, UINT mask) {
        LVITEM item{};
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(SendMessage(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
    }
    UINT State(int i) { return static_cast<UINT>(SendMessage(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(i), 0xFF)); }
    // The buffer starts empty, so a bad row or a cell without text both come back as "".
    std::string SubText(int i, int sub) {
        char text[32] = "";
        LVITEM item{};
        item.iSubItem = sub;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(list_, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The message reads the wanted part from the left field before it overwrites the rectangle,
    // which is why part goes in there.
    RECT ItemRect(int i, int part = LVIR_BOUNDS) {
        RECT r{part, 0, 0, 0};
        EXPECT_TRUE(SendMessage(list_, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // Walks through the selected rows: each search starts after the row found last, the first one
    // before row 0 with -1, and -1 as an answer ends the loop.
    std::vector<int> Selected() {
        std::vector<int> out;
        for (int i = -1; (i = static_cast<int>(SendMessage(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
            out.push_back(i);
        return out;
    }
    // The modifier has to be down until the click has been handled. Click pumps before it returns,
    // so the key may be released after it.
    void ClickItem(int i, int key = 0) {
        const RECT r = ItemRect(i);
        if (key) plat::desktop::Key(key, true);
        Click(list_, r.left + 20, (r.top + r.bottom) / 2);
        if (key) plat::desktop::Key(key, false);
        Pump();
    }

    HWND list_ = nullptr;
};

TEST_F(ListViewTest, ItemsSubItemsAndDataWithBadIndexes) {
    MakeList(LVS_REPORT, 3, 0);
    EXPECT_EQ(Insert(0, "Clip", 7), 0);
    EXPECT_EQ(Insert(9, "Title", 8), 1);  // past the end: appended
    EXPECT_EQ(Insert(0, "Music", 9), 0);
    EXPECT_EQ(Insert(-1, "Bad", 0), -1);
    EXPECT_EQ(SendMessage(list_, LVM_INSERTITEM, 0, 0), -1);
    // The reported index is the place the item took: the one inserted at 9 says 1. Refused
    // insertions tell nobody. The rows now stand as Music (9), Clip (7), Title (8).
    EXPECT_EQ(g_ccLog, (Log{"insert 70 item 0 data 7", "insert 70 item 1 data 8", "insert 70 item 0 data 9"}));
    EXPECT_EQ(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(SendMessage(list_, LVM_SETITEMCOUNT, 0x7FFFFFFF, 0));  // a hint only: nothing made for it
    EXPECT_EQ(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0), 3);

    LVITEM sub{};
    sub.iSubItem = 2;
    sub.pszText = const_cast<char*>("00:01:02");
    EXPECT_TRUE(SendMessage(list_, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_FALSE(SendMessage(list_, LVM_SETITEMTEXT, 3, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_FALSE(SendMessage(list_, LVM_SETITEMTEXT, 1, 0));
    sub.pszText = nullptr;  // a null text empties
    sub.iSubItem = 1;
    EXPECT_TRUE(SendMessage(list_, LVM_SETITEMTEXT, 2, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(SubText(1, 0), "Clip");
    EXPECT_EQ(SubText(1, 2), "00:01:02");
    EXPECT_EQ(SubText(1, 1), "");
    EXPECT_EQ(SubText(1, 7), "");  // a sub-item without text
    EXPECT_EQ(SubText(5, 0), "");

    LVITEM get{};
    get.mask = LVIF_PARAM | LVIF_TEXT;
    // Three bytes are room for two characters and the end mark, so "Title" comes back as "Ti".
    char buffer[3];
    get.pszText = buffer;
    get.cchTextMax = sizeof buffer;
    get.iItem = 2;
    ASSERT_TRUE(SendMessage(list_, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(get.lParam, 8);
    EXPECT_STREQ(buffer, "Ti");  // cut to the buffer
    get.iItem = 3;
    EXPECT_FALSE(SendMessage(list_, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_FALSE(SendMessage(list_, LVM_GETITEM, 0, 0));
    EXPECT_EQ(SendMessage(list_, LVM_GETITEMSTATE, 9, 0xFF), 0);
    RECT r{};
    EXPECT_FALSE(SendMessage(list_, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));

    // Columns: the widths follow into the header; bad column indexes are refused.
    const HWND header = reinterpret_cast<HWND>(SendMessage(list_, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(SendMessage(list_, LVM_SETCOLUMNWIDTH, 1, 50));
    RECT h{};
    SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&h));
    EXPECT_EQ(h.right - h.left, 50);
    EXPECT_FALSE(SendMessage(list_, LVM_SETCOLUMNWIDTH, 3, 50));
    EXPECT_FALSE(SendMessage(list_, LVM_DELETECOLUMN, 3, 0));
    EXPECT_EQ(SendMessage(list_, LVM_GETCOLUMNWIDTH, 7, 0), 0);
    // LVSCW_AUTOSIZE is negative and comes packed into the low 16 bits, so the list has to read
    // the width as a signed half. The column then fits its longest text, "00:01:02", which lies
    // between 20 and 80 pixels.
    EXPECT_TRUE(SendMessage(list_, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    EXPECT_GT(SendMessage(list_, LVM_GETCOLUMNWIDTH, 2, 0), 20);
    EXPECT_LT(SendMessage(list_, LVM_GETCOLUMNWIDTH, 2, 0), 80);
    // The label part covers the first column only; the bounds run over all columns, including the
    // two widths changed above.
    const RECT row = ItemRect(0), label = ItemRect(0, LVIR_LABEL);
    EXPECT_EQ(label.right - label.left, 80);
    EXPECT_EQ(row.right - row.left, 80 + 50 + SendMessage(list_, LVM_GETCOLUMNWIDTH, 2, 0));

    // Deleting tells the parent each item's value; deleting all can be told once.
    g_ccLog.clear();
    EXPECT_FALSE(SendMessage(list_, LVM_DELETEITEM, 3, 0));
    EXPECT_TRUE(SendMessage(list_, LVM_DELETEITEM, 0, 0));
    EXPECT_EQ(g_ccLog, (Log{"delete 70 item 0 data 9"}));
    g_ccLog.clear();
    // Answering TRUE here waives the notices about single items, so two remaining rows give one
    // line. Answering 0 would ask for each of them.
    g_ccAnswer[LVN_DELETEALLITEMS] = TRUE;
    EXPECT_TRUE(SendMessage(list_, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(g_ccLog, (Log{"deleteall 70 item -1"}));
    EXPECT_EQ(SendMessage(list_, LVM_GETITEMCOUNT, 0, 0), 0);
    Pump();  // painting an empty list
}

TEST_F(ListViewTest, StatesAskTheParentAndGetNextItemFindsThem) {
    MakeList(LVS_REPORT, 1, 5);
    EXPECT_TRUE(SetState(1, LVIS_SELECTED, LVIS_SELECTED));
    // A state change by message is asked and told like one by the user, unlike the selection by
    // message in the tab control.
    EXPECT_EQ(g_ccLog, (Log{"changing 70 item 1 0>2", "changed 70 item 1 0>2"}));
    g_ccLog.clear();
    EXPECT_TRUE(SetState(1, LVIS_SELECTED, LVIS_SELECTED));  // no change, nothing told
    EXPECT_TRUE(g_ccLog.empty());
    g_ccAnswer[LVN_ITEMCHANGING] = 1;
    // A refusal shows in the answer and leaves the state at 0; no "changed" may follow a
    // "changing" that was turned down.
    EXPECT_FALSE(SetState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(State(3), 0u);
    g_ccAnswer.clear();
    EXPECT_FALSE(SetState(9, LVIS_SELECTED, LVIS_SELECTED));

    // One item has the focus at most: giving it to another takes it away.
    SetState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Row 3 loses the focus but keeps its selection, so rows 1 and 3 are selected and the count is
    // 2.
    SetState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(State(3), LVIS_SELECTED);
    EXPECT_EQ(State(4), LVIS_FOCUSED);
    EXPECT_EQ(SendMessage(list_, LVM_GETSELECTEDCOUNT, 0, 0), 2);

    struct Case {
        int start;
        UINT flags;
        int expected;
    };
    // The search leaves out the start row itself and goes down unless LVNI_ABOVE turns it round:
    // from 3 upwards the next selected row is 1, because 2 is not selected. A start below 0 means
    // before the first row, also for -5, and a start past the end finds nothing.
    const Case cases[] = {
        {-1, LVNI_SELECTED, 1}, {1, LVNI_SELECTED, 3},  {3, LVNI_SELECTED, -1},
        {-1, LVNI_FOCUSED, 4},  {-1, LVNI_ALL, 0},      {4, LVNI_ALL, -1},
        {3, LVNI_ABOVE, 2},     {0, LVNI_ABOVE, -1},    {3, LVNI_BELOW | LVNI_FOCUSED, 4},
        {3, LVNI_ABOVE | LVNI_SELECTED, 1}, {9, LVNI_BELOW, -1}, {-5, LVNI_SELECTED, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(c.start), c.flags), c.expected)
            << c.start << " " << c.flags;

    // -1 changes every item.
    EXPECT_TRUE(SetState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(SendMessage(list_, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_FALSE(SendMessage(list_, LVM_SETITEMSTATE, 0, 0));

    // With LVS_SINGLESEL selecting one deselects the other.
    SetWindowLongPtr(list_, GWL_STYLE, GetWindowLongPtr(list_, GWL_STYLE) | LVS_SINGLESEL);
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(ListViewTest, MouseAndKeysSelectAndReport) {
    MakeList(LVS_REPORT | LVS_SHOWSELALWAYS, 2, 6);
    ClickItem(2);
    // Focus and selection arrive as one change, 0>3, and the click is reported after it, when the
    // parent can already read the new selection.
    EXPECT_EQ(g_ccLog, (Log{"setfocus 70", "changing 70 item 2 0>3", "changed 70 item 2 0>3", "click 70 item 2"}));
    ClickItem(4, VK_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4}));
    // Row 2 is no longer selected, but it is now the mark from which a Shift selection counts. The
    // Shift click on 1 then selects 1 to 2 and drops row 4.
    ClickItem(2, VK_CONTROL);  // toggles off
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
    ClickItem(1, VK_SHIFT);  // from the mark (the last Ctrl click, 2) to 1
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    ClickItem(5);
    EXPECT_EQ(Selected(), (std::vector<int>{5}));

    // Keys move the focus and the selection with it; Shift extends.
    g_ccLog.clear();
    Press(VK_UP);
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
    ASSERT_FALSE(g_ccLog.empty());
    // The key is reported before it acts.
    EXPECT_EQ(g_ccLog.front(), "lvkey 70");
    plat::desktop::Key(VK_SHIFT, true);
    // The mark stays at row 4 while the focus moves to 3 and then 2, so the selection grows to
    // three rows and the focus ends at its upper edge.
    Press(VK_UP);
    Press(VK_UP);
    plat::desktop::Key(VK_SHIFT, false);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(SendMessage(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    Press(VK_HOME);
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    Press(VK_UP);  // held at the top
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    Press(VK_END);
    EXPECT_EQ(Selected(), (std::vector<int>{5}));

    // Below the items: nothing selected, the click still told.
    g_ccLog.clear();
    // Ten pixels below the last row there is no item. The selection is cleared, and the report
    // carries -1 as the item.
    Click(list_, 20, ItemRect(5).bottom + 10);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(g_ccLog.back(), "click 70 item -1");

    // A double click reports the item.
    const RECT r = ItemRect(3);
    MoveTo(list_, 20, (r.top + r.bottom) / 2);
    g_ccLog.clear();
    // Click cannot be used because it moves the clock on after the release. Both presses happen at
    // the same virtual time and the same point, which makes the second one a double click.
    for (int i = 0; i < 2; ++i) {
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(g_ccLog.back(), "dblclick 70 item 3");

    // The header: a click is a column click; a dragged divider sets the column's width.
    const HWND header = reinterpret_cast<HWND>(SendMessage(list_, LVM_GETHEADER, 0, 0));
    g_ccLog.clear();
    // x = 120 is in the second of two 80-pixel columns. The header is a child of the list, so the
    // list hears its notifications and passes the click on under its own id 70.
    Click(header, 120, 5);
    EXPECT_EQ(g_ccLog, (Log{"columnclick 70 item -1 column 1"}));
    // The divider of column 0 is at x = 80. Moved by 40 it gives 120, and the list must answer the
    // header's new width.
    MoveTo(header, 80, 5);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    MoveTo(header, 120, 5);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(SendMessage(list_, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

// The 42 is the value passed with LVM_SORTITEMS, which has to reach each comparison unchanged. The
// comparison sees the items' values, not their texts.
int CALLBACK_ByDataDescending(LPARAM a, LPARAM b, LPARAM sortValue) {
    EXPECT_EQ(sortValue, 42);
    return a > b ? -1 : a < b ? 1 : 0;
}

TEST_F(ListViewTest, SortingScrollingAndTheListMode) {
    MakeList(LVS_REPORT, 1, 0);
    for (int i = 0; i < 50; ++i) Insert(i, "Item " + std::to_string(i), i);
    // Row 10 has the value 10, so in descending order from 49 it lands in row 39. A state kept by
    // row number would stay at 10.
    SetState(10, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(SendMessage(list_, LVM_SORTITEMS, 42, reinterpret_cast<LPARAM>(&CALLBACK_ByDataDescending)));
    EXPECT_EQ(SubText(0, 0), "Item 49");
    EXPECT_EQ(Selected(), (std::vector<int>{39}));  // the state goes with its item
    EXPECT_FALSE(SendMessage(list_, LVM_SORTITEMS, 0, 0));

    const int page = static_cast<int>(SendMessage(list_, LVM_GETCOUNTPERPAGE, 0, 0));
    const RECT first = ItemRect(0);
    const int h = first.bottom - first.top;
    // Only whole rows count, in the height that the header leaves of the 200 pixels.
    EXPECT_EQ(page, (200 - first.top) / h);
    EXPECT_TRUE(SendMessage(list_, LVM_ENSUREVISIBLE, 40, FALSE));
    // Scrolls no further than needed: row 40 becomes the last row on the page, so the top is 40 -
    // page + 1. LVM_SCROLL then takes pixels, and three row heights up give 40 - page - 2.
    EXPECT_EQ(SendMessage(list_, LVM_GETTOPINDEX, 0, 0), 40 - page + 1);
    SendMessage(list_, LVM_SCROLL, 0, -3 * h);
    EXPECT_EQ(SendMessage(list_, LVM_GETTOPINDEX, 0, 0), 40 - page - 2);
    SendMessage(list_, LVM_SCROLL, 0, 1000 * h);  // held at the last page
    EXPECT_EQ(SendMessage(list_, LVM_GETTOPINDEX, 0, 0), 50 - page);
    EXPECT_EQ(ItemRect(50 - page).top, first.top);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    // The window's scroll bar must agree with the list: the position is the top row and the
    // maximum the last index of the 50 rows.
    ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 50 - page);
    EXPECT_EQ(si.nMax, 49);
    SendMessage(list_, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(list_, LVM_GETTOPINDEX, 0, 0), 0);

    // Sorted insertion by text.
    DestroyWindow(list_);
    // High enough for three rows and two pixels over, which must not count as a fourth row. The
    // height of a row is taken from the list before, as it depends on the font.
    const HWND sorted = Child(WC_LISTVIEW, LVS_LIST | LVS_SORTASCENDING, 10, 10, 250, 3 * h + 2, 71);
    list_ = sorted;
    // Each item asks for place 0, but LVS_SORTASCENDING puts it where its text belongs.
    for (const char* t : {"b", "d", "a", "c", "e", "f", "g"}) Insert(0, t, 0);
    EXPECT_EQ(SubText(0, 0), "a");
    EXPECT_EQ(SubText(6, 0), "g");
    // The list mode: three rows per column, columns 100 wide until set.
    EXPECT_EQ(ItemRect(4).left, 100);
    // The columns hold a b c, then d e f, then g. Row 4 ("e") therefore stands beside row 1 ("b"),
    // and right and left move by three. Right of row 6 there would be row 9, which does not exist.
    EXPECT_EQ(ItemRect(4).top, ItemRect(1).top);
    EXPECT_EQ(SendMessage(sorted, LVM_GETNEXTITEM, 1, LVNI_TORIGHT), 4);
    EXPECT_EQ(SendMessage(sorted, LVM_GETNEXTITEM, 4, LVNI_TOLEFT), 1);
    EXPECT_EQ(SendMessage(sorted, LVM_GETNEXTITEM, 6, LVNI_TORIGHT), -1);
    // In this mode the message sets the width of the columns the rows flow into, so row 6 in the
    // third one begins at 2 * 60 = 120. A width of 0 is refused; the position of a row could not
    // be found back from a point.
    EXPECT_TRUE(SendMessage(sorted, LVM_SETCOLUMNWIDTH, 0, 60));
    EXPECT_EQ(ItemRect(6).left, 120);
    EXPECT_FALSE(SendMessage(sorted, LVM_SETCOLUMNWIDTH, 0, 0));
    LVHITTESTINFO hit{{130, ItemRect(6).top + 2}, 0, 0, 0};
    EXPECT_EQ(SendMessage(sorted, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 6);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
    hit.pt = POINT{130, ItemRect(6).bottom + 1};  // below the last row of a column
    EXPECT_EQ(SendMessage(sorted, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    SetFocus(sorted);
    ClickItem(1);
    Press(VK_RIGHT);
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
    EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessage(sorted, LVM_GETHEADER, 0, 0))));

    // Switched to the report mode later: the rows go below the header, which shows.
    EXPECT_EQ(ItemRect(0).top, 0);
    // The type bits are cleared before the new type goes in, since LVS_LIST would otherwise mix
    // with it. The control has to notice the change from its style alone, as no other message
    // tells it.
    SetWindowLongPtr(sorted, GWL_STYLE, (GetWindowLongPtr(sorted, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
    EXPECT_GT(ItemRect(0).top, 0);
    InvalidateRect(sorted, nullptr, TRUE);
    UpdateWindow(sorted);
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(SendMessage(sorted, LVM_GETHEADER, 0, 0))));
}

TEST_F(ListViewTest, ParentsDrawRowsThemselvesOrAlongTheDefault) {
    // Owner drawing: whole rows to the parent, with their state and value.
    MakeList(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 2, 3);
    SetState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Cleared so that only the requests of this one paint are counted, one for each of the three
    // rows.
    g_ccDrawn.clear();
    UpdateWindow(list_);
    ASSERT_EQ(g_ccDrawn.size(), 3u);
    EXPECT_EQ(g_ccDrawn[1].CtlType, ODT_LISTVIEW);
    EXPECT_EQ(g_ccDrawn[1].itemID, 1u);
    EXPECT_EQ(g_ccDrawn[1].itemData, 1001u);
    EXPECT_EQ(g_ccDrawn[1].itemState & ODS_SELECTED, ODS_SELECTED);
    EXPECT_EQ(g_ccDrawn[0].itemState & ODS_SELECTED, 0u);
    // The parent gets the row over both columns, 2 * 80 pixels, and has to divide it up itself.
    EXPECT_EQ(g_ccDrawn[1].rcItem.right - g_ccDrawn[1].rcItem.left, 160);
    DestroyWindow(list_);

    // Custom drawing: item stages only when asked for; a skipped item is not painted.
    MakeList(LVS_REPORT | LVS_SHOWSELALWAYS, 1, 2);
    // Each answer opens the next stage: CDRF_NOTIFYITEMDRAW asks for the rows,
    // CDRF_NOTIFYPOSTPAINT for a notice after each row. The control's own post-paint stage is not
    // asked for and must not show up in the log.
    g_ccStageAnswer[CDDS_PREPAINT] = CDRF_NOTIFYITEMDRAW;
    g_ccStageAnswer[CDDS_ITEMPREPAINT] = CDRF_NOTIFYPOSTPAINT;
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    g_ccLog.clear();
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(list_);
    // The stages appear as decimal numbers in the log, so the expected lines are made from the
    // constants.
    const std::string pre = std::to_string(CDDS_ITEMPREPAINT), post = std::to_string(CDDS_ITEMPOSTPAINT);
    EXPECT_EQ(g_ccLog, (Log{"custom 1 0", "custom " + pre + " 0", "custom " + post + " 0", "custom " + pre + " 1",
                            "custom " + post + " 1"}));
    const RECT r0 = ItemRect(0);
    EXPECT_EQ(Pixel(list_, 2, r0.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    // The row is left to a parent that draws nothing here, so the plain window colour shows
    // through although the row is selected.
    g_ccStageAnswer[CDDS_ITEMPREPAINT] = CDRF_SKIPDEFAULT;
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(list_);
    EXPECT_EQ(Pixel(list_, 2, r0.top + 1), GetSysColor(COLOR_WINDOW));

    // A parent that takes a selected row's selection away while the row is
    // drawn (to colour it itself) and gives it back after: the row is drawn
    // unselected once, stays selected, and nothing paints again.
    g_ccStageAnswer[CDDS_ITEMPREPAINT] = CDRF_NOTIFYPOSTPAINT;
    // The list must look at the row's state again after the pre-paint notice; with the state read
    // before it, the pixel below would have the highlight colour.
    g_ccReselect = true;
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(list_);
    EXPECT_EQ(Pixel(list_, 2, r0.top + 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(State(0) & LVIS_SELECTED, LVIS_SELECTED);
    g_ccLog.clear();
    // Changing the state during the paint must not mark the row for painting again. If it did,
    // this pump would paint it, the parent would change it once more, and that would go on without
    // end; the empty log shows that it has come to rest.
    Pump();
    UpdateWindow(list_);
    EXPECT_TRUE(g_ccLog.empty());
}

// ---- Tree view ----

class TreeViewTest : public CommonControlsTest {
protected:
    // Sets the tree that the other helpers work on, with the id 80 seen in the log lines.
    HWND MakeTree(DWORD style) {
        tree_ = Child(WC_TREEVIEW, style, 10, 10, 200, 150, 80);
        return tree_;
    }
    // Returns the new item's handle, or null when the tree refused it. A null parent and a null
    // place to insert after are allowed and are tried below.
    HTREEITEM Add(HTREEITEM parent, HTREEITEM after, const char* text, LPARAM data) {
        TVINSERTSTRUCT in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        in.item.pszText = const_cast<char*>(text);
        in.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // One message answers many questions; the code says which relative is wanted. For some codes,
    // such as TVGN_CARET or TVGN_ROOT, the item is not needed and null is passed.
    HTREEITEM Next(HTREEITEM item, UINT code) {
        return reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Caret() { return Next(nullptr, TVGN_CARET); }
    // "(none)" marks a refused handle, so it can be told from an item whose text is empty. A "?"
    // would mean that the message claimed success without writing.
    std::string TextOfItem(HTREEITEM item) {
        char text[32] = "?";
        TVITEM t{};
        t.mask = TVIF_TEXT;
        t.hItem = item;
        t.pszText = text;
        t.cchTextMax = sizeof text;
        return SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&t)) ? text : "(none)";
    }
    bool Open(HTREEITEM item) {
        return SendMessage(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
    }
    // The message finds the item's handle in the first bytes of the rectangle it is going to fill,
    // so the handle is written over r before sending. TRUE asks for the label alone; FALSE would
    // give the whole row.
    RECT LabelRect(HTREEITEM item) {
        RECT r{};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        EXPECT_TRUE(SendMessage(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    HWND tree_ = nullptr;
};

TEST_F(TreeViewTest, ItemsInBranchesAndHandlesOfDeletedItems) {
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    // The insertion order differs from the resulting order on purpose. At the top level it comes
    // out as Audio, Effects, Titles, and within Effects as Blur, Mosaic, Zoom, the first two
    // placed by sorting and the third behind a given sibling.
    const HTREEITEM a = Add(TVI_ROOT, TVI_LAST, "Effects", 1);
    const HTREEITEM b = Add(nullptr, nullptr, "Titles", 2);
    const HTREEITEM c = Add(TVI_ROOT, TVI_FIRST, "Audio", 3);
    const HTREEITEM a2 = Add(a, TVI_SORT, "Mosaic", 12);
    const HTREEITEM a1 = Add(a, TVI_SORT, "Blur", 11);
    const HTREEITEM a3 = Add(a, a2, "Zoom", 13);  // after a sibling
    ASSERT_TRUE(a && b && c && a1 && a2 && a3);
    EXPECT_EQ(SendMessage(tree_, TVM_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(Add(b, TVI_LAST, nullptr, 20) != nullptr, true);  // a null text is empty
    EXPECT_EQ(SendMessage(tree_, TVM_INSERTITEM, 0, 0), 0);

    struct Case {
        HTREEITEM from;
        UINT code;
        HTREEITEM expected;
    };
    // The branch is closed here, so the next visible item after Effects is Titles, and Blur, being
    // hidden, has no visible neighbour. The sibling and child codes do not care whether a branch
    // is open.
    const Case cases[] = {
        {nullptr, TVGN_ROOT, c},       {TVI_ROOT, TVGN_CHILD, c},    {c, TVGN_NEXT, a},
        {a, TVGN_NEXT, b},             {b, TVGN_NEXT, nullptr},      {a, TVGN_PREVIOUS, c},
        {c, TVGN_PREVIOUS, nullptr},   {a, TVGN_CHILD, a1},          {a1, TVGN_NEXT, a2},
        {a2, TVGN_NEXT, a3},           {a3, TVGN_PARENT, a},         {a, TVGN_PARENT, nullptr},
        {a, TVGN_NEXTVISIBLE, b},      {nullptr, TVGN_FIRSTVISIBLE, c}, {a1, TVGN_NEXTVISIBLE, nullptr},
        {nullptr, TVGN_CARET, nullptr},
    };
    for (const Case& k : cases) EXPECT_EQ(Next(k.from, k.code), k.expected) << k.code;
    EXPECT_EQ(TextOfItem(a1), "Blur");

    // Opening by message tells nobody; the children show in the visible order.
    EXPECT_TRUE(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
    EXPECT_TRUE(Open(a));
    // The visible order is now Audio, Effects, Blur, Mosaic, Zoom, Titles, so from Titles the one
    // before is Zoom and no longer Effects.
    EXPECT_EQ(Next(a, TVGN_NEXTVISIBLE), a1);
    EXPECT_EQ(Next(b, TVGN_PREVIOUSVISIBLE), a3);
    EXPECT_FALSE(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(c)));  // nothing to open
    EXPECT_TRUE(g_ccLog.empty());
    // A child's row begins where its parent's ends, and its label stands one indent further to the
    // right.
    const RECT ra = LabelRect(a), ra1 = LabelRect(a1);
    EXPECT_EQ(ra1.top, ra.bottom);
    EXPECT_EQ(ra1.left - ra.left, SendMessage(tree_, TVM_GETINDENT, 0, 0));

    // Deleting a branch tells of each item, children first; its handles are refused after.
    SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2));
    g_ccLog.clear();
    EXPECT_TRUE(SendMessage(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(g_ccLog, (Log{"tvdelete 80 0 11>0", "tvdelete 80 0 12>0", "tvdelete 80 0 13>0", "tvdelete 80 0 1>0"}));
    EXPECT_EQ(Caret(), nullptr);
    // Seven items were there, counting the one with empty text under Titles; the branch took four
    // of them.
    EXPECT_EQ(SendMessage(tree_, TVM_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(TextOfItem(a1), "(none)");
    // From here on the handles are stale. Each message has to refuse them, which means the tree
    // must check a handle against the items it still has before it reads anything through it.
    EXPECT_FALSE(SendMessage(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
    EXPECT_FALSE(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
    EXPECT_FALSE(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2)));
    EXPECT_EQ(Add(a, TVI_LAST, "orphan", 0), nullptr);
    EXPECT_EQ(Next(a, TVGN_NEXT), nullptr);
    EXPECT_EQ(SendMessage(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), 0xFF), 0);
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = a1;
    EXPECT_FALSE(SendMessage(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));

    // Everything at once; the window going tells of the rest.
    g_ccLog.clear();
    EXPECT_TRUE(SendMessage(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    // The same rule as for a branch: the child with the value 20 is told before its parent with
    // the value 2.
    EXPECT_EQ(g_ccLog, (Log{"tvdelete 80 0 3>0", "tvdelete 80 0 20>0", "tvdelete 80 0 2>0"}));
    EXPECT_EQ(SendMessage(tree_, TVM_GETCOUNT, 0, 0), 0);
    Add(TVI_ROOT, TVI_LAST, "last", 5);
    g_ccLog.clear();
    // Destroying the window has to free the items and tell of them too, since a parent may free
    // its own data behind the value only in this notification.
    DestroyWindow(tree_);
    EXPECT_EQ(g_ccLog, (Log{"tvdelete 80 0 5>0"}));
}

TEST_F(TreeViewTest, TheUserSelectsAndOpensBranchesAndTheParentIsAsked) {
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    const HTREEITEM a = Add(TVI_ROOT, TVI_LAST, "Video", 1);
    const HTREEITEM a1 = Add(a, TVI_LAST, "Clip", 11);
    const HTREEITEM a2 = Add(a, TVI_LAST, "Title", 12);
    const HTREEITEM b = Add(TVI_ROOT, TVI_LAST, "Audio", 2);
    Pump();
    g_ccLog.clear();

    // By message: asked and told, with no cause.
    EXPECT_TRUE(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
    // The middle number 0 means an unknown cause, as the change came by message. With nothing
    // selected before, the old item's value is 0.
    EXPECT_EQ(g_ccLog, (Log{"tvselchanging 80 0 0>2", "tvselchanged 80 0 0>2"}));
    EXPECT_EQ(SendMessage(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(b), TVIS_SELECTED), TVIS_SELECTED);
    g_ccAnswer[TVN_SELCHANGING] = 1;
    EXPECT_FALSE(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(Caret(), b);
    g_ccAnswer.clear();

    // A click on a label selects by mouse; on the button it opens the branch after asking.
    g_ccLog.clear();
    const RECT ra = LabelRect(a);
    // Three pixels into the label. Cause 1 is the mouse, and the values go from Audio (2) to Video
    // (1).
    Click(tree_, ra.left + 3, (ra.top + ra.bottom) / 2);
    EXPECT_EQ(g_ccLog, (Log{"setfocus 80", "tvselchanging 80 1 2>1", "tvselchanged 80 1 2>1", "click 80"}));
    g_ccLog.clear();
    const int indent = static_cast<int>(SendMessage(tree_, TVM_GETINDENT, 0, 0));
    // The button stands in the indent before the label, so half an indent to its left is the
    // button's middle. The click opens the branch with action 2, TVE_EXPAND, and leaves the
    // selection where it is.
    Click(tree_, ra.left - indent / 2, (ra.top + ra.bottom) / 2);
    EXPECT_EQ(g_ccLog, (Log{"expanding 80 2 0>1", "expanded 80 2 0>1", "click 80"}));
    EXPECT_TRUE(Open(a));
    g_ccAnswer[TVN_ITEMEXPANDING] = 1;  // refused: stays open
    Click(tree_, ra.left - indent / 2, (ra.top + ra.bottom) / 2);
    EXPECT_TRUE(Open(a));
    g_ccAnswer.clear();

    // Keys: down into the branch, left to the parent, left closes, right opens, right to the child.
    SetFocus(tree_);
    g_ccLog.clear();
    Press(VK_DOWN);
    EXPECT_EQ(Caret(), a1);
    // Cause 2 is the keyboard here, and the key itself is reported first.
    EXPECT_EQ(g_ccLog, (Log{"tvkey 80", "tvselchanging 80 2 1>11", "tvselchanged 80 2 1>11"}));
    Press(VK_DOWN);
    EXPECT_EQ(Caret(), a2);
    // Left has two meanings: from an item with nothing open it goes to the parent, on an open
    // branch it closes it. The two presses in a row use both. Right, below, mirrors this by
    // opening first and then going to the first child.
    Press(VK_LEFT);
    EXPECT_EQ(Caret(), a);
    Press(VK_LEFT);
    EXPECT_FALSE(Open(a));
    Press(VK_DOWN);
    EXPECT_EQ(Caret(), b);  // the closed branch is skipped
    Press(VK_UP);
    Press(VK_RIGHT);
    EXPECT_TRUE(Open(a));
    Press(VK_RIGHT);
    EXPECT_EQ(Caret(), a1);

    // Closing a branch that holds the selection moves it to the branch's item.
    g_ccLog.clear();
    // Collapsing by message sends no expand notices, but the moved selection is still asked and
    // told, with cause 0. Without the move the selection would sit on an item that cannot be seen.
    EXPECT_TRUE(SendMessage(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(Caret(), a);
    EXPECT_EQ(g_ccLog, (Log{"tvselchanging 80 0 11>1", "tvselchanged 80 0 11>1"}));

    // A double click on the label toggles the branch.
    MoveTo(tree_, ra.left + 3, (ra.top + ra.bottom) / 2);
    // The branch is closed before this. The first click only selects, which is no change, and the
    // second one, at the same virtual time, counts as the double click that opens it.
    for (int i = 0; i < 2; ++i) {
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    Pump();
    plat::clock::Advance(1000);
    EXPECT_TRUE(Open(a));

    // Selecting an item inside a closed branch opens it and scrolls to it.
    SendMessage(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a));
    SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a2));
    EXPECT_TRUE(Open(a));
    EXPECT_TRUE(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, 0));  // no selection
    EXPECT_EQ(Caret(), nullptr);
}

// Larger values come first. It is handed to TVM_SORTCHILDRENCB, which passes the items' values and
// not their handles.
int TreeByDataDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }

TEST_F(TreeViewTest, CallbackTextsSortingAndScrolling) {
    MakeTree(TVS_HASLINES);
    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
    // The item stores no text or picture of its own but the mark "ask the parent". Reading it
    // sends TVN_GETDISPINFO, and the dialog procedure makes "cb42" and picture 7 from the value.
    in.item.pszText = LPSTR_TEXTCALLBACK;
    in.item.iImage = I_IMAGECALLBACK;
    in.item.lParam = 42;
    const auto cb = reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    EXPECT_EQ(TextOfItem(cb), "cb42");
    TVITEM image{};
    image.mask = TVIF_IMAGE;
    image.hItem = cb;
    ASSERT_TRUE(SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&image)));
    EXPECT_EQ(image.iImage, 7);
    EXPECT_FALSE(SendMessage(tree_, TVM_GETITEM, 0, 0));
    UpdateWindow(tree_);  // painting asks too

    // Texts and values run against each other: the first item is "n29" with the value 0 and the
    // last "n0" with 29. Sorting by text and sorting by value therefore give different results
    // that cannot be mixed up.
    for (int i = 0; i < 30; ++i) Add(TVI_ROOT, TVI_LAST, ("n" + std::to_string(29 - i)).c_str(), i);
    EXPECT_TRUE(SendMessage(tree_, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(TextOfItem(Next(nullptr, TVGN_ROOT)), "cb42");  // "" sorts first: callback texts are not asked
    EXPECT_EQ(TextOfItem(Next(Next(nullptr, TVGN_ROOT), TVGN_NEXT)), "n0");
    TVSORTCB sort{TVI_ROOT, &TreeByDataDescending, 0};
    EXPECT_TRUE(SendMessage(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
    EXPECT_EQ(Next(nullptr, TVGN_ROOT), cb);  // 42 first
    sort.lpfnCompare = nullptr;
    EXPECT_FALSE(SendMessage(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));

    const int visible = static_cast<int>(SendMessage(tree_, TVM_GETVISIBLECOUNT, 0, 0));
    EXPECT_EQ(visible, 150 / static_cast<int>(SendMessage(tree_, TVM_GETITEMHEIGHT, 0, 0)));
    // The last item in the order of open branches, whether or not it is on the screen now;
    // TVM_ENSUREVISIBLE then scrolls until it is.
    const HTREEITEM last = Next(nullptr, TVGN_LASTVISIBLE);
    EXPECT_TRUE(SendMessage(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(last)));
    TVHITTESTINFO hit{{20, 150 - 2}, 0, nullptr};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), last);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &si));
    // 31 items, the callback one and the 30 added, less the rows on a page: the furthest position
    // the tree can be scrolled to.
    EXPECT_EQ(si.nPos, 31 - visible);
    SendMessage(tree_, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), cb);
    // Twice the control's height, so the point is below the window and not merely below the last
    // item.
    hit.pt = POINT{20, 300};
    EXPECT_EQ(SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, TVHT_BELOW);
}

// ---- Status bar ----

TEST_F(CommonControlsTest, StatusBarPartsTextsAndPlace) {
    // Created with no size at all: the bar takes its height from itself and its place and width
    // from the parent.
    const HWND bar = Child(STATUSCLASSNAME, 0, 0, 0, 0, 0, 90);
    RECT parent{}, r{};
    GetClientRect(dialog_, &parent);
    GetWindowRect(bar, &r);
    // The window rectangle is in screen coordinates; it is converted so that it can be compared
    // with the parent's client area.
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, parent.bottom);  // along the parent's bottom, its whole width
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, parent.right);
    EXPECT_GT(r.bottom - r.top, 10);

    // Right edges, not widths; -1 lets the last part run to the end of the bar. The refusals below
    // try no parts, one more than the 256 a bar can have, and no array.
    int edges[3] = {100, 200, -1};
    EXPECT_TRUE(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 257, reinterpret_cast<LPARAM>(edges)));
    EXPECT_FALSE(SendMessage(bar, SB_SETPARTS, 2, 0));
    int back[4] = {};
    // Room for four edges is offered, but the answer is the number of parts there are. With no
    // buffer the message only counts.
    EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[1], 200);
    EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 0, 0), 3);
    RECT part{};
    ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    // The second part starts at the first one's edge, 100, plus two pixels between the parts.
    EXPECT_EQ(part.left, 102);  // after the spacing
    EXPECT_EQ(part.right, 200);
    ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, parent.right);  // -1: to the end
    EXPECT_FALSE(SendMessage(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part)));

    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("\t00:01:02")));
    // The tab at the start is part of the stored text, so it counts: nine characters. The high
    // half gives back the drawing style passed with the part's number.
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTH, 1, 0), MAKELPARAM(9, SBT_POPOUT));
    char text[16] = "";
    SendMessage(bar, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "\t00:01:02");
    EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("x")));  // no such part
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTH, 7, 0), 0);
    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, 0, 0));  // a null text is empty
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTH, 0, 0), 0);

    // An owner-drawn part: the parent draws it with the value given.
    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, 2 | SBT_OWNERDRAW, 4711));
    EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 2, 0), 4711);
    g_ccDrawn.clear();
    UpdateWindow(bar);
    ASSERT_EQ(g_ccDrawn.size(), 1u);
    EXPECT_EQ(g_ccDrawn[0].itemID, 2u);
    EXPECT_EQ(g_ccDrawn[0].itemData, 4711u);
    EXPECT_EQ(g_ccDrawn[0].CtlID, 90u);

    // The simple mode: one part over the bar with a text of its own.
    SendMessage(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
    EXPECT_TRUE(SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Rendering")));
    ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, parent.right);
    g_ccDrawn.clear();
    UpdateWindow(bar);
    // The simple mode covers the parts, so the owner-drawn one must not be asked for. Its value
    // has to survive until the mode is left again, as read back below.
    EXPECT_TRUE(g_ccDrawn.empty());
    SendMessage(bar, SB_SIMPLE, FALSE, 0);
    EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 2, 0), 4711);  // the parts kept their texts

    // The parent grown: passing its WM_SIZE on moves the bar along.
    SetWindowPos(dialog_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(dialog_, &parent);
    // The numbers in the message are both 0. The bar finds out the parent's new size itself, so
    // passing on the message is enough.
    SendMessage(bar, WM_SIZE, 0, 0);
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, parent.bottom);
    EXPECT_EQ(r.right, parent.right);
}

// ---- Track bar ticks ----

TEST_F(CommonControlsTest, TrackBarTicksAtTheEndsAddedAndAutomatic) {
    // Of the 216 pixels, eight on each side lie outside the channel. A tick in a range of 0 to 10
    // is thus at 8 + 20 * value.
    const HWND track = Child(TRACKBAR_CLASS, 0, 10, 10, 216, 30, 95);  // a channel of 200 pixels
    SendMessage(track, TBM_SETRANGEMAX, FALSE, 10);
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 2);  // the ends
    struct Case {
        int position;
        BOOL added;
    };
    // The ends already have their ticks, so 0 and 10 are not added again, and -3 and 11 are off
    // the range. Two ticks are added, which makes four with the ends.
    const Case cases[] = {{5, TRUE}, {2, TRUE}, {0, FALSE}, {10, FALSE}, {-3, FALSE}, {11, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(SendMessage(track, TBM_SETTIC, 0, c.position), c.added) << c.position;
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 4);
    // Ticks are sorted by position: 2 comes before 5 although 5 was added first. The ends are
    // counted by TBM_GETNUMTICS but have no index here.
    EXPECT_EQ(SendMessage(track, TBM_GETTIC, 0, 0), 2);  // in order
    EXPECT_EQ(SendMessage(track, TBM_GETTIC, 1, 0), 5);
    EXPECT_EQ(SendMessage(track, TBM_GETTIC, 2, 0), -1);
    EXPECT_EQ(SendMessage(track, TBM_GETTICPOS, 1, 0), 8 + 100);  // half way along the channel
    EXPECT_EQ(SendMessage(track, TBM_GETTICPOS, 9, 0), -1);
    // The array belongs to the control. It is read straight away, before the ticks are changed
    // again below.
    const auto* between = reinterpret_cast<const int*>(SendMessage(track, TBM_GETPTICS, 0, 0));
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between[1], 5);
    // The tick is drawn below the channel where TBM_GETTICPOS says.
    Pump();
    // Five pixels above the bottom edge, where the ticks are. Two pixels further right there must
    // be none, so the tick is a thin line at exactly 108.
    EXPECT_EQ(Pixel(track, 108, 30 - 5), GetSysColor(COLOR_BTNTEXT));
    EXPECT_NE(Pixel(track, 110, 30 - 5), GetSysColor(COLOR_BTNTEXT));

    SendMessage(track, TBM_CLEARTICS, TRUE, 0);
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 2);
    EXPECT_EQ(SendMessage(track, TBM_GETPTICS, 0, 0), 0);
    SetWindowLongPtr(track, GWL_STYLE, GetWindowLongPtr(track, GWL_STYLE) | TBS_AUTOTICKS);
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 11);  // every step
    // With a frequency of 4 the ticks go 0, 4, 8, and the end at 10 keeps its own although it is
    // off the beat.
    SendMessage(track, TBM_SETTICFREQ, 4, 0);
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 4);  // 0, 4, 8, 10
    SendMessage(track, TBM_SETTICFREQ, 0, 0);  // no steps: the ends only
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 2);
    SetWindowLongPtr(track, GWL_STYLE, GetWindowLongPtr(track, GWL_STYLE) | TBS_NOTICKS);
    EXPECT_EQ(SendMessage(track, TBM_GETNUMTICS, 0, 0), 0);
}

// ---- Hot-key control ----

TEST_F(CommonControlsTest, HotKeyControlTakesTheKeysAsPressed) {
    const HWND hot = Child(HOTKEY_CLASS, WS_TABSTOP, 10, 10, 150, 20, 96);
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), 0);
    SetFocus(hot);
    g_ccLog.clear();
    plat::desktop::Key(VK_CONTROL, true);
    plat::desktop::Key(VK_SHIFT, true);
    // Pumped before the letter comes, so that the modifiers are handled alone and a change
    // reported too early would show.
    Pump();
    EXPECT_TRUE(g_ccLog.empty());  // modifiers alone change nothing
    Press('A');
    plat::desktop::Key(VK_SHIFT, false);
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
    // The low byte is the key and the high byte the modifier flags, taken from the keys that are
    // down at the moment the letter is pressed. One combination gives one report, not one for each
    // key.
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), 'A' | ((HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8));
    EXPECT_EQ(g_ccLog, (Log{"command 96 768"}));  // EN_CHANGE

    // A key alone is an invalid combination here: it gets Ctrl instead.
    SendMessage(hot, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL);
    Press(VK_F1 + 4);
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), (VK_F1 + 4) | (HOTKEYF_CONTROL << 8));
    // Backspace alone empties it; by message nobody is told.
    Press(VK_BACK);
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), 0);
    // Home of the navigation block is extended; the pad's Home (Num Lock off) is not.
    SendMessage(hot, HKM_SETRULES, 0, 0);
    Press(VK_HOME);
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), VK_HOME | (HOTKEYF_EXT << 8));
    // The third argument marks the key as not extended, which is how the number pad's Home
    // arrives.
    plat::desktop::Key(VK_HOME, true, false);
    plat::desktop::Key(VK_HOME, false, false);
    Pump();
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), VK_HOME);
    g_ccLog.clear();
    SendMessage(hot, HKM_SETHOTKEY, 'Q' | (HOTKEYF_ALT << 8), 0);
    EXPECT_EQ(SendMessage(hot, HKM_GETHOTKEY, 0, 0), 'Q' | (HOTKEYF_ALT << 8));
    EXPECT_TRUE(g_ccLog.empty());
    UpdateWindow(hot);

    struct Case {
        WORD key, modifiers;
        const char* name;
    };
    // Covers the order in which modifiers are named, a modifier without a key, which counts as no
    // hot key, the pad's keys against the extended ones, and a code without a name.
    const Case names[] = {
        {'A', HOTKEYF_CONTROL | HOTKEYF_SHIFT, "Ctrl + Shift + A"}, {static_cast<WORD>(VK_F1 + 11), HOTKEYF_ALT, "Alt + F12"},
        {0, HOTKEYF_CONTROL, "None"}, {0x6B, 0, "Num +"},
        {VK_DELETE, HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT, "Ctrl + Alt + Del"},
        {VK_DELETE, HOTKEYF_CONTROL | HOTKEYF_ALT, "Ctrl + Alt + Num Del"},  // the pad's
        {VK_HOME, HOTKEYF_EXT, "Home"}, {0xBA, HOTKEYF_SHIFT, "Shift + ;"}, {0xE8, 0, "Unknown"},
    };
    for (const Case& c : names) EXPECT_EQ(plat::desktop::HotKeyName(c.key, c.modifiers), c.name);
}

// ---- Controls destroyed by their parent while they report ----

// ---- Date and time picker ----

SYSTEMTIME Date(int y, int m, int d, int h = 8, int min = 30, int sec = 0) {
    // A time of day that differs from midnight is the default, so a test notices when editing the
    // date disturbs it. The day of the week stays 0; the picker accepts that although it is wrong
    // for most dates.
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(min);
    t.wSecond = static_cast<WORD>(sec);
    return t;
}

// The value as text, date and time, so that one comparison covers all six fields and a failure
// prints them readably.
std::string Shown(HWND picker) {
    SYSTEMTIME t{};
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), GDT_VALID);
    char text[48];
    snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return text;
}

// True when the picker took the value. A refusal must leave the old one, which the tests check
// with Shown.
bool SetDate(HWND picker, const SYSTEMTIME& t) {
    return SendMessage(picker, DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), reinterpret_cast<LPARAM>(&t)) != 0;
}

TEST_F(CommonControlsTest, DateFieldsEditByKeysAcrossMonthEndsAndLeapDays) {
    // Keys from the year field: L/R move, U/D step, H/E first/last, digits type.
    struct Case {
        SYSTEMTIME start;
        const char* keys;
        const char* shown;
        // How many change reports the keys may cause. A refused input counts as none, and digits
        // that complete a value count once.
        size_t changes;
    };
    // The fields are year, month and day, with the year selected at first. A digit is taken at
    // once when no longer number could follow: 4 as a day, since there is no day 40. A 1 could
    // still become 10 to 19, so it waits until the field is full or left. Where the new month or
    // year is shorter, the day moves back to its end, and a value that cannot exist, such as
    // February 29 in 2023, is dropped without a report.
    const Case cases[] = {
        {Date(2024, 1, 31), "RU", "2024-02-29", 1},    // a month step keeps the day in the month
        {Date(2023, 1, 31), "RU", "2023-02-28", 1},
        {Date(2024, 2, 29), "U", "2025-02-28", 1},     // a year step from a leap day
        {Date(2024, 2, 28), "RRU", "2024-02-29", 1},
        {Date(2023, 2, 28), "RRU", "2023-02-01", 1},   // the day goes round in its month
        {Date(2024, 3, 1), "RRD", "2024-03-31", 1},
        {Date(2024, 12, 15), "RU", "2024-01-15", 1},   // the month goes round, the year stays
        {Date(9999, 12, 31), "U", "9999-12-31", 0},    // the years end
        {Date(1601, 1, 1), "D", "1601-01-01", 0},
        {Date(2024, 5, 10), "RRE", "2024-05-31", 1},
        {Date(2024, 5, 10), "RRH", "2024-05-01", 1},
        {Date(2024, 5, 10), "LU", "2024-05-11", 1},    // left from the year wraps to the day
        {Date(2023, 2, 10), "RR29", "2023-02-10", 0},  // no February 29 in a common year
        {Date(2024, 2, 10), "RR29", "2024-02-29", 1},
        {Date(2024, 3, 31), "R02", "2024-02-29", 1},   // a typed month moves the day to its end
        {Date(2024, 2, 29), "2023", "2023-02-28", 1},  // and so does a typed year
        {Date(2024, 5, 10), "R13", "2024-05-10", 0},
        {Date(2024, 5, 10), "R00", "2024-05-10", 0},
        {Date(2024, 5, 10), "0999", "2024-05-10", 0},  // before 1601
        {Date(2024, 5, 10), "RR4", "2024-05-04", 1},   // no day 40: taken at once
        {Date(2024, 5, 10), "RR1L", "2024-05-01", 1},  // leaving the field takes what was typed
    };
    for (const Case& c : cases) {
        const HWND picker = Child(DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT, 10, 10, 120, 20, 70);
        ASSERT_TRUE(SetDate(picker, c.start));
        SetFocus(picker);
        // Cleared after the focus has moved, so that the count of lines is the count of changes.
        g_ccLog.clear();
        for (const char* k = c.keys; *k; ++k) {
            // The letters are commands of the table and stand for keys. Digits are passed on
            // directly, because the key code of a digit is its character.
            switch (*k) {
                case 'L': Press(VK_LEFT); break;
                case 'R': Press(VK_RIGHT); break;
                case 'U': Press(VK_UP); break;
                case 'D': Press(VK_DOWN); break;
                case 'H': Press(VK_HOME); break;
                case 'E': Press(VK_END); break;
                default: Press(*k); break;  // a digit key
            }
        }
        EXPECT_EQ(Shown(picker), std::string(c.shown) + " 08:30:00") << c.keys << " from " << c.start.wYear;
        EXPECT_EQ(g_ccLog.size(), c.changes) << c.keys;
        if (c.changes) {
            EXPECT_EQ(g_ccLog.back(), std::string("dtchange 70 ") + c.shown + " 08:30:00");
        }
        DestroyWindow(picker);
    }

    // The time fields go round within the day and leave the date alone.
    const HWND times = Child(DATETIMEPICK_CLASS, DTS_TIMEFORMAT, 10, 10, 120, 20, 71);
    // One second before midnight on a leap day: if a field carried over into the next one, the
    // date would change. Stepping the hour from 23 gives 0 on the same day.
    ASSERT_TRUE(SetDate(times, Date(2024, 2, 29, 23, 59, 59)));
    SetFocus(times);
    Press(VK_UP);
    Press(VK_RIGHT);
    Press('7');
    // The lone 7 could still be followed by nothing valid, and moving on keeps it as minute 07.
    // The 2 and 5 typed into the hour at the end are refused together, so the hour stays 0.
    Press(VK_RIGHT);
    Press('6');  // no second 60 or more: taken at once
    Press(VK_LEFT);
    Press(VK_LEFT);
    Press('2');
    Press('5');  // no hour 25: refused
    EXPECT_EQ(Shown(times), "2024-02-29 00:07:06");

    // A press selects the field under it (past the text: the last one).
    const HWND clicked = Child(DATETIMEPICK_CLASS, 0, 10, 40, 120, 20, 75);
    ASSERT_TRUE(SetDate(clicked, Date(2024, 5, 10)));
    // x = 90 lies to the right of the text, so the last field, the day, is taken; x = 3, below, is
    // inside the year.
    Click(clicked, 90, 10);
    Press(VK_UP);
    EXPECT_EQ(Shown(clicked), "2024-05-11 08:30:00");
    Click(clicked, 3, 10);
    Press(VK_UP);
    EXPECT_EQ(Shown(clicked), "2025-05-11 08:30:00");
}

TEST_F(CommonControlsTest, DatePickerStartsAtLocalTimeAndRefusesDatesItCannotShow) {
    // The clock is set before the picker is made, because the picker reads the local time when it
    // is created.
    plat::clock::SetVirtualLocalTime(Date(2026, 7, 14, 9, 41, 5));
    // Created directly and not with Child, which has no way to pass the extended style for the
    // sunken edge.
    const HWND picker = CreateWindowEx(WS_EX_CLIENTEDGE, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 120,
                                       24, dialog_, reinterpret_cast<HMENU>(72), nullptr, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Shown(picker), "2026-07-14 09:41:05");
    RECT client{};
    GetClientRect(picker, &client);
    // 120 less two pixels on each side, and in the same way 24 becomes 20.
    EXPECT_EQ(client.right, 116);  // the sunken edge takes two pixels a side
    EXPECT_EQ(client.bottom, 20);

    ASSERT_TRUE(SetDate(picker, Date(2020, 6, 15, 12, 34, 56)));
    // One value for each thing that can be wrong: the year before 1601 and after 9999, month 13
    // and 0, day 0, a February 29 in a common year, April 31, hour 24 and minute 60. The checks
    // after each make sure that no part of a refused value was taken over.
    const SYSTEMTIME refused[] = {Date(1600, 12, 31), Date(10000, 1, 1), Date(2020, 13, 1), Date(2020, 0, 1),
                                  Date(2020, 6, 0),   Date(2023, 2, 29), Date(2020, 4, 31), Date(2020, 6, 15, 24),
                                  Date(2020, 6, 15, 12, 60)};
    for (const SYSTEMTIME& t : refused) {
        EXPECT_FALSE(SetDate(picker, t)) << t.wYear << "-" << t.wMonth << "-" << t.wDay << " " << t.wHour;
        EXPECT_EQ(Shown(picker), "2020-06-15 12:34:56");
    }
    EXPECT_EQ(SendMessage(picker, DTM_SETSYSTEMTIME, static_cast<WPARAM>(GDT_VALID), 0), FALSE);
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
    // The first and the last date that can be set, so the limits themselves are allowed.
    EXPECT_TRUE(SetDate(picker, Date(1601, 1, 1)));
    EXPECT_TRUE(SetDate(picker, Date(9999, 12, 31, 23, 59, 59)));
    EXPECT_TRUE(g_ccLog.empty());  // a value set by the program is not reported

    LOGFONT lf{};
    lf.lfHeight = 20;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Tahoma");
    const HFONT font = CreateFontIndirect(&lf);
    SendMessage(picker, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(picker, WM_GETFONT, 0, 0)), font);
    // The window goes before the font: WM_SETFONT only lends the font to the control, so the test
    // has to keep it alive that long and delete it itself.
    DestroyWindow(picker);
    DeleteObject(font);
}

TEST_F(CommonControlsTest, DatePickerUpDownIsItsFirstChildAndStepsTheField) {
    const HWND picker = Child(DATETIMEPICK_CLASS, DTS_UPDOWN, 10, 10, 120, 20, 73);
    ASSERT_TRUE(SetDate(picker, Date(2024, 1, 31)));
    // Programs find the up-down this way, as the first child, so its place among the picker's
    // children is part of what is promised.
    const HWND updown = GetWindow(picker, GW_CHILD);
    ASSERT_NE(updown, nullptr);
    char cls[32] = "";
    GetClassName(updown, cls, sizeof cls);
    EXPECT_STREQ(cls, UPDOWN_CLASS);
    RECT r{}, c{};
    GetWindowRect(updown, &r);
    MapWindowPoints(nullptr, picker, reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(picker, &c);
    EXPECT_EQ(r.right, c.right);  // along the right edge
    // No calendar with the up-down; its arrows step the selected field.
    SetFocus(picker);
    Press(VK_RIGHT);
    // Near the top is the up arrow, and near the bottom, below, the down arrow. The month goes
    // from January to February, where the 31st becomes the 29th. Going back gives January 29: the
    // earlier day is not remembered.
    Click(updown, (r.right - r.left) / 2, 2);
    EXPECT_EQ(Shown(picker), "2024-02-29 08:30:00");
    Click(updown, (r.right - r.left) / 2, r.bottom - r.top - 2);
    EXPECT_EQ(Shown(picker), "2024-01-29 08:30:00");
    EXPECT_EQ(SendMessage(picker, DTM_GETMONTHCAL, 0, 0), 0);
    // Only the picker speaks to the parent; the notifications of the up-down inside it stay
    // between the two.
    EXPECT_EQ(g_ccLog, (Log{"dtchange 73 2024-02-29 08:30:00", "dtchange 73 2024-01-29 08:30:00"}));
}

TEST_F(CommonControlsTest, DatePickerMonthCalendarPicksADayByClick) {
    const HWND picker = Child(DATETIMEPICK_CLASS, 0, 10, 10, 120, 20, 74);
    ASSERT_TRUE(SetDate(picker, Date(2024, 2, 10)));
    // Clicks near the right end, where the arrow is, and answers the calendar window, or null when
    // none opened.
    auto open = [&] {
        Click(picker, 115, 10);  // the arrow area
        return reinterpret_cast<HWND>(SendMessage(picker, DTM_GETMONTHCAL, 0, 0));
    };
    // The cell of a day: 1 March 2024 is a Friday, the fifth cell of a week from Monday.
    auto cell = [](int index, int& x, int& y) {
        x = (index % 7) * MONTHCAL_CELL_WIDTH + MONTHCAL_CELL_WIDTH / 2;
        y = MONTHCAL_GRID_TOP + (index / 7) * MONTHCAL_CELL_HEIGHT + MONTHCAL_CELL_HEIGHT / 2;
    };
    HWND calendar = open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(IsWindowVisible(calendar));
    EXPECT_EQ(GetWindowLongPtr(calendar, GWL_STYLE) & WS_CHILD, 0);  // a pop-up over everything
    RECT cr{};
    GetClientRect(calendar, &cr);
    // The calendar opens on February, the month of the picker's date; the arrow at its top right
    // goes to March.
    Click(calendar, cr.right - 3, 5);  // the next month
    int x = 0, y = 0;
    // March 1 sits at index 4, so day d sits at 4 + d - 1, and the 15th at 18.
    cell(4 + 14, x, y);  // the 15th
    Click(calendar, x, y);
    // Picking a day closes the calendar, and the picker must not go on answering the closed
    // window.
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_EQ(SendMessage(picker, DTM_GETMONTHCAL, 0, 0), 0);
    EXPECT_EQ(Shown(picker), "2024-03-15 08:30:00");
    EXPECT_EQ(g_ccLog, (Log{"dtchange 74 2024-03-15 08:30:00"}));

    // Back two months to January: 1 January 2024 is a Monday; a press on an
    // empty cell after the last day picks nothing.
    calendar = open();
    Click(calendar, 3, 5);
    Click(calendar, 3, 5);
    // January fills the indexes 0 to 30, so 34 is an empty cell in the last week. The calendar has
    // to stay open after it, since nothing was chosen.
    cell(31 + 3, x, y);
    Click(calendar, x, y);
    ASSERT_TRUE(IsWindow(calendar));
    cell(0, x, y);
    Click(calendar, x, y);
    EXPECT_EQ(Shown(picker), "2024-01-01 08:30:00");

    // A press outside and Escape close it unchanged.
    g_ccLog.clear();
    calendar = open();
    // A point to the left of and above the calendar. Neither this way of closing nor Escape may
    // change the date or report anything.
    Click(calendar, -20, -20);
    EXPECT_FALSE(IsWindow(calendar));
    calendar = open();
    ASSERT_NE(calendar, nullptr);
    Press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_EQ(Shown(picker), "2024-01-01 08:30:00");
    EXPECT_TRUE(g_ccLog.empty());

    // The picker going takes its open calendar with it.
    calendar = open();
    // The calendar is no child window, so it does not go by itself with the picker; the picker has
    // to destroy it.
    DestroyWindow(picker);
    EXPECT_FALSE(IsWindow(calendar));
}

TEST_F(CommonControlsTest, AParentDestroyingAControlFromItsNotificationIsSurvived) {
    // Each control, made and filled, then a user's action whose notification
    // makes the parent destroy it; the sanitizers see any use of what went.
    struct Case {
        // Making and acting are separate functions because the destroying is switched on between
        // them. Filling a control can send the very notification under test, and the control must
        // not be lost before the user's action.
        const char* what;
        UINT code;
        std::function<HWND()> make;
        std::function<void(HWND)> act;
    };
    // Wraps the fixture's helper so that the table's functions can call it by reference; it lives
    // as long as the table does.
    auto click = [this](HWND hwnd, int x, int y) { Click(hwnd, x, y); };
    const std::vector<Case> cases = {
        {"up-down asked", UDN_DELTAPOS, [this] { return Child(UPDOWN_CLASS, 0, 10, 10, 16, 20, 51); },
         [&](HWND h) { click(h, 5, 2); }},
        {"tab asked", TCN_SELCHANGING,
         [this] {
             const HWND t = Child(WC_TABCONTROL, 0, 10, 10, 200, 100, 52);
             TCITEM item{TCIF_TEXT, 0, 0, const_cast<char*>("one"), 0, 0, 0};
             SendMessage(t, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
             // The first tab is selected by itself, so a second one is needed for a click that
             // makes the control ask.
             SendMessage(t, TCM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&item));
             return t;
         },
         [&](HWND h) {
             RECT r{};
             SendMessage(h, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             click(h, r.left + 3, r.top + 3);
         }},
        {"header drag", HDN_BEGINTRACK,
         [this] {
             const HWND hd = Child(WC_HEADER, 0, 10, 10, 200, 20, 53);
             HDITEM item{};
             item.mask = HDI_WIDTH;
             item.cxy = 50;
             SendMessage(hd, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
             return hd;
         },
         [&](HWND h) { click(h, 50, 5); }},
        {"list selection", LVN_ITEMCHANGING,
         [this] {
             const HWND lv = Child(WC_LISTVIEW, LVS_LIST, 10, 10, 200, 100, 54);
             for (int i = 0; i < 4; ++i) {
                 LVITEM item{};
                 item.mask = LVIF_TEXT;
                 item.iItem = i;
                 item.pszText = const_cast<char*>("row");
                 SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
             }
             // All four rows are selected beforehand, so the plain click has to change several
             // rows. The window then goes at the first of these changes, in the middle of the
             // list's walk over its rows.
             LVITEM sel{};
             sel.state = sel.stateMask = LVIS_SELECTED;
             SendMessage(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&sel));
             return lv;
         },
         [&](HWND h) { click(h, 5, 5); }},
        {"list keys", LVN_KEYDOWN, [this] { return Child(WC_LISTVIEW, LVS_REPORT, 10, 10, 200, 100, 55); },
         [&](HWND h) {
             SetFocus(h);
             // The list is empty, so the key has nothing to move; the notice about the key is what
             // destroys the list.
             Press(VK_DOWN);
         }},
        {"tree selection", TVN_SELCHANGED,
         [this] {
             const HWND tv = Child(WC_TREEVIEW, 0, 10, 10, 200, 100, 56);
             TVINSERTSTRUCT in{};
             in.hParent = TVI_ROOT;
             in.item.mask = TVIF_TEXT;
             in.item.pszText = const_cast<char*>("node");
             SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in));
             return tv;
         },
         [&](HWND h) { click(h, 10, 3); }},
        {"header reorder asked", HDN_BEGINDRAG, [this] { return ThreeColumnHeader(59); },
         [&](HWND h) { Drag(h, 250, 50); }},
        {"header reorder ended", HDN_ENDDRAG, [this] { return ThreeColumnHeader(60); },
         [&](HWND h) { Drag(h, 250, 50); }},
        {"tree branch", TVN_ITEMEXPANDED,
         [this] {
             const HWND tv = Child(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 200, 100, 57);
             TVINSERTSTRUCT in{};
             in.hParent = TVI_ROOT;
             in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
             in.item.pszText = const_cast<char*>("node");
             // Claims children without having one, which makes the branch open to the Right key
             // and brings the notification after expanding.
             in.item.cChildren = 1;
             const auto item = SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in));
             SendMessage(tv, TVM_SELECTITEM, TVGN_CARET, item);
             return tv;
         },
         [&](HWND h) {
             SetFocus(h);
             Press(VK_RIGHT);
         }},
        {"tree deletion", TVN_DELETEITEM,
         [this] {
             const HWND tv = Child(WC_TREEVIEW, 0, 10, 10, 200, 100, 58);
             TVINSERTSTRUCT in{};
             in.hParent = TVI_ROOT;
             in.item.mask = TVIF_TEXT;
             in.item.pszText = const_cast<char*>("node");
             // The first item becomes the parent of the second. The deletion then destroys the
             // tree at the notice about the child, while the parent item is still waiting to be
             // deleted.
             in.hParent = reinterpret_cast<HTREEITEM>(SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
             SendMessage(tv, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in));
             return tv;
         },
         [&](HWND h) { SendMessage(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }},
        {"date typed", DTN_DATETIMECHANGE, [this] { return Child(DATETIMEPICK_CLASS, 0, 10, 10, 120, 20, 61); },
         [&](HWND h) {
             SetFocus(h);
             Press(VK_UP);
         }},
        {"date picked", DTN_DATETIMECHANGE, [this] { return Child(DATETIMEPICK_CLASS, 0, 10, 10, 120, 20, 62); },
         [&](HWND h) {
             // Set to 15 March so that the day picked below is a different one and is reported.
             // March 2024 starts at index 4, and the first cell of the second week is index 7,
             // which is the 4th.
             SetDate(h, Date(2024, 3, 15));
             click(h, 115, 10);
             const auto calendar = reinterpret_cast<HWND>(SendMessage(h, DTM_GETMONTHCAL, 0, 0));
             // The calendar handles this click when the picker, and with it the calendar, is
             // destroyed by the report, so neither may be used on the way back.
             click(calendar, MONTHCAL_CELL_WIDTH / 2, MONTHCAL_GRID_TOP + MONTHCAL_CELL_HEIGHT + 2);
         }},
    };
    for (const Case& c : cases) {
        const HWND control = c.make();
        ASSERT_NE(control, nullptr) << c.what;
        // Armed only now, and switched off again at the end of the pass, so that the next control
        // can be made undisturbed.
        g_ccDestroyOn = c.code;
        g_ccLog.clear();
        c.act(control);
        Pump();
        EXPECT_FALSE(IsWindow(control)) << c.what;
        // Makes sure that the control went through the notification named in the row and not for
        // some other reason.
        EXPECT_NE(std::find(g_ccLog.begin(), g_ccLog.end(), "destroyed on " + CodeName(c.code)), g_ccLog.end())
            << c.what;
        g_ccDestroyOn = 0;
    }
}

}  // namespace

// ---- Pictures from image lists ----

namespace {

// Three 16 x 16 pictures: red, green, blue, each with a magenta key pixel
// at its top-left corner.
HIMAGELIST ThreeColourList() {
    // The caller owns the list and has to destroy it. Room for the three pictures is made at once.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1);
    // One strip 48 pixels wide, which the image list cuts into pieces of its own width of 16. The
    // colour comes from shifting red to the right: x = 20 is in the second piece, and 0xFF0000 >>
    // 8 is 0x00FF00, green.
    std::vector<uint32_t> px(48 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            px[static_cast<size_t>(y * 48 + x)] = x % 16 == 0 && y == 0 ? 0xFF00FFu : 0xFF0000u >> (8 * (x / 16));
    HBITMAP strip = CreateBitmap(48, 16, 1, 32, px.data());
    // The pixels with the key colour become transparent. The list copies the pixels, so the strip
    // can be deleted straight after.
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

// The same colours in the order GetPixel answers them, indexed like the pictures. In the strip
// above red is the high byte, in a COLORREF the low one.
constexpr COLORREF kPictureColour[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

}  // namespace

TEST_F(CommonControlsTest, ListRowsShowTheirStateAndItemPictures) {
    HIMAGELIST pictures = ThreeColourList();
    // A second list with the same pictures, so that state pictures and item pictures are told
    // apart by index and place, not by their look.
    HIMAGELIST states = ThreeColourList();
    const HWND list = Child(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS, 10, 10, 200, 100, 90);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    column.cx = 150;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.pszText = const_cast<char*>("row");
    item.iImage = 2;
    // The number of the state picture travels in upper bits of the item's state; the mask limits
    // the change to them.
    item.state = INDEXTOSTATEIMAGEMASK(1);
    item.stateMask = LVIS_STATEIMAGEMASK;
    ASSERT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // Measured before any list is set. The places of the pictures and the label are checked as
    // distances from this edge.
    RECT before{LVIR_LABEL, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));

    EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(pictures)), 0);
    EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states)), 0);
    // The list hands back the very handle it was given. A kind it does not know is answered with 0
    // and must not replace one of the two set before.
    EXPECT_EQ(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(pictures));
    EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, 7, reinterpret_cast<LPARAM>(pictures)), 0);  // no such kind
    UpdateWindow(list);

    RECT icon{LVIR_ICON, 0, 0, 0};
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon)));
    RECT label{LVIR_LABEL, 0, 0, 0};
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label)));
    EXPECT_EQ(icon.left, before.left + 16);  // after the state picture
    EXPECT_EQ(icon.right - icon.left, 16);
    // The label gives way to both pictures, 16 pixels each.
    EXPECT_EQ(label.left, before.left + 32);
    EXPECT_GE(label.bottom - label.top, 16);  // rows are as high as the pictures
    const int y = (icon.top + icon.bottom) / 2;
    EXPECT_EQ(Pixel(list, icon.left - 8, y), kPictureColour[1]);  // state picture 1
    // Eight pixels into a picture is its middle, well away from the key pixel in the corner.
    EXPECT_EQ(Pixel(list, icon.left + 8, y), kPictureColour[2]);  // the item's picture 2
    // A key pixel shows the row's background.
    EXPECT_EQ(Pixel(list, icon.left, y - 8), GetSysColor(COLOR_WINDOW));

    struct Hit {
        int x;
        UINT flags;
    };
    for (const Hit& h : {Hit{icon.left - 8, LVHT_ONITEMSTATEICON}, Hit{icon.left + 8, LVHT_ONITEMICON},
                         Hit{label.left + 4, LVHT_ONITEMLABEL}}) {
        // The same row is hit three times; only the flags say which part is under the point, so
        // the boundaries must match the places painted above.
        LVHITTESTINFO hit{{h.x, y}, 0, 0, 0};
        EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0) << h.x;
        EXPECT_EQ(hit.flags, h.flags) << h.x;
    }

    // Selected, the item's picture mixes half and half with the highlight.
    LVITEM select{};
    select.state = select.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&select));
    UpdateWindow(list);
    const COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
    auto channel = [&](int shift) { return static_cast<int>((hi >> shift) & 0xFF); };
    // Each channel is the mean of picture and highlight, rounded up at a half. The picture is
    // blue, so red and green start from 0: a highlight channel of 10 gives (0 + 10 + 1) / 2 = 5,
    // and only the blue channel starts from 255.
    const COLORREF mixed = RGB(static_cast<uint8_t>((channel(0) + 1) / 2), static_cast<uint8_t>((channel(8) + 1) / 2),
                               static_cast<uint8_t>((255 + channel(16) + 1) / 2));
    EXPECT_EQ(Pixel(list, icon.left + 8, y), mixed);
    EXPECT_EQ(Pixel(list, icon.left - 8, y), kPictureColour[1]);  // the state picture stays
    EXPECT_EQ(kImageListBlendColour, hi);  // the lists' default blend is the highlight

    // The control never destroys the lists it was given.
    DestroyWindow(list);
    EXPECT_EQ(ImageList_GetImageCount(pictures), 3);
    ImageList_Destroy(pictures);
    ImageList_Destroy(states);
}

TEST_F(TreeViewTest, ItemsShowTheirPicturesAndTheSelectedOneWhileSelected) {
    HIMAGELIST pictures = ThreeColourList();
    MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    const HTREEITEM root = Add(TVI_ROOT, TVI_LAST, "root", 1);
    TVITEM images{};
    images.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    images.hItem = root;
    // Picture 0 (red) normally and picture 1 (green) while selected, so one pixel shows which of
    // the two was drawn.
    images.iImage = 0;
    images.iSelectedImage = 1;
    SendMessage(tree_, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&images));
    // The child gives the root a button, whose place is checked below together with the picture's.
    Add(root, TVI_LAST, "leaf", 2);
    // The label's place without pictures. The 16 pixels of a picture are then expected between the
    // button and the label.
    const RECT plain = LabelRect(root);
    EXPECT_EQ(SendMessage(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(pictures)), 0);
    UpdateWindow(tree_);
    const RECT label = LabelRect(root);
    EXPECT_EQ(label.left, plain.left + 16);
    const int y = (label.top + label.bottom) / 2;
    EXPECT_EQ(Pixel(tree_, label.left - 8, y), kPictureColour[0]);

    TVHITTESTINFO hit{};
    hit.pt = POINT{label.left - 8, y};
    EXPECT_EQ(SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), reinterpret_cast<LRESULT>(root));
    EXPECT_EQ(hit.flags, TVHT_ONITEMICON);
    // Measured from the old label edge: the button must not have moved when the label gave way to
    // the picture.
    hit.pt = POINT{plain.left - 10, y};  // the button stays left of the pictures
    SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.flags, TVHT_ONITEMBUTTON);

    SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    UpdateWindow(tree_);
    // Nothing but the selection changed, so the tree has to repaint the item's picture along with
    // its label.
    EXPECT_EQ(Pixel(tree_, label.left - 8, y), kPictureColour[1]);
    DestroyWindow(tree_);
    EXPECT_EQ(ImageList_GetImageCount(pictures), 3);
    ImageList_Destroy(pictures);
}

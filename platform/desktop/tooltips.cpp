/*
 * Runs a tooltip window that shows a short text for whichever registered tool the pointer is on.
 * Mouse messages reach it through TTM_RELAYEVENT, sent by the application or by SubclassProc;
 * Relay finds the tool and starts a show timer, and when that fires Show gets the text, sizes and
 * places the window and starts the pop timer. A third timer polls the pointer and calls Leave once
 * it is off the tool. Each tip window has its own TipState, while the table of subclassed windows
 * is shared by all tips and guarded by a mutex. That mutex is released before messages are sent or
 * procedures are put back, because those calls can come back into this code.
 */
#include "platform/desktop/tooltips.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/controls_internal.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/update_region.h"

using namespace plat::desktop::ctl;

namespace {

constexpr uintptr_t kShowTimer = 1;   // the initial delay has passed
constexpr uintptr_t kPopTimer = 2;    // the tip has been shown long enough
constexpr uintptr_t kLeaveTimer = 3;  // is the pointer still on the tool?
// The pointer is polled because it can move to a window that relays nothing, and then no message
// tells the tip that it left.
constexpr UINT kLeaveCheckMs = 100;
constexpr int kPadding = 3;

// A tool as registered, identified by owner and id together. Its text comes from one of three
// places: the owner on request (callback), a string resource (textId not 0), or the stored copy in
// text.
struct Tool {
    UINT flags = 0;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::string text;
    bool callback = false;
    UINT textId = 0;  // a string resource number given in place of the text
    HINSTANCE hinst = nullptr;
    LPARAM lParam = 0;
};

// Atomic, so that the loader can be replaced while a tip on another thread reads it; ResourceText
// loads it once and tests and calls that same value.
std::atomic<plat::desktop::StringResourceLoader> g_stringLoader{nullptr};

// String resource `id` of `module`; empty without a loader or such a string.
std::string ResourceText(HINSTANCE module, UINT id) {
    const plat::desktop::StringResourceLoader load = g_stringLoader.load();
    return load ? load(module, id) : std::string();
}

// A text pointer below 0x10000 is a string resource number.
UINT TextNumber(const char* text) {
    const auto v = reinterpret_cast<uintptr_t>(text);
    // For example, a pointer value of 0x0065 gives resource 101, while a real address gives 0.
    // Null also gives 0, so 0 means "no resource number".
    return text != LPSTR_TEXTCALLBACK && v < 0x10000 ? static_cast<UINT>(v) : 0;
}

struct TipState {
    std::vector<Tool> tools;
    // An index into tools, -1 for none. It stays set after the tip pops or a button is pressed,
    // which keeps the tip from coming back while the pointer is still on the same tool.
    int current = -1;  // the tool under the pointer
    bool shown = false;
    bool active = true;
    UINT initialMs = 0;
    UINT autopopMs = 0;
    UINT reshowMs = 0;  // from one tool to the next while a tip shows
    // A positive width makes the text wrap at it; any other value keeps the text on a single line.
    int maxWidth = -1;
    // The text fetched by the last Show, kept so that a repaint need not ask the owner again.
    std::string text;
    HFONT font = nullptr;
};

// The defaults scale with the double-click time: at 500 ms they are 500 ms to show, 5000 ms to
// stay and 100 ms to reshow.
UINT DefaultInitial() { return GetDoubleClickTime(); }
UINT DefaultAutopop() { return GetDoubleClickTime() * 10; }
UINT DefaultReshow() { return GetDoubleClickTime() / 5; }

// Tool windows subclassed for TTF_SUBCLASS: their own procedure and their tooltip.
struct Subclass {
    WNDPROC proc;
    HWND tip;
};
struct Subclasses {
    std::mutex lock;  // guards byWindow
    std::map<HWND, Subclass> byWindow;
};
Subclasses& TheSubclasses() {
    // Never deleted, so window procedures that still run while the program exits find a live table
    // and mutex.
    static auto* s = new Subclasses;
    return *s;
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// Stands in for the procedure of a subclassed tool window: relays mouse messages to the tip, then
// passes everything on to the window's own procedure. The entry is copied under the lock and used
// after its release, since the tip or the procedure may send TTM_ADDTOOL, which takes the same
// non-recursive mutex.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Subclass sub{};
    {
        Subclasses& all = TheSubclasses();
        std::lock_guard lk(all.lock);
        auto it = all.byWindow.find(hwnd);
        if (it == all.byWindow.end()) return DefWindowProc(hwnd, message, wParam, lParam);
        sub = it->second;
        // The entry goes with the window, so a later window that gets the same handle value does
        // not inherit it.
        if (message == WM_NCDESTROY) all.byWindow.erase(it);
    }
    if (IsMouseMessage(message) && IsWindow(sub.tip)) {
        // lParam is passed on unchanged, and Relay reads its client coordinates from there rather
        // than from pt.
        MSG m{hwnd, message, wParam, lParam, 0, {}};
        GetCursorPos(&m.pt);
        SendMessage(sub.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (message == WM_NCDESTROY)
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(sub.proc));
    return CallWindowProc(sub.proc, hwnd, message, wParam, lParam);
}

bool SameTool(const Tool& t, const TOOLINFO& info) {
    return t.owner == info.hwnd && t.id == info.uId;
}

// Whether the tool covers a point of `hwnd`'s client area.
bool Covers(const Tool& t, HWND hwnd, POINT client) {
    // Here the id is itself a window handle; rect is ignored and the window's children count as
    // part of the tool.
    if (t.flags & TTF_IDISHWND) {
        const auto window = reinterpret_cast<HWND>(t.id);
        return hwnd == window || IsChild(window, hwnd);
    }
    return hwnd == t.owner && Contains(t.rect, client.x, client.y);
}

int ToolAt(const TipState& s, HWND hwnd, POINT client) {
    // Where tools overlap, the one registered first wins.
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (Covers(s.tools[i], hwnd, client)) return static_cast<int>(i);
    return -1;
}

// Asks for the actual pointer position instead of relying on relayed messages. A window lying over
// the tool makes this false, unless it is a child of a TTF_IDISHWND tool.
bool PointerOnTool(const Tool& t) {
    POINT p{};
    GetCursorPos(&p);
    const HWND under = WindowFromPoint(p);
    if (!under) return false;
    ScreenToClient(under, &p);
    return Covers(t, under, p);
}

void NotifyOwner(HWND tip, const Tool& t, UINT code) {
    NMHDR h{tip, t.id, code};
    if (IsWindow(t.owner))
        SendMessage(t.owner, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&h));
}

// Takes the tip off the screen but keeps the current tool and the leave timer. Once that timer
// sees the pointer gone, Leave clears the tool, and coming back to it starts a new delay.
void Hide(HWND tip, TipState& s) {
    KillTimer(tip, kPopTimer);
    if (!s.shown) return;
    // Cleared before the calls below, so a Hide made from the owner's TTN_POP handler returns at
    // the check above.
    s.shown = false;
    ShowWindow(tip, SW_HIDE);
    if (s.current >= 0) NotifyOwner(tip, s.tools[static_cast<size_t>(s.current)], TTN_POP);
}

// Forgets the tool under the pointer.
void Leave(HWND tip, TipState& s) {
    // Must come before current is cleared, because Hide needs the tool to send TTN_POP to its
    // owner.
    Hide(tip, s);
    s.current = -1;
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kLeaveTimer);
}

std::string TipText(HWND tip, const Tool& t) {
    if (!t.callback) return t.textId ? ResourceText(t.hinst, t.textId) : t.text;
    NMTTDISPINFO info{};
    info.hdr = NMHDR{tip, t.id, TTN_NEEDTEXT};
    // Preset to the record's own buffer, so an owner that just fills szText need not touch
    // lpszText.
    info.lpszText = info.szText;
    info.hinst = t.hinst;
    info.uFlags = t.flags;
    info.lParam = t.lParam;
    if (IsWindow(t.owner))
        SendMessage(t.owner, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&info));
    const char* text = info.lpszText;
    if (!text || text == LPSTR_TEXTCALLBACK) return {};
    // Uses the module from the record, which the owner may have changed along with the number.
    if (const UINT id = TextNumber(text)) return ResourceText(info.hinst, id);
    // The buffer may be filled to its last byte without a terminator, so the length is capped at
    // its size.
    return text == info.szText ? std::string(info.szText, strnlen(info.szText, sizeof info.szText))
                               : std::string(text);
}

void Show(HWND tip, TipState& s) {
    if (s.current < 0 || !s.active) return;
    const Tool& t = s.tools[static_cast<size_t>(s.current)];
    s.text = TipText(tip, t);
    // The owner's TTN_NEEDTEXT handler may have deleted the tool or deactivated the tip, which
    // sets current to -1.
    if (s.text.empty() || s.current < 0) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    RECT size{0, 0, s.maxWidth > 0 ? s.maxWidth : 0, 0};
    DrawText(dc, s.text.c_str(), -1, &size,
             DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS |
                 (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteDC(dc);
    // A text measuring 100 by 16 gives a window of 108 by 22: the padding on both sides, plus 2 in
    // width for the frame.
    const int width = size.right + 2 * kPadding + 2, height = size.bottom + 2 * kPadding;
    POINT p{};
    GetCursorPos(&p);
    // Below the pointer, kept on the screen.
    const int x = std::clamp<int>(p.x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    int y = p.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
    // Too low on the screen, the tip goes above the pointer instead. With a screen height of 1080,
    // a tip height of 22 and the pointer at 1050, a 32-pixel cursor gives y = 1071; 1093 is past
    // the edge, so y becomes 1026.
    if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = p.y - height - 2;
    SetWindowPos(tip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s.shown = true;
    Repaint(tip);
    NotifyOwner(tip, t, TTN_SHOW);
    SetTimer(tip, kPopTimer, s.autopopMs, nullptr);
}

void Relay(HWND tip, TipState& s, const MSG& m) {
    if (!s.active) return;
    if (m.message == WM_MOUSEMOVE) {
        const int tool = ToolAt(s, m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
        // Moves within one tool change nothing, so the delay counts from entering the tool, not
        // from the last movement.
        if (tool == s.current) return;
        // Read before Leave, which clears shown; it decides between the short reshow delay and the
        // full initial one.
        const bool wasShown = s.shown;
        Leave(tip, s);
        if (tool < 0) return;
        s.current = tool;
        SetTimer(tip, kShowTimer, wasShown ? s.reshowMs : s.initialMs, nullptr);
        SetTimer(tip, kLeaveTimer, kLeaveCheckMs, nullptr);
    } else if (m.message != WM_MOUSEWHEEL) {
        // A press or release puts the tip away until the pointer reaches another tool.
        Hide(tip, s);
        // Also cancels a tip that is still waiting for its delay. The wheel is exempt and leaves
        // the tip as it is.
        KillTimer(tip, kShowTimer);
    }
}

void PaintTip(HWND tip, HDC dc, TipState& s) {
    RECT r{};
    GetClientRect(tip, &r);
    FillSys(dc, r, COLOR_INFOBK);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT text{r.left + kPadding + 1, r.top + kPadding, r.right - kPadding, r.bottom - kPadding};
    // The wrapping flags must match those Show measured with, or the text would not fit the
    // window.
    DrawText(dc, s.text.c_str(), -1, &text,
             DT_NOPREFIX | DT_EXPANDTABS | (s.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
}

Tool FromInfo(const TOOLINFO& info) {
    Tool t;
    t.flags = info.uFlags;
    t.owner = info.hwnd;
    t.id = info.uId;
    t.rect = info.rect;
    t.callback = info.lpszText == LPSTR_TEXTCALLBACK;
    t.textId = TextNumber(info.lpszText);
    // The text is copied, so the caller may free or reuse its buffer after the message.
    if (!t.callback && !t.textId && info.lpszText) t.text = info.lpszText;
    t.hinst = info.hinst;
    t.lParam = info.lParam;
    return t;
}

}  // namespace

void plat::desktop::SetStringResourceLoader(StringResourceLoader loader) { g_stringLoader.store(loader); }

LRESULT ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TipState* s = StateOf<TipState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            s = MakeState<TipState>(hwnd);
            s->initialMs = DefaultInitial();
            s->autopopMs = DefaultAutopop();
            s->reshowMs = DefaultReshow();
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY: {
            // Tool windows still subclassed for this tip get their own procedure back.
            std::vector<std::pair<HWND, WNDPROC>> restore;
            {
                Subclasses& all = TheSubclasses();
                std::lock_guard lk(all.lock);
                for (auto it = all.byWindow.begin(); it != all.byWindow.end();) {
                    if (it->second.tip != hwnd) {
                        ++it;
                        continue;
                    }
                    restore.emplace_back(it->first, it->second.proc);
                    it = all.byWindow.erase(it);
                }
            }
            for (const auto& [window, proc] : restore)
                if (IsWindow(window))
                    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(proc));
            DropState<TipState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        // Makes the tip invisible to hit testing, so that it does not take the pointer from the
        // tool beneath it.
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
        case TTM_ADDTOOL: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info || !IsWindow(info->hwnd)) return FALSE;
            Tool t = FromInfo(*info);
            auto same = std::find_if(s->tools.begin(), s->tools.end(),
                                     [&](const Tool& x) { return SameTool(x, *info); });
            // Adding a known tool again replaces it in place, and a new one goes at the end;
            // either way current still points at the same tool.
            if (same != s->tools.end())
                *same = t;
            else
                s->tools.push_back(t);
            const auto window = (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.owner;
            if ((t.flags & TTF_SUBCLASS) && IsWindow(window)) {
                // Windows made with a procedure object (GWLP_WNDPROC reads null) can only be
                // relayed.
                const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
                Subclasses& all = TheSubclasses();
                std::unique_lock lk(all.lock);
                // A window is subclassed once, however many tools it holds, and stays tied to the
                // first tip. Storing SubclassProc as the window's own procedure would make it call
                // itself without end.
                if (proc && proc != SubclassProc && !all.byWindow.count(window)) {
                    // Entered before the procedure is switched, so SubclassProc finds the window
                    // from its first message on.
                    all.byWindow[window] = Subclass{proc, hwnd};
                    lk.unlock();
                    SetWindowLongPtr(window, GWLP_WNDPROC,
                                     reinterpret_cast<intptr_t>(SubclassProc));
                }
            }
            return TRUE;
        }
        case TTM_DELTOOL: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info) return 0;
            auto it = std::find_if(s->tools.begin(), s->tools.end(),
                                   [&](const Tool& x) { return SameTool(x, *info); });
            if (it == s->tools.end()) return 0;
            // Erasing shifts the indexes of later tools, so current is cleared first, even when
            // another tool is the one being deleted.
            Leave(hwnd, *s);
            s->tools.erase(it);
            return 0;
        }
        case TTM_UPDATETIPTEXT: {
            const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
            if (!info) return 0;
            for (Tool& t : s->tools)
                if (SameTool(t, *info)) {
                    // Just the text source is replaced; flags, rectangle and lParam stay. A tip
                    // already on the screen keeps its text until it is next shown.
                    const Tool fresh = FromInfo(*info);
                    t.text = fresh.text;
                    t.textId = fresh.textId;
                    t.hinst = fresh.hinst;
                    t.callback = fresh.callback;
                }
            return 0;
        }
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
        case TTM_RELAYEVENT:
            if (const auto* m = reinterpret_cast<const MSG*>(lParam)) Relay(hwnd, *s, *m);
            return 0;
        case TTM_ACTIVATE:
            s->active = wParam != 0;
            if (!s->active) Leave(hwnd, *s);
            return 0;
        case TTM_POP: Hide(hwnd, *s); return 0;
        case TTM_SETDELAYTIME: {
            // The low word is taken as signed 16-bit: 0xFFFF becomes -1 and restores the default,
            // and the longest delay is 32767 ms.
            const int ms =
                static_cast<int>(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
            const bool reset = ms < 0;
            if (wParam == TTDT_INITIAL)
                s->initialMs = reset ? DefaultInitial() : static_cast<UINT>(ms);
            if (wParam == TTDT_AUTOPOP)
                s->autopopMs = reset ? DefaultAutopop() : static_cast<UINT>(ms);
            if (wParam == TTDT_RESHOW)
                s->reshowMs = reset ? DefaultReshow() : static_cast<UINT>(ms);
            if (wParam == TTDT_AUTOMATIC) {
                // The others follow the initial delay: ten times for the pop-up, a fifth for the
                // next tool.
                s->initialMs = reset ? DefaultInitial() : static_cast<UINT>(ms);
                // An initial delay of 400 ms gives 4000 ms here and 80 ms for the reshow.
                s->autopopMs = s->initialMs * 10;
                s->reshowMs = s->initialMs / 5;
            }
            return 0;
        }
        case TTM_SETMAXTIPWIDTH: return std::exchange(s->maxWidth, static_cast<int>(lParam));
        case WM_TIMER:
            if (wParam == kShowTimer) {
                // Timers repeat until killed, and this one should fire once per entry into a tool.
                KillTimer(hwnd, kShowTimer);
                // The pointer may have left during the delay without a relayed move, so its
                // position is checked again before showing.
                if (s->current >= 0 && PointerOnTool(s->tools[static_cast<size_t>(s->current)]))
                    Show(hwnd, *s);
            } else if (wParam == kPopTimer) {
                Hide(hwnd, *s);
            } else if (wParam == kLeaveTimer) {
                if (s->current < 0 || !PointerOnTool(s->tools[static_cast<size_t>(s->current)]))
                    Leave(hwnd, *s);
            }
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(
            hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintTip(hwnd, dc, *s); },
            &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

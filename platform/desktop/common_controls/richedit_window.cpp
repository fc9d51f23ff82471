/*
 * Runs a rich edit window by turning its messages into calls on a RichEdit object, which holds the
 * text, selection and layout, while the window keeps the focus, mouse drag, sideways scroll and
 * scroll bar state. Typing, new text and streamed input go through Changed, which syncs the bars,
 * notifies the parent, invalidates the window and may ask for a new height. Painting then draws
 * from the RichEdit's layout, shifted by the scrolled pixels. A parent may destroy the window
 * while it answers a notification, so helpers that send one report whether the window survived,
 * and the state must not be touched after a false result.
 */
#include "platform/desktop/common_controls/richedit_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/desktop/controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/module/built_in_modules.h"
#include "platform/text/utf16.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

using namespace plat::richtext;
using plat::desktop::ctl::CopyText;

// Edit messages the window answers too (their values are the edit control's).
constexpr UINT kEmGetSel = 0x00B0;
constexpr UINT kEmSetSel = 0x00B1;
constexpr UINT kEmGetRect = 0x00B2;
constexpr UINT kEmSetRect = 0x00B3;
constexpr UINT kEmLineScroll = 0x00B6;
constexpr UINT kEmGetLineCount = 0x00BA;
constexpr UINT kEmLineIndex = 0x00BB;
constexpr UINT kEmLineLength = 0x00C1;
constexpr UINT kEmReplaceSel = 0x00C2;
constexpr UINT kEmLimitText = 0x00C5;
constexpr UINT kEmLineFromChar = 0x00C9;
constexpr UINT kEmGetFirstVisibleLine = 0x00CE;
constexpr UINT kEmSetReadOnly = 0x00CF;
constexpr UINT kEmGetLimitText = 0x00D5;
constexpr DWORD kEsMultiline = 0x0004;
constexpr DWORD kEsReadOnly = 0x0800;
constexpr WORD kEnChange = 0x0300;

// The state of one window, owned through the pointer stored at index 0 of its window data:
// allocated in WM_NCCREATE and deleted in WM_NCDESTROY.
struct Window {
    RichEdit edit;
    bool rectSet = false;  // EM_SETRECT given: the client area no longer decides
    bool autoUrl = false;
    // The first half of a surrogate pair, kept between two WM_CHAR messages; 0 when none is
    // waiting.
    char16_t highSurrogate = 0;
    HFONT font = nullptr;
    bool selecting = false;  // a press holds the capture; moves extend from `anchor`
    LONG anchor = 0;
    bool focused = false;
    int left = 0;            // pixels scrolled sideways
    // Starts at -1, which no real height equals, so the first comparison in RequestResize finds a
    // difference.
    int reportedHeight = -1;  // the height EN_REQUESTRESIZE last carried
    bool vbar = false;  // made with WS_VSCROLL / WS_HSCROLL: the bars come and go with the text
    bool hbar = false;
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it; callers use
// this to learn whether the state still exists.
Window* Of(HWND hwnd) { return reinterpret_cast<Window*>(GetWindowLongPtr(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

constexpr int kLineStep = 8;  // pixels a sideways line scroll moves

// The window's own bars, for the styles it was made with: lines 0 to the
// count - 1 with a page of the lines that fit and the first visible line,
// and the pixels of the widest line with a page of the formatting width.
void SyncScrollBars(HWND hwnd, Window& w) {
    // Each value needs the lines laid out: only for a bar the window has.
    const RECT r = w.edit.GetRect();
    const int width = std::max<int>(1, r.right - r.left);
    // Text that became narrower, or a wider window, can leave the offset past the end: with 500
    // pixels of text in a width of 300 it is cut to at most 200. An offset of 0 needs no check and
    // so no layout.
    if (w.left) w.left = std::clamp(w.left, 0, std::max(0, w.edit.GetContentWidth() - width));
    if (w.vbar) {
        const LONG lines = w.edit.GetLineCount();
        // Lines can differ in height, so the page is worked out from the average: 10 lines in 160
        // pixels give 16, and a rectangle 100 high then has a page of 6. The lower bound of 1
        // keeps the division below valid.
        const int lineHeight = lines > 0 ? std::max(1, w.edit.GetContentHeight() / static_cast<int>(lines)) : 1;
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max<int>(0, lines - 1),
                      static_cast<UINT>(std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight)),
                      w.edit.GetFirstVisibleLine(), 0};
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
    if (w.hbar) {
        // The range ends at the last pixel, not at the width, because scroll ranges include both
        // ends.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, w.edit.GetContentWidth() - 1),
                      static_cast<UINT>(width), w.left, 0};
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    }
}

// Sends a notification code to the parent; false when the window did not
// outlive it.
bool Tell(HWND hwnd, WORD code) {
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
    // Both tests are needed: the handle must still name a window, and that window must still have
    // its state.
    return IsWindow(hwnd) && Of(hwnd);
}

// Tells the parent what height the text needs, if the event mask asks for it. `always` skips the
// comparison with the last reported height, but not the mask. False means the window did not
// survive the parent's answer; having nothing to send counts as success.
bool RequestResize(HWND hwnd, Window& w, bool always) {
    if (!(w.edit.GetEventMask() & ENM_REQUESTRESIZE)) return true;
    const int height = w.edit.GetContentHeight();
    if (!always && height == w.reportedHeight) return true;
    // Stored before the message goes out: the parent may change the text while answering, and that
    // nested call must compare with this height. Afterwards `w` may no longer exist.
    w.reportedHeight = height;
    const HWND parent = GetParent(hwnd);
    if (!parent) return true;
    RECT c{};
    GetClientRect(hwnd, &c);
    REQRESIZE rr{};
    rr.nmhdr.hwndFrom = hwnd;
    rr.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    rr.nmhdr.code = EN_REQUESTRESIZE;
    // The rectangle keeps the client width, and its bottom is the top of the formatting rectangle
    // plus the text height: a top of 4 and a height of 60 give 64.
    rr.rc = RECT{c.left, c.top, c.right, w.edit.GetRect().top + height};
    SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(rr.nmhdr.idFrom), reinterpret_cast<LPARAM>(&rr));
    return IsWindow(hwnd) && Of(hwnd);
}

// The text will be drawn again: the bars take their values, then EN_UPDATE.
// False when the window was destroyed by the parent's answer.
bool Update(HWND hwnd, Window& w) {
    SyncScrollBars(hwnd, w);
    // The parent's handler may destroy the window, so nothing after a failed Tell may use `hwnd`
    // or `w`.
    if ((w.edit.GetEventMask() & ENM_UPDATE) && !Tell(hwnd, EN_UPDATE)) return false;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// After the text changed: EN_UPDATE, the new height and, for typing, EN_CHANGE.
void Changed(HWND hwnd, Window& w, bool typed = true) {
    // Each step can end with the window destroyed, hence the early returns. Text set by a message
    // passes `typed` as false and sends no EN_CHANGE.
    if (!Update(hwnd, w)) return;
    if (!RequestResize(hwnd, w, false)) return;
    if (typed && (w.edit.GetEventMask() & ENM_CHANGE)) Tell(hwnd, kEnChange);
}

// Puts one typed UTF-16 unit into the text by replacing the selection, so typing over selected
// text removes it. Paths that change nothing return before Changed, and the parent hears nothing.
void OnChar(HWND hwnd, Window& w, WPARAM unit) {
    if (Style(hwnd) & kEsReadOnly) return;
    RichEdit& e = w.edit;
    const CHARRANGE sel = e.ExGetSel();
    if (unit == VK_BACK) {
        if (sel.cpMin == sel.cpMax) {
            if (sel.cpMin == 0) return;
            // With nothing selected, the character before the insertion point is selected first,
            // so the empty replacement deletes it: 5 to 5 becomes 4 to 5.
            e.SetSel(sel.cpMin - 1, sel.cpMin);
        }
        e.ReplaceSel("");
    } else if (unit == '\r') {
        if (!(Style(hwnd) & kEsMultiline)) return;
        e.ReplaceSel("\r");
    } else if (unit >= 0xD800 && unit < 0xDC00) {
        w.highSurrogate = static_cast<char16_t>(unit);  // the pair's second half comes next
        return;
    } else if (unit >= 0x20) {
        std::u16string units(1, static_cast<char16_t>(unit));
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (!w.highSurrogate) return;  // a lone second half types nothing
            // The two halves must be converted together, since neither is a character alone:
            // 0xD83D followed by 0xDE00 becomes one four-byte UTF-8 sequence.
            units.insert(units.begin(), w.highSurrogate);
        }
        // Also drops a first half that was followed by an ordinary character, so it cannot join a
        // later second half.
        w.highSurrogate = 0;
        e.ReplaceSel(plat::Utf16ToUtf8(units));
    } else {
        return;
    }
    Changed(hwnd, w);
}

// Moves the insertion point or deletes forward. Movement ends in an empty selection and only
// repaints, while deletion goes through Changed as typing does.
void OnKey(HWND hwnd, Window& w, WPARAM key) {
    RichEdit& e = w.edit;
    const CHARRANGE sel = e.ExGetSel();
    LONG to;
    switch (key) {
        // An arrow key with text selected only collapses the selection to its edge: for 3 to 7,
        // left goes to 3 and right to 7. From a bare insertion point at 3 they go to 2 and 4.
        case VK_LEFT: to = sel.cpMin == sel.cpMax ? sel.cpMin - 1 : sel.cpMin; break;
        case VK_RIGHT: to = sel.cpMin == sel.cpMax ? sel.cpMax + 1 : sel.cpMax; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = e.GetTextLength(); break;
        case VK_DELETE:
            if (Style(hwnd) & kEsReadOnly) return;
            // With nothing selected, the range is widened to the following character so that the
            // empty replacement has something to remove.
            if (sel.cpMin == sel.cpMax) e.SetSel(sel.cpMin, sel.cpMin + 1);
            e.ReplaceSel("");
            Changed(hwnd, w);
            return;
        default: return;
    }
    // Left at the start asks for -1 and right at the end for one past the length; both stay where
    // they are.
    to = std::clamp<LONG>(to, 0, e.GetTextLength());
    e.SetSel(to, to);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Fills the background, draws the visible lines and then the caret. The whole client area is
// filled here because WM_ERASEBKGND does no erasing.
void Paint(HWND hwnd, Window& w) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT c{};
    GetClientRect(hwnd, &c);
    HBRUSH back = CreateSolidBrush(w.edit.GetBackgroundColor());
    FillRect(dc, &c, back);
    DeleteObject(back);
    const RECT r = w.edit.GetRect();
    // The lines scrolled away stay outside the formatting rectangle (the
    // context ends with the paint, so its clipping is not restored).
    const int scrolled = w.edit.GetScrolledPixels();
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // Drawing starts above the rectangle by the scrolled amount, and the height grows by the same
    // amount so the lines still reach the bottom: 40 pixels scrolled in a rectangle from 0 to 100
    // means starting at -40 with a height of 140.
    w.edit.DrawLines(dc, r.left - w.left, r.top - scrolled, r.bottom - r.top + scrolled);
    const CHARRANGE sel = w.edit.ExGetSel();
    // The caret is painted as part of the content, so a focus or selection change has to
    // invalidate the window for it to appear, move or vanish.
    if (w.focused && sel.cpMin == sel.cpMax) {
        // The caret: a line as high as the text at the insertion point.
        const POINT at = w.edit.PosFromChar(sel.cpMin);
        const LONG line = w.edit.LineFromChar(sel.cpMin);
        const auto& lines = w.edit.GetLayout().lines;
        // The line's `before` part is taken off its height. A line number beyond the layout falls
        // back to the height of the window's font, so the array is never read past its end.
        const int height = line < static_cast<LONG>(lines.size()) ? lines[static_cast<size_t>(line)].height -
                                                                        lines[static_cast<size_t>(line)].before
                                                                  : LineHeight(w.font);
        const RECT caret{at.x - w.left, at.y, at.x - w.left + 1, at.y + std::max(1, height)};
        FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(hwnd, &ps);
}

// The character under a client point.
LONG CharAt(const Window& w, LPARAM lParam) {
    // Adds the sideways offset that Paint subtracts, so a click finds the character drawn under
    // it: x 20 with 50 pixels scrolled is looked up at 70.
    return w.edit.CharFromPos(POINT{GET_X_LPARAM(lParam) + w.left, GET_Y_LPARAM(lParam)});
}

// Handles both bars: the vertical one moves by lines through the RichEdit, the horizontal one by
// pixels in `left`. Both end in Update, which gives the bars their new positions.
void Scroll(HWND hwnd, Window& w, UINT message, WORD code, int thumb) {
    const RECT r = w.edit.GetRect();
    if (message == WM_VSCROLL) {
        const LONG lines = w.edit.GetLineCount();
        const LONG first = w.edit.GetFirstVisibleLine();
        const int lineHeight = lines > 0 ? std::max(1, w.edit.GetContentHeight() / static_cast<int>(lines)) : 1;
        const int page = std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight);
        // The furthest first line leaves a full page in view: with 30 lines and a page of 10 it is
        // 20. Text shorter than a page gives 0.
        const int to = plat::desktop::ctl::ScrolledTop(code, first, page, std::max<int>(0, lines - page), thumb);
        // A scroll that goes nowhere ends here, without EN_UPDATE or a repaint.
        if (to == first) return;
        // LineScroll takes a distance, not a target, so the current first line is subtracted.
        w.edit.LineScroll(to - first);
    } else {
        const int width = std::max<int>(1, r.right - r.left);
        const int last = std::max(0, w.edit.GetContentWidth() - width);
        const int to = plat::desktop::ctl::ScrolledPixels(code, w.left, kLineStep, width, last, thumb);
        if (to == w.left) return;
        w.left = to;
    }
    // The result can be ignored because neither `hwnd` nor `w` is used afterwards.
    Update(hwnd, w);
}

// Unpacks each message's parameters and hands them to the RichEdit or to a helper above. Cases
// that notify the parent take their return value first and leave `w` alone afterwards, since it
// may have been deleted.
LRESULT RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Of(hwnd);
    // Only WM_NCCREATE can run without state, because it makes it; other early or late messages
    // get the default handling.
    if (!w && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            // The class belongs to "RICHED20.DLL": without it there is no window.
            if (!plat::IsBuiltInModule("riched20.dll")) return FALSE;
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<intptr_t>(new Window));
            // The scroll bar styles are read once, at creation, and SyncScrollBars relies on these
            // two flags rather than on the current style.
            if (const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam)) {
                Of(hwnd)->vbar = (cs->style & WS_VSCROLL) != 0;
                Of(hwnd)->hbar = (cs->style & WS_HSCROLL) != 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            // The slot is cleared as the old pointer is taken out, so from then on Of returns null
            // and the Tell and RequestResize checks see that the state is gone.
            delete reinterpret_cast<Window*>(SetWindowLongPtr(hwnd, 0, 0));
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SIZE:
            // The formatting rectangle follows the client area until a caller sets its own. The
            // bars are synced either way.
            if (!w->rectSet) {
                RECT c{};
                GetClientRect(hwnd, &c);
                w->edit.SetRect(c);
            }
            SyncScrollBars(hwnd, *w);
            return 0;
        case WM_GETDLGCODE: return 0x0001 | 0x0080 | 0x0008;  // arrows, characters, selection
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            const std::string s = text ? text : "";
            // Searching backwards from position 0 can match only at the very start, so text that
            // merely contains the RTF opening later is set as plain text.
            if (s.rfind("{\\rtf", 0) == 0) w->edit.SetRtf(s);
            else w->edit.SetText(s);
            Changed(hwnd, *w, false);
            return TRUE;
        }
        case WM_GETTEXT: return CopyText(w->edit.GetText(), wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->edit.GetText().size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
        case WM_CHAR: OnChar(hwnd, *w, wParam); return 0;
        case WM_KEYDOWN: OnKey(hwnd, *w, wParam); return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd);
            // The state is read again because SetFocus sends messages whose handlers may destroy
            // the window.
            if (!IsWindow(hwnd) || !(w = Of(hwnd))) return 0;  // gone in a focus notification
            const LONG at = CharAt(*w, lParam);
            const CHARRANGE sel = w->edit.ExGetSel();
            // Shift extends from the selection's start.
            w->anchor = (wParam & MK_SHIFT) ? sel.cpMin : at;
            // The end may lie before the anchor: shift-clicking at 2 with 5 to 9 selected passes 5
            // and 2.
            w->edit.ExSetSel({w->anchor, at});
            w->selecting = true;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (w->selecting) {
                // The anchor stays fixed while the other end follows the mouse, so dragging back
                // across it turns the selection round.
                w->edit.ExSetSel({w->anchor, CharAt(*w, lParam)});
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP:
            if (w->selecting) {
                // Cleared before the release, because ReleaseCapture itself sends
                // WM_CAPTURECHANGED to this window.
                w->selecting = false;
                ReleaseCapture();
            }
            return 0;
        // Another window may take the capture in the middle of a drag; without this, later moves
        // would go on selecting with no button held.
        case WM_CAPTURECHANGED: w->selecting = false; return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            w->focused = message == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            Scroll(hwnd, *w, message, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return 0;
        // Asked for explicitly, so the height is sent even if it has not changed, as long as the
        // event mask allows the notification.
        case EM_REQUESTRESIZE: RequestResize(hwnd, *w, true); return 0;
        // Claims the background is erased, leaving it to Paint, so the window does not flash
        // between two fills.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: Paint(hwnd, *w); return 0;
        case EM_STREAMIN:
        case EM_STREAMOUT: {
            auto* stream = reinterpret_cast<EDITSTREAM*>(lParam);
            // Without a callback there is nowhere to read from or write to, so the text stays as
            // it is and the answer is 0.
            if (!stream || !stream->pfnCallback) return 0;
            const auto format = static_cast<UINT>(wParam);
            if (message == EM_STREAMOUT) return w->edit.StreamOut(format, *stream);
            // The count is kept in a local because Changed may let the parent destroy the window.
            const LONG read = w->edit.StreamIn(format, *stream);
            Changed(hwnd, *w, false);
            return read;
        }
        case EM_EXSETSEL:
            if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam)) {
                w->edit.ExSetSel(*range);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            // Answers with the end of the selection as it now stands, also when no range was
            // given.
            return w->edit.ExGetSel().cpMax;
        case EM_EXGETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) *range = w->edit.ExGetSel();
            return 0;
        case kEmSetSel:
            // Going through int keeps a negative start such as -1 negative when it is stored in
            // the unsigned wParam.
            w->edit.SetSel(static_cast<LONG>(static_cast<int>(wParam)), static_cast<LONG>(lParam));
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kEmGetSel: {
            const CHARRANGE r = w->edit.ExGetSel();
            // Either pointer may be null. They receive the full positions, while the packed answer
            // has only 16 bits for each and stops at 65535: a position of 70000 is exact only
            // through the pointers.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r.cpMin);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r.cpMax);
            return MAKELPARAM(static_cast<int>(std::min<LONG>(r.cpMin, 0xFFFF)), static_cast<int>(std::min<LONG>(r.cpMax, 0xFFFF)));
        }
        case kEmReplaceSel: {
            const char* text = reinterpret_cast<const char*>(lParam);
            w->edit.ReplaceSel(text ? text : "");
            Changed(hwnd, *w, false);
            return 0;
        }
        case EM_GETTEXTRANGE: {
            auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
            if (!range || !range->lpstrText) return 0;
            const std::string text = w->edit.GetTextRange(range->chrg.cpMin, range->chrg.cpMax);
            // The message carries no buffer size, so the caller must provide room for the text's
            // bytes and the terminating zero. The returned length leaves the zero out.
            std::memcpy(range->lpstrText, text.data(), text.size());
            range->lpstrText[text.size()] = 0;
            return static_cast<LRESULT>(text.size());
        }
        case EM_SETCHARFORMAT: {
            const auto* cf = reinterpret_cast<const CHARFORMAT2*>(lParam);
            if (!cf) return 0;
            const BOOL done = w->edit.SetCharFormat(static_cast<UINT>(wParam), *cf);
            InvalidateRect(hwnd, nullptr, TRUE);
            return done;
        }
        case EM_GETCHARFORMAT: {
            auto* cf = reinterpret_cast<CHARFORMAT2*>(lParam);
            return cf ? static_cast<LRESULT>(w->edit.GetCharFormat(static_cast<UINT>(wParam), *cf)) : 0;
        }
        case EM_SETPARAFORMAT: {
            const auto* pf = reinterpret_cast<const PARAFORMAT2*>(lParam);
            if (!pf) return 0;
            const BOOL done = w->edit.SetParaFormat(*pf);
            InvalidateRect(hwnd, nullptr, TRUE);
            return done;
        }
        case EM_GETPARAFORMAT: {
            auto* pf = reinterpret_cast<PARAFORMAT2*>(lParam);
            return pf ? static_cast<LRESULT>(w->edit.GetParaFormat(*pf)) : 0;
        }
        case EM_SETBKGNDCOLOR: {
            const COLORREF old = w->edit.SetBackgroundColor(wParam != 0, static_cast<COLORREF>(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return static_cast<LRESULT>(old);
        }
        case EM_SETEVENTMASK: return static_cast<LRESULT>(w->edit.SetEventMask(static_cast<DWORD>(lParam)));
        case EM_GETEVENTMASK: return static_cast<LRESULT>(w->edit.GetEventMask());
        case EM_EXLIMITTEXT: w->edit.LimitText(static_cast<LONG>(lParam)); return 0;
        // Sets the same limit as EM_EXLIMITTEXT, which carries its value in lParam instead of
        // wParam.
        case kEmLimitText: w->edit.LimitText(static_cast<LONG>(wParam)); return 0;
        case kEmGetLimitText: return w->edit.GetLimitText();
        case EM_FORMATRANGE:
            return w->edit.FormatRange(wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
        case EM_SETTARGETDEVICE:
            return w->edit.SetTargetDevice(reinterpret_cast<HDC>(wParam), static_cast<LONG>(lParam));
        case EM_AUTOURLDETECT: w->autoUrl = wParam != 0; return 0;
        case kEmGetLineCount: return w->edit.GetLineCount();
        // The cast through int lets -1 arrive as -1, the value by which EM_LINEINDEX means the
        // current line.
        case kEmLineIndex: return w->edit.LineIndex(static_cast<LONG>(static_cast<int>(wParam)));
        case kEmLineLength: return w->edit.LineLength(static_cast<LONG>(static_cast<int>(wParam)));
        case kEmLineFromChar: return w->edit.LineFromChar(static_cast<LONG>(static_cast<int>(wParam)));
        case EM_EXLINEFROMCHAR: return w->edit.LineFromChar(static_cast<LONG>(lParam));
        case kEmGetFirstVisibleLine: return w->edit.GetFirstVisibleLine();
        case kEmLineScroll: {
            // Only the line distance in lParam is used. The result is saved before Update, whose
            // notification may destroy the window.
            const BOOL done = w->edit.LineScroll(static_cast<LONG>(lParam));
            Update(hwnd, *w);
            return done;
        }
        case kEmSetRect:
            if (const auto* r = reinterpret_cast<const RECT*>(lParam)) {
                w->edit.SetRect(*r);
                // From here on WM_SIZE leaves the formatting rectangle alone, whatever size the
                // window takes.
                w->rectSet = true;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 0;
        case kEmGetRect:
            if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = w->edit.GetRect();
            return 0;
        case kEmSetReadOnly: {
            const DWORD style = Style(hwnd);
            // Only the style bit changes. OnChar and OnKey read it at each key, so the next one
            // already obeys it; WM_SETTEXT and EM_REPLACESEL do not look at it and still change
            // the text.
            SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<intptr_t>(wParam ? style | kEsReadOnly : style & ~kEsReadOnly));
            return TRUE;
        }
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Gives code outside the file a way to the window procedure, which the unnamed namespace hides.
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RichEditWindowProc(hwnd, message, wParam, lParam);
}

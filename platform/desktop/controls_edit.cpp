// "Edit": single- and multi-line text with a selection, typing, the clipboard
// keys, and the EM_ messages. Lines of a multi-line edit end with "\r\n"
// (and wrap without ES_AUTOHSCROLL); positions count bytes of the UTF-8 text
// and the caret moves over whole characters.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/controls_internal.h"
#include "platform/text/utf16.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/update_region.h"

using namespace plat::desktop::ctl;

namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr int kMargin = 1;

struct EditState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end
    size_t limit = kDefaultLimit;
    char16_t highSurrogate = 0;  // the first half of a character typed as two WM_CHAR units
    bool modified = false;
    bool focused = false;
    bool tracking = false;
    int scrollX = 0;       // pixels scrolled off the left
    size_t firstLine = 0;  // multi-line: the top visible line
    HFONT font = nullptr;
    bool formatSet = false;  // EM_SETRECT gave the formatting rectangle
    RECT format{};
    // One undo step, as the classic edit keeps it: the text and selection
    // before the last change. Undoing swaps them, so a second undo redoes.
    bool canUndo = false;
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    bool typing = false;  // the step is a run of typed characters that ends at `typedTo`
    size_t typedTo = 0;
};

// How a change treats the undo step.
enum class Undo {
    kStep,    // the change becomes the step
    kTyping,  // typed characters: a run of them is one step
    kNone,    // the change cannot be undone (and forgets the step)
};

bool Multi(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

size_t SelStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t SelEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

// Start offsets of the lines between line breaks.
std::vector<size_t> BreakStarts(const std::string& text) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(i + 2);
    return starts;
}

size_t LineOf(const std::vector<size_t>& starts, size_t pos) {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) -
                               starts.begin()) -
           1;
}

// Where a line's text ends: before its line break, or where a wrapped line goes on.
size_t LineEnd(const std::string& text, const std::vector<size_t>& starts, size_t line) {
    if (line + 1 >= starts.size()) return text.size();
    const size_t next = starts[line + 1];
    return next >= 2 && text.compare(next - 2, 2, "\r\n") == 0 ? next - 2 : next;
}

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t NextChar(const std::string& t, size_t pos) {
    if (pos >= t.size()) return t.size();
    if (t.compare(pos, 2, "\r\n") == 0) return pos + 2;
    ++pos;
    while (pos < t.size() && Continuation(t[pos])) ++pos;
    return pos;
}

size_t PrevChar(const std::string& t, size_t pos) {
    if (pos == 0) return 0;
    if (pos >= 2 && t.compare(pos - 2, 2, "\r\n") == 0) return pos - 2;
    --pos;
    while (pos > 0 && Continuation(t[pos])) --pos;
    return pos;
}

// What is drawn for a run of text (stars for a password).
std::string Shown(HWND hwnd, const std::string& run) {
    if (!(StyleOf(hwnd) & ES_PASSWORD)) return run;
    size_t n = 0;
    for (char c : run) n += Continuation(c) ? 0 : 1;
    return std::string(n, '*');
}

class Measure {
public:
    explicit Measure(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
        old_ = SelectObject(dc_, FontOr(font));
    }
    ~Measure() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    int Width(const std::string& s) const {
        SIZE size{};
        if (!s.empty()) GetTextExtentPoint32(dc_, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Where the text is laid out: EM_SETRECT's rectangle, else the client area
// less a pixel of margin left and right.
RECT FormatRect(HWND hwnd, const EditState& s) {
    if (s.formatSet) return s.format;
    RECT r{};
    GetClientRect(hwnd, &r);
    return RECT{r.left + kMargin, r.top, std::max(r.left + kMargin, r.right - kMargin), r.bottom};
}

// Start offsets of the lines as shown: a multi-line edit without
// ES_AUTOHSCROLL wraps what does not fit the formatting rectangle, after the
// last space that fits (inside a word when there is none).
std::vector<size_t> LineStarts(HWND hwnd, const EditState& s) {
    std::vector<size_t> breaks = BreakStarts(s.text);
    if (!Multi(hwnd) || (StyleOf(hwnd) & ES_AUTOHSCROLL)) return breaks;
    const RECT f = FormatRect(hwnd, s);
    const int width = std::max<int>(1, f.right - f.left);
    const Measure m(s.font);
    std::vector<size_t> starts;
    for (size_t i = 0; i < breaks.size(); ++i) {
        size_t p = breaks[i];
        const size_t end = LineEnd(s.text, breaks, i);
        starts.push_back(p);
        while (m.Width(Shown(hwnd, s.text.substr(p, end - p))) > width) {
            size_t fits = NextChar(s.text, p);  // at least one character per line
            size_t space = 0;
            for (size_t q = fits; q < end;) {
                const size_t next = NextChar(s.text, q);
                if (m.Width(Shown(hwnd, s.text.substr(p, next - p))) > width) break;
                if (s.text[q] == ' ') space = next;
                fits = q = next;
            }
            p = space > p ? space : fits;
            starts.push_back(p);
        }
    }
    return starts;
}

// Where a line of shown text starts horizontally (alignment of a single-line edit).
int LineX(HWND hwnd, const EditState& s, const Measure& m, const std::string& shown) {
    const RECT f = FormatRect(hwnd, s);
    const DWORD align = StyleOf(hwnd) & 3;
    const int width = m.Width(shown);
    int x = f.left;
    if (!Multi(hwnd) && align == ES_CENTER) x = (f.left + f.right - width) / 2;
    if (!Multi(hwnd) && align == ES_RIGHT) x = f.right - width;
    return x - s.scrollX;
}

// The character position nearest to a client point.
size_t PositionAt(HWND hwnd, const EditState& s, int x, int y) {
    const std::vector<size_t> starts = LineStarts(hwnd, s);
    const int h = LineHeight(s.font);
    y -= FormatRect(hwnd, s).top;
    size_t line = Multi(hwnd) ? s.firstLine + static_cast<size_t>(std::max(0, y) / h) : 0;
    line = std::min(line, starts.size() - 1);
    const size_t begin = starts[line], end = LineEnd(s.text, starts, line);
    Measure m(s.font);
    const int x0 = LineX(hwnd, s, m, Shown(hwnd, s.text.substr(begin, end - begin)));
    size_t best = begin;
    int bestDistance = std::abs(x - x0);
    for (size_t p = begin; p < end;) {
        p = NextChar(s.text, p);
        const int d = std::abs(x - (x0 + m.Width(Shown(hwnd, s.text.substr(begin, p - begin)))));
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Scrolls so the caret is visible.
void ShowCaret(HWND hwnd, EditState& s) {
    const RECT f = FormatRect(hwnd, s);
    const std::vector<size_t> starts = LineStarts(hwnd, s);
    const size_t line = LineOf(starts, s.caret);
    if (Multi(hwnd)) {
        const size_t visible =
            std::max<size_t>(1, static_cast<size_t>((f.bottom - f.top) / LineHeight(s.font)));
        if (line < s.firstLine) s.firstLine = line;
        if (line >= s.firstLine + visible) s.firstLine = line + 1 - visible;
    }
    // Caret offset from the line start; a quarter of the width more is scrolled at a time.
    Measure m(s.font);
    const int x = m.Width(Shown(hwnd, s.text.substr(starts[line], s.caret - starts[line])));
    const int width = std::max<int>(1, f.right - f.left);
    if (x - s.scrollX < 0) s.scrollX = std::max(0, x - width / 4);
    if (x - s.scrollX > width) s.scrollX = x - width + width / 4;
}

void Changed(HWND hwnd) {
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

// Puts `insert` in place of the selection. Typing (`user`) refuses what goes
// over the limit (EN_MAXTEXT); EM_REPLACESEL cuts it to fit.
bool ReplaceSelection(HWND hwnd, EditState& s, std::string insert, bool user, Undo undo = Undo::kStep) {
    const size_t from = SelStart(s), to = SelEnd(s);
    const size_t keep = s.text.size() - (to - from);
    if (!insert.empty() && keep + insert.size() > s.limit) {
        Notify(hwnd, EN_MAXTEXT);
        if (user || keep >= s.limit) return false;
        size_t room = s.limit - keep;
        while (room > 0 && room < insert.size() && Continuation(insert[room])) --room;
        insert.resize(room);
    }
    // Without ES_AUTOHSCROLL a single line takes no more typing than fits its
    // width; without ES_AUTOVSCROLL a multi-line edit no more lines than fit its height.
    const DWORD style = StyleOf(hwnd);
    const bool widthBound = !Multi(hwnd) && !(style & ES_AUTOHSCROLL);
    const bool heightBound = Multi(hwnd) && !(style & ES_AUTOVSCROLL);
    if (user && !insert.empty() && (widthBound || heightBound)) {
        const std::string before =
            std::exchange(s.text, s.text.substr(0, from) + insert + s.text.substr(to));
        const RECT f = FormatRect(hwnd, s);
        const bool over = widthBound
                              ? Measure(s.font).Width(Shown(hwnd, s.text)) > f.right - f.left
                              : static_cast<int>(LineStarts(hwnd, s).size()) * LineHeight(s.font) >
                                    f.bottom - f.top;
        s.text = before;
        if (over) {
            Notify(hwnd, EN_MAXTEXT);
            return false;
        }
    }
    if (from == to && insert.empty()) return false;
    const bool goesOn = undo == Undo::kTyping && s.canUndo && s.typing && s.typedTo == from && from == to;
    if (undo == Undo::kNone) {
        s.canUndo = false;
    } else if (!goesOn) {
        s.canUndo = true;
        s.undoText = s.text;
        s.undoAnchor = s.anchor;
        s.undoCaret = s.caret;
    }
    s.text.replace(from, to - from, insert);
    s.typing = undo == Undo::kTyping;
    s.typedTo = from + insert.size();
    s.anchor = s.caret = from + insert.size();
    s.modified = true;
    ShowCaret(hwnd, s);
    Repaint(hwnd);
    Changed(hwnd);
    return true;
}

// Swaps the text and selection with the undo step's.
bool UndoLast(HWND hwnd, EditState& s) {
    if (!s.canUndo) return false;
    std::swap(s.text, s.undoText);
    std::swap(s.anchor, s.undoAnchor);
    std::swap(s.caret, s.undoCaret);
    s.anchor = std::min(s.anchor, s.text.size());
    s.caret = std::min(s.caret, s.text.size());
    s.typing = false;
    s.modified = true;
    ShowCaret(hwnd, s);
    Repaint(hwnd);
    Changed(hwnd);
    return true;
}

void CopySelection(HWND hwnd, const EditState& s) {
    if (SelStart(s) == SelEnd(s) || (StyleOf(hwnd) & ES_PASSWORD)) return;
    const std::string part = s.text.substr(SelStart(s), SelEnd(s) - SelStart(s));
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1);
    if (auto* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, part.c_str(), part.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void Paste(HWND hwnd, EditState& s) {
    if (StyleOf(hwnd) & ES_READONLY || !OpenClipboard(hwnd)) return;
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    // A single line takes the text up to its first line break.
    if (!Multi(hwnd)) text = text.substr(0, text.find_first_of("\r\n"));
    if (!text.empty()) ReplaceSelection(hwnd, s, text, true);
}

void MoveCaret(HWND hwnd, EditState& s, size_t to, bool extend) {
    s.caret = std::min(to, s.text.size());
    if (!extend) s.anchor = s.caret;
    ShowCaret(hwnd, s);
    Repaint(hwnd);
}

void KeyDown(HWND hwnd, EditState& s, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const bool readOnly = StyleOf(hwnd) & ES_READONLY;
    const std::vector<size_t> starts = LineStarts(hwnd, s);
    const size_t line = LineOf(starts, s.caret);
    switch (key) {
        case VK_LEFT:
            MoveCaret(hwnd, s,
                      !shift && s.anchor != s.caret ? SelStart(s) : PrevChar(s.text, s.caret),
                      shift);
            break;
        case VK_RIGHT:
            MoveCaret(hwnd, s,
                      !shift && s.anchor != s.caret ? SelEnd(s) : NextChar(s.text, s.caret), shift);
            break;
        case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : starts[line], shift); break;
        case VK_END:
            MoveCaret(hwnd, s, ctrl ? s.text.size() : LineEnd(s.text, starts, line), shift);
            break;
        case VK_UP:
        case VK_DOWN: {
            if (!Multi(hwnd)) break;
            if ((key == VK_UP && line == 0) || (key == VK_DOWN && line + 1 >= starts.size())) break;
            // Keep the column in characters, limited by the target line.
            const size_t target = key == VK_UP ? line - 1 : line + 1;
            size_t column = 0;
            for (size_t p = starts[line]; p < s.caret; p = NextChar(s.text, p)) ++column;
            size_t p = starts[target];
            const size_t end = LineEnd(s.text, starts, target);
            for (; column > 0 && p < end; --column) p = NextChar(s.text, p);
            MoveCaret(hwnd, s, p, shift);
            break;
        }
        case VK_DELETE:
            if (readOnly) break;
            if (shift) {
                CopySelection(hwnd, s);
            } else if (s.anchor == s.caret) {
                s.anchor = NextChar(s.text, s.caret);
            }
            ReplaceSelection(hwnd, s, "", true);
            break;
        case VK_INSERT:
            if (ctrl) CopySelection(hwnd, s);
            if (shift) Paste(hwnd, s);
            break;
        case 'C':
            if (ctrl) CopySelection(hwnd, s);
            break;
        case 'X':
            if (ctrl && !readOnly) {
                CopySelection(hwnd, s);
                ReplaceSelection(hwnd, s, "", true);
            }
            break;
        case 'V':
            if (ctrl) Paste(hwnd, s);
            break;
        case 'Z':
            if (ctrl && !readOnly) UndoLast(hwnd, s);
            break;
        default: break;
    }
}

void AsciiCharacter(HWND hwnd, EditState& s, char c) {
    const DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) return;
    if (c == '\b') {
        if (s.anchor == s.caret) s.anchor = PrevChar(s.text, s.caret);
        ReplaceSelection(hwnd, s, "", true);
        return;
    }
    std::string insert(1, c);
    if (c == '\r' || c == '\n') {
        if (!Multi(hwnd)) return;
        insert = "\r\n";
    } else if (c == '\t') {
        if (!Multi(hwnd)) return;
    } else if (static_cast<unsigned char>(c) < 0x20) {
        return;
    }
    if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) return;
    if (style & ES_UPPERCASE)
        insert[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE)
        insert[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ReplaceSelection(hwnd, s, insert, true, Undo::kTyping);
}

// WM_CHAR carries UTF-16 units: a character beyond the first plane arrives as
// two, the high surrogate first. The text is UTF-8.
void Character(HWND hwnd, EditState& s, WPARAM unit) {
    const auto u = static_cast<char16_t>(unit & 0xFFFF);
    if (u >= 0xD800 && u < 0xDC00) {
        s.highSurrogate = u;
        return;
    }
    std::u16string units(1, u);
    if (u >= 0xDC00 && u < 0xE000) {
        if (s.highSurrogate == 0) return;  // a lone second half types nothing
        units.insert(units.begin(), s.highSurrogate);
    }
    s.highSurrogate = 0;
    if (u < 0x80) {
        AsciiCharacter(hwnd, s, static_cast<char>(u));
        return;
    }
    const DWORD style = StyleOf(hwnd);
    if ((style & ES_READONLY) || (style & ES_NUMBER)) return;
    ReplaceSelection(hwnd, s, plat::Utf16ToUtf8(units), true, Undo::kTyping);
}


void PaintEdit(HWND hwnd, HDC dc, EditState& s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = StyleOf(hwnd);
    const bool enabled = IsWindowEnabled(hwnd);
    HBRUSH back = ControlColors(
        hwnd, dc, (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &r, back);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    Measure m(s.font);
    const int h = LineHeight(s.font);
    const std::vector<size_t> starts = LineStarts(hwnd, s);
    const bool showSel = s.focused || (style & ES_NOHIDESEL);
    const size_t selFrom = SelStart(s), selTo = SelEnd(s);
    const COLORREF textColor = GetTextColor(dc);
    const RECT f = FormatRect(hwnd, s);
    IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
    for (size_t line = Multi(hwnd) ? s.firstLine : 0; line < starts.size(); ++line) {
        const int y = f.top + static_cast<int>(line - (Multi(hwnd) ? s.firstLine : 0)) * h;
        if (y >= f.bottom) break;
        const size_t begin = starts[line], end = LineEnd(s.text, starts, line);
        const std::string shown = Shown(hwnd, s.text.substr(begin, end - begin));
        const int x0 = LineX(hwnd, s, m, shown);
        TextOut(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
        // The selected part of the line, drawn again over the highlight.
        const size_t a = std::clamp(selFrom, begin, end), b = std::clamp(selTo, begin, end);
        if (showSel && a < b) {
            const int xa = x0 + m.Width(Shown(hwnd, s.text.substr(begin, a - begin)));
            const std::string part = Shown(hwnd, s.text.substr(a, b - a));
            const RECT hi{xa, y, xa + m.Width(part), y + h};
            FillSys(dc, hi, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOut(dc, xa, y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(dc, textColor);
        }
        if (s.focused && s.caret >= begin && s.caret <= end) {
            const int xc = x0 + m.Width(Shown(hwnd, s.text.substr(begin, s.caret - begin)));
            HBRUSH caret = CreateSolidBrush(textColor);
            const RECT bar{xc, y, xc + 1, y + h};
            FillRect(dc, &bar, caret);
            DeleteObject(caret);
        }
    }
    SelectObject(dc, oldFont);
}

LRESULT GetDlgCode(HWND hwnd, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!Multi(hwnd)) return code;
    code |= DLGC_WANTALLKEYS;
    // Tab and Escape stay the dialog's, and Enter too unless the edit wants it.
    if (const auto* msg = reinterpret_cast<const MSG*>(lParam); msg && msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE ||
            (msg->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)))
            code &= ~DLGC_WANTALLKEYS;
    }
    return code;
}

}  // namespace

namespace {

LRESULT EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int VisibleLines(HWND hwnd, const EditState& s) {
    const RECT f = FormatRect(hwnd, s);
    return std::max(1, static_cast<int>(f.bottom - f.top) / LineHeight(s.font));
}

// The widest line as shown, in pixels.
int WidestLine(HWND hwnd, const EditState& s) {
    const Measure m(s.font);
    const std::vector<size_t> starts = LineStarts(hwnd, s);
    int widest = 0;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = LineEnd(s.text, starts, i);
        widest = std::max(widest, m.Width(Shown(hwnd, s.text.substr(starts[i], end - starts[i]))));
    }
    return widest;
}

void SetBarIfChanged(HWND hwnd, int bar, SCROLLINFO si) {
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &now);
    if (now.nMin == si.nMin && now.nMax == si.nMax && now.nPage == si.nPage && now.nPos == si.nPos) return;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, bar, &si, TRUE);
}

// An edit keeps the values of the bars it was made with: a multi-line
// edit's WS_VSCROLL bar has lines 0 to count - 1, a page of the lines that
// fit and the top line as the position; a WS_HSCROLL bar the pixels of the
// widest line, a page of the formatting width and the scrolled pixels. The
// bars stay shown (disabled while everything fits) and are drawn again when
// their values change.
void SyncScrollInfo(HWND hwnd) {
    const EditState* s = StateOf<EditState>(hwnd);
    if (!s) return;
    const DWORD style = StyleOf(hwnd);
    if (Multi(hwnd) && (style & WS_VSCROLL)) {
        const int lines = static_cast<int>(LineStarts(hwnd, *s).size());
        SetBarIfChanged(hwnd, SB_VERT,
                        SCROLLINFO{sizeof(SCROLLINFO), 0, 0, lines - 1, static_cast<UINT>(VisibleLines(hwnd, *s)),
                                   static_cast<int>(s->firstLine), 0});
    }
    if (style & WS_HSCROLL) {
        const RECT f = FormatRect(hwnd, *s);
        SetBarIfChanged(hwnd, SB_HORZ,
                        SCROLLINFO{sizeof(SCROLLINFO), 0, 0, WidestLine(hwnd, *s),
                                   static_cast<UINT>(std::max<LONG>(1, f.right - f.left)), s->scrollX, 0});
    }
}

// WM_HSCROLL: the text moves sideways as the bar asks, a line being a
// character's width and a page the formatting width.
void ScrollSideways(HWND hwnd, EditState& s, WORD code, int thumb) {
    const RECT f = FormatRect(hwnd, s);
    const int page = std::max<int>(1, f.right - f.left);
    const int last = std::max(0, WidestLine(hwnd, s) + 1 - page);
    const int step = std::max(1, Measure(s.font).Width("x"));
    int x = s.scrollX;
    switch (code) {
        case SB_LINELEFT: x -= step; break;
        case SB_LINERIGHT: x += step; break;
        case SB_PAGEUP: x -= page; break;
        case SB_PAGEDOWN: x += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = thumb; break;
        case SB_TOP: x = 0; break;
        case SB_BOTTOM: x = last; break;
        default: return;
    }
    s.scrollX = std::clamp(x, 0, last);
    Repaint(hwnd);
}

// WM_VSCROLL: the lines move as the bar asks; the caret stays where it is.
void ScrollLines(HWND hwnd, EditState& s, WORD code, int thumb) {
    const int page = VisibleLines(hwnd, s);
    const int last = static_cast<int>(LineStarts(hwnd, s).size()) - page;
    s.firstLine =
        static_cast<size_t>(ScrolledTop(code, static_cast<int>(s.firstLine), page, last, thumb));
    Repaint(hwnd);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A view that scrolled (by typing, keys, the mouse or the bar) is
    // reported to the parent; text set from outside scrolls back unreported.
    const EditState* before = message == WM_NCDESTROY ? nullptr : StateOf<EditState>(hwnd);
    const size_t firstLine = before ? before->firstLine : 0;
    const int scrollX = before ? before->scrollX : 0;
    const LRESULT result = EditMessage(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY || message == WM_PAINT) return result;
    if (const EditState* s = StateOf<EditState>(hwnd); s && before && message != WM_SETTEXT) {
        const bool vertical = s->firstLine != firstLine, horizontal = s->scrollX != scrollX;
        if (horizontal) Notify(hwnd, EN_HSCROLL);
        if (vertical && IsWindow(hwnd)) Notify(hwnd, EN_VSCROLL);
    }
    if (IsWindow(hwnd)) SyncScrollInfo(hwnd);
    return result;
}

namespace {

LRESULT EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EditState* s = StateOf<EditState>(hwnd);
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE: {
            s = MakeState<EditState>(hwnd);
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (cs && cs->lpszName) s->text = cs->lpszName;
            if (!Multi(hwnd)) s->text = s->text.substr(0, s->text.find_first_of("\r\n"));
            break;
        }
        case WM_NCDESTROY: DropState<EditState>(hwnd); break;
        case WM_GETDLGCODE: return GetDlgCode(hwnd, lParam);
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const char*>(lParam);
            s->text = text ? text : "";
            if (!Multi(hwnd)) s->text = s->text.substr(0, s->text.find_first_of("\r\n"));
            s->anchor = s->caret = 0;
            s->scrollX = 0;
            s->firstLine = 0;
            s->modified = false;
            s->canUndo = false;  // text set from outside starts without a step
            DefWindowProc(hwnd, message, wParam, lParam);
            Repaint(hwnd);
            // Only a single-line edit reports text set this way.
            if (!Multi(hwnd)) Changed(hwnd);
            return TRUE;
        }
        case WM_GETTEXT: return CopyText(s->text, wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
        case EM_GETSEL: {
            const auto from = static_cast<DWORD>(SelStart(*s)), to = static_cast<DWORD>(SelEnd(*s));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
            return MAKELPARAM(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
        }
        case EM_SETSEL: {
            const auto start = static_cast<intptr_t>(wParam), end = lParam;
            const size_t n = s->text.size();
            if (start < 0) {
                s->anchor = s->caret;  // no selection; the caret stays
            } else {
                s->anchor = std::min(static_cast<size_t>(start), n);
                s->caret = end < 0 ? n : std::min(static_cast<size_t>(end), n);
            }
            Repaint(hwnd);
            return 0;
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<const char*>(lParam);
            std::string insert = text ? text : "";
            if (!Multi(hwnd)) insert = insert.substr(0, insert.find_first_of("\r\n"));
            // wParam TRUE: the replacement can be undone.
            ReplaceSelection(hwnd, *s, insert, false, wParam ? Undo::kStep : Undo::kNone);
            return 0;
        }
        case EM_CANUNDO: return s->canUndo ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO: return UndoLast(hwnd, *s) ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, *s);
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP:
            // A null rectangle goes back to the default one.
            s->formatSet = lParam != 0;
            if (lParam) s->format = *reinterpret_cast<const RECT*>(lParam);
            if (message == EM_SETRECT) Repaint(hwnd);
            return 0;
        case EM_SCROLLCARET:
            ShowCaret(hwnd, *s);
            Repaint(hwnd);
            return TRUE;
        case EM_LIMITTEXT:
            s->limit =
                wParam ? static_cast<size_t>(wParam) : (Multi(hwnd) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
            return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
        case EM_GETMODIFY: return s->modified ? TRUE : FALSE;
        case EM_SETMODIFY: s->modified = wParam != 0; return 0;
        case EM_SETREADONLY:
            SetWindowLongPtr(hwnd, GWL_STYLE,
                             static_cast<LONG>(wParam ? StyleOf(hwnd) | ES_READONLY
                                                      : StyleOf(hwnd) & ~ES_READONLY));
            Repaint(hwnd);
            return TRUE;
        case EM_GETLINECOUNT: return static_cast<LRESULT>(LineStarts(hwnd, *s).size());
        case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(Multi(hwnd) ? s->firstLine : 0);
        case EM_LINEINDEX: {
            const std::vector<size_t> starts = LineStarts(hwnd, *s);
            const auto line = static_cast<intptr_t>(wParam);
            if (line < 0) return static_cast<LRESULT>(starts[LineOf(starts, s->caret)]);
            return static_cast<size_t>(line) < starts.size()
                       ? static_cast<LRESULT>(starts[static_cast<size_t>(line)])
                       : -1;
        }
        case EM_LINEFROMCHAR: {
            const std::vector<size_t> starts = LineStarts(hwnd, *s);
            const auto at = static_cast<intptr_t>(wParam);
            return static_cast<LRESULT>(LineOf(
                starts, at < 0 ? s->caret : std::min(static_cast<size_t>(at), s->text.size())));
        }
        case EM_LINELENGTH: {
            const std::vector<size_t> starts = LineStarts(hwnd, *s);
            const auto at = static_cast<intptr_t>(wParam);
            const size_t line = LineOf(
                starts, at < 0 ? s->caret : std::min(static_cast<size_t>(at), s->text.size()));
            return static_cast<LRESULT>(LineEnd(s->text, starts, line) - starts[line]);
        }
        case EM_CHARFROMPOS: {
            const size_t pos = PositionAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return MAKELPARAM(static_cast<WORD>(pos),
                              static_cast<WORD>(LineOf(LineStarts(hwnd, *s), pos)));
        }
        case WM_CHAR: Character(hwnd, *s, wParam); return 0;
        case WM_KEYDOWN: KeyDown(hwnd, *s, wParam); return 0;
        case WM_VSCROLL:
            if (Multi(hwnd))
                ScrollLines(hwnd, *s, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            return 0;
        case WM_HSCROLL: ScrollSideways(hwnd, *s, LOWORD(wParam), HIWORD(wParam)); return 0;
        case WM_COPY: CopySelection(hwnd, *s); return 0;
        case WM_CUT:
        case WM_CLEAR:
            if (StyleOf(hwnd) & ES_READONLY) return 0;
            if (message == WM_CUT) CopySelection(hwnd, *s);
            ReplaceSelection(hwnd, *s, "", true);
            return 0;
        case WM_PASTE: Paste(hwnd, *s); return 0;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            SetCapture(hwnd);
            s->tracking = true;
            MoveCaret(hwnd, *s, PositionAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
                      (wParam & MK_SHIFT) != 0);
            return 0;
        case WM_MOUSEMOVE:
            if (s->tracking)
                MoveCaret(hwnd, *s,
                          PositionAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
            return 0;
        case WM_LBUTTONUP:
            if (s->tracking) {
                s->tracking = false;
                ReleaseCapture();
            }
            return 0;
        case WM_LBUTTONDBLCLK: {
            // The word under the pointer.
            const size_t at = PositionAt(hwnd, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            auto word = [&](size_t i) {
                return i < s->text.size() && !std::isspace(static_cast<unsigned char>(s->text[i]));
            };
            size_t from = at, to = at;
            while (from > 0 && word(from - 1)) --from;
            while (word(to)) ++to;
            s->anchor = from;
            MoveCaret(hwnd, *s, to, true);
            return 0;
        }
        case WM_CAPTURECHANGED: s->tracking = false; return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            Repaint(hwnd);
            Notify(hwnd, s->focused ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    s = StateOf<EditState>(hwnd);  // none before WM_NCCREATE and after WM_NCDESTROY
    if (s && CommonMessage(
                 hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintEdit(hwnd, dc, *s); },
                 &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

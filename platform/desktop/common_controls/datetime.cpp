// The date and time picker "SysDateTimePick32" and its month calendar pop-up
// "SysMonthCal32".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

using namespace plat::desktop::ctl;

namespace {

// The id the up-down child is created with; its notifications are matched by window handle, not by
// this id.
constexpr int kUpDownId = 1;
// Goes through SendMessage, so the SYSTEMTIME may live in the calendar's stack frame: it stays
// readable until the picker has answered. A null lParam asks the picker to close the calendar and
// keep its value.
constexpr UINT kMonthPicked = WM_USER + 0x7F0;  // calendar to picker: lParam the picked SYSTEMTIME*
// Comes from the calendar's WM_NCDESTROY while the picker still exists, so it also arrives after a
// pick, when the picker has already cleared its handle.
constexpr UINT kMonthClosed = WM_USER + 0x7F1;  // calendar to picker: closed without a pick
// ValidTime, Lowest, Highest and the calendar's month arrows all take their limits from here, so
// typing, stepping and picking agree on the range.
constexpr int kFirstYear = 1601, kLastYear = 9999;

// 2024 and 2000 are leap years; 1900 is not, since it divides by 100 but not by 400.
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, because it indexes the table unchecked.
int DaysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : days[m - 1];
}
// 0 = Sunday.
int DayOfWeek(int y, int m, int d) {
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day comes at the end of the
    // counted year. For 2024-02-29, y becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 =
    // 2545, which leaves 4, a Thursday.
    if (m < 3) --y;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// The month is tested before DaysIn is called: && stops at the first failure, and DaysIn would
// index its table with a bad month. wDayOfWeek is not tested, as the callers work it out anew.
bool ValidTime(const SYSTEMTIME& t) {
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

enum class Kind { Year, Month, Day, Hour, Minute, Second };
struct FieldRule {
    Kind kind;
    // Both the zero-padded width of the drawn number and the count of typed digits that completes
    // the field.
    int digits;
    const char* after;  // the separator drawn after the field
};
// This table and the next must hold kFieldCount entries each, since the loops and the selected
// index run over that count.
constexpr FieldRule kDateFields[] = {{Kind::Year, 4, "-"}, {Kind::Month, 2, "-"}, {Kind::Day, 2, ""}};
constexpr FieldRule kTimeFields[] = {{Kind::Hour, 2, ":"}, {Kind::Minute, 2, ":"}, {Kind::Second, 2, ""}};

// Between messages, value is a valid date and time with a matching wDayOfWeek: changes are made on
// a copy, brought into range and only then stored.
struct PickerState {
    SYSTEMTIME value{};
    // Index into the table that Fields returns, 0 to kFieldCount - 1.
    int field = 0;
    // Means something only while typedCount is not 0. Until the digits are taken over they are
    // drawn in place of the stored number, but DTM_GETSYSTEMTIME still gives the stored one.
    int typed = 0;   // the digits typed into the field so far
    int typedCount = 0;
    HFONT font = nullptr;
    HWND updown = nullptr;
    // Null while no calendar is open; it also decides how the arrow is drawn and whether the
    // picker claims all keys from a dialog.
    HWND calendar = nullptr;
    bool focused = false;
};

// The whole mask is compared because in Win32 DTS_TIMEFORMAT includes the DTS_UPDOWN bit; a plain
// non-zero test would take a date picker with an up-down for a time picker.
bool TimeFormat(HWND hwnd) { return (StyleOf(hwnd) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
const FieldRule* Fields(HWND hwnd) { return TimeFormat(hwnd) ? kTimeFields : kDateFields; }
constexpr int kFieldCount = 3;

// Returns a reference, so one function serves for reading and writing. A caller holding a const
// value copies it first, as FieldText does.
WORD& Slot(SYSTEMTIME& t, Kind k) {
    switch (k) {
        case Kind::Year: return t.wYear;
        case Kind::Month: return t.wMonth;
        case Kind::Day: return t.wDay;
        case Kind::Hour: return t.wHour;
        case Kind::Minute: return t.wMinute;
        case Kind::Second: break;
    }
    return t.wSecond;
}
int Lowest(Kind k) { return k == Kind::Year ? kFirstYear : (k == Kind::Month || k == Kind::Day) ? 1 : 0; }
// The day's limit depends on the year and month already in t, so a typed 31 is refused while the
// value stands in April.
int Highest(const SYSTEMTIME& t, Kind k) {
    switch (k) {
        case Kind::Year: return kLastYear;
        case Kind::Month: return 12;
        case Kind::Day: return DaysIn(t.wYear, t.wMonth);
        case Kind::Hour: return 23;
        default: return 59;
    }
}

// A month or year that leaves the day past its month's end moves the day to the last one.
void KeepDayInMonth(SYSTEMTIME& t) {
    // 31 January stepped on to February becomes the 29th in 2024 and the 28th in 2023. Year and
    // month must be in range before the call.
    t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysIn(t.wYear, t.wMonth)));
    t.wDayOfWeek = static_cast<WORD>(DayOfWeek(t.wYear, t.wMonth, t.wDay));
}

// Takes a new value the user made and tells the parent; false when the
// picker did not outlive the parent's answer.
bool UserChanged(HWND hwnd, PickerState& s, const SYSTEMTIME& t) {
    // Done even when the value turns out unchanged, because typed digits may still be on show and
    // have to give way to the stored number.
    InvalidateRect(hwnd, nullptr, TRUE);
    // A byte compare is enough, as a SYSTEMTIME is eight WORDs without padding. Typing the number
    // that is already there sends no notification.
    if (std::memcmp(&t, &s.value, sizeof t) == 0) return true;
    // Stored before the parent is told, so a DTM_GETSYSTEMTIME from its handler already gets the
    // new value.
    s.value = t;
    NMDATETIMECHANGE change{};
    change.dwFlags = static_cast<DWORD>(GDT_VALID);
    change.st = t;
    NotifyParent(hwnd, DTN_DATETIMECHANGE, &change.nmhdr);
    // The parent may destroy the picker in its handler, and s is dropped with it. Only the address
    // of s is compared here, its members are not read; a caller that gets false must not touch s
    // again.
    return IsWindow(hwnd) && StateOf<PickerState>(hwnd) == &s;
}

// The digits typed so far become the field's value when they make a date;
// otherwise they are dropped and the value stays.
bool TakeTyped(HWND hwnd, PickerState& s) {
    if (s.typedCount == 0) return true;
    const Kind k = Fields(hwnd)[s.field].kind;
    const int v = s.typed;
    // Cleared before the parent can be told, so a nested call during the notification finds no
    // digits left to take.
    s.typed = s.typedCount = 0;
    SYSTEMTIME t = s.value;
    // 00 typed as a month is 0, below the lowest of 1, and is dropped; 00 as an hour is kept. A
    // dropped number only needs a repaint to bring the stored one back, so no notification goes
    // out.
    if (v < Lowest(k) || v > Highest(t, k)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    }
    Slot(t, k) = static_cast<WORD>(v);
    KeepDayInMonth(t);
    return UserChanged(hwnd, s, t);
}

// Moves the selected field by delta. Pending digits go in first, so typing 1 into the hour and
// pressing Up gives 2; this may send two notifications, one for the digits and one for the step.
bool Step(HWND hwnd, PickerState& s, int delta) {
    if (!TakeTyped(hwnd, s)) return false;
    const Kind k = Fields(hwnd)[s.field].kind;
    SYSTEMTIME t = s.value;
    const int lo = Lowest(k), hi = Highest(t, k);
    int v = Slot(t, k) + delta;
    // The wrap counts from the field's lowest value and adds the span once more, because % keeps a
    // negative sign in C++. In a 31-day month, day 1 minus 1 gives -1 % 31 = -1, plus 31 is 30, so
    // day 31; day 31 plus 1 gives 31 % 31 = 0, so day 1.
    if (k == Kind::Year) v = std::clamp(v, lo, hi);  // the years end; the other fields go round
    else v = lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1);
    // Nothing is carried to the neighbouring fields: minute 59 stepped up becomes 0 and the hour
    // stays.
    Slot(t, k) = static_cast<WORD>(v);
    KeepDayInMonth(t);
    return UserChanged(hwnd, s, t);
}

// Puts the selected field at its lowest or highest value; for the day, the highest follows the
// month, so the last day of April is 30.
bool SetField(HWND hwnd, PickerState& s, bool last) {
    if (!TakeTyped(hwnd, s)) return false;
    const Kind k = Fields(hwnd)[s.field].kind;
    SYSTEMTIME t = s.value;
    Slot(t, k) = static_cast<WORD>(last ? Highest(t, k) : Lowest(k));
    KeepDayInMonth(t);
    return UserChanged(hwnd, s, t);
}

// Digits gather in typed and are taken over as soon as the field is complete. A month's 1 waits,
// since 10 is within 12, but 2 is taken at once, since 20 is not; a day's 3 waits and 4 does not.
// A year takes all four digits.
void TypeDigit(HWND hwnd, PickerState& s, int digit) {
    const FieldRule& f = Fields(hwnd)[s.field];
    s.typed = s.typed * 10 + digit;
    ++s.typedCount;
    // Full, or no further digit could make a value of the field.
    if (s.typedCount >= f.digits || s.typed * 10 > Highest(s.value, f.kind))
        TakeTyped(hwnd, s);
    else
        InvalidateRect(hwnd, nullptr, TRUE);
}

// selected names the field whose pending digits are shown instead of its value; -1 matches no
// field and gives stored values throughout.
std::string FieldText(const PickerState& s, const FieldRule& f, int index, int selected) {
    char text[8];
    SYSTEMTIME t = s.value;
    // Pending digits are padded like a value: 1 typed into the hour shows as 01.
    const int v = index == selected && s.typedCount ? s.typed : Slot(t, f.kind);
    std::snprintf(text, sizeof text, f.digits == 4 ? "%04d" : "%02d", v);
    return text;
}

// Painting and hit testing both use this rectangle, so the drawn arrow and the clickable one
// cannot drift apart.
RECT ArrowRect(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    return RECT{c.right - GetSystemMetrics(SM_CXVSCROLL), 0, c.right, c.bottom};
}

// The fields' rectangles from the left edge, measured in the picker's font.
std::vector<RECT> FieldRects(HWND hwnd, const PickerState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    // A memory DC serves for measuring, because a mouse click needs these rectangles too and has
    // no paint DC at hand.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    std::vector<RECT> rects;
    int x = 2;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldRule& f = Fields(hwnd)[i];
        SIZE size{};
        // Measured with the stored values, so the fields do not shift while digits are being
        // typed.
        const std::string text = FieldText(s, f, i, -1);
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // The rectangle leaves out the separator, whose width only pushes the next field to the
        // right.
        rects.push_back(RECT{x, 0, x + size.cx, c.bottom});
        x += size.cx;
        SIZE sep{};
        GetTextExtentPoint32(dc, f.after, static_cast<int>(std::string(f.after).size()), &sep);
        x += sep.cx;
    }
    // The previous font goes back before the DC is deleted, so that the picker's font is not left
    // selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return rects;
}

void PaintPicker(HWND hwnd, HDC dc, PickerState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    FillSys(dc, c, COLOR_WINDOW);
    HGDIOBJ old = SelectObject(dc, FontOr(s.font));
    SetBkMode(dc, TRANSPARENT);
    const std::vector<RECT> rects = FieldRects(hwnd, s);
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldRule& f = Fields(hwnd)[i];
        RECT r = rects[static_cast<size_t>(i)];
        // The highlight needs the focus, but the selected field is remembered while the focus is
        // elsewhere.
        const bool selected = s.focused && i == s.field;
        if (selected) FillSys(dc, r, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string text = FieldText(s, f, i, s.field);
        DrawText(dc, text.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The next field's position comes from FieldRects, so the 20 pixels are only room to draw
        // the separator in.
        RECT sep{r.right, r.top, r.right + 20, r.bottom};
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawText(dc, f.after, -1, &sep, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // WM_LBUTTONDOWN makes the same test; the two must change together, or the arrow would be
    // drawn where a click does not open the calendar.
    if (!(StyleOf(hwnd) & DTS_UPDOWN) && !TimeFormat(hwnd)) {
        // The arrow that opens the calendar.
        const RECT a = ArrowRect(hwnd);
        FillSys(dc, a, COLOR_BTNFACE);
        // Drawn pressed while the calendar is open, which is why opening and closing both repaint
        // the picker.
        DrawEdge3D(dc, a, s.calendar != nullptr);
        const int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
        // Three rows one pixel high, 7, 5 and 3 pixels wide, form a triangle that points down.
        for (int row = 0; row < 3; ++row) {
            const RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
            FillSys(dc, line, COLOR_BTNTEXT);
        }
    }
    SelectObject(dc, old);
}

// The handle is cleared before the window is destroyed, because the calendar's WM_NCDESTROY sends
// kMonthClosed straight back to this picker. With no calendar open the call does nothing.
void CloseCalendar(PickerState& s) {
    const HWND calendar = s.calendar;
    s.calendar = nullptr;
    if (IsWindow(calendar)) DestroyWindow(calendar);
}

// hwnd travels as the create parameter, and the calendar asks it for its value while being
// created, so typed digits must be taken over before this is called.
void OpenCalendar(HWND hwnd, PickerState& s) {
    if (s.calendar) return;
    RECT w{};
    GetWindowRect(hwnd, &w);
    // Six rows are needed at most: up to 6 blank cells before the first day and 31 days make 37
    // cells, two more than five weeks hold.
    const int width = 7 * MONTHCAL_CELL_WIDTH + 2, height = MONTHCAL_GRID_TOP + 6 * MONTHCAL_CELL_HEIGHT + 2;
    // A pop-up like a combo box's list, owned by the picker's top window.
    s.calendar = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER,
                                w.left, w.bottom, width, height, GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, hwnd);
    if (!s.calendar) return;
    // Shown without being activated, so the keyboard stays with the picker.
    ShowWindow(s.calendar, SW_SHOWNA);
    // With the capture the calendar also receives clicks outside itself, which is how it learns
    // that it should close.
    SetCapture(s.calendar);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void MakeUpDown(HWND hwnd, PickerState& s) {
    RECT c{};
    GetClientRect(hwnd, &c);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    s.updown = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE, c.right - width, 0, width, c.bottom, hwnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kUpDownId)), nullptr, nullptr);
    // A range the arrows never reach the end of: the picker answers each step.
    if (s.updown) SendMessage(s.updown, UDM_SETRANGE32, 0, 100);
    // The middle of the range leaves room for a step either way. WM_NOTIFY refuses each move, so
    // the position stays here.
    if (s.updown) SendMessage(s.updown, UDM_SETPOS32, 0, 50);
}

}  // namespace

LRESULT DateTimePickProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PickerState* s = StateOf<PickerState>(hwnd);
    // Before WM_NCCREATE has made the state, and after WM_NCDESTROY has dropped it, there is
    // nothing to work on.
    if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE:
            s = MakeState<PickerState>(hwnd);
            s->value = plat::clock::LocalTime();
            // No field shows milliseconds, so the starting value has none; a time set through
            // DTM_SETSYSTEMTIME keeps its own.
            s->value.wMilliseconds = 0;
            // The members run year, month, day of week, day, so this is Monday, 1 January 1601, at
            // midnight.
            if (!ValidTime(s->value)) s->value = SYSTEMTIME{kFirstYear, 1, 1, 1, 0, 0, 0, 0};
            KeepDayInMonth(s->value);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_CREATE:
            if (StyleOf(hwnd) & DTS_UPDOWN) MakeUpDown(hwnd, *s);
            return 0;
        // The calendar is a pop-up and not a child of the picker, so it has to be closed
        // explicitly. Here the state still exists for the kMonthClosed that comes back.
        case WM_DESTROY: CloseCalendar(*s); return 0;
        case WM_NCDESTROY:
            DropState<PickerState>(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        // Escape closes an open calendar rather than the dialog.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->calendar ? DLGC_WANTALLKEYS : 0);
        case WM_SIZE:
            if (s->updown) {
                const int width = GetSystemMetrics(SM_CXVSCROLL);
                MoveWindow(s->updown, LOWORD(lParam) - width, 0, width, HIWORD(lParam), TRUE);
            }
            return 0;
        case DTM_GETSYSTEMTIME:
            if (!lParam) return GDT_ERROR;
            *reinterpret_cast<SYSTEMTIME*>(lParam) = s->value;
            return GDT_VALID;
        case DTM_SETSYSTEMTIME: {
            const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // A flag other than GDT_VALID is refused like a bad date, so the picker cannot be set
            // to hold no date.
            if (static_cast<LRESULT>(wParam) != GDT_VALID || !t || !ValidTime(*t)) return FALSE;
            s->value = *t;
            s->value.wDayOfWeek = static_cast<WORD>(DayOfWeek(t->wYear, t->wMonth, t->wDay));
            // Digits left pending would overwrite the new value the next time they are taken over.
            // A value set by the program sends no DTN_DATETIMECHANGE.
            s->typed = s->typedCount = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case DTM_GETMONTHCAL: return reinterpret_cast<LRESULT>(s->calendar);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s->focused = message == WM_SETFOCUS;
            // Losing the focus completes a half-typed number. The state is gone if the parent
            // destroyed the picker in reply, hence the early return.
            if (!s->focused && !TakeTyped(hwnd, *s)) return 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                case VK_RIGHT:
                    if (!TakeTyped(hwnd, *s)) return 0;
                    // Left adds 2, which modulo 3 is one step back: from field 0 to field 2.
                    s->field = (s->field + (wParam == VK_RIGHT ? 1 : kFieldCount - 1)) % kFieldCount;
                    InvalidateRect(hwnd, nullptr, TRUE);
                    return 0;
                // The result of a step may be ignored here and below, since the state is not
                // touched afterwards.
                case VK_UP: Step(hwnd, *s, 1); return 0;
                case VK_DOWN: Step(hwnd, *s, -1); return 0;
                case VK_HOME: SetField(hwnd, *s, false); return 0;
                case VK_END: SetField(hwnd, *s, true); return 0;
                case VK_ESCAPE: CloseCalendar(*s); InvalidateRect(hwnd, nullptr, TRUE); return 0;
                default: return 0;
            }
        case WM_CHAR:
            if (wParam >= '0' && wParam <= '9') TypeDigit(hwnd, *s, static_cast<int>(wParam - '0'));
            return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd);
            // SetFocus runs focus handlers before it returns, and one of them may destroy the
            // picker.
            if (!IsWindow(hwnd) || StateOf<PickerState>(hwnd) != s) return 0;
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (!(StyleOf(hwnd) & DTS_UPDOWN) && !TimeFormat(hwnd) && Contains(ArrowRect(hwnd), x, y)) {
                if (!TakeTyped(hwnd, *s)) return 0;
                OpenCalendar(hwnd, *s);
                return 0;
            }
            const std::vector<RECT> rects = FieldRects(hwnd, *s);
            for (int i = 0; i < kFieldCount; ++i) {
                // A click on a separator counts for the field to its right, and one beyond the
                // last field for the last.
                if (x < rects[static_cast<size_t>(i)].right || i == kFieldCount - 1) {
                    // A click on the field being typed into keeps its digits. For another field
                    // they are taken over first, while s->field still names the one they belong
                    // to.
                    if (i != s->field && !TakeTyped(hwnd, *s)) return 0;
                    s->field = i;
                    break;
                }
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_NOTIFY: {
            const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            if (h && h->hwndFrom == s->updown && h->code == UDN_DELTAPOS) {
                const auto* ud = reinterpret_cast<const NMUPDOWN*>(lParam);
                // Only the sign counts: one notification moves the field by one, however large
                // iDelta is.
                if (ud->iDelta) Step(hwnd, *s, ud->iDelta > 0 ? 1 : -1);
                return 1;  // the up-down keeps its own value
            }
            return 0;
        }
        case kMonthPicked: {
            const auto* picked = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // This destroys the calendar while its click handler is still waiting in SendMessage.
            // picked lives in that handler's stack frame, so it can still be read below.
            CloseCalendar(*s);
            if (!picked) return 0;
            // Only year, month and day come from the calendar; the time of day stays as it was.
            SYSTEMTIME t = s->value;
            t.wYear = picked->wYear;
            t.wMonth = picked->wMonth;
            t.wDay = picked->wDay;
            KeepDayInMonth(t);
            UserChanged(hwnd, *s, t);
            return 0;
        }
        case kMonthClosed:
            // This also covers a calendar destroyed by other means than CloseCalendar; a handle
            // left here would keep OpenCalendar from opening another.
            s->calendar = nullptr;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default: break;
    }
    LRESULT result = 0;
    if (CommonMessage(hwnd, message, wParam, lParam, s->font, [&](HDC dc) { PaintPicker(hwnd, dc, *s); }, &result))
        return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

struct CalendarState {
    HWND picker = nullptr;
    // The month on show. The title arrows change it without touching chosen, so the highlight
    // disappears while another month is browsed.
    int year = kFirstYear;
    int month = 1;
    // The picker's value at the time of opening. Without a picker it stays all zeros and matches
    // no day.
    SYSTEMTIME chosen{};
};

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// Cells before the first day in a week from Monday.
int LeadingCells(int y, int m) { return (DayOfWeek(y, m, 1) + 6) % 7; }

void PaintCalendar(HWND hwnd, HDC dc, const CalendarState& c) {
    RECT r{};
    GetClientRect(hwnd, &r);
    FillSys(dc, r, COLOR_WINDOW);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, FontOr(nullptr));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    auto text = [&](const std::string& s, RECT cell) {
        DrawText(dc, s.c_str(), -1, &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    const std::string title = std::string(kMonthNames[c.month - 1]) + " " + std::to_string(c.year);
    text(title, RECT{MONTHCAL_CELL_WIDTH, 0, r.right - MONTHCAL_CELL_WIDTH, MONTHCAL_TITLE_HEIGHT});
    text("<", RECT{0, 0, MONTHCAL_CELL_WIDTH, MONTHCAL_TITLE_HEIGHT});
    text(">", RECT{r.right - MONTHCAL_CELL_WIDTH, 0, r.right, MONTHCAL_TITLE_HEIGHT});
    for (int i = 0; i < 7; ++i)
        text(kDayNames[i], RECT{i * MONTHCAL_CELL_WIDTH, MONTHCAL_TITLE_HEIGHT, (i + 1) * MONTHCAL_CELL_WIDTH,
                                MONTHCAL_GRID_TOP});
    // DayOfWeek counts from Sunday, the grid from Monday: February 2024 began on a Thursday, so (4
    // + 6) % 7 leaves 3 blank cells.
    const int lead = LeadingCells(c.year, c.month);
    for (int d = 1; d <= DaysIn(c.year, c.month); ++d) {
        const int cell = lead + d - 1;
        // In February 2024, day 29 is cell 3 + 29 - 1 = 31, so column 31 % 7 = 3 and row 31 / 7 =
        // 4. WM_LBUTTONDOWN turns this sum round, so the two must change together.
        const RECT box{(cell % 7) * MONTHCAL_CELL_WIDTH, MONTHCAL_GRID_TOP + (cell / 7) * MONTHCAL_CELL_HEIGHT,
                       (cell % 7 + 1) * MONTHCAL_CELL_WIDTH,
                       MONTHCAL_GRID_TOP + (cell / 7 + 1) * MONTHCAL_CELL_HEIGHT};
        const bool chosen = c.chosen.wYear == c.year && c.chosen.wMonth == c.month && c.chosen.wDay == d;
        if (chosen) FillSys(dc, box, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        text(std::to_string(d), box);
    }
    SelectObject(dc, old);
}

}  // namespace

LRESULT MonthCalendarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CalendarState* c = StateOf<CalendarState>(hwnd);
    if (!c && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE: {
            c = MakeState<CalendarState>(hwnd);
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            c->picker = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
            if (c->picker) SendMessage(c->picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&c->chosen));
            // A year of 0 means that no picker filled in a value; the view then stays at January
            // 1601.
            if (c->chosen.wYear >= kFirstYear) {
                c->year = c->chosen.wYear;
                c->month = c->chosen.wMonth;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_NCDESTROY: {
            // Copied out first, because c is no longer valid after DropState.
            const HWND picker = c->picker;
            DropState<CalendarState>(hwnd);
            if (IsWindow(picker)) SendMessage(picker, kMonthClosed, 0, 0);
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE: the picker keeps the focus
        case WM_LBUTTONDOWN: {
            RECT r{};
            GetClientRect(hwnd, &r);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (!Contains(r, x, y)) {
                // The picker destroys this window in answer to the message, so c must not be used
                // afterwards; the same holds for the pick and for Escape below.
                SendMessage(c->picker, kMonthPicked, 0, 0);  // closes without a pick
                return 0;
            }
            if (y < MONTHCAL_TITLE_HEIGHT) {
                // The arrows change the month within the years a date may have.
                const int step = x < MONTHCAL_CELL_WIDTH ? -1 : x >= r.right - MONTHCAL_CELL_WIDTH ? 1 : 0;
                // Counting months as one number spares a special case at year ends. December 2024
                // is 2024 * 12 + 11 = 24299; one more is 24300, which divides into year 2025 and
                // month 0 + 1. At January 1601 and December 9999 the clamp makes the arrow do
                // nothing.
                const int index = std::clamp(c->year * 12 + c->month - 1 + step, kFirstYear * 12, kLastYear * 12 + 11);
                c->year = index / 12;
                c->month = index % 12 + 1;
                InvalidateRect(hwnd, nullptr, TRUE);
                return 0;
            }
            if (y < MONTHCAL_GRID_TOP) return 0;
            const int cell = (y - MONTHCAL_GRID_TOP) / MONTHCAL_CELL_HEIGHT * 7 + x / MONTHCAL_CELL_WIDTH;
            // A click in row 4, column 3 of February 2024 is cell 31, and 31 - 3 + 1 gives day 29.
            const int day = cell - LeadingCells(c->year, c->month) + 1;
            // The blank cells before the first day and after the last leave the calendar open.
            if (day < 1 || day > DaysIn(c->year, c->month)) return 0;
            SYSTEMTIME picked{};
            picked.wYear = static_cast<WORD>(c->year);
            picked.wMonth = static_cast<WORD>(c->month);
            picked.wDay = static_cast<WORD>(day);
            SendMessage(c->picker, kMonthPicked, 0, reinterpret_cast<LPARAM>(&picked));
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) SendMessage(c->picker, kMonthPicked, 0, 0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) PaintCalendar(hwnd, dc, *c);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // PaintCalendar fills the whole client area, so erasing it beforehand would only add
        // flicker.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

/*
 * Builds dialog windows from binary templates, runs modal ones and moves the focus between their
 * controls by keyboard. MakeDialog reads the template, creates the hidden window and its controls,
 * and sends WM_INITDIALOG; a modeless dialog is then handed to the caller, while a modal one
 * enters a message loop that lasts until EndDialog marks it as ended. Messages to the window reach
 * DefDlgProc, which asks the caller's procedure first and then applies the defaults. What the
 * steps share is a DialogData record, found by window and reference counted, so the modal loop can
 * still read the result after the window is gone.
 */
#include "platform/desktop/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/controls_internal.h"
#include "platform/text/utf16.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr const char* kDialogClass = "#32770";

// State of one dialog, shared by its window and, for a modal one, by the loop that runs it.
struct DialogData {
    DLGPROC proc = nullptr;
    bool ended = false;
    // Stays -1 unless EndDialog sets it, the same value the modal functions return on failure.
    INT_PTR result = -1;
    HFONT font = nullptr;
    // Pixels for 4 horizontal dialog units; baseY is for 8 vertical ones. Both are measured from
    // the dialog's font.
    LONG baseX = 0;
    LONG baseY = 0;
    HWND savedFocus = nullptr;
    HWND disabledOwner = nullptr;  // the owner a modal loop disabled, until enabled again
    int defaultId = 0;             // DM_SETDEFID, or the first BS_DEFPUSHBUTTON item
};
using DialogPtr = std::shared_ptr<DialogData>;

struct Dialogs {
    std::mutex lock;  // guards byWindow
    std::map<HWND, DialogPtr> byWindow;
};

Dialogs& TheDialogs() {
    // Allocated once and not deleted, so windows destroyed late in the program's shutdown still
    // find the map.
    static Dialogs* d = new Dialogs;
    return *d;
}

// Messages reach the dialog inside CreateWindowEx, before its handle is known to MakeDialog. Per
// thread, because those messages arrive on the creating thread.
thread_local DialogPtr t_creating;  // the dialog whose window is being made

// Returns a counted reference and releases the lock, so a dialog procedure may create or destroy
// dialogs while its caller holds the data.
DialogPtr DataOf(HWND hwnd) {
    Dialogs& d = TheDialogs();
    std::lock_guard lk(d.lock);
    auto it = d.byWindow.find(hwnd);
    if (it != d.byWindow.end()) return it->second;
    // The first unknown window seen while a dialog is being made is taken to be that dialog.
    // MakeDialog therefore sets t_creating just around the one CreateWindowEx call.
    if (t_creating) {
        d.byWindow[hwnd] = t_creating;
        return t_creating;
    }
    return nullptr;
}

// Removes the window's entry and deletes its font. The record itself lives on for whoever still
// holds it.
void Forget(HWND hwnd) {
    DialogPtr data;
    {
        Dialogs& d = TheDialogs();
        std::lock_guard lk(d.lock);
        auto it = d.byWindow.find(hwnd);
        if (it == d.byWindow.end()) return;
        data = it->second;
        d.byWindow.erase(it);
    }
    // Done outside the lock. Clearing the handle keeps remaining holders of the record from using
    // a deleted font.
    if (data->font) DeleteObject(data->font);
    data->font = nullptr;
}

void RegisterDialogClass() {
    // The static runs the registration once, however many dialogs are made. DLGWINDOWEXTRA
    // reserves the window bytes in which DWLP_MSGRESULT is stored.
    static const bool done = plat::ui::RegisterWindowClass(kDialogClass, CS_DBLCLKS, DefDlgProc, 0, DLGWINDOWEXTRA,
                                                           reinterpret_cast<intptr_t>(plat::ui::SystemCursor(32512)));
    (void)done;
    plat::desktop::RegisterStandardControls();
}

// Reads a template front to back; every read is checked against the end the
// caller allows (templates come from memory without a size).
class Reader {
public:
    Reader(const uint8_t* p, size_t size) : p_(p), end_(p + size) {}
    bool ok() const { return ok_; }
    const uint8_t* here() const { return p_; }
    // Aligns the address in memory, not the distance from the template's start, so the template
    // itself must begin on such a boundary. For n = 4, an address two past a boundary skips 2
    // bytes and one on a boundary skips none.
    void Align(size_t n) {
        const auto at = reinterpret_cast<uintptr_t>(p_);
        Skip((n - at % n) % n);
    }
    void Skip(size_t n) {
        // A skip past the end fails for good: the pointer stops at the end, so reads that follow
        // fail too, and callers can check ok() once after several.
        if (static_cast<size_t>(end_ - p_) < n) {
            ok_ = false;
            p_ = end_;
        } else {
            p_ += n;
        }
    }
    WORD Word() {
        if (end_ - p_ < 2) {
            ok_ = false;
            return 0;
        }
        // Put together from bytes, low byte first, so the pointer need not be aligned.
        const WORD w = static_cast<WORD>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return w;
    }
    // A UTF-16 string as UTF-8.
    std::string String() {
        std::u16string out;
        // A failed read returns 0 and clears ok_, so a string without its terminator ends at the
        // limit instead of running on.
        for (WORD w = Word(); ok_ && w; w = Word()) out += static_cast<char16_t>(w);
        return plat::Utf16ToUtf8(out);
    }
    // A name or a number: the number goes to `ordinal` (0 for a name or none).
    std::string NameOrNumber(WORD* ordinal) {
        *ordinal = 0;
        // A first word of 0xFFFF announces a number in the next word. Anything else is text, and a
        // first word of 0 is an empty string, meaning none.
        if (end_ - p_ >= 2 && p_[0] == 0xFF && p_[1] == 0xFF) {
            Skip(2);
            *ordinal = Word();
            return {};
        }
        return String();
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

// Templates name the six basic controls by these predefined numbers instead of by text; other
// numbers give null.
const char* StandardClass(WORD atom) {
    switch (atom) {
        case 0x80: return "Button";
        case 0x81: return "Edit";
        case 0x82: return "Static";
        case 0x83: return "ListBox";
        case 0x84: return "ScrollBar";
        case 0x85: return "ComboBox";
        default: return nullptr;
    }
}

// Looks at the window's own style bits, not at its parents. Controls of a dialog that is still
// hidden therefore count, which MakeDialog needs to find the first tab stop before showing
// anything.
bool Usable(HWND hwnd) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Leaves the focus alone when the dialog has no usable tab stop.
void FocusFirst(HWND dialog) {
    if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) SetFocus(first);
}

// Messages whose answer is the dialog procedure's own return value; for all
// others a handled message answers what the procedure put in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON;
}

}  // namespace

// Gives the caller's procedure the first look at each message and handles what it leaves. The
// local reference keeps the data alive even if the procedure destroys the dialog.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogPtr data = DataOf(hwnd);
    if (data && data->proc) {
        // Cleared first, so a procedure that handles a message without setting a result answers 0
        // and not the result of an earlier message.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        const INT_PTR r = data->proc(hwnd, message, wParam, lParam);
        if (AnswersDirectly(message)) {
            // For these messages 0 means not handled and the defaults follow. WM_INITDIALOG is the
            // exception: there FALSE is an answer of its own, telling MakeDialog not to set the
            // focus.
            if (message == WM_INITDIALOG || r) return r;
        } else if (r) {
            // A procedure that claims WM_NCDESTROY would otherwise skip the default case below and
            // leave the map entry and font behind.
            if (message == WM_NCDESTROY) Forget(hwnd);
            // The procedure may have destroyed the window, and then there is no stored result to
            // read.
            return IsWindow(hwnd) ? GetWindowLongPtr(hwnd, DWLP_MSGRESULT) : 0;
        }
    }
    switch (message) {
        case WM_CLOSE:
            // Closing does not destroy the dialog; it arrives as a press of Cancel, and the
            // procedure decides what to do.
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
            return 0;
        case WM_ACTIVATE:
            if (!data) break;
            // Remembers the focused control when the dialog loses activation and gives it the
            // focus again on return, or the first tab stop if it no longer exists.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) data->savedFocus = focus;
            } else if (data->savedFocus && IsWindow(data->savedFocus)) {
                SetFocus(data->savedFocus);
            } else {
                FocusFirst(hwnd);
            }
            return 0;
        case WM_SETFOCUS:
            if (data && data->savedFocus && IsWindow(data->savedFocus))
                SetFocus(data->savedFocus);
            else
                FocusFirst(hwnd);
            return 0;
        case WM_GETFONT: return data ? reinterpret_cast<LRESULT>(data->font) : 0;
        case WM_ERASEBKGND: {
            // The dialog's brush, as its procedure answers WM_CTLCOLORDLG.
            auto brush = reinterpret_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(plat::desktop::ctl::DefaultColors(reinterpret_cast<HDC>(wParam), message));
        // Without a known default button the answer is IDOK, still marked as a default.
        case DM_GETDEFID: return data && data->defaultId ? MAKELPARAM(data->defaultId, DC_HASDEFID) : MAKELPARAM(IDOK, DC_HASDEFID);
        case DM_SETDEFID:
            // The old default push button becomes a plain one, the new one the default.
            if (!data) return FALSE;
            // The button is restyled just if it reports itself as the default, so a control of
            // another kind with that id is left alone.
            if (HWND old = GetDlgItem(hwnd, data->defaultId); old && SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            // Stored even if no control has the id; DM_GETDEFID then reports it and Enter still
            // sends it.
            data->defaultId = static_cast<int>(wParam);
            if (HWND fresh = GetDlgItem(hwnd, data->defaultId); fresh && SendMessage(fresh, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
                SendMessage(fresh, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        case WM_NCDESTROY: Forget(hwnd); break;
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

// In-memory templates come without a size: reads stop this far in.
constexpr size_t kUnsizedTemplate = 1 << 16;

// Makes the dialog; `show` lets the template's WS_VISIBLE show it.
HWND MakeDialog(HINSTANCE instance, const plat::desktop::DialogSource& source, HWND owner, DLGPROC proc,
                LPARAM param, bool show) {
    const DLGTEMPLATE* dialog = source.dialog;
    // A missing template and one too short for its header give different error codes. The header
    // fields are read directly from memory afterwards, so this check must come first.
    if (!dialog || source.size < sizeof(DLGTEMPLATE)) {
        plat::SetLastError(dialog ? ERROR_INVALID_DATA : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RegisterDialogClass();
    Reader r(reinterpret_cast<const uint8_t*>(dialog), source.size);
    r.Skip(sizeof(DLGTEMPLATE));
    WORD ordinal = 0;
    // The menu, class and title follow one another without offsets, so each must be read for the
    // next to be found, even if its value is not used.
    r.NameOrNumber(&ordinal);  // menu: menus are not built yet
    r.NameOrNumber(&ordinal);  // class: always the dialog class here
    const std::string title = r.String();
    auto data = std::make_shared<DialogData>();
    data->proc = proc;
    // Size and face name are present just with DS_SETFONT; reading them otherwise would eat into
    // the first item.
    if (dialog->style & DS_SETFONT) {
        const WORD points = r.Word();
        const std::string face = r.String();
        LOGFONT lf{};
        // Points to pixels at 96 per inch: 9 points give 12. The negative sign asks for the height
        // of the characters without the internal leading.
        lf.lfHeight = -MulDiv(points, 96, 72);
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
        data->font = CreateFontIndirect(&lf);
    }
    HDC screen = GetDC(nullptr);
    // The font must be selected while it is measured, and the old one put back before the context
    // is released.
    HGDIOBJ old = data->font ? SelectObject(screen, data->font) : nullptr;
    LONG height = 0;
    data->baseX = data->font ? GdiGetCharDimensions(screen, nullptr, &height) : 0;
    data->baseY = height;
    if (old) SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Without a font, or if measuring failed, the system's base units are used, so the conversions
    // never work with 0.
    if (data->baseX <= 0 || data->baseY <= 0) {
        const LONG units = GetDialogBaseUnits();
        data->baseX = LOWORD(static_cast<uintptr_t>(units));
        data->baseY = HIWORD(static_cast<uintptr_t>(units));
    }
    if (!r.ok()) {
        plat::SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }

    // Converts dialog units to pixels. The right edge comes from x + cx and not from a separately
    // rounded width, so neighbours stay flush: with baseX 7, an item at 3 of width 3 runs from 5
    // to 11, and an item at 6 starts at 11.
    auto toPixels = [&](short x, short y, short cx, short cy) {
        return RECT{MulDiv(x, data->baseX, 4), MulDiv(y, data->baseY, 8), MulDiv(x + cx, data->baseX, 4),
                    MulDiv(y + cy, data->baseY, 8)};
    };
    DWORD exStyle = dialog->dwExtendedStyle;
    if (dialog->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // Created hidden whatever the template says, so the user does not see the dialog before its
    // controls exist and WM_INITDIALOG has run.
    const DWORD style = dialog->style & ~(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME);
    // The template gives the size of the client area; AdjustWindowRectEx adds the border and
    // caption around it.
    RECT frame = toPixels(0, 0, dialog->cx, dialog->cy);
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const RECT place = toPixels(dialog->x, dialog->y, 0, 0);
    POINT at{place.left, place.top};
    // A popup's place is relative to the owner's client area and must be turned into screen
    // coordinates; a child's place is already relative to its parent.
    if (owner && !(style & WS_CHILD)) ClientToScreen(owner, &at);
    // Set for this one call and reset right after it, so that DataOf does not tie the record to
    // another window.
    t_creating = data;
    const HWND hwnd = CreateWindowEx(exStyle, kDialogClass, title.c_str(), style, at.x, at.y, frame.right - frame.left,
                                     frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    t_creating.reset();
    if (!hwnd) return nullptr;

    for (WORD i = 0; i < dialog->cdit; ++i) {
        // Each item starts on a 4-byte boundary, while the strings and extra data before it can
        // end on any word.
        r.Align(4);
        DLGITEMTEMPLATE item{};
        if (r.ok()) std::memcpy(&item, r.here(), sizeof item);
        r.Skip(sizeof item);
        WORD atom = 0;
        std::string cls = r.NameOrNumber(&atom);
        WORD titleNumber = 0;
        std::string text = r.NameOrNumber(&titleNumber);
        // A numbered title names a resource (an image static's picture).
        if (titleNumber) {
            // Room for the longest case, "#65535" and its terminator.
            char number[8];
            std::snprintf(number, sizeof number, "#%u", static_cast<unsigned>(titleNumber));
            text = number;
        }
        // Creation data is stepped over and not passed on; the step is needed to find the next
        // item.
        const WORD extra = r.Word();
        r.Skip(extra);
        if (atom) cls = StandardClass(atom) ? StandardClass(atom) : "";
        const RECT pos = toPixels(item.x, item.y, item.cx, item.cy);
        const HWND control =
            r.ok() ? CreateWindowEx(item.dwExtendedStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), text.c_str(),
                                    item.style | WS_CHILD, pos.left, pos.top, pos.right - pos.left,
                                    pos.bottom - pos.top, hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)),
                                    instance, nullptr)
                   : nullptr;
        // One bad record or failed control gives up the whole dialog. Destroying the window also
        // releases its data and font through WM_NCDESTROY.
        if (!control) {
            if (!r.ok()) plat::SetLastError(ERROR_INVALID_DATA);
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (data->font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
        // The first default push button in template order wins; later ones do not replace it.
        if (!data->defaultId && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            data->defaultId = item.id;
    }
    // Runs before WM_INITDIALOG, so the procedure already finds the lists filled.
    if (source.init && !ExecuteDialogInit(hwnd, source.init, source.initSize)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // A nonzero answer lets the dialog focus the first tab stop; a procedure that chose a control
    // itself returns FALSE. It may also have destroyed the dialog, hence the IsWindow checks from
    // here on.
    if (DefDlgProc(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(first))
        SetFocus(first);
    if (show && IsWindow(hwnd) && (dialog->style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace

HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return MakeDialog(instance, {dialog, kUnsizedTemplate}, owner, proc, param, true);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return plat::desktop::DialogBoxFrom(instance, {dialog, kUnsizedTemplate}, owner, proc, param);
}

HWND plat::desktop::CreateDialogFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc,
                                     LPARAM param) {
    return MakeDialog(instance, source, owner, proc, param, true);
}

INT_PTR plat::desktop::DialogBoxFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc,
                                     LPARAM param) {
    return DialogBoxFrom(instance, source, owner, proc, param, nullptr);
}

// Runs a modal dialog and returns what EndDialog was given, or -1 if the dialog could not be made
// or the loop ended without EndDialog.
INT_PTR plat::desktop::DialogBoxFrom(HINSTANCE instance, const DialogSource& source, HWND owner, DLGPROC proc,
                                     LPARAM param, ModalIdle* idle) {
    // The top-level window is the one to disable, since disabling a child would leave the rest of
    // its window usable.
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    const HWND hwnd = MakeDialog(instance, source, owner, proc, param, false);
    if (!hwnd) return -1;
    // Held for the whole loop, so `ended` and `result` can be read even after the window and its
    // map entry are gone.
    const DialogPtr data = DataOf(hwnd);
    // An owner that was already disabled is not recorded, so it stays disabled when this dialog
    // ends.
    if (owner && IsWindowEnabled(owner)) {
        data->disabledOwner = owner;
        EnableWindow(owner, FALSE);
    }
    // A procedure that calls EndDialog in WM_INITDIALOG ends the dialog without it ever being
    // shown; the loop below is then skipped.
    if (!data->ended) ShowWindow(hwnd, SW_SHOWNORMAL);
    const bool ownerIdleMessage = owner && (GetWindowLongPtr(hwnd, GWL_STYLE) & DS_NOIDLEMSG) == 0;
    bool idlePeriod = true;
    LONG idleCount = 0;
    MSG m;
    while (IsWindow(hwnd) && !data->ended) {
        // Idle work is done once each time the queue runs empty: the owner gets one WM_ENTERIDLE,
        // then OnIdle is called until it returns false or a message arrives. After that the loop
        // waits in GetMessage.
        if (idlePeriod && !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (ownerIdleMessage && IsWindow(owner)) SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hwnd));
            while (idle && !data->ended && IsWindow(hwnd) && !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE))
                if (!idle->OnIdle(idleCount == INT32_MAX ? idleCount : idleCount++)) break;  // stays at the top
            idlePeriod = false;
            // Idle handlers can end or destroy the dialog, and GetMessage would then wait for a
            // message that may never come.
            if (data->ended || !IsWindow(hwnd)) break;
        }
        const BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT was meant for the whole thread, so it is posted again for the loop outside
            // this one.
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // Ordinary messages start a new idle period with the count at 0. Without an idle object
        // WM_PAINT does not, so painting caused by idle work does not set off more of it.
        if (!idlePeriod && (idle ? idle->IsIdleMessage(m) : m.message != WM_PAINT)) idlePeriod = true, idleCount = 0;
        if (CallMsgFilter(&m, MSGF_DIALOGBOX)) continue;
        if (!IsDialogMessage(hwnd, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // EndDialog has usually enabled the owner already; taking the handle out of the record makes
    // sure this happens once. It must come before DestroyWindow, so that activation can go back to
    // the owner.
    if (HWND o = std::exchange(data->disabledOwner, nullptr); o && IsWindow(o)) EnableWindow(o, TRUE);
    const INT_PTR result = data->ended ? data->result : -1;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return result;
}

// Marks the dialog as ended and hides it, but does not destroy it: the modal loop does that once
// the current message is finished, so a procedure can go on using its window after this call.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogPtr data = DataOf(dialog);
    if (!data || !IsWindow(dialog)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    data->ended = true;
    data->result = result;
    // The owner is enabled before the dialog is hidden, so activation returns to it.
    if (HWND o = std::exchange(data->disabledOwner, nullptr); o && IsWindow(o)) EnableWindow(o, TRUE);
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

// Fills controls from a packed list. Each record is a control id, a message, a 4-byte length and
// that many bytes of text; an id of 0 ends the list. The text "One" has length 4 with its
// terminator, so its record takes 12 bytes. Messages sent before a faulty record are not undone.
BOOL ExecuteDialogInit(HWND dialog, const void* data, size_t size) {
    if (!IsWindow(dialog) || (!data && size)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    size_t at = 0;
    auto word = [&](size_t i) { return static_cast<WORD>(p[i] | (p[i + 1] << 8)); };
    while (at + 2 <= size) {
        const WORD id = word(at);
        if (id == 0) return TRUE;
        if (size - at < 8) break;
        const WORD message = word(at + 2);
        const DWORD bytes = word(at + 4) | (static_cast<DWORD>(word(at + 6)) << 16);
        at += 8;
        // Compared with what is left, not by adding to `at`, so a huge length cannot overflow. The
        // last byte must be 0, because the control receives a bare pointer and reads up to the
        // terminator.
        if (bytes > size - at || bytes == 0 || p[at + bytes - 1] != 0) break;
        // An id without a control is passed over and does not count as an error.
        if (HWND control = GetDlgItem(dialog, id))
            SendMessage(control, message, 0, reinterpret_cast<LPARAM>(p + at));
        at += bytes;
    }
    // Reached by a damaged record and also by data that ends without the closing 0 id.
    plat::SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

// Converts in place with the base units and rounding used for the template's own items. With units
// of 6 by 13, a corner at 50, 14 becomes 75, 23.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogPtr data = DataOf(dialog);
    if (!data || !rect) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rect->left = MulDiv(rect->left, data->baseX, 4);
    rect->right = MulDiv(rect->right, data->baseX, 4);
    rect->top = MulDiv(rect->top, data->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, data->baseY, 8);
    return TRUE;
}

namespace {

// The items in tab order: a shown child with WS_EX_CONTROLPARENT (a dialog of
// rows inside the dialog) stands for its own items, in their order.
void CollectTabItems(HWND parent, std::vector<HWND>& all, int depth) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A hidden or disabled container is added as a single item, which the caller then rejects,
        // so its contents are skipped with it. The depth limit bounds the recursion.
        if (depth < 8 && (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && Usable(c))
            CollectTabItems(c, all, depth + 1);
        else
            all.push_back(c);
    }
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all;
    CollectTabItems(dialog, all, 0);
    if (all.empty()) return nullptr;
    // From the control (a tab stop or not) round the z-order to the next tab stop.
    auto it = std::find(all.begin(), all.end(), control);
    const size_t n = all.size();
    // An unknown or null control starts one place before the beginning, so the first step reaches
    // item 0, or the last item when going backwards.
    size_t i = it == all.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(it - all.begin());
    for (size_t step = 0; step < n; ++step) {
        // Going back adds n - 1 instead of subtracting 1, which would wrap around below 0 in an
        // unsigned index. The last of the n steps returns to the start, so a lone tab stop finds
        // itself.
        i = (i + (previous ? n - 1 : 1)) % n;
        if ((GetWindowLongPtr(all[i], GWL_STYLE) & WS_TABSTOP) && Usable(all[i])) return all[i];
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    // The group of `control`: from the item with WS_GROUP at or above it to
    // the item before the next WS_GROUP.
    std::vector<HWND> all;
    // Just direct children count here; unlike the tab order, groups do not reach into nested
    // containers.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end()) return nullptr;
    size_t start = static_cast<size_t>(it - all.begin());
    while (start > 0 && !(GetWindowLongPtr(all[start], GWL_STYLE) & WS_GROUP)) --start;
    size_t end = start + 1;
    while (end < all.size() && !(GetWindowLongPtr(all[end], GWL_STYLE) & WS_GROUP)) ++end;
    std::vector<HWND> group;
    // The control itself is kept even if it is hidden or disabled, so the search below finds it
    // and the group is never empty.
    for (size_t i = start; i < end; ++i)
        if (all[i] == control || Usable(all[i])) group.push_back(all[i]);
    auto at = std::find(group.begin(), group.end(), control);
    const size_t i = static_cast<size_t>(at - group.begin());
    // Wraps round within the group; a group of one returns the control itself.
    return group[(i + (previous ? group.size() - 1 : 1)) % group.size()];
}

// TRUE means the message has been dealt with, either as navigation or by dispatching it here, so
// the caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The control that gets the key is asked which keys it wants for itself. In the cases
        // below, `break` leaves the switch and delivers the key normally.
        const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        const HWND focus = GetFocus();
        switch (msg->wParam) {
            case VK_TAB:
                if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
                if (HWND next = GetNextDlgTabItem(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                    SetFocus(next);
                    // An edit reached by Tab has its whole text selected.
                    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, -1);
                }
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS) || !focus) break;
                if (HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
                    SetFocus(next);
                    // Moving onto a radio button chooses it.
                    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            case VK_RETURN: {
                if (code & DLGC_WANTALLKEYS) break;
                int id = IDOK;
                HWND from = nullptr;
                // Enter presses the focused push button if there is one; otherwise it stands for
                // the dialog's default button, or IDOK if the dialog names none.
                if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    id = GetDlgCtrlID(focus);
                    from = focus;
                } else {
                    const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                    if (HIWORD(static_cast<uintptr_t>(def)) == DC_HASDEFID) id = LOWORD(static_cast<uintptr_t>(def));
                    from = GetDlgItem(dialog, id);
                }
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(from));
                return TRUE;
            }
            // Escape is sent as Cancel even if the dialog has no such button; lParam then carries
            // a null handle.
            case VK_ESCAPE:
                if (code & DLGC_WANTALLKEYS) break;
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            default: break;
        }
    }
    // Other messages, and keys that a control wants, take the normal path.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

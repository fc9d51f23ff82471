/*
 * Keeps a static window and a stored copy of its text, position and size in step. Creation or
 * subclassing fills the copy, and WM_SIZE, WM_MOVE and WM_SETTEXT refresh it before the listeners
 * are told. The setters for position, size and text act on the window alone, so the getters change
 * once the resulting message has come back through the handlers. Text passes from SetText through
 * WM_SETTEXT and propControlText to SetControlText. Keys go to the parent captured by
 * UpdateGeometry and then to default processing.
 */
#include "gui/controls/simple_control.h"

#include <cstring>

#include "gui/windows/window_anchoring.h"
#include "platform/desktop/dialogs.h"

namespace {
// Keyboard-cue changes: answered here, so they never repaint a skinned control.
constexpr UINT kUpdateUiState = 0x0128;
// A move or resize made with these flags neither repaints nor copies the old pixels, so whoever
// needs a fresh picture has to ask for it.
constexpr UINT kSimpleControlMoveFlags =
    SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS;

// The longest start of `text` within `limit` bytes that ends on a character boundary.
size_t Utf8Prefix(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    // text[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so it steps back. With "aé", three bytes, and a limit of 2, the
    // cut moves from 2 to 1 and leaves "a".
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}
}  // namespace

IMPLEMENT_DYNAMIC(CQZ_SimpleControl, CStatic)

BEGIN_MESSAGE_MAP(CQZ_SimpleControl, CStatic)
ON_MESSAGE(WM_CREATE, OnCreateMessage)
ON_MESSAGE(WM_SIZE, OnSizeMessage)
ON_MESSAGE(WM_MOVE, OnMoveMessage)
ON_MESSAGE(WM_ENABLE, OnEnableMessage)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackgroundMessage)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMessage)
ON_MESSAGE(WM_GETTEXT, OnGetTextMessage)
ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
ON_MESSAGE(WM_KEYUP, OnKeyUpMessage)
ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDownMessage)
ON_MESSAGE(WM_SYSKEYUP, OnSysKeyUpMessage)
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
END_MESSAGE_MAP()

CQZ_SimpleControl::CQZ_SimpleControl()
    : propControlText(&simpleSelf_, &CQZ_SimpleControl::GetControlText, &CQZ_SimpleControl::SetControlText) {
    // Last: a set during construction does nothing.
    simpleSelf_ = this;
}

// The window has to go while this class still exists: once the base destructors run, virtual calls
// no longer reach its overrides.
CQZ_SimpleControl::~CQZ_SimpleControl() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CQZ_SimpleControl::Show(int command) { return m_hWnd != nullptr ? ShowWindow(command) : 0; }

CString CQZ_SimpleControl::GetControlText() const { return text_; }

void CQZ_SimpleControl::SetControlText(CString text) {
    text_ = std::move(text);
    // The text is stored before this call, so a listener asking for it gets the new one. Without a
    // window the value is 0.
    Notify(kSimpleControlTextSet, m_hWnd != nullptr ? static_cast<uint32_t>(::GetDlgCtrlID(m_hWnd)) : 0u);
}

// The sender carries the address of the CQZ_ControlBase part, which can differ from that of the
// whole object under multiple inheritance. Listeners must compare against the same cast.
void CQZ_SimpleControl::Notify(int32_t event, uint32_t value) {
    CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), static_cast<int32_t>(value));
    NotifyPropertyChanged(&sender, event);
}

// Gives an empty rectangle without a window, and screen coordinates for a window that is not a
// child.
RECT CQZ_SimpleControl::WindowRectInParent() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd == nullptr) return r;
    ::GetWindowRect(m_hWnd, &r);
    ScreenToParentClient(this, &r);
    return r;
}

void CQZ_SimpleControl::UpdateGeometry() {
    if (m_hWnd == nullptr) return;
    parent_ = ::GetParent(m_hWnd);
    const int length = ::GetWindowTextLength(m_hWnd);
    // One byte more than the text for the terminator, so even an empty text gives a valid buffer.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const int got = ::GetWindowText(m_hWnd, text.data(), static_cast<int>(text.size()));
    text_ = CString(text.c_str(), got > 0 ? got : 0);
    const RECT r = WindowRectInParent();
    x_ = r.left;
    y_ = r.top;
    // Despite its name this is the size of the whole window, borders included, moved to the
    // origin: a window at (10, 20, 110, 60) gives (0, 0, 100, 40).
    client_ = RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

// The creation values replace the text, size and position just read from the window, so only the
// captured parent remains from UpdateGeometry.
void CQZ_SimpleControl::InitFromCreateStruct(const CREATESTRUCT* create) {
    UpdateGeometry();
    if (create == nullptr) return;
    text_ = CString(create->lpszName);
    client_ = RECT{0, 0, create->cx, create->cy};
    x_ = create->x;
    y_ = create->y;
}

void CQZ_SimpleControl::AlignToWindow(const CWnd* reference, int32_t referenceEdges, int32_t ownEdges, bool stretch,
                                      const POINT* offset) {
    AlignWindowToWindow(this, reference, referenceEdges, ownEdges, stretch, offset, 0);
}

// A control attached to an existing window sees no WM_CREATE, so the copy is filled here.
void CQZ_SimpleControl::PreSubclassWindow() { UpdateGeometry(); }

LRESULT CQZ_SimpleControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kUpdateUiState) return 1;
    return CStatic::DefWindowProc(message, wParam, lParam);
}

CQZPoint<int> CQZ_SimpleControl::GetPosition() const { return CQZPoint<int>{x_, y_}; }

void CQZ_SimpleControl::SetPosition(int x, int y) {
    if (m_hWnd != nullptr) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | kSimpleControlMoveFlags);
}

CQZSize<int> CQZ_SimpleControl::GetSize() const {
    return CQZSize<int>{client_.right - client_.left, client_.bottom - client_.top};
}

void CQZ_SimpleControl::SetSize(int cx, int cy) {
    if (m_hWnd != nullptr) ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | kSimpleControlMoveFlags);
}

// IsWindowVisible also looks at the parents, so a shown control inside a hidden parent answers
// kHidden.
EVisibility CQZ_SimpleControl::GetVisibility() const {
    return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd) ? kVisible : kHidden;
}

void CQZ_SimpleControl::SetVisibility(EVisibility visibility) { Show(visibility == kVisible ? SW_SHOWNORMAL : SW_HIDE); }

CString CQZ_SimpleControl::GetText() const { return propControlText.Get(); }

void CQZ_SimpleControl::SetText(CString text) {
    if (m_hWnd != nullptr) ::SetWindowText(m_hWnd, text);
}

LRESULT CQZ_SimpleControl::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
    InitFromCreateStruct(reinterpret_cast<const CREATESTRUCT*>(lParam));
    return result;
}

// The size is measured again instead of taken from lParam, which holds the client size while the
// copy holds the window's. The copy is updated first, so listeners read the new size.
LRESULT CQZ_SimpleControl::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_SIZE, wParam, lParam);
    const RECT r = WindowRectInParent();
    client_ = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    Notify(kSimpleControlResized, 0);
    return result;
}

LRESULT CQZ_SimpleControl::OnMoveMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_MOVE, wParam, lParam);
    const RECT r = WindowRectInParent();
    x_ = r.left;
    y_ = r.top;
    Notify(kSimpleControlMoved, 0);
    return result;
}

// Changes bit 0 alone and keeps the rest of the state word: 0x5 becomes 0x4 when the control is
// disabled.
LRESULT CQZ_SimpleControl::OnEnableMessage(WPARAM wParam, LPARAM) {
    uint32_t state = propState.Get();
    if (wParam != 0) state |= kSimpleControlEnabled;
    else state &= ~kSimpleControlEnabled;
    propState.Set(state);
    return 0;
}

// A nonzero answer tells Windows the background is dealt with.
LRESULT CQZ_SimpleControl::OnEraseBackgroundMessage(WPARAM, LPARAM) { return 1; }

LRESULT CQZ_SimpleControl::OnGetTextLengthMessage(WPARAM, LPARAM) { return text_.GetLength(); }

// The size includes the terminator: with 4 bytes "abcdef" gives "abc" and the answer 3. The cut
// keeps UTF-8 characters whole.
LRESULT CQZ_SimpleControl::OnGetTextMessage(WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    const size_t size = static_cast<size_t>(wParam);
    if (size == 0 || buffer == nullptr) return 0;
    const size_t length = Utf8Prefix(text_, static_cast<size_t>(text_.GetLength()), size - 1);
    std::memcpy(buffer, text_.GetString(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length);
}

// A null text leaves the stored one as it is but still answers 1. The repaint follows the property
// change, so it shows the new text.
LRESULT CQZ_SimpleControl::OnSetTextMessage(WPARAM, LPARAM lParam) {
    if (const char* text = reinterpret_cast<const char*>(lParam)) propControlText.Set(CString(text));
    if (IsDesignDirty() != 0 && m_hWnd != nullptr) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 1;
}

// The parent is the one seen by the last UpdateGeometry, so it may have been destroyed since,
// hence the IsWindow check. The low 32 bits of lParam, repeat count and key flags, are passed on
// unchanged.
LRESULT CQZ_SimpleControl::ForwardKey(UINT message, WPARAM wParam, LPARAM lParam) {
    if (parent_ != nullptr && ::IsWindow(parent_)) {
        const uint32_t flags = (static_cast<uint32_t>(lParam) >> 16) & 0xFFFF;
        const uint32_t repeat = static_cast<uint32_t>(lParam) & 0xFFFF;
        ::SendMessage(parent_, message, wParam, static_cast<LPARAM>((flags << 16) | repeat));
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CQZ_SimpleControl::OnKeyDownMessage(WPARAM wParam, LPARAM lParam) { return ForwardKey(WM_KEYDOWN, wParam, lParam); }
LRESULT CQZ_SimpleControl::OnKeyUpMessage(WPARAM wParam, LPARAM lParam) { return ForwardKey(WM_KEYUP, wParam, lParam); }
LRESULT CQZ_SimpleControl::OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam) {
    return ForwardKey(WM_SYSKEYDOWN, wParam, lParam);
}
LRESULT CQZ_SimpleControl::OnSysKeyUpMessage(WPARAM wParam, LPARAM lParam) {
    return ForwardKey(WM_SYSKEYUP, wParam, lParam);
}

// Without this answer the dialog would use Tab, the arrows and Enter for its own navigation before
// ForwardKey saw them.
LRESULT CQZ_SimpleControl::OnGetDlgCodeMessage(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }

void ScreenToParentClient(const CWnd* window, RECT* rect) {
    if (window == nullptr || rect == nullptr || window->m_hWnd == nullptr) return;
    // For a popup GetParent returns the owner, and a popup's position is in screen coordinates, so
    // it must not be converted.
    if ((window->GetStyle() & WS_CHILD) == 0) return;
    HWND parent = ::GetParent(window->m_hWnd);
    if (parent == nullptr) return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

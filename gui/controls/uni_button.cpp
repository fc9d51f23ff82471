/*
 * Implements a skinned push, check and radio button on top of a native window. Mouse messages
 * either go straight to the Handle methods or, when a parent composes the button, through the
 * manager and back by HandleMouseEvent. These methods change bits in the design state, redraw,
 * notify listeners and report to the parent by WM_COMMAND. UpdateLook picks the face for the
 * current bits and draws it into a memory context, which painting then copies. Timers drive press
 * repetition, the check for the pointer leaving, and the animations; they must be stopped before
 * the window or the drawing object goes.
 */
#include "gui/controls/uni_button.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/controls/base/library_switches.h"
#include "gui/controls/colour_dialog_ui.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/ui/registered_messages.h"

namespace {
// In milliseconds, shared by the leave check, the hover delay and the hover animation.
constexpr UINT kButtonHoverInterval = 40;
// Each press starts again from this interval; SetRepeatInterval shortens it from tick to tick.
constexpr uint32_t kFirstRepeatInterval = 160;
constexpr int kLongestWindowText = 256;

// A registered message has the same number in every window that registers the same string, but
// that number is known at run time only. It is asked for once and kept.
UINT QueryDropMessage() {
    static const UINT message = ::RegisterWindowMessage("MyListBox.QueryDrop");
    return message;
}
UINT DoDropMessage() {
    static const UINT message = ::RegisterWindowMessage("MyListBox.DoDrop");
    return message;
}

// The halves are read as signed 16-bit values. While the button holds the capture the pointer may
// be left of it or above it, and 0xFFFF must then become -1, not 65535.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

// Right and bottom edges lie outside: a client area 100 wide takes x from 0 to 99, and an empty
// rectangle contains no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The record's text; 512 bytes without an end are cut at a character boundary.
std::string RecordText(const char (&text)[512]) {
    size_t length = ::strnlen(text, sizeof text);
    if (length == sizeof text) {
        // Starts at index 511 and steps back while that byte continues a UTF-8 character. If a
        // two-byte character begins at 510, the length becomes 510 and the character is dropped
        // whole.
        length = sizeof text - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    return std::string(text, length);
}
}  // namespace

IMPLEMENT_DYNAMIC(CQZ_UniButton, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_UniButton, CQZ_SimpleControl)
ON_MESSAGE(WM_STYLECHANGING, OnStyleChanging)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
ON_MESSAGE(WM_RBUTTONUP, OnRButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(WM_ENABLE, OnEnableButton)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
ON_MESSAGE(WM_SIZE, OnSizeButton)
ON_MESSAGE(WM_MOVE, OnMoveButton)
ON_MESSAGE(WM_GETDLGCODE, OnButtonDlgCode)
ON_MESSAGE(BM_SETCHECK, OnSetCheckMessage)
ON_MESSAGE(BM_GETCHECK, OnGetCheckMessage)
ON_MESSAGE(BM_SETSTATE, OnSetStateMessage)
ON_MESSAGE(WM_SETTEXT, OnSetTextButton)
ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
ON_MESSAGE(WM_KEYDOWN, OnKeyDownButton)
ON_MESSAGE(WM_SHOWWINDOW, OnShowButton)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingButton)
END_MESSAGE_MAP()

CQZ_UniButton::CQZ_UniButton() { SetDrawingObject(MakeUniButtonDrawing()); }

CQZ_UniButton::~CQZ_UniButton() {
    // The manager forgets the drawer before the window goes.
    DetachListeners();
    // Done here, while the object is still a full button, so that WM_DESTROY still reaches this
    // class's handler.
    if (m_hWnd != nullptr) DestroyWindow();
    StopAnimation(false, false);
    // Besides freeing the drawing this takes back the listener registrations between it and the
    // button.
    SetDrawingObject(nullptr);
}

// ---- creation ----

bool CQZ_UniButton::CreateButton(const RECT& rect, CWnd* parent, UINT id) {
    // A button that already has a window is refused, so a second call cannot replace the first
    // window.
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr) return false;
    if (!CreateEx(0, "Button", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return false;
    SetId(id);
    commandId_ = id;
    return true;
}

// Applies a design record to a window that is subclassed, created or already there. Each option
// bit guards its own group of fields, so fields without their bit are ignored. It returns false
// while no window has been obtained; once there is one, the remaining steps do not fail.
bool CQZ_UniButton::Create(CWnd* parent, UINT id, const QZUniButtonDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return false;
    const QZUniButtonDesign& d = *record;
    const uint32_t options = d.options;
    if ((options & QZB_OPT_SUBCLASS) != 0 && m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        // A dialog item that already belongs to a permanent CWnd is refused, since two objects
        // would otherwise handle the same window.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return false;
    }
    // Skipped when the step above has attached a window, so a record with both bits set does not
    // create a second one.
    if ((options & QZB_OPT_CREATE) != 0 && m_hWnd == nullptr) {
        if (!CreateEx(0, "Button", "", WS_CHILD | WS_VISIBLE, d.position, parent, id)) return false;
    }
    // Every later step works on the window.
    if (m_hWnd == nullptr) return false;
    // The record is copied only after a window exists; a failed call leaves the earlier design
    // untouched.
    design_ = d;
    SetId(id);
    commandId_ = id;
    SetDesignOptions(options);
    SetDesignStyleEx(d.extendedFlags);
    if ((options & QZB_OPT_STYLEEX) != 0) ModifyStyleEx(0, d.styleEx);
    if ((options & QZB_OPT_MOVEWINDOW) != 0) {
        SetPosition(d.position.left, d.position.top);
        SetSize(d.position.right - d.position.left, d.position.bottom - d.position.top);
    }
    if ((options & QZB_OPT_PREGENERIC) != 0) SetGenericOffset(d.genericOffset, d.genericType);
    if ((options & QZB_OPT_PREGENERICSTRUCT) != 0) SetGenericOptions(&d.genericDrawing);
    if ((options & QZB_OPT_SETFONT) != 0) SetFont(&d.font, 0xF, false);
    if ((options & QZB_OPT_TEXTOFFSET) != 0 && drawing_) {
        drawing_->SetOffset(d.textOffset.left, d.textOffset.top, d.textOffset.right, d.textOffset.bottom);
    }
    if ((options & QZB_OPT_TEXTFORMAT) != 0) SetTextFormat(d.textFormat);
    if ((options & QZB_OPT_MINTEXTEXT) != 0) SetMinTextExtent(CQZSize<int>{d.minTextExtent.x, d.minTextExtent.y});
    if ((options & QZB_OPT_MAXTEXTEXT) != 0) SetMaxTextExtent(CQZSize<int>{d.maxTextExtent.x, d.maxTextExtent.y});
    const std::string text = RecordText(d.text);
    // Init is told not to mark the design, because that happens once at the end of this method.
    // Colours and further images follow after it, so they act on a button that is already
    // initialised.
    if ((options & QZB_OPT_INIT) != 0) {
        Init(id, d.standard, d.pressed, text.c_str(), d.flags, nullptr, nullptr, d.disabled, &d.placement, d.extendedFlags,
             false);
        SetTextColor(d.backgroundColor, QZB_COLOR_BACKGROUND, false);
    } else if (!text.empty()) {
        // A record without its own look still names the button.
        SetWindowText(text.c_str());
    }
    if ((options & QZB_OPT_TEXTCOLOR) != 0) {
        SetTextColorsEx(d.textColor, d.pressedColor, d.mouseOverColor, d.hiliteColor, d.disabledColor, 0);
    }
    if ((options & QZB_OPT_MOUSEOVERSTATE) != 0) SetHoverDib(d.hilite, &d.hilitePlacement);
    // Runs after Init, which may have set the same slot from the record's disabled image; with
    // this option the other field has the last word.
    if ((options & QZB_OPT_SETDISABLED) != 0) SetDib(QZB_DIB_DISABLED, d.further, &d.furtherPlacement);
    if ((options & QZB_OPT_SECONDDIB) != 0) SetDib(QZB_DIB_SECOND, d.second, &d.secondPlacement);
    if ((options & QZB_OPT_THIRDDIB) != 0) SetDib(QZB_DIB_THIRD, d.third, &d.thirdPlacement);
    if ((options & QZB_OPT_MARKERDIB) != 0) SetDib(QZB_DIB_MARKER, d.marker, &d.markerPlacement);
    if ((options & QZB_OPT_SETMARKER) != 0) {
        SetMarker(d.markerColor, d.markerRect.left, d.markerRect.top, d.markerRect.right, d.markerRect.bottom,
                  d.markerStyle);
    }
    if ((options & QZB_OPT_BORDERSTYLE) != 0) {
        // The record's plain border values: flags, inset, width, then corners, pen colour and style.
        SetBorderStyle(static_cast<uint32_t>(d.unset1), d.unsetRect, d.borderCount, d.unset2[0], d.unset2[1],
                       static_cast<uint32_t>(d.unset2[2]), static_cast<uint32_t>(d.unset2[3]));
    }
    if ((options & QZB_OPT_BORDERSTYLESTRUCT) != 0) {
        tagsQZBBorderStyle style;
        style.flags = d.borderStyle;
        style.thickness = d.borderCount;  // where the template reader keeps the width
        style.inset = CQZRect<int>{d.borderRect.left, d.borderRect.top, d.borderRect.right, d.borderRect.bottom};
        style.cornerWidth = d.unset4[0];
        style.cornerHeight = d.unset4[1];
        style.penColor = d.borderColor;
        style.penStyle = static_cast<uint32_t>(d.unset5);
        SetBorderStyleStruct(style);
    }
    if ((options & QZB_OPT_MOUSEOVERDIBS) != 0) SetHoverDibIndexes(d.hoverIndex, d.hoverCheckedIndex);
    if ((options & QZB_OPT_DISABLEDDIBS) != 0) SetDisabledDibIndexes(d.disabledIndex, d.disabledCheckedIndex);
    if ((options & QZB_OPT_ANIMATIONDIBS) != 0) SetIconIndexes(d.animationIndex, d.animationHighlightIndex);
    if ((options & QZB_OPT_SETANIMATION) != 0) {
        SetAnimation(d.animationType[0], d.animationType[1], d.animationType[2], d.animationType[3], true);
    }
    if ((options & QZB_OPT_HANDLEKEYS) != 0) SetHandledKeys(d.handledKeys);
    if ((options & QZB_OPT_SETICONDIB) != 0) {
        SetIconImage(d.icon, &d.iconPlacement, static_cast<uint32_t>(d.iconCount), d.iconFlags);
    }
    if ((options & QZB_OPT_SETICONINDEX) != 0) SetIconFrame(d.iconIndex);
    if ((options & QZB_OPT_SETICONOFFSET) != 0) {
        SetIconOffset(CQZRect<int>{d.iconOffset.left, d.iconOffset.top, d.iconOffset.right, d.iconOffset.bottom});
    }
    if ((options & QZB_OPT_SETICONANIMATION) != 0) SetIconAnimation(d.iconAnimation);
    if ((options & QZB_OPT_STARTICONANIMATION) != 0) StartIconAnimation();
    // Must stay last: it registers the button with its parent, sizes the memory context and draws,
    // and so needs the settings made above.
    MarkDesignDirty();
    return true;
}

// Null images are skipped, not cleared, so a repeated call keeps earlier ones where it passes
// none. The images given here share one placement.
void CQZ_UniButton::Init(UINT commandId, CQZ_DIB* standard, CQZ_DIB* pressed, const char* text, uint32_t flags,
                         CQZ_DIB* second, CQZ_DIB* third, CQZ_DIB* disabled, const RECT* placement,
                         uint32_t extendedFlags, bool markDesign) {
    commandId_ = commandId;
    InitState(text, flags, extendedFlags);
    if (drawing_) {
        if (standard != nullptr) SetDib(QZB_DIB_STANDARD, standard, placement);
        if (second != nullptr) SetDib(QZB_DIB_SECOND, second, placement);
        if (third != nullptr) SetDib(QZB_DIB_THIRD, third, placement);
        if (pressed != nullptr) SetDib(QZB_DIB_PRESSED, pressed, placement);
        if (disabled != nullptr) SetDib(QZB_DIB_DISABLED, disabled, placement);
    }
    if (markDesign) MarkDesignDirty();
}

// Brings flags, state bits, text and format in line with the arguments and the window. Without a
// drawing object it does nothing at all, not even storing the flags.
void CQZ_UniButton::InitState(const char* text, uint32_t flags, uint32_t extendedFlags) {
    if (!drawing_) return;
    UpdateGeometry();
    SetDesignStyle(flags);
    SetDesignStyleEx(extendedFlags);
    if (m_hWnd != nullptr) {
        // Enabled and focused are taken from the real window, as it may have been disabled or
        // focused before the button was attached to it.
        uint32_t set = 0, clear = 0;
        (::IsWindowEnabled(m_hWnd) ? set : clear) |= kButtonEnabled;
        if (::GetFocus() == m_hWnd) set |= kButtonFocused;
        SetStateBits(set, clear);
    }
    if (text != nullptr && text[0] != '\0') {
        // A text that is passed wins. The window's own text is used just when the flag asks for
        // it, and otherwise the button counts as having no text.
        SetButtonText(text);
    } else if ((flags & QZB_GETTEXT) != 0 && m_hWnd != nullptr) {
        char own[kLongestWindowText + 1] = {};
        ::GetWindowText(m_hWnd, own, sizeof own);
        SetButtonText(own);
    } else {
        SetStateBits(0, kButtonHasText);
    }
    const uint32_t alignment = flags & (QZB_TEXT_LEFT | QZB_TEXT_RIGHT | QZB_TEXT_TOP | QZB_TEXT_BOTTOM);
    drawing_->SetTextAlignment(alignment);
    uint32_t format = drawing_->GetFormat();
    // A format is derived only if none was set explicitly and one of the two flags is present;
    // otherwise the drawing's format stays. For example, multiple fonts with right alignment give
    // one vertically centred line with an end ellipsis, aligned right. Right wins when left is set
    // as well.
    if (!textFormatSet_ && (flags & (QZB_MULTIPLE_FONTS | QZB_MULTILINE)) != 0) {
        format = (flags & QZB_MULTILINE) != 0 ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if ((alignment & QZB_TEXT_RIGHT) != 0) format |= DT_RIGHT;
        else if ((alignment & QZB_TEXT_LEFT) != 0) format |= DT_LEFT;
        else format |= DT_CENTER;
    }
    SetTextFormat(format);
    // Comes after text and format have been set, which the fitting is meant to take into account.
    if ((extendedFlags & QZB_XFLG_MINEXTENDSIZE) != 0) FitToText();
    if ((extendedFlags & QZB_XFLG_OWNERDRAWSTYLE) != 0 && m_hWnd != nullptr) ModifyStyle(0, BS_OWNERDRAW);
    if ((extendedFlags & QZB_XFLG_CLOSEBUTTON) != 0 && m_hWnd != nullptr) {
        if (auto* listener = dynamic_cast<CQZ_UniButtonListener*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) {
            // Removed first, so that repeated initialisation does not register the parent twice. A
            // parent without a permanent CWnd, or of another class, yields null and is skipped.
            RemoveListenerIfSet(listener);
            AddListenerForEvents(listener, 0);
        }
    }
    UpdateGeometry();
}

// Returns the former parent, or null without a window. A call with the present parent changes
// nothing.
HWND CQZ_UniButton::SetParent(HWND parent) {
    HWND before = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    if (m_hWnd != nullptr && parent != before) {
        ::SetParent(m_hWnd, parent);
        UpdateGeometry();
        // The ties to the old parent are cut before the new one is registered; in the opposite
        // order the new registration would be removed too.
        DetachListeners();
        RegisterWithParent();
    }
    return before;
}

void CQZ_UniButton::RegisterWithParent() {
    if (m_hWnd == nullptr) return;
    RegisterDrawerWithParent(this, CWnd::FromHandle(::GetParent(m_hWnd)));
}

// Window rectangle in the parent's client coordinates, the form in which the manager is told about
// moves. Without a parent it stays in screen coordinates, and without a window it is empty.
RECT CQZ_UniButton::RectInParent() const {
    RECT rect{0, 0, 0, 0};
    if (m_hWnd == nullptr) return rect;
    ::GetWindowRect(m_hWnd, &rect);
    if (HWND parent = ::GetParent(m_hWnd)) {
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ::ScreenToClient(parent, &corners[0]);
        ::ScreenToClient(parent, &corners[1]);
        rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return rect;
}

// Takes ownership of the drawing; null removes it. Button and drawing can listen to each other:
// the drawing to property changes, the button to painting events. Either link exists only if the
// drawing implements the interface, hence the casts.
void CQZ_UniButton::SetDrawingObject(std::unique_ptr<Drawing> drawing) {
    if (drawing_) {
        // The animation is stopped and both links are cut while the old drawing still exists.
        // Afterwards each side would hold a pointer to a freed object.
        StopAnimation(false, false);
        if (auto* listener = dynamic_cast<CQZPropertyChangedListener*>(drawing_.get())) {
            CQZ_ControlBase::RemoveListenerIfSet(listener);
        }
        if (auto* painting = dynamic_cast<CQZ_UniButtonGUIBaseListenerAccu*>(drawing_.get())) {
            painting->RemoveListenerIfSet(static_cast<CQZ_UniButtonGUIBaseListener*>(this));
        }
    }
    drawing_ = std::move(drawing);
    if (drawing_) {
        if (auto* listener = dynamic_cast<CQZPropertyChangedListener*>(drawing_.get())) {
            CQZ_ControlBase::AddListenerForEvents(listener, 0);
        }
        if (auto* painting = dynamic_cast<CQZ_UniButtonGUIBaseListenerAccu*>(drawing_.get())) {
            painting->AddListenerForEvents(static_cast<CQZ_UniButtonGUIBaseListener*>(this), 0);
        }
    }
}

void CQZ_UniButton::PreSubclassWindow() {
    // The window's own check state (its procedure is still its own here): a
    // "Button" answers it, a "Static" answers 0.
    const int check = static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
    // No redraw, as the window is only being attached. The indeterminate answer counts as checked
    // as well.
    SetCheck(check, false);
    UpdateGeometry();
}

// ---- state ----

void CQZ_UniButton::SetStateBits(uint32_t set, uint32_t clear) {
    // Bits to clear go first, so a bit named in both masks ends up set. The property is written
    // only on a real change.
    const uint32_t before = GetDesignState();
    const uint32_t after = (before & ~clear) | set;
    if (after != before) propState.Set(after);
}

// With a window the id is the window's own control id; the stored one serves before creation and
// after destruction.
CQZ_Sender CQZ_UniButton::Sender() const {
    return CQZ_Sender(m_hWnd, m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : static_cast<int32_t>(GetId()));
}

// Empty without a window, which makes the mouse handlers reject any point.
RECT CQZ_UniButton::Client() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &r);
    return r;
}

// The low word carries the command id and the high word the code, so both are cut to 16 bits. With
// post set the parent handles the message later; otherwise it runs before this method returns.
void CQZ_UniButton::Report(unsigned code, bool post) {
    HWND parent = GetCapturedParent();
    if (parent == nullptr || !::IsWindow(parent)) return;
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(commandId_), static_cast<WORD>(code));
    const LPARAM lParam = reinterpret_cast<LPARAM>(m_hWnd);
    if (post) ::PostMessage(parent, WM_COMMAND, wParam, lParam);
    else ::SendMessage(parent, WM_COMMAND, wParam, lParam);
}

// Returns 0 only when there is no window; an unchanged state also returns 1. Values other than
// checked and indeterminate uncheck the button.
int CQZ_UniButton::SetCheck(int value, bool redraw) {
    if (m_hWnd == nullptr) return 0;
    const bool checked = value == BST_CHECKED || value == static_cast<int>(BST_INDETERMINATE);
    // Acting on changes alone also ends the radio chain: the siblings are told to uncheck, and an
    // unchecked button sends nothing on.
    if (checked != (GetCheck() != 0)) {
        StopHoverAnimation();
        SetStateBits(checked ? kButtonChecked : 0, checked ? 0 : kButtonChecked);
        UncheckRadioSiblings();
        if (redraw) Redraw();
    }
    return 1;
}

// Radio buttons of one group are the windows from one with WS_GROUP up to the next. With A
// (group), B, C, D (group) and C just checked, the walk goes back to A, unchecks A and B, skips C
// and stops at D.
void CQZ_UniButton::UncheckRadioSiblings() {
    if (!Has(QZB_RADIO) || GetCheck() == 0 || m_hWnd == nullptr) return;
    HWND start = m_hWnd;
    while ((::GetWindowLongPtr(start, GWL_STYLE) & WS_GROUP) == 0) {
        HWND previous = ::GetWindow(start, GW_HWNDPREV);
        // Without any WS_GROUP window before the button, the group begins at the first sibling.
        if (previous == nullptr) break;
        start = previous;
    }
    for (HWND w = start; w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        // The start window usually carries WS_GROUP itself, so it must not end the walk.
        if (w != start && (::GetWindowLongPtr(w, GWL_STYLE) & WS_GROUP) != 0) break;
        if (w == m_hWnd) continue;
        // Other controls in the group are left alone. A button of this class gives the radio
        // answer in OnButtonDlgCode when it has the radio flag.
        if ((::SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
            ::SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Changes the focus bit and the look; the keyboard focus itself is not moved.
void CQZ_UniButton::SetFocusState(bool focused) {
    SetStateBits(focused ? kButtonFocused : 0, focused ? 0 : kButtonFocused);
    Redraw();
}

// ---- mouse ----

void CQZ_UniButton::HandleLButtonDown(UINT flags, POINT point) {
    CQZ_Sender sender = Sender();
    // Listeners are asked before the hit and state checks, so a refusal ends the press without any
    // effect.
    if (!NotifyQueryDown(&sender, flags, &point)) return;
    if (!Inside(Client(), point) || (GetDesignState() & kButtonInactive) != 0) return;
    // In this mode the button does not take presses itself. The parent gets the message with the
    // point converted to its own coordinates, as if it had been hit directly.
    if (Has(QZB_NO_LBUTTONDOWN)) {
        HWND parent = GetCapturedParent();
        if (parent != nullptr && ::IsWindow(parent)) {
            POINT at = point;
            ::MapWindowPoints(m_hWnd, parent, &at, 1);
            ::SendMessage(parent, WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
        }
        return;
    }
    ::SetCapture(m_hWnd);
    // With the capture taken just above, the release reaches this window even when it happens
    // outside. The bit records that the press began here, which HandleLButtonUp checks.
    SetStateBits(kButtonLeftCaptured, 0);
    if (Has(QZB_FOCUSONLBUTTON)) ::SetFocus(m_hWnd);
    // Pressed replaces hovered, so after the release the next move can enter the hover state
    // again.
    SetStateBits(kButtonPressed, kButtonHovered);
    StopHoverAnimation();
    const RECT client = Client();
    RedrawRect(&client, false);
    NotifyDown(&sender, flags, &point);
    SendOpenerPressed(sender.id);
    // Posting lets the parent react after this method is done; sending runs its handler right
    // here, before the repeat timer starts.
    const bool post = Has(QZB_POSTMESSAGE_CTRL);
    if (HWND parent = GetCapturedParent(); parent != nullptr && ::IsWindow(parent)) {
        if (post) ::PostMessage(parent, kButtonPressMessage, 0, 0);
        else ::SendMessage(parent, kButtonPressMessage, 0, 0);
    }
    Report(kButtonCodePressed, post);
    // Has an effect only with the press flag. It comes last, so the first repeat is counted from
    // the end of the notifications.
    SetRepeatInterval(static_cast<int32_t>(kFirstRepeatInterval));
}

void CQZ_UniButton::HandleLButtonUp(UINT flags, POINT point) {
    // A release whose press began elsewhere, or whose capture was lost meanwhile, is ignored.
    if ((GetDesignState() & kButtonLeftCaptured) == 0) return;
    StopRepeat();
    // Another window may hold the capture by now, and that one must keep it.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    SetStateBits(0, kButtonPressed | kButtonLeftCaptured | kButtonRightCaptured);
    const bool inside = Inside(Client(), point);
    if (Has(QZB_STATUS) && inside) {
        const bool checked = GetCheck() != 0;
        // Status buttons toggle on a release inside. A checked radio button stays checked; it is
        // unchecked through another member of its group.
        if (!(checked && Has(QZB_RADIO))) {
            StopHoverAnimation();
            SetStateBits(checked ? 0 : kButtonChecked, checked ? kButtonChecked : 0);
            UncheckRadioSiblings();
        }
    }
    StopHoverAnimation();
    const RECT client = Client();
    RedrawRect(&client, false);
    // The dialog runs before the notifications, so listeners and parent find the newly chosen
    // marker colour.
    if (Has(QZB_COLORBUTTON)) ChooseMarkerColor();
    CQZ_Sender sender = Sender();
    NotifyUp(&sender, flags, &point);
    // A release outside still counts as a release but not as a click. Both click codes are posted,
    // so the parent handles them after this method has returned.
    if (inside && GetCapturedParent() != nullptr) {
        NotifyClicked(&sender, flags, &point);
        Report(kButtonCodeClicked, true);
        Report(BN_CLICKED, true);
    }
}

// The second press of a quick pair arrives here instead of as a normal press. Capture and pressed
// state are therefore set as well, and the release that follows goes through HandleLButtonUp and
// yields its click. No repetition is started.
void CQZ_UniButton::HandleLButtonDblClk(UINT flags, POINT point) {
    if (!Inside(Client(), point) || Has(QZB_NO_LBUTTONDOWN) || (GetDesignState() & kButtonInactive) != 0) return;
    ::SetCapture(m_hWnd);
    SetStateBits(kButtonLeftCaptured | kButtonPressed, 0);
    Redraw();
    CQZ_Sender sender = Sender();
    NotifyDoubleClick(&sender, flags, &point);
    Report(kButtonCodeDoubleClicked, Has(QZB_POSTMESSAGE_CTRL));
}

// The right button leaves the look unchanged; the bit is there to match the release with its
// press.
void CQZ_UniButton::HandleRButtonDown(UINT flags, POINT point) {
    if (!Inside(Client(), point)) return;
    ::SetCapture(m_hWnd);
    SetStateBits(kButtonRightCaptured, 0);
    CQZ_Sender sender = Sender();
    NotifyRightDown(&sender, flags, &point);
}

void CQZ_UniButton::HandleRButtonUp(UINT flags, POINT point) {
    if ((GetDesignState() & kButtonRightCaptured) == 0) return;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    SetStateBits(0, kButtonRightCaptured);
    // The capture has been given back before this check, so a release outside does not leave the
    // button holding the mouse.
    if (!Inside(Client(), point)) return;
    CQZ_Sender sender = Sender();
    NotifyRightUp(&sender, flags, &point);
    Report(kButtonCodeRightReleased, Has(QZB_POSTMESSAGE_CTRL));
}

// Works in two modes. During a press the pressed look follows the pointer in and out of the client
// area; otherwise the hover state, its timers and optional focusing are handled. Listeners hear of
// the move in both.
void CQZ_UniButton::HandleMouseMove(UINT flags, POINT point) {
    const uint32_t state = GetDesignState();
    if ((state & kButtonLeftCaptured) != 0) {
        const RECT client = Client();
        if (Inside(client, point)) {
            if ((state & kButtonPressed) == 0) {
                SetStateBits(kButtonPressed, 0);
                RedrawRect(&client, false);
            }
        } else if ((state & kButtonPressed) != 0 && GetCheck() == 0) {
            // Not done for a checked button, which keeps its pressed bit when the pointer leaves.
            SetStateBits(0, kButtonPressed);
            RedrawRect(&client, false);
        }
    } else {
        if (HasEx(QZB_XFLG_MOUSEOVERFOCUS)) {
            HWND focus = ::GetFocus();
            char cls[16] = {};
            if (focus != nullptr) ::GetClassName(focus, cls, sizeof cls);
            const bool isEdit = focus != nullptr && ::strcasecmp(cls, "Edit") == 0;
            // Windows also sends move messages when the pointer has not moved, for instance after
            // a window change. Without this comparison the focus would be taken in such cases too.
            const bool moved = point.x != lastMouse_.x || point.y != lastMouse_.y;
            // An edit field keeps the focus so that typing is not interrupted, and nothing is
            // taken while another top-level window is active.
            if (focus != m_hWnd && !isEdit && moved && ::GetAncestor(m_hWnd, GA_ROOT) == ::GetActiveWindow()) {
                ::SetFocus(m_hWnd);
            }
        }
        // Paused as long as the pointer is here; OnMouseLeave lets it go on.
        if (fadeMode_) PauseIconFade(true);
        if (drawing_ && (state & kButtonHovered) == 0) {
            const SmartPointer<CQZ_DIB> hover = drawing_->GetMouseOverDIB();
            // Without a usable hover image the state is not entered, so neither the enter
            // notification nor the leave check takes place.
            if (hover && hover->IsUsable()) {
                SetStateBits(kButtonHovered, 0);
                CQZ_Sender sender = Sender();
                NotifyMouseEnter(&sender, &point, flags);
                // Leaving is found by polling: each tick asks IsMouseInside, and the first
                // negative answer ends the hover state.
                hoverPollTimer_ = SetTimer(kButtonHoverPollTimer, kButtonHoverInterval);
                Redraw();
            }
        }
        // The delay timer is started once. While it runs, or while the animation is active,
        // further moves do not restart it.
        if (AreGuiAnimationsEnabled() && Has(QZB_ANIMATION_CTRL) && (GetDesignState() & kButtonInactive) == 0 &&
            !hoverAnimationActive_ && hoverDelayTimer_ == 0) {
            hoverDelayTimer_ = SetTimer(kButtonHoverDelayTimer, kButtonHoverInterval);
        }
    }
    // Stored after the comparison above, which needs the previous point.
    lastMouse_ = point;
    CQZ_Sender sender = Sender();
    NotifyMouseMove(&sender, &point);
    SendOpenerHover(sender.id);
}

// Asks for the real cursor position instead of relying on the last message.
bool CQZ_UniButton::IsMouseInside() const {
    if (m_hWnd == nullptr) return false;
    POINT p{0, 0};
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    if (!Inside(Client(), p)) return false;
    auto* self = const_cast<CQZ_UniButton*>(this);
    if (!self->IsManaged()) return true;
    const CQZPoint<int> at = GetPosition();
    // The manager decides whether another drawer covers the button at this point. It works in
    // parent coordinates: with the button at 30, 20 the client point 5, 5 becomes 35, 25.
    return self->HitTest(POINT{p.x + at.x, p.y + at.y});
}

// Reached from the poll timer or from the manager's leave event. The timer is killed first, so it
// cannot report the same leave again.
void CQZ_UniButton::OnMouseLeave() {
    if (hoverPollTimer_ != 0) KillTimer(kButtonHoverPollTimer);
    hoverPollTimer_ = 0;
    SetStateBits(0, kButtonHovered);
    if (fadePaused_) PauseIconFade(false);
    Redraw();
    CQZ_Sender sender(m_hWnd, static_cast<int32_t>(commandId_));
    NotifyMouseLeave(&sender);
}

// Ends a press without a click, for example when another window takes the capture. With the
// captured bits gone, a late release is ignored by the Up handlers.
void CQZ_UniButton::OnCaptureLost() {
    StopRepeat();
    SetStateBits(0, kButtonLeftCaptured | kButtonRightCaptured | kButtonPressed);
    StopHoverAnimation();
    const RECT client = Client();
    RedrawRect(&client, false);
}

// Runs a full press and release at the centre, so listeners and parent see the same sequence as
// with the mouse. A client area of 100 by 40 is hit at 50, 20. Buttons that refuse a press refuse
// this one too.
void CQZ_UniButton::SimulateClick() {
    const RECT c = Client();
    const POINT centre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    HandleLButtonDown(0, centre);
    HandleLButtonUp(0, centre);
}

// ---- keys ----

BOOL CQZ_UniButton::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
        CQZ_Sender sender = Sender();
        // A listener that takes the key ends its handling here, before dialog navigation or the
        // window sees it.
        if (NotifyKey(&sender, msg)) return TRUE;
    }
    return CQZ_SimpleControl::PreTranslateMessage(msg);
}

void CQZ_UniButton::HandleKey(UINT key) {
    uint32_t bit = 0;
    switch (key) {
        case VK_RETURN: bit = QZB_HANDLE_RETURN; break;
        case VK_PRIOR: bit = QZB_HANDLE_PRIOR; break;
        case VK_NEXT: bit = QZB_HANDLE_NEXT; break;
        case VK_SPACE: bit = QZB_HANDLE_SPACE; break;
        default: return;
    }
    // Each of the four keys has its own bit, and a key whose bit is missing does nothing.
    if ((handledKeys_ & bit) != 0) SimulateClick();
}

// ---- auto-repeat ----

void CQZ_UniButton::SetRepeatInterval(int32_t interval) {
    // An interval of 0 or more is taken as it is; a negative one asks for the next, shorter step.
    if (!Has(QZB_PRESS_BUTTON) || m_hWnd == nullptr) return;
    if (interval >= 0) {
        repeatInterval_ = static_cast<uint32_t>(interval);
    } else if (repeatInterval_ > 0) {
        // Faster with every tick, with a jump at each of four steps.
        uint32_t next = repeatInterval_ - 1;
        // From 160 the steps go down by one to 151, then jump to 110, from 101 to 70, from 66 to
        // 45 and from 26 to 20. After that they shrink by one to 0 and stay there.
        if (next == 150) next = 110;
        else if (next == 100) next = 70;
        else if (next == 65) next = 45;
        else if (next == 25) next = 20;
        repeatInterval_ = next;
    }
    // Setting a timer under an id in use replaces it, so the new interval takes effect without
    // killing the old timer.
    repeatTimer_ = SetTimer(kButtonRepeatTimer, repeatInterval_);
}

// The interval is reset even if no timer was running, so the next press starts at the slow rate
// again.
void CQZ_UniButton::StopRepeat() {
    if (repeatTimer_ != 0 && m_hWnd != nullptr) KillTimer(kButtonRepeatTimer);
    repeatTimer_ = 0;
    repeatInterval_ = kFirstRepeatInterval;
}

// ---- colour chooser ----

int64_t CQZ_UniButton::ChooseMarkerColor() {
    HWND owner = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    const int64_t chosen = GetColourDialogUi().ChooseColour(owner, RGB(0, 0, 0), CC_FULLOPEN | CC_ANYCOLOR);
    // A negative result means that no colour was chosen; the marker then stays as it was. The
    // 64-bit type keeps this apart from any real COLORREF.
    if (chosen < 0) return -1;
    SetTextColor(static_cast<COLORREF>(chosen), QZB_COLOR_MARKER, false);
    Redraw();
    return chosen;
}

// ---- painting ----

void CQZ_UniButton::UpdateLook(CDC* dc, const RECT& rect) {
    // Nothing is drawn while the button is at most one pixel in both directions.
    if (rect.right - rect.left <= 1 && rect.bottom - rect.top <= 1) return;
    if (!drawing_ || IsDesignDirty() == 0) return;
    CQZControlRC& context = *GetControlRC();
    context.BeginDraw(dc);
    // Marks the time between BeginDraw and EndDraw. OnDrawIcon, called back by the drawing, paints
    // only while it is set.
    contextOpen_ = true;
    const uint32_t state = GetDesignState();
    const bool focused = m_hWnd != nullptr && ::GetFocus() == m_hWnd;
    // The order of the tests is the order of precedence: disabled beats pressed or checked, and
    // these beat hover and normal. With the mouse-over focus flag the focused button shows the
    // hover face instead.
    if ((state & kButtonEnabled) == 0) {
        drawing_->ShowDisabled(context, *this);
    } else if ((state & (kButtonPressed | kButtonChecked)) != 0) {
        drawing_->ShowPressed(context, *this);
    } else if (!HasEx(QZB_XFLG_MOUSEOVERFOCUS) || !focused) {
        const SmartPointer<CQZ_DIB> hover = drawing_->GetMouseOverDIB();
        const SmartPointer<CQZ_DIB> standard = drawing_->GetStandardDIB();
        const bool hovered = (state & kButtonHovered) != 0 && hover && hover->IsUsable();
        // When state images are in use and a face other than the first is selected, that face is
        // kept and the hover image does not replace it.
        const bool stateFace = HasEx(QZB_XFLG_USESTATEDIBS) && drawing_->GetFaceIndex() != 0 && standard &&
                               standard->IsUsable();
        if (hovered && !stateFace) drawing_->ShowHover(context, *this);
        else drawing_->ShowNormal(context, *this);
    } else {
        drawing_->ShowHover(context, *this);
    }
    contextOpen_ = false;
    context.EndDraw();
}

// Refreshes the memory context outside WM_PAINT; nothing is copied to the window here.
void CQZ_UniButton::DrawToRC() {
    if (m_hWnd == nullptr) return;
    CClientDC dc(this);
    UpdateLook(&dc, Client());
    if (AreGuiAnimationsEnabled()) paintedSinceLastFrame_ = true;
}

LRESULT CQZ_UniButton::OnPaintMessage(WPARAM, LPARAM) {
    // Created before any decision, because its construction validates the update region. Without
    // that WM_PAINT would keep coming back, even for a managed button that paints nothing.
    CPaintDC dc(this);
    if (IsManaged()) {
        // The parent composes the button; it paints here only over a parent
        // that does not draw over its children itself.
        HWND parent = ::GetParent(m_hWnd);
        if (parent != nullptr && (CWnd::FromHandle(parent)->GetStyle() & WS_CLIPCHILDREN) != 0) Paint(&dc);
        return 0;
    }
    const RECT client = Client();
    if (drawing_) {
        // Draws the current look into the memory context first; the next line copies it to the
        // window in one go.
        UpdateLook(&dc, client);
        GetControlRC()->Draw(&dc, &client, nullptr);
    }
    // Also when there is nothing to paint with: the next frame need not wait.
    if (AreGuiAnimationsEnabled()) paintedSinceLastFrame_ = true;
    return 0;
}

// Asks for new painting by three routes: the window is invalidated unless it is inactive, the
// drawing drops its current look, and a managed button tells its manager. An unmanaged one may be
// repainted at once when its flag demands it.
void CQZ_UniButton::Redraw(int erase) {
    if (IsDesignDirty() == 0) return;
    if (m_hWnd != nullptr && (GetDesignState() & kButtonInactive) == 0) ::InvalidateRect(m_hWnd, nullptr, erase != 0);
    if (drawing_) drawing_->Invalidate(*this);
    if (IsManaged()) CQZMemoryRCDrawer::Invalidate(true);
    else if (HasEx(QZB_XFLG_UPDATEWINDOW) && m_hWnd != nullptr) ::UpdateWindow(m_hWnd);
}

void CQZ_UniButton::RedrawRect(const RECT* rect, bool erase) {
    // Stands outside Redraw's early return, so the rectangle is invalidated even when the design
    // is not marked.
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, rect, erase);
    Redraw(erase ? 1 : 0);
}

// The context gets its size before anything is drawn into it. Registering again is part of this,
// so a button whose parent became known later is picked up here.
void CQZ_UniButton::MarkDesignDirty() {
    CQZ_SimpleControl::MarkDesignDirty();
    RegisterWithParent();
    const CQZSize<int> size = GetSize();
    GetControlRC()->SetSize(size.cx, size.cy);
    if (m_hWnd != nullptr && drawing_) DrawToRC();
}

// ---- text ----

void CQZ_UniButton::SetControlText(CString text) {
    // The base stores the text first, since fitting works on the new one. The drawing is
    // invalidated even if the size stays the same.
    CQZ_SimpleControl::SetControlText(std::move(text));
    SetStateBits(kButtonHasText, 0);
    if (HasEx(QZB_XFLG_DYNAMICHRESIZE) || HasEx(QZB_XFLG_DYNAMICVRESIZE)) FitToText();
    if (drawing_) drawing_->Invalidate(*this);
}

// ---- control-base answers ----

bool CQZ_UniButton::GetDesignBool() const { return drawing_ && drawing_->IsFaceValid(); }
// Without a drawing the button reports full opacity.
uint8_t CQZ_UniButton::GetAlpha() const { return drawing_ ? drawing_->GetAlpha() : 255; }
void CQZ_UniButton::SetAlpha(uint8_t alpha) {
    if (!drawing_) return;
    drawing_->SetAlpha(alpha);
    Redraw(1);
}
// For this control the generic design value is the text format of the drawing.
uint32_t CQZ_UniButton::GetDesignValue() const { return drawing_ ? drawing_->GetFormat() : 0; }
void CQZ_UniButton::SetDesignValue(uint32_t value) {
    if (drawing_) drawing_->SetFormat(value);
}

// Passes the drawing's event on under the button's own sender, so the listeners see the button as
// its source.
void CQZ_UniButton::OnBackgroundDrawn(CQZ_Sender*, CDC* dc) {
    CQZ_Sender sender = Sender();
    const RECT client = Client();
    NotifyBackgroundDrawn(&sender, dc, &client);
}

void CQZ_UniButton::OnDrawIcon(CQZ_Sender*, IQZMemoryRC* context, HICON, const CQZRect<int>&) {
    // Only a call during UpdateLook for the button's own context is served. At other times there
    // is no open drawing to paint into.
    if (!contextOpen_ || context != GetControlRC()) return;
    if (CDC* dc = GetControlRC()->GetDC()) DrawIcon(dc);
}

bool CQZ_UniButton::InvalidateIcon() {
    CQZAnimatedIconControl::InvalidateIcon();
    Redraw(1);
    return true;
}

// ---- messages ----

LRESULT CQZ_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Registered numbers are not constants, so these two messages are compared here before the
    // message map gets its turn.
    if (message == DoDropMessage()) {
        if (HWND parent = GetCapturedParent(); parent != nullptr && ::IsWindow(parent)) {
            ::SendMessage(parent, kButtonDoDropMessage, commandId_, lParam);
        }
        return 1;
    }
    if (message == QueryDropMessage()) {
        HWND parent = GetCapturedParent();
        if (parent == nullptr || !::IsWindow(parent)) return 0;
        // The parent decides on the drop, so its answer is returned unchanged. Without a parent
        // the answer is 0.
        return ::SendMessage(parent, kButtonQueryDropMessage, commandId_, lParam);
    }
    return CQZ_SimpleControl::WindowProc(message, wParam, lParam);
}

LRESULT CQZ_UniButton::OnStyleChanging(WPARAM wParam, LPARAM lParam) {
    auto* styles = reinterpret_cast<STYLESTRUCT*>(lParam);
    if (static_cast<int>(wParam) == GWL_STYLE && HasEx(QZB_XFLG_NOTABSTOP) && styles != nullptr) {
        // The structure is edited before the system applies it, so the tab stop cannot come back
        // through a later style change.
        styles->styleNew &= ~static_cast<DWORD>(WS_TABSTOP);
    }
    return DefWindowProc(WM_STYLECHANGING, wParam, lParam);
}

// If the manager takes the message, it comes back through HandleMouseEvent of the drawer that was
// hit. The default procedure is not called, because the native button would track the press itself
// and send its own click.
LRESULT CQZ_UniButton::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseDown, 1, wParam, lParam)) return 0;
    HandleLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}
LRESULT CQZ_UniButton::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseUp, 1, wParam, lParam)) return 0;
    HandleLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}
LRESULT CQZ_UniButton::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseDoubleClick, 1, wParam, lParam)) return 0;
    HandleLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}
LRESULT CQZ_UniButton::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseDown, 2, wParam, lParam)) return 0;
    HandleRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}
LRESULT CQZ_UniButton::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseUp, 2, wParam, lParam)) return 0;
    HandleRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}
// Uses button 0, since a move belongs to neither mouse button.
LRESULT CQZ_UniButton::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    if (RouteToManager(kDrawerMouseMove, 0, wParam, lParam)) return 0;
    HandleMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
    return 0;
}

bool CQZ_UniButton::RouteToManager(int32_t type, int32_t button, WPARAM wParam, LPARAM lParam) {
    // A captured button takes its own mouse: the release outside it must
    // reach it, not whichever drawer lies under the pointer.
    if (m_hWnd == nullptr || ::GetCapture() == m_hWnd) return false;
    if (!IsManaged()) return false;
    DrawerMouseEvent event;
    event.type = type;
    // The coordinates are still relative to this button's client area; the handlers later read the
    // manager's own pair of values.
    const POINT at = PointOf(lParam);
    event.x = at.x;
    event.y = at.y;
    event.keyFlags = static_cast<int32_t>(wParam);
    event.button = button;
    RouteMouseEvent(&event);
    // True means that the message was handed over, even if another drawer ends up handling it.
    return true;
}

void CQZ_UniButton::HandleMouseEvent(DrawerMouseEvent* event, bool) {
    if (event == nullptr) return;
    const CQZPoint<int> at = GetPosition();
    // Turns manager coordinates back into client ones: 35, 25 with the button at 30, 20 gives 5,
    // 5. The result may be negative, which the handlers treat as outside.
    const POINT point{event->managerX - at.x, event->managerY - at.y};
    const UINT flags = static_cast<UINT>(event->keyFlags);
    switch (event->type) {
        case kDrawerMouseMove: HandleMouseMove(flags, point); break;
        case kDrawerMouseLeave:
            // A button that never entered the hover state has no timer to stop and no leave to
            // report.
            if ((GetDesignState() & kButtonHovered) != 0) OnMouseLeave();
            break;
        case kDrawerMouseDown:
            if (event->button == 1) HandleLButtonDown(flags, point);
            else if (event->button == 2) HandleRButtonDown(flags, point);
            break;
        case kDrawerMouseUp:
            if (event->button == 1) HandleLButtonUp(flags, point);
            else if (event->button == 2) HandleRButtonUp(flags, point);
            break;
        case kDrawerMouseDoubleClick:
            if (event->button == 1) HandleLButtonDblClk(flags, point);
            break;
        default: break;
    }
}

LRESULT CQZ_UniButton::OnShowButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
    if (IsManaged()) NotifyDrawerShow(this, wParam == 1);
    return result;
}

// The message comes before the change, so the rectangle passed on is still the old place, which
// the manager has to know about to repaint it.
LRESULT CQZ_UniButton::OnWindowPosChangingButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_WINDOWPOSCHANGING, wParam, lParam);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos != nullptr && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0) NotifyDrawerPositionChanging(this, RectInParent());
    return result;
}

// The window named by wParam is the one losing the focus. The default procedure runs first, so the
// redraw and the listeners come after its own handling.
LRESULT CQZ_UniButton::OnSetFocusMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_SETFOCUS, wParam, lParam);
    SetStateBits(kButtonFocused, 0);
    Redraw();
    CQZ_Sender sender = Sender();
    NotifySetFocus(&sender, CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return result;
}

LRESULT CQZ_UniButton::OnKillFocusMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
    SetStateBits(0, kButtonFocused);
    Redraw();
    // A button still held down stops repeating as soon as it loses the focus.
    StopRepeat();
    CQZ_Sender sender = Sender();
    NotifyKillFocus(&sender, CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    return result;
}

// Each branch also checks its stored timer. A WM_TIMER message may still be in the queue after
// KillTimer, and it must not revive something that has been stopped.
LRESULT CQZ_UniButton::OnTimerMessage(WPARAM wParam, LPARAM) {
    const UINT_PTR id = static_cast<UINT_PTR>(wParam);
    if (repeatTimer_ != 0 && id == kButtonRepeatTimer) {
        if (GetCapturedParent() != nullptr) {
            const RECT c = Client();
            POINT centre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
            CQZ_Sender sender = Sender();
            NotifyDown(&sender, 0, &centre);
            Report(kButtonCodeRepeat, true);
            // Sets the timer anew with a shorter interval. Without a captured parent nothing is
            // reported and the interval stays as it is.
            SetRepeatInterval(-1);
        }
    } else if (hoverPollTimer_ != 0 && id == kButtonHoverPollTimer) {
        if (!IsMouseInside()) OnMouseLeave();
    } else if (AreGuiAnimationsEnabled() && animationTimer_ != 0 && id == animationTimer_) {
        OnAnimationTimer();
    } else if (AreGuiAnimationsEnabled() && hoverDelayTimer_ != 0 && id == kButtonHoverDelayTimer) {
        // The delay has passed with the pointer still inside: the delay timer gives way to the
        // animation timer. If the pointer is outside, the delay timer simply goes on ticking.
        if (!fadeMode_ && IsMouseInside()) {
            hoverAnimationActive_ = true;
            KillTimer(kButtonHoverDelayTimer);
            hoverDelayTimer_ = 0;
            hoverAnimationTimer_ = SetTimer(kButtonHoverAnimationTimer, kButtonHoverInterval);
            RunAnimation(true);
        }
    } else if (AreGuiAnimationsEnabled() && hoverAnimationTimer_ != 0 && id == kButtonHoverAnimationTimer) {
        if (!fadeMode_ && !IsMouseInside()) {
            hoverAnimationActive_ = false;
            KillTimer(kButtonHoverAnimationTimer);
            hoverAnimationTimer_ = 0;
            // The flag makes sure that a running fade-out is not started a second time.
            if (animationRunning_ && animation_ && !fadingOut_) {
                animation_->FadeOut();
                fadingOut_ = true;
            }
        }
    }
    // Called for every id, also those handled above; the icon code sorts out its own.
    OnIconTimer(id);
    return 0;
}

LRESULT CQZ_UniButton::OnEnableButton(WPARAM wParam, LPARAM lParam) {
    OnEnableMessage(wParam, lParam);
    Redraw();
    return 0;
}

LRESULT CQZ_UniButton::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    // Comes first because SetCheck does nothing without a window. The timers below also need the
    // window handle to be killed.
    SetCheck(0, true);
    StopRepeat();
    if (hoverPollTimer_ != 0) KillTimer(kButtonHoverPollTimer);
    hoverPollTimer_ = 0;
    StopAnimation(false, true);
    if (hoverDelayTimer_ != 0) KillTimer(kButtonHoverDelayTimer);
    hoverDelayTimer_ = 0;
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}

LRESULT CQZ_UniButton::OnSizeButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnSizeMessage(wParam, lParam);
    const CQZSize<int> size = GetSize();
    // The context must have the new size before the redraw, or the look would be drawn at the old
    // one.
    GetControlRC()->SetSize(size.cx, size.cy);
    if (drawing_) drawing_->Invalidate(*this);
    Redraw(1);
    return result;
}

LRESULT CQZ_UniButton::OnMoveButton(WPARAM wParam, LPARAM lParam) {
    CQZ_Sender sender = Sender();
    const POINT at = PointOf(lParam);
    // A listener that answers true takes over the move: neither the manager nor the base class is
    // told.
    if (NotifyMoved(&sender, at.x, at.y)) return 0;
    if (IsManaged()) NotifyDrawerInvalidate(this, RectInParent());
    return OnMoveMessage(wParam, lParam);
}

// The radio bit is what UncheckRadioSiblings looks for in its neighbours. With the shortcut flag a
// focused button presents itself as the default push button. If neither flag is set, the base
// class answers.
LRESULT CQZ_UniButton::OnButtonDlgCode(WPARAM wParam, LPARAM lParam) {
    LRESULT code = 0;
    if (Has(QZB_RADIO)) code |= DLGC_RADIOBUTTON;
    if (Has(QZB_HANDLE_SHORTCUTS)) {
        const bool focused = m_hWnd != nullptr && ::GetFocus() == m_hWnd;
        code |= focused ? (DLGC_BUTTON | DLGC_DEFPUSHBUTTON) : (DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    }
    return code != 0 ? code : OnGetDlgCodeMessage(wParam, lParam);
}

LRESULT CQZ_UniButton::OnSetCheckMessage(WPARAM wParam, LPARAM) {
    // Indeterminate is ignored here, although a direct SetCheck call treats it as checked. The
    // uncheck message from a radio sibling arrives through this handler.
    if (wParam == BST_UNCHECKED || wParam == BST_CHECKED) SetCheck(static_cast<int>(wParam), true);
    if (!HasEx(QZB_XFLG_NOTABSTOPREMOVE)) ModifyStyle(WS_TABSTOP, 0);
    return 1;
}

LRESULT CQZ_UniButton::OnGetCheckMessage(WPARAM, LPARAM) { return GetCheck(); }

// Answered without the default procedure, so the native button does not switch to its own pressed
// look.
LRESULT CQZ_UniButton::OnSetStateMessage(WPARAM, LPARAM) { return 1; }

LRESULT CQZ_UniButton::OnSetTextButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnSetTextMessage(wParam, lParam);
    Redraw();
    return result;
}

// Reports the font the drawing really uses. The handle remains the property of that font object,
// so the asker must not delete it.
LRESULT CQZ_UniButton::OnGetFontMessage(WPARAM wParam, LPARAM lParam) {
    if (drawing_) {
        if (const SmartPointer<CFont> font = drawing_->GetCurrentFont(); font && font->m_hObject != nullptr) {
            return reinterpret_cast<LRESULT>(font->m_hObject);
        }
    }
    return DefWindowProc(WM_GETFONT, wParam, lParam);
}

LRESULT CQZ_UniButton::OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_CAPTURECHANGED, wParam, lParam);
    // This also follows the button's own ReleaseCapture. HandleLButtonUp allows for that: after
    // releasing it no longer reads the captured bit.
    OnCaptureLost();
    return result;
}

LRESULT CQZ_UniButton::OnKeyDownButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnKeyDownMessage(wParam, lParam);
    // Runs after the base class has handled the key, as the simulated click may lead to arbitrary
    // code in listeners and parent.
    HandleKey(static_cast<UINT>(wParam));
    return result;
}

/*
 * Runs a slider window by turning mouse, wheel, timer and trackbar messages into changes of one
 * integer position, which it draws and reports. Left-button and move messages of a managed fader
 * that is not being dragged go to its manager first and come back through HandleMouseEvent.
 * ButtonDown, MouseMove and ButtonUp share the drag bits and the last mouse and thumb pixels,
 * while page steps, wheel turns and TBM_SETPOS pass through SetPosClamped. StorePos records a
 * value without a scroll report; Notify sends that, and stays silent until Init has set an owner.
 */
#include "gui/valuecontrols/fader.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/valuecontrols/fader_precision_drag.h"
#include "platform/desktop/controls.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"

namespace {
constexpr uint32_t kShiftKeyFlag = 0x4;  // MK_SHIFT
// Bit 14 of the high word of a key message's lParam, which is bit 30 of the whole: the key was
// already down before this message.
constexpr UINT kPreviousKeyState = 0x4000;

// The halves are sign-extended because a captured mouse can leave the window to the left or above.
// A low word of 0xFFFF has to become x = -1, not 65535, or a drag would jump to the far end.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

// Asks for the key state at this moment, since neither PageStep nor the forwarded wheel handler
// has the MK_SHIFT flag at hand.
bool ShiftHeld() { return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// ---- the listener list ----

void CQZ_FaderListenerAccu::NotifyValueChanged(CQZ_Sender* sender, long value, int horizontal) {
    Guarded(false, [&] {
        return NotifyEach(kValueChanged, [&](CQZ_FaderListener& l) { l.OnFaderValueChanged(sender, value, horizontal); });
    });
}

void CQZ_FaderListenerAccu::NotifyKey(bool down, CQZ_Sender* sender, UINT key, UINT repeat, UINT flags) {
    Guarded(false, [&] {
        return NotifyEach(down ? kKeyDown : kKeyUp, [&](CQZ_FaderListener& l) {
            if (down) l.OnFaderKeyDown(sender, key, repeat, flags);
            else l.OnFaderKeyUp(sender, key, repeat, flags);
        });
    });
}

void CQZ_FaderListenerAccu::NotifyTracking(CQZ_Sender* sender, int phase, UINT id) {
    Guarded(false, [&] {
        return NotifyEach(kTracking, [&](CQZ_FaderListener& l) { l.OnFaderTracking(sender, phase, id); });
    });
}

bool CQZ_FaderListenerAccu::NotifyPageStep(CQZ_Sender* sender, long step) {
    // The busy answer is true, so with no listeners, or while another notification of this fader
    // is running, the step counts as agreed.
    return Guarded(true, [&] {
        return NotifyAllAgree(kPageStep, [&](CQZ_FaderListener& l) { return l.OnFaderPageStep(sender, step); });
    });
}

void CQZ_FaderListenerAccu::NotifyPageStepped(CQZ_Sender* sender, long step) {
    Guarded(false, [&] {
        return NotifyEach(kPageStepped, [&](CQZ_FaderListener& l) { l.OnFaderPageStepped(sender, step); });
    });
}

bool CQZ_FaderListenerAccu::NotifyDrawStretch(CQZ_Sender* sender, CDC* dc, const RECT* middle) {
    // The busy answer is false, which tells the caller that nobody painted the middle.
    return Guarded(false, [&] {
        return NotifyFirstTrue(kDrawStretch, [&](CQZ_FaderListener& l) { return l.OnFaderDrawStretch(sender, dc, middle); });
    });
}

// ---- the fader ----

IMPLEMENT_DYNAMIC(CQZ_Fader, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_Fader, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_SIZE, OnSizeFader)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(kForwardedMouseWheel, OnForwardedWheel)
ON_MESSAGE(WM_KEYDOWN, OnKeyDownFader)
ON_MESSAGE(WM_KEYUP, OnKeyUpFader)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
ON_MESSAGE(WM_ENABLE, OnEnableFader)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
ON_MESSAGE(WM_MOVE, OnMoveFader)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMessage)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
END_MESSAGE_MAP()

CQZ_Fader::CQZ_Fader()
    : propPos(&self_, &CQZ_Fader::GetPos, &CQZ_Fader::PutPos),
      propDefault(&self_, &CQZ_Fader::GetDefault, &CQZ_Fader::PutDefault),
      propMin(&self_, &CQZ_Fader::GetMin, &CQZ_Fader::PutMin),
      propMax(&self_, &CQZ_Fader::GetMax, &CQZ_Fader::PutMax),
      propHaldorState(&self_, &CQZ_Fader::GetHaldorState) {
    // The properties were given the address of self_, not its value. It is declared after them and
    // its own initialiser sets it to null, so it can be filled only here in the body and must be
    // before a property is used.
    self_ = this;
    drawing_ = std::make_unique<CQZ_FaderGUIBase>(*this, *this);
    CQZ_ControlBase::AddListenerForEvents(drawing_.get(), 0);
    SetFlags(QZF_HORIZONTAL, 0);
}

CQZ_Fader::~CQZ_Fader() {
    // The window is destroyed while the object is still a whole CQZ_Fader, so WM_DESTROY reaches
    // OnDestroyMessage and its timers stop. The drawing object goes last because handlers that run
    // during the destruction may still use it.
    if (haldor_) haldor_->stretch.RemoveListener(this);
    if (m_hWnd != nullptr) DestroyWindow();
    DropDrawingObject();
}

void CQZ_Fader::DropDrawingObject() {
    if (!drawing_) return;
    // Unregister before the delete, or the control base would keep a pointer to a dead listener.
    CQZ_ControlBase::RemoveListenerIfSet(drawing_.get());
    drawing_.reset();
}

bool CQZ_Fader::CreateFader(CWnd* parent, const RECT& rect, UINT id) {
    // A fader owns at most one window, so a second call is refused. Creation does not set owner_;
    // until Init does, Notify returns at once and neither the parent nor the value listeners hear
    // of changes.
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr) return false;
    if (!CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return false;
    SetId(id);
    return true;
}

// ---- value model ----

void CQZ_Fader::StorePos(long value) { propPos.Set(value); }

// The setter behind propPos. It stores the value unclamped, mirrors it into the precision-drag
// state, raises the property event and redraws. It sends no scroll message; callers that want one
// call Notify afterwards.
void CQZ_Fader::PutPos(long value) {
    position_ = value;
    if (Has(QZF_HALDOR_FADER) && haldor_) haldor_->value = static_cast<double>(value);
    CQZ_Sender sender = Sender();
    CQZ_ControlBase::NotifyPropertyChanged(&sender, kFaderPositionEvent);
    Refresh(true);
}

void CQZ_Fader::PutDefault(long value) {
    default_ = value;
    CQZ_Sender sender = Sender();
    CQZ_ControlBase::NotifyPropertyChanged(&sender, kFaderDefaultEvent);
}

// Stores the bound alone and leaves position and default as they are. SetRangeAndDefault writes
// the fields directly, so it raises none of the property events for minimum, maximum or default.
void CQZ_Fader::PutMin(long value) {
    minimum_ = value;
    CQZ_Sender sender = Sender();
    CQZ_ControlBase::NotifyPropertyChanged(&sender, kFaderMinimumEvent);
}

void CQZ_Fader::PutMax(long value) {
    maximum_ = value;
    CQZ_Sender sender = Sender();
    CQZ_ControlBase::NotifyPropertyChanged(&sender, kFaderMaximumEvent);
}

void CQZ_Fader::Init(UINT id, long maximum, long defaultValue, long position, CWnd* parent, uint32_t flags,
                     uint32_t extendedFlags, bool markDirty) {
    SetId(id);
    owner_ = parent != nullptr ? parent->m_hWnd : nullptr;
    SetStateBits(kFaderThumbShown, 0);
    // The flags come before everything that tests them below, and the range before StorePos,
    // because storing a position redraws the fader from its current values.
    SetFlags(flags, extendedFlags);
    maximum_ = maximum;
    minimum_ = 0;
    // The first double-click made while the fader stands at its default therefore returns to this
    // initial position.
    secondDefault_ = position;
    StorePos(position);
    default_ = defaultValue;
    pageSize_ = 10;
    if (Has(QZF_SMALLCONTROL)) SetSize(GetSize().cx, 10);
    // The inert timer belongs to the window, so it starts only if the window exists by now.
    // Calling Init again without QZF_INERT_FADER stops it.
    if (m_hWnd != nullptr) {
        if (Has(QZF_INERT_FADER)) SetTimer(kFaderInertTimer, kFaderInertInterval);
        else KillTimer(kFaderInertTimer);
    }
    if (markDirty) MarkDesignDirty();
}

void CQZ_Fader::InitWithBitmaps(const QZFaderBitmapsInit& init) {
    Init(init.id, init.maximum, init.defaultValue, init.position, init.parent, init.flags, init.extendedFlags,
         init.markDirty);
    const RECT& p = init.backgroundPlacement;
    // The placement holds x, y, width and height in a RECT, so the far edges are computed: {10,
    // 20, 200, 30} becomes left 10, top 20, right 210, bottom 50.
    const RECT background{p.left, p.top, p.left + p.right, p.top + p.bottom};
    if (SetPartBitmap(0, init.background, background) == 0) return;
    // These kinds use the whole thumb bitmap as part 2. The height is taken as an absolute value
    // because a top-down DIB carries a negative one.
    if (Has(QZF_GADGETFADER) || Has(QZF_SMART_CONTROL)) {
        RECT whole{0, 0, 0, 0};
        if (init.thumb != nullptr) whole = RECT{0, 0, init.thumb->GetWidth(), std::abs(init.thumb->GetHeight())};
        SetPartBitmap(2, init.thumb, whole);
        return;
    }
    // Otherwise the thumb has three cells, parts 2 to 4, laid out from the background's corner
    // along the fader's axis. With a thumb width of 12 a horizontal fader takes them at x offsets
    // 0, 12 and 24; a vertical one stacks them by thumbHeight.
    for (int cell = 0; cell < 3; ++cell) {
        const int dx = Horizontal() ? cell * init.thumbWidth : 0;
        const int dy = Horizontal() ? 0 : cell * init.thumbHeight;
        const RECT r{p.left + dx, p.top + dy, p.left + dx + init.thumbWidth, p.top + dy + init.thumbHeight};
        SetPartBitmap(2 + cell, init.thumb, r);
    }
}

// Replaces both style words as a whole, so a flag the caller leaves out is switched off.
// EnableUserInput reads the word first for that reason.
void CQZ_Fader::SetFlags(uint32_t flags, uint32_t extendedFlags) {
    SetDesignStyle(flags);
    SetDesignStyleEx(extendedFlags);
    SetStateBits(0, kFaderCleared);
    if (drawing_) drawing_->Invalidate(*this);
}

int CQZ_Fader::SetPartBitmap(int part, const CQZ_DIB* bitmap, const RECT& placement) {
    if (!drawing_ || !drawing_->SetPartBitmap(part, bitmap, placement)) return 0;
    // Only the background, part 0, may size the control; a thumb bitmap leaves the size alone.
    if (part == 0 && Has(QZF_SIZEFROMBITMAP) && bitmap != nullptr)
        SetSize(bitmap->GetWidth(), std::abs(bitmap->GetHeight()));
    return 1;
}

bool CQZ_Fader::SetGenericOptions(const QZBitmapPlacement& options, int part) {
    return drawing_ && drawing_->SetGenericOptions(options, part);
}

void CQZ_Fader::SetThumbMargins(const RECT& margins) {
    if (drawing_) drawing_->SetThumbMargins(margins);
}
RECT CQZ_Fader::GetThumbMargins() const { return drawing_ ? drawing_->GetThumbMargins() : RECT{0, 0, 0, 0}; }
void CQZ_Fader::SetThumbSize(int width, int height) {
    if (drawing_) drawing_->SetThumbSize(width, height);
}
bool CQZ_Fader::GetThumbSize(int* width, int* height) const {
    if (!drawing_) return false;
    drawing_->GetThumbSize(width, height);
    return true;
}
void CQZ_Fader::SetThumbSizePercent(double percent) {
    if (drawing_) drawing_->SetThumbSizePercent(percent);
}
double CQZ_Fader::GetThumbSizePercent() const { return drawing_ ? drawing_->GetThumbSizePercent() : -1.0; }
void CQZ_Fader::SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c) {
    if (drawing_) drawing_->SetThumbStyle(enabled, a, b, c);
}
BOOL CQZ_Fader::GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const {
    return drawing_ ? drawing_->GetThumbStyle(a, b, c) : FALSE;
}

bool CQZ_Fader::HideThumb(bool hide) {
    // The state bit means shown, so hidden is the bit being clear. The result is the state before
    // this call, which lets a caller restore it later.
    const bool wasHidden = (GetDesignState() & kFaderThumbShown) == 0;
    if (hide) SetStateBits(0, kFaderThumbShown);
    else SetStateBits(kFaderThumbShown, 0);
    return wasHidden;
}

CQZSize<int> CQZ_Fader::GetClientSize() const {
    const RECT& r = GetClientRectCopy();
    return CQZSize<int>{r.right - r.left, r.bottom - r.top};
}

void CQZ_Fader::EnableUserInput(bool enable, bool refresh) {
    const uint32_t before = GetDesignStyle();
    const uint32_t after = enable ? before & ~QZF_DISABLE_USERINPUT : before | QZF_DISABLE_USERINPUT;
    SetDesignStyle(after);
    if (refresh && after != before) Refresh(true);
}

void CQZ_Fader::SetRangeAndDefault(long minimum, long maximum, long defaultValue) {
    maximum_ = maximum;
    minimum_ = minimum;
    // The default is pulled into the new range: with 0 to 100, a default of 150 becomes 100 and -5
    // becomes 0. The position is not clamped here; the next SetPosClamped brings its own value
    // into range.
    default_ = defaultValue < minimum ? minimum : std::min(maximum, defaultValue);
    RefreshPrecisionStep();
    Refresh(false);
}

void CQZ_Fader::SetRangeAndDefaults(long minimum, long maximum, long defaultValue, long secondDefault) {
    SetRangeAndDefault(minimum, maximum, defaultValue);
    secondDefault_ = secondDefault < minimum ? minimum : std::min(maximum, secondDefault);
}

bool CQZ_Fader::SetRange(long minimum, long maximum) {
    // An empty or reversed range is refused with nothing changed. Otherwise the existing default
    // is passed along, so that it is clamped to the new bounds.
    if (minimum >= maximum) return false;
    SetRangeAndDefault(minimum, maximum, default_);
    return true;
}

bool CQZ_Fader::SetDefaultValue(long value) {
    if (value < minimum_ || value > maximum_) return false;
    const bool changed = value != default_;
    // Written directly rather than through propDefault, so no default-changed event follows.
    default_ = value;
    if (changed) Refresh(true);
    return true;
}

void CQZ_Fader::SetPosClamped(long value, bool notify, bool force) {
    // While the user holds the thumb, moves from code are dropped so that they do not pull against
    // the mouse. ApplyThumbRect passes force because it runs as part of such a drag.
    if (Dragging() && !force) return;
    if (!drawing_) return;
    value = std::max(minimum_, std::min(maximum_, value));
    // Compared after clamping, so a step past an end that is already reached does nothing and
    // reports nothing. It also stops a listener that sets the same value back from starting
    // another round.
    if (value == position_) return;
    StorePos(value);
    if (m_hWnd != nullptr) Refresh(true);
    // A move from code has no tracking phase, so it is reported as already released.
    if (notify) Notify(kFaderReleased);
}

// Applies the curve to the share of the range and scales back. With range 0 to 100, position 50
// and exponent 2, the base is 0.5, its square 0.25 and the result 25. In curve modes other than 1
// the position is returned unchanged.
long CQZ_Fader::GetScaledPos() const {
    if (curveMode_ != 1) return position_;
    const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
    const double base = range == 0.0 ? 0.0 : (static_cast<double>(position_) - minimum_) / range;
    const double scaled = minimum_ + range * std::pow(base, static_cast<double>(curveExponent_));
    // A zero base with a negative exponent, or a negative base with a fractional one, gives
    // infinity or NaN, which cannot be cast to long; the plain position is returned then.
    return std::isfinite(scaled) ? static_cast<long>(std::trunc(scaled)) : position_;
}

long CQZ_Fader::SetPageSize(long size) { return std::exchange(pageSize_, size); }

void CQZ_Fader::Refresh(bool erase) {
    // Nothing is redrawn while this reads zero; DrawToMemoryRC and DrawToRC apply the same test. A
    // layered fader skips the window invalidation but still updates its drawing object.
    if (IsDesignDirty() == 0) return;
    if ((GetDesignState() & kFaderLayered) == 0 && m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, erase);
    if (drawing_) {
        drawing_->Update(*this);
        drawing_->Invalidate(*this);
    }
    if (IsManaged()) CQZMemoryRCDrawer::Invalidate(true);
}

void CQZ_Fader::MarkDesignDirty() {
    CQZ_ControlBase::MarkDesignDirty();
    if (m_hWnd != nullptr) {
        // The order matters: the fader joins the parent's drawer and its render context gets the
        // current size, then the drawing object is updated, and DrawToRC comes last so that the
        // managed image is made from that state.
        RegisterDrawerWithParent(this, CWnd::FromHandle(::GetParent(m_hWnd)));
        const CQZSize<int> size = GetSize();
        GetControlRC()->SetSize(size.cx, size.cy);
    }
    if (drawing_) {
        drawing_->Update(*this);
        drawing_->Invalidate(*this);
    }
    if (IsManaged()) DrawToRC();
}

int CQZ_Fader::DrawToMemoryRC(CDC* dc) {
    if (!drawing_ || IsDesignDirty() == 0) return 0;
    CQZControlRC* rc = GetControlRC();
    const CQZSize<int> size = GetSize();
    rc->SetSize(size.cx, size.cy);
    rc->BeginDraw(dc);
    // The enabled bit picks the look. QZF_DISABLE_USERINPUT plays no part in this choice.
    if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing_->ShowNormal(*rc, *this);
    else drawing_->ShowDisabled(*rc, *this);
    rc->EndDraw();
    return 1;
}

void CQZ_Fader::DrawToRC() {
    if (!drawing_ || m_hWnd == nullptr || IsDesignDirty() == 0) return;
    HDC client = ::GetDC(m_hWnd);
    if (client == nullptr) return;
    DrawToMemoryRC(CDC::FromHandle(client));
    ::ReleaseDC(m_hWnd, client);
}

bool CQZ_Fader::HitTest(const POINT& point) {
    // During a drag each point counts as a hit, so the fader keeps the mouse after the pointer has
    // left its rectangle.
    if (Dragging()) return true;
    return CQZMemoryRCDrawer::HitTest(point);
}

void CQZ_Fader::HandleMouseEvent(DrawerMouseEvent* event, bool /*inside*/) {
    if (event == nullptr) return;
    const auto flags = static_cast<UINT>(event->keyFlags);
    switch (event->type) {
        case kDrawerMouseMove: MouseMove(flags, event->x, event->y); break;
        case kDrawerMouseDown:
            // Button 1 is the left and 2 the right. The right button moves nothing; its release is
            // just reported to the owner.
            if (event->button == 1) ButtonDown(flags, event->x, event->y);
            break;
        case kDrawerMouseUp:
            if (event->button == 1) ButtonUp();
            else if (event->button == 2) RightButtonUpReport();
            break;
        case kDrawerMouseDoubleClick:
            if (event->button == 1) DoubleClick(flags, event->x, event->y);
            break;
        default: break;
    }
}

// True means the message is dealt with and the window handler must stop. A dragging fader answers
// false and handles its captured messages itself, without the detour through the manager.
bool CQZ_Fader::RouteThroughManager(int32_t type, WPARAM wParam, LPARAM lParam) {
    if (Dragging() || !IsManaged()) return false;
    // With no drawer listener registered a mouse move is swallowed here, whereas button messages
    // are still routed.
    if (type == kDrawerMouseMove && CQZMemoryRCDrawerListenerAccu::IsEmpty()) return true;
    const POINT p = PointOf(lParam);
    DrawerMouseEvent event;
    event.type = type;
    event.x = p.x;
    event.y = p.y;
    event.keyFlags = static_cast<int32_t>(wParam);
    event.button = type == kDrawerMouseMove ? 0 : 1;
    RouteMouseEvent(&event);
    return true;
}

RECT CQZ_Fader::RectInParent() const {
    const CQZPoint<int> at = GetPosition();
    const CQZSize<int> size = GetSize();
    return RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
}

uint8_t CQZ_Fader::GetAlpha() const { return drawing_ ? drawing_->GetAlpha() : 255; }
void CQZ_Fader::SetAlpha(uint8_t alpha) {
    if (drawing_) drawing_->SetAlpha(alpha);
    Refresh(true);
}

void CQZ_Fader::Notify(int code) {
    if (owner_ == nullptr) return;
    // QZF_ALWAYS_VSCROLL changes only the message and the listeners' horizontal argument; the
    // geometry stays horizontal.
    const bool horizontal = Horizontal() && !Has(QZF_ALWAYS_VSCROLL);
    const long scaled = GetScaledPos();
    if (!Has(QZF_DISABLE_MESSAGES) && ::IsWindow(owner_)) {
        // The position has just 16 bits in wParam: 70000 arrives as 4464 and -5 as 65531.
        // Listeners get the full long, and a parent with a wide range can read GetScaledPos.
        const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(scaled));
        const LPARAM lParam = reinterpret_cast<LPARAM>(m_hWnd);
        const UINT message = horizontal ? WM_HSCROLL : WM_VSCROLL;
        // Sending waits until the parent has handled the change; posting returns at once, so the
        // position may have moved on by the time the parent reads the message.
        if (Has(QZF_SEND_MESSAGES)) ::SendMessage(owner_, message, wParam, lParam);
        else ::PostMessage(owner_, message, wParam, lParam);
    }
    CQZ_Sender sender = Sender();
    NotifyValueChanged(&sender, scaled, horizontal ? 1 : 0);
    if (Has(QZF_HALDOR_FADER)) UpdateHaldorState();
}

void CQZ_Fader::InertStep() {
    if (inertTarget_ == position_) return;
    // At least one unit a tick, so that the last few units are covered too.
    const long d = inertTarget_ - position_;
    // Each tick covers a tenth of the remaining distance, so the fader slows as it nears the
    // target. From 0 to 100 it goes to 10, 19, then 27; with 5 left the tenth truncates to 0 and
    // the minimum of 1 applies.
    const long step = std::max(1L, std::labs(static_cast<long>(std::trunc(0.1 * static_cast<double>(d)))));
    // Changes position_ directly, so a tick raises no position-changed event; the parent and the
    // listeners learn of it through Notify.
    position_ += d > 0 ? std::min(step, d) : -std::min(step, -d);
    Notify(kFaderReleased);
    Refresh(true);
}

// ---- helpers ----

void CQZ_Fader::SetStateBits(uint32_t set, uint32_t clear) {
    const uint32_t before = GetDesignState();
    // A bit named in both arguments ends up cleared. The state is written only when it differs.
    const uint32_t after = (before | set) & ~clear;
    if (after != before) SetDesignState(after);
}

UINT CQZ_Fader::ControlId() const {
    // The window's own id wins while there is a window; a windowless fader falls back on the
    // stored one.
    return m_hWnd != nullptr ? static_cast<UINT>(::GetDlgCtrlID(m_hWnd)) : static_cast<UINT>(GetId());
}

CQZ_Sender CQZ_Fader::Sender() const { return CQZ_Sender(const_cast<CQZ_Fader*>(this), static_cast<int32_t>(ControlId())); }

// ---- input ----

void CQZ_Fader::ButtonDown(UINT keyFlags, int x, int y) {
    (void)keyFlags;
    // Done even when user input is disabled, so that keys go to the fader after a click.
    if (m_hWnd != nullptr) ::SetFocus(m_hWnd);
    if (!drawing_) return;
    if (!Has(QZF_DISABLE_USERINPUT)) {
        const POINT point{x, y};
        // Small and smart controls can be grabbed at any point, so they never page-step. On other
        // faders a press beside the thumb is a page step and starts no drag.
        if (drawing_->HitThumb(point) || Has(QZF_SMALLCONTROL) || Has(QZF_SMART_CONTROL)) {
            StartPrecisionDrag(point);
            if (m_hWnd != nullptr) ::SetCapture(m_hWnd);
            // Set after SetCapture, because OnCaptureChangedMessage clears these bits and a
            // capture change caused by that call would otherwise end the drag at once.
            SetStateBits(kFaderDragging | kFaderThumbPressed, 0);
            lastMouse_ = point;
            // DragTo works on from this pixel and lastMouse_, which it advances with each move.
            // pressPoint_ and pressThumb_ stay fixed until the next press, as ResizeThumbTo
            // measures from them.
            thumbPixel_ = drawing_->GetThumbPosition();
            pressPoint_ = point;
            pressThumb_ = drawing_->ThumbRect();
        } else {
            PageStep(x, y);
        }
    }
    if (!Has(QZF_DISABLE_MESSAGES) && owner_ != nullptr)
        ::PostMessage(owner_, kFaderTrackingMessage, 1, static_cast<LPARAM>(ControlId()));
    CQZ_Sender sender = Sender();
    NotifyTracking(&sender, 1, ControlId());
}

void CQZ_Fader::MouseMove(UINT keyFlags, int x, int y) {
    // The grab zone is chosen while hovering and frozen once the drag begins; otherwise the moving
    // thumb could slip into another zone halfway.
    if (!Dragging() && !Has(QZF_DISABLE_USERINPUT) && Has(QZF_ZOOMFADER)) {
        activeZone_ = HitTestThumbEdge(POINT{x, y});
        const char* shape = activeZone_ == 1 || activeZone_ == 3   ? IDC_SIZEWE
                            : activeZone_ == 2 || activeZone_ == 4 ? IDC_SIZENS
                                                                   : IDC_ARROW;
        ::SetCursor(::LoadCursor(nullptr, shape));
    }
    if (!Dragging() || Has(QZF_DISABLE_USERINPUT)) return;
    // A drag has three forms, tried in this order: the precision drag, resizing by an edge, and
    // the plain move. ResizeThumbTo answers false when no edge was grabbed, and the plain move
    // follows.
    if (PrecisionDragActive()) {
        HaldorDragMove(x, y);
        Refresh(true);
        return;
    }
    if (Has(QZF_ZOOMFADER) && ResizeThumbTo(x, y)) {
        Refresh(true);
        return;
    }
    const int code = DragTo(keyFlags, x, y);
    // Repaints before the report, so the thumb is already in place when the parent starts handling
    // the change.
    if (Has(QZF_SYNCHRONDRAWING) && m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Notify(code);
}

// Adds the mouse movement to the thumb's pixel and converts that to a value. With travel 0 to 200
// and range 0 to 100, pixel 140 moved by 10 gives 150, a share of 0.75: value 75 when horizontal,
// 25 when vertical, where pixels grow downwards. The result is the scroll code for Notify.
int CQZ_Fader::DragTo(UINT keyFlags, int x, int y) {
    if (!drawing_) return 0;
    const int lo = drawing_->LowestThumbPosition(), hi = drawing_->HighestThumbPosition();
    const bool small = Has(QZF_SMALLCONTROL) || Has(QZF_SMART_CONTROL);
    double d = Horizontal() ? x - lastMouse_.x : y - lastMouse_.y;
    // Small controls count both axes, so moving right or up raises the value in either
    // orientation. On a horizontal one, 3 right and 4 up make 7 pixels.
    if (small) d += Horizontal() ? lastMouse_.y - y : lastMouse_.x - x;
    if (Has(QZF_SHIFTACCURACY) && (keyFlags & kShiftKeyFlag) != 0) d *= 0.1;
    // The sum stays fractional, so ten one-pixel moves with Shift add up to one pixel. It is not
    // limited to the travel either: 30 pixels past the end, the mouse must come back 30 before the
    // thumb leaves it.
    thumbPixel_ += d;
    lastMouse_ = POINT{x, y};
    double t = thumbPixel_;
    int code = kFaderTracking;
    if (t > hi) {
        t = hi;
        code = Horizontal() ? kFaderAtMaximumEnd : kFaderAtMinimumEnd;
    } else if (t < lo) {
        t = lo;
        code = Horizontal() ? kFaderAtMinimumEnd : kFaderAtMaximumEnd;
    }
    drawing_->SetThumbPosition(static_cast<int>(std::trunc(t)));
    const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
    // Without travel, as when the thumb fills the track, there is no share to compute and the
    // value is the maximum.
    long value = maximum_;
    if (hi != lo) {
        const double share = (t - lo) / static_cast<double>(hi - lo);
        value = static_cast<long>(std::trunc(Horizontal() ? range * share + minimum_ : maximum_ - range * share));
    }
    if (value != position_) {
        if (Has(QZF_INERT_FADER)) {
            // An inert fader just records the target. A horizontal one takes a step right away, a
            // vertical one waits for the timer.
            inertTarget_ = value;
            if (Horizontal()) InertStep();
        } else {
            StorePos(value);
        }
    }
    return code;
}

void CQZ_Fader::ButtonUp() {
    if (Dragging() && !Has(QZF_DISABLE_USERINPUT)) {
        // Capture held by another window is left alone. ReleaseCapture brings WM_CAPTURECHANGED
        // before it returns, so the drag bits are already clear when Notify runs; the later
        // clearing covers a fader that held no capture.
        if (m_hWnd != nullptr && ::GetCapture() == m_hWnd) ::ReleaseCapture();
        Notify(kFaderReleased);
        SetStateBits(0, kFaderDragging | kFaderThumbPressed);
    }
    // Outside the drag test, so a release after a page step or with input disabled is posted too.
    if (!Has(QZF_DISABLE_MESSAGES) && owner_ != nullptr)
        ::PostMessage(owner_, kFaderTrackingMessage, 3, static_cast<LPARAM>(ControlId()));
    if (Has(QZF_HALDOR_FADER)) {
        EndPrecisionDrag();
        Refresh(true);
    }
}

void CQZ_Fader::DoubleClick(UINT /*keyFlags*/, int x, int y) {
    if (Has(QZF_DISABLE_USERINPUT) || !drawing_) return;
    if (drawing_->HitThumb(POINT{x, y}) || Has(QZF_SMALLCONTROL) || Has(QZF_SMART_CONTROL)) {
        if (Has(QZF_NO_DEFAULT_VALUE_VIA_DBL_CLICK)) return;
        long target = default_;
        // Double-clicks switch between two values. With default 50 and position 80, the first
        // stores 80 and goes to 50, the second goes back to 80. The old position is saved before
        // the move, because moving overwrites it.
        if (position_ == default_) {
            target = secondDefault_;
        } else {
            secondDefault_ = position_;
        }
        SetPosClamped(target, true, false);
        return;
    }
    PageStep(x, y);
}

void CQZ_Fader::PageStep(int x, int y) {
    if (!drawing_) return;
    // Shift cuts the step to a single unit. The drawing object supplies the sign, and direction 0
    // makes the step 0, which skips the question to the listeners and the move.
    long step = ShiftHeld() ? 1 : pageSize_;
    const int direction = drawing_->PageDirection(POINT{x, y});
    step = direction == 0 ? 0 : direction * step;
    CQZ_Sender sender = Sender();
    if (step != 0) {
        bool agreed = true;
        if (!IsFaderNotifying() && !CQZ_FaderListenerAccu::IsEmpty()) agreed = NotifyPageStep(&sender, step);
        if (agreed) MoveBy(step);
    }
    // Runs after a veto and for a zero step as well. It carries the step asked for, not the
    // distance moved, which clamping may have shortened.
    NotifyPageStepped(&sender, step);
}

int CQZ_Fader::HitTestThumbEdge(POINT point) const {
    const RECT r = drawing_ ? drawing_->ThumbRect() : RECT{0, 0, 0, 0};
    const auto inside = [&](const RECT& band) {
        return point.x >= band.left && point.x < band.right && point.y >= band.top && point.y < band.bottom;
    };
    // zones_ holds four band widths, not a rectangle. The test order settles the corners: left,
    // top, right, bottom. The bands exclude their far edge, so a width of 0 never hits; with the
    // initial widths only the top and bottom 10 pixels of the thumb respond.
    if (inside(RECT{r.left, r.top, r.left + zones_.left, r.bottom})) return 1;
    if (inside(RECT{r.left, r.top, r.right, r.top + zones_.top})) return 2;
    if (inside(RECT{r.right - zones_.right, r.top, r.right, r.bottom})) return 3;
    if (inside(RECT{r.left, r.bottom - zones_.bottom, r.right, r.bottom})) return 4;
    return 0;
}

bool CQZ_Fader::ResizeThumbTo(int x, int y) {
    if (activeZone_ == 0) return false;
    // Each move starts again from the thumb as it was at the press, so rounding and clipping do
    // not add up. The opposite edge mirrors the grabbed one and the centre stays put: top 40 and
    // bottom 80 dragged up by 10 at the top give 30 and 90.
    RECT r = pressThumb_;
    const int dx = x - pressPoint_.x, dy = y - pressPoint_.y;
    LONG* nearEdge = nullptr;
    LONG* farEdge = nullptr;
    switch (activeZone_) {
        case 1: r.left += dx, r.right -= dx, nearEdge = &r.left, farEdge = &r.right; break;
        case 3: r.left -= dx, r.right += dx, nearEdge = &r.left, farEdge = &r.right; break;
        case 2: r.top += dy, r.bottom -= dy, nearEdge = &r.top, farEdge = &r.bottom; break;
        case 4: r.top -= dy, r.bottom += dy, nearEdge = &r.top, farEdge = &r.bottom; break;
        default: return false;
    }
    const long s = *farEdge - *nearEdge;
    // Restores the minimum around the same centre, also when the edges have crossed. With a
    // minimum of 25, edges 50 and 60 are 15 short, so the near edge moves back by 8 to 42 and the
    // far one becomes 67.
    if (s < minThumbSize_) {
        *nearEdge -= (minThumbSize_ - s + 1) / 2;
        *farEdge = *nearEdge + minThumbSize_;
    }
    return ApplyThumbRect(r);
}

bool CQZ_Fader::ApplyThumbRect(const RECT& rect) {
    if (!drawing_) return false;
    const RECT& client = GetClientRectCopy();
    const RECT m = drawing_->GetThumbMargins();
    const RECT inner{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    RECT cut{std::max(inner.left, rect.left), std::max(inner.top, rect.top), std::min(inner.right, rect.right),
             std::min(inner.bottom, rect.bottom)};
    // A rectangle wholly outside the track would come out with negative extent; it collapses to
    // zero instead.
    if (cut.right < cut.left) cut.right = cut.left;
    if (cut.bottom < cut.top) cut.bottom = cut.top;
    drawing_->SetThumbSize(cut.right - cut.left, cut.bottom - cut.top);
    drawing_->SetThumbPosition(Horizontal() ? cut.left : cut.top);
    // The value is read at the thumb's centre after size and position are set, since the travel
    // depends on the size. The store is silent because the next line reports each resize, even one
    // that leaves the value unchanged.
    SetPos(drawing_->ValueAt(POINT{(cut.left + cut.right) / 2, (cut.top + cut.bottom) / 2}), false, false);
    Notify(kFaderTracking);
    return true;
}

void CQZ_Fader::RightButtonUpReport() {
    if (Has(QZF_INPUT_NOTIFICATION) && !Has(QZF_DISABLE_MESSAGES) && owner_ != nullptr)
        ::SendMessage(owner_, kFaderRightButtonMessage, ControlId(), static_cast<LPARAM>(GetScaledPos()));
}

// ---- messages ----

LRESULT CQZ_Fader::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    // BeginPaint runs even if nothing is drawn below, because it validates the window; without it
    // WM_PAINT would keep coming.
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    if (IsManaged()) {
        // Composed by the parent; its image shows here only through a clipping parent.
        if (owner_ != nullptr && (static_cast<DWORD>(::GetWindowLongPtr(owner_, GWL_STYLE)) & WS_CLIPCHILDREN) != 0)
            CQZMemoryRCDrawer::Paint(CDC::FromHandle(hdc));
    } else if (drawing_ && IsDesignDirty() != 0) {
        CDC* dc = CDC::FromHandle(hdc);
        DrawToMemoryRC(dc);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const QZBlendParams copy;
        GetControlRC()->Draw(dc, &client, &copy);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CQZ_Fader::OnSizeFader(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnSizeMessage(wParam, lParam);
    const CQZSize<int> size = GetSize();
    // The render context must match the new size before the drawing object recomputes its
    // geometry.
    GetControlRC()->SetSize(size.cx, size.cy);
    if (drawing_) {
        drawing_->Update(*this);
        drawing_->Invalidate(*this);
    }
    return answer;
}

LRESULT CQZ_Fader::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    if (RouteThroughManager(kDrawerMouseDown, wParam, lParam)) return 0;
    const POINT p = PointOf(lParam);
    ButtonDown(static_cast<UINT>(wParam), p.x, p.y);
    const LRESULT answer = DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
    // Sets the cursor for the zone found by the last hover, because the press itself does not look
    // for one.
    if (Has(QZF_ZOOMFADER) && !Has(QZF_DISABLE_USERINPUT)) {
        const char* shape = activeZone_ == 1 || activeZone_ == 3   ? IDC_SIZEWE
                            : activeZone_ == 2 || activeZone_ == 4 ? IDC_SIZENS
                                                                   : IDC_ARROW;
        ::SetCursor(::LoadCursor(nullptr, shape));
    }
    return answer;
}

LRESULT CQZ_Fader::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    if (RouteThroughManager(kDrawerMouseUp, wParam, lParam)) return 0;
    ButtonUp();
    CQZ_Sender sender = Sender();
    NotifyTracking(&sender, 3, ControlId());
    return DefWindowProc(WM_LBUTTONUP, wParam, lParam);
}

LRESULT CQZ_Fader::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    if (RouteThroughManager(kDrawerMouseDoubleClick, wParam, lParam)) return 0;
    const POINT p = PointOf(lParam);
    DoubleClick(static_cast<UINT>(wParam), p.x, p.y);
    return DefWindowProc(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT CQZ_Fader::OnMouseMoveMessage(WPARAM wParam, LPARAM lParam) {
    if (RouteThroughManager(kDrawerMouseMove, wParam, lParam)) return 0;
    const POINT p = PointOf(lParam);
    MouseMove(static_cast<UINT>(wParam), p.x, p.y);
    return 0;
}

LRESULT CQZ_Fader::OnForwardedWheel(WPARAM wParam, LPARAM) {
    const long step = ShiftHeld() ? 1 : 10;
    // The turn is read from the low word, unlike WM_MOUSEWHEEL, which has it in the high word.
    // Only its sign counts, and the step is 10 or, with Shift, 1, whatever the page size.
    const auto turn = static_cast<int16_t>(LOWORD(static_cast<DWORD>(wParam)));
    if (turn > 0) MoveBy(step);
    else if (turn < 0) MoveBy(-step);
    return 1;
}

LRESULT CQZ_Fader::KeyMessage(bool down, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Has(QZF_INPUT_NOTIFICATION)) {
        const UINT flags = HIWORD(static_cast<DWORD>(lParam));
        const UINT repeat = LOWORD(static_cast<DWORD>(lParam));
        // Drops auto-repeat, so a held key is reported once and the base handler does not see the
        // repeats. Key-up is exempt because its previous-state bit is set in any case.
        if (down && (flags & kPreviousKeyState) != 0) return 0;
        if (!Has(QZF_DISABLE_MESSAGES) && m_hWnd != nullptr) {
            if (HWND parent = ::GetParent(m_hWnd); parent != nullptr)
                ::SendMessage(parent, message, wParam, static_cast<LPARAM>((flags << 16) | repeat));
        }
        CQZ_Sender sender = Sender();
        NotifyKey(down, &sender, static_cast<UINT>(wParam), repeat, flags);
    }
    return down ? OnKeyDownMessage(wParam, lParam) : OnKeyUpMessage(wParam, lParam);
}

LRESULT CQZ_Fader::OnKeyDownFader(WPARAM wParam, LPARAM lParam) { return KeyMessage(true, WM_KEYDOWN, wParam, lParam); }
LRESULT CQZ_Fader::OnKeyUpFader(WPARAM wParam, LPARAM lParam) { return KeyMessage(false, WM_KEYUP, wParam, lParam); }

LRESULT CQZ_Fader::OnTimerMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam == kFaderInertTimer) {
        InertStep();
        return 0;
    }
    if (wParam == kFaderPrecisionTimer) {
        PrecisionTick();
        return 0;
    }
    // Timers with other ids are passed on, so a timer that has a callback still gets it called.
    return DefWindowProc(WM_TIMER, wParam, lParam);
}

LRESULT CQZ_Fader::OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = DefWindowProc(WM_CAPTURECHANGED, wParam, lParam);
    // Losing the capture ends the drag without a released report; when the button ends it,
    // ButtonUp sends that report itself.
    SetStateBits(0, kFaderDragging | kFaderThumbPressed);
    return answer;
}

LRESULT CQZ_Fader::OnEnableFader(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnEnableMessage(wParam, lParam);
    EnableUserInput(wParam != 0, true);
    return answer;
}

LRESULT CQZ_Fader::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    SetStateBits(0, kFaderCleared);
    // Both timers are stopped while the handle is still valid, whether or not they were running.
    if (m_hWnd != nullptr) {
        ::KillTimer(m_hWnd, kFaderInertTimer);
        ::KillTimer(m_hWnd, kFaderPrecisionTimer);
    }
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}

LRESULT CQZ_Fader::OnMoveFader(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnMoveMessage(wParam, lParam);
    // The parent composes a managed fader's image, so after a move it is the manager that must be
    // told which area to redraw.
    if (IsManaged() && !CQZMemoryRCDrawerListenerAccu::IsEmpty()) NotifyDrawerInvalidate(this, RectInParent());
    return answer;
}

LRESULT CQZ_Fader::OnWindowPosChangingMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = DefWindowProc(WM_WINDOWPOSCHANGING, wParam, lParam);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos != nullptr && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0 && IsManaged())
        NotifyDrawerPositionChanging(this, RectInParent());
    return answer;
}

LRESULT CQZ_Fader::OnShowWindowMessage(WPARAM wParam, LPARAM lParam) {
    if (IsManaged()) NotifyDrawerShow(this, wParam != 0);
    return DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
}

LRESULT CQZ_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of the message map, and only with the flag; otherwise these messages go to the
    // base class like the rest.
    if (Has(QZF_ACCEPT_TBMESSAGES)) {
        switch (message) {
            // Answers with the curve applied, whereas TBM_SETPOS takes the plain position.
            case TBM_GETPOS: return GetScaledPos();
            case TBM_GETRANGEMIN: return minimum_;
            case TBM_GETRANGEMAX: return maximum_;
            case TBM_SETPOS: SetPosClamped(static_cast<long>(lParam), true, false); return 1;
            case TBM_SETRANGE:
                // Both bounds come packed in lParam, minimum low and maximum high, and are read as
                // signed, so -100 to 100 works. Bounds beyond 16 bits have to be set through
                // SetRange. The answer is 1 even if the range is refused.
                SetRange(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                         static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam))));
                return 1;
            case TBM_SETPAGESIZE: SetPageSize(static_cast<long>(lParam)); return 1;
            case TBM_GETPAGESIZE: return pageSize_;
            default: break;
        }
    }
    return CQZ_SimpleControl::WindowProc(message, wParam, lParam);
}

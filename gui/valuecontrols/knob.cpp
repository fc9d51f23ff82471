/*
 * Turns mouse and wheel input into a whole number from 0 to a maximum and draws it as a rotary
 * knob. Create builds the window and the drawing object from a record; a press steps the value by
 * one and opens a drag, whose moves go through TrackMouse, and the wheel goes through Step. Values
 * are written through properties whose setters raise an event and ask for a repaint without
 * checking the range, which Clamped and SetPos keep. User input is also reported to the notify_
 * window by kKnobMessage, posted by the mouse handlers and sent by Step.
 */
#include "gui/valuecontrols/knob.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace {

// The forwarded wheel of the skinned dialogs.
constexpr UINT kKnobForwardedWheel = 0x4E0;
// The angles of the drag use this single-precision pi.
constexpr float kKnobPi = 3.1415927f;

// A function-local static exists from its first use, so a maker can be set during the start-up of
// another file. Until then it is empty and knobs get no drawing object.
KnobDrawingMaker& KnobMaker() {
    static KnobDrawingMaker maker;
    return maker;
}

// The words are signed: under capture the mouse can be left of or above the knob, and 0xFFFB has
// to mean -5 rather than 65531.
POINT KnobPointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

RGBAColor<short> OpaqueKnobColour(COLORREF color) {
    return RGBAColor<short>{static_cast<short>(color & 0xFF), static_cast<short>((color >> 8) & 0xFF),
                            static_cast<short>((color >> 16) & 0xFF), 255};
}

}  // namespace

// Hands back the former maker so that a caller can restore it; existing knobs keep the drawing
// object they have.
KnobDrawingMaker SetKnobDrawingMaker(KnobDrawingMaker maker) { return std::exchange(KnobMaker(), std::move(maker)); }

IMPLEMENT_DYNAMIC(CQZ_Knob, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_Knob, CQZ_SimpleControl)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveKnob)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownKnob)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpKnob)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkKnob)
ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDownKnob)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedKnob)
ON_MESSAGE(WM_SIZE, OnSizeKnob)
ON_MESSAGE(WM_PAINT, OnPaintKnob)
ON_MESSAGE(WM_ENABLE, OnEnableKnob)
ON_MESSAGE(kKnobForwardedWheel, OnWheelKnob)
END_MESSAGE_MAP()

CQZ_Knob::CQZ_Knob()
    : propValue(&self_, &CQZ_Knob::GetValue, &CQZ_Knob::SetValue),
      propDefaultValue(&self_, &CQZ_Knob::GetDefaultValue, &CQZ_Knob::SetDefaultValue),
      propPreviousValue(&self_, &CQZ_Knob::GetPreviousValue),
      propMaximum(&self_, &CQZ_Knob::GetMaximum, &CQZ_Knob::SetMaximum) {
    // The properties were given the address of self_, so filling it in here is enough, but they
    // must not be used before this line.
    self_ = this;
}

CQZ_Knob::~CQZ_Knob() {
    // The window goes first, while the drawing object that its messages may use still exists.
    if (m_hWnd != nullptr) DestroyWindow();
    DestroyDrawingObject();
}

// ---- the drawing object ----

void CQZ_Knob::CreateDrawingObject(uint32_t flags) {
    DestroyDrawingObject();
    if (!KnobMaker()) return;
    drawing_ = KnobMaker()((flags & QZK_EXTENDEDDESIGN) != 0);
    if (drawing_) CQZ_ControlBase::AddListenerForEvents(drawing_.get(), 0);
}

void CQZ_Knob::DestroyDrawingObject() {
    if (!drawing_) return;
    // The listener was registered by raw pointer, so it is taken out before the object is freed.
    CQZ_ControlBase::RemoveListenerIfSet(drawing_.get());
    drawing_.reset();
}

// ---- values ----

bool CQZ_Knob::IsRotaryDragEnabled() const { return true; }

void CQZ_Knob::Raise(int32_t event) {
    CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), static_cast<int32_t>(GetId()));
    NotifyPropertyChanged(&sender, event);
}

void CQZ_Knob::SetValue(long value) {
    value_ = value;
    Raise(kKnobValueEvent);
    Refresh(true);
}

void CQZ_Knob::SetDefaultValue(long value) {
    default_ = value;
    Raise(kKnobDefaultEvent);
    Refresh(true);
}

void CQZ_Knob::SetMaximum(long value) {
    maximum_ = value;
    Raise(kKnobMaximumEvent);
    Refresh(true);
}

long CQZ_Knob::Clamped(long value) const {
    if (value < 0) value = 0;
    const long maximum = propMaximum.Get();
    if (value > maximum) value = maximum;
    return value;
}

void CQZ_Knob::SetPos(long value, bool force) {
    if (value == propValue.Get() && !force) return;
    // The value is stored first and corrected afterwards through the property, so with a maximum
    // of 100, SetPos(120) raises the value event for 120 and again for 100. The notify_ window
    // gets no message from here.
    propValue.Set(value);
    if (propValue.Get() < 0) propValue.Set(0);
    if (propValue.Get() > propMaximum.Get()) propValue.Set(propMaximum.Get());
    Refresh(true);
}

void CQZ_Knob::Refresh(bool erase) {
    if (drawing_) drawing_->Invalidate(*this);
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

void CQZ_Knob::PostValue(long value) {
    if (notify_ != nullptr && notify_->m_hWnd != nullptr)
        ::PostMessage(notify_->m_hWnd, kKnobMessage, static_cast<WPARAM>(GetId()), static_cast<LPARAM>(value));
}

RECT CQZ_Knob::Client() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    return client;
}

// ---- set-up ----

int CQZ_Knob::Create(CWnd* parent, UINT id, const QZKnobDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const QZKnobDesign& d = *record;
    const uint32_t options = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    const bool extended = (d.flags & QZK_EXTENDEDDESIGN) != 0;
    if ((options & QZK_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((options & QZK_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr) return 0;
        // SS_NOTIFY: a static without it lets the mouse through to its parent.
        if (!CreateEx(0, "Static", "", d.designer[0] | SS_NOTIFY, rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    if ((options & QZK_OPT_MOVEWINDOW) != 0) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    // Init replaces the drawing object, so parts, pivot, arc and colours have to be set after it.
    // The presets hold maximum, value and default, in that order.
    if ((options & QZK_OPT_INIT) != 0)
        Init(id, d.presets[0], d.presets[2], d.background, d.presets[1], parent, d.flags, &d.placement, false);
    if ((options & QZK_OPT_POSITIONINDICATORDIB) != 0 && extended)
        LoadPart(1, d.background, d.positionIndicatorPlacement);
    if ((options & QZK_OPT_KNOBDIB) != 0 && extended) LoadPart(2, d.background, d.knobPlacement);
    if ((options & QZK_OPT_PIVOTPOINT) != 0) {
        if (d.pivot.x >= 0) SetPivotPoint(d.pivot);
    } else {
        // Without a given pivot the middle of the design rectangle is used: 10, 20, 74, 84 gives
        // 32, 32. A given pivot with a negative x leaves the centre as it is.
        SetPivotPoint(POINT{(rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2});
    }
    if (!drawing_) return 0;
    if (drawing_->IsExtended()) drawing_->SetArcStart((d.flags & QZK_360DEGREES) != 0 ? 0.0f : 32.0f);
    if ((options & QZK_OPT_KNOBCOLOR) != 0) SetColors(d.penColor, d.defaultColor);
    if ((options & QZK_OPT_NEEDLEREDUCTION) != 0) SetNeedleReduction(d.needleReduction);
    MarkDesignDirty();
    return 1;
}

void CQZ_Knob::Init(UINT id, long maximum, long defaultValue, const CQZ_DIB* skin, long value, CWnd* notify,
                    uint32_t flags, const RECT* placement, bool realize) {
    SetParameters(id, maximum, defaultValue, value, flags, notify);
    if (drawing_) {
        // Magenta shows the background bitmap rather than a fill.
        drawing_->SetBackgroundColor(255, 0, 255, 255);
        SetBackground(skin, placement);
    }
    // The qualified call passes by this class's MarkDesignDirty, so context_ is not resized here.
    if (realize) CQZ_ControlBase::MarkDesignDirty();
}

void CQZ_Knob::SetParameters(UINT id, long maximum, long defaultValue, long value, uint32_t flags, CWnd* notify) {
    CreateDrawingObject(flags);
    SetId(id);
    notify_ = notify;
    SetDesignStyle(flags);
    propMaximum.Set(maximum);
    propDefaultValue.Set(defaultValue);
    propValue.Set(value);
    // Gives the double-click toggle a value to return to before the first press.
    previous_ = value;
    if (m_hWnd != nullptr) {
        const uint32_t state = GetDesignState();
        // WM_ENABLE comes on a change, so the starting state is read from the window here;
        // OnPaintKnob chooses the look by this bit.
        SetDesignState(::IsWindowEnabled(m_hWnd) ? state | kSimpleControlEnabled : state & ~kSimpleControlEnabled);
    }
}

void CQZ_Knob::SetBackground(const CQZ_DIB* skin, const RECT* placement) {
    if (skin != nullptr && placement != nullptr) LoadPart(0, skin, *placement);
}

void CQZ_Knob::LoadPart(int kind, const CQZ_DIB* skin, const RECT& placement) {
    if (!drawing_) return;
    drawing_->SetPartBitmap(kind, skin, placement, *this);
    if (!Has(QZK_BITMAPSIZE)) return;
    // Whichever part was loaded, the control takes the background's size. A top-down bitmap can
    // have a negative height, hence the absolute value.
    const SmartPointer<CQZ_DIB> bitmap = drawing_->GetBackground();
    if (!bitmap) return;
    const int width = bitmap->GetWidth();
    const int height = std::abs(bitmap->GetHeight());
    if (width != 0 && height != 0) SetSize(width, height);
}

void CQZ_Knob::SetPivotPoint(POINT point) {
    if (drawing_) drawing_->SetCentre(point.x, point.y);
}

void CQZ_Knob::SetColors(COLORREF pen, COLORREF defaultColor) {
    if (!drawing_) return;
    const RGBAColor<short> p = OpaqueKnobColour(pen);
    const RGBAColor<short> d = OpaqueKnobColour(defaultColor);
    drawing_->SetPointerColor(p.red, p.green, p.blue, p.alpha);
    drawing_->SetPointerDefaultColor(d.red, d.green, d.blue, d.alpha);
}

int CQZ_Knob::SetNeedleReduction(int amount) {
    if (!drawing_) return 0;
    const int previous = drawing_->GetPointerInset();
    drawing_->SetPointerInset(amount);
    return previous;
}

void CQZ_Knob::MarkDesignDirty() {
    CQZ_ControlBase::MarkDesignDirty();
    const CQZSize<int> size = GetSize();
    context_.SetSize(size.cx, size.cy);
}

// ---- input ----

void CQZ_Knob::Step(long delta) {
    long n = propValue.Get() + delta;
    const long maximum = propMaximum.Get();
    // Wraps on a full circle: with a maximum of 100, 95 + 10 gives 5 and 3 - 10 gives 93, while
    // 100 itself stays 100. With a maximum of 0 the loops could run forever, hence the test.
    if (Has(QZK_360DEGREES) && maximum > 0) {
        while (n < 0) n += maximum;
        while (n > maximum) n -= maximum;
    }
    n = Clamped(n);
    // Sent, so the window hears of the step before the value changes.
    if (notify_ != nullptr && notify_->m_hWnd != nullptr)
        ::SendMessage(notify_->m_hWnd, kKnobMessage, static_cast<WPARAM>(GetId()), static_cast<LPARAM>(n));
    // A value that the window sets on the knob while handling the message is overwritten here.
    propValue.Set(n);
    Refresh(true);
}

// Measures the angle clockwise from straight up, so up is 0.5 in both modes. To the right, theta
// is pi / 2: a full circle gives 0.75, a 300-degree knob 0.8. The latter reaches 0 and 1 at 150
// degrees to either side and runs on to -0.1 and 1.1 at the bottom, which TrackMouse clamps.
float CQZ_Knob::AngleToFraction(int dx, int dy, bool fullCircle) {
    const float theta = dx == 0 && dy == 0 ? 0.0f : std::atan2(static_cast<float>(dx), static_cast<float>(-dy));
    return fullCircle ? theta * 0.5f / kKnobPi + 0.5f : theta * 0.6f / kKnobPi + 0.5f;
}

void CQZ_Knob::TrackMouse(int x, int y, const RECT& client) {
    // Half the height serves as the centre's distance from both the left and the top edge, as for
    // a square knob.
    const int e = (client.bottom - client.top) / 2;
    const long maximum = propMaximum.Get();
    const bool fullCircle = Has(QZK_360DEGREES);
    long value = propValue.Get();
    if (IsRotaryDragEnabled() && Has(QZK_MOUSEROTATE) && maximum > 0) {
        if (dragPhase_ == 1) {
            // The first move puts the pointer on the knob's circle at its value.
            const float u = static_cast<float>(value) / static_cast<float>(maximum);
            // The inverse of AngleToFraction, but counter-clockwise from the right, hence the
            // minus for y below. At u = 0.5 both forms give pi / 2, and with a client height of 64
            // the cursor goes to 32, 1, straight above the centre. Without this the value would
            // jump to the angle at which the knob was pressed.
            const float a = fullCircle ? (3.0f - 4.0f * u) * kKnobPi / 2.0f : (4.0f - 5.0f * u) * kKnobPi / 3.0f;
            const float radius = static_cast<float>(e - 1);
            POINT cursor{client.left + e + static_cast<int>(std::trunc(radius * std::cos(a))),
                         client.top + e - static_cast<int>(std::trunc(radius * std::sin(a)))};
            if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &cursor);
            ::SetCursorPos(cursor.x, cursor.y);
            // The phases run 1, 2, 0: SetCursorPos causes a mouse move of its own, which phase 2
            // swallows, and phase 0 then follows the angle.
            dragPhase_ = 2;
            return;
        }
        if (dragPhase_ == 2) {
            // The move the warp made.
            dragPhase_ = 0;
            return;
        }
        // From 0.98, a mouse crossing the bottom to 0.02 makes a difference of 0.96: a 300-degree
        // knob keeps its value, a full circle follows.
        const float f0 = static_cast<float>(value) / static_cast<float>(maximum);
        const float f1 = AngleToFraction(x - client.left - e, y - client.top - e, fullCircle);
        // A 300-degree knob does not jump across the gap at its bottom.
        if (fullCircle || std::fabs(f0 - f1) < 0.5f) value = static_cast<long>(std::trunc(f1 * static_cast<float>(maximum)));
    } else {
        // Right and up count as more: 5 pixels right and 3 up add 8. This needs last_ to hold the
        // previous point, so OnMouseMoveKnob updates it after the call.
        value = value + (x - last_.x) + (last_.y - y);
    }
    propValue.Set(Clamped(value));
}

void CQZ_Knob::Press(int x, int y, WPARAM wParam, LPARAM lParam) {
    ::SetFocus(m_hWnd);
    const long v = propValue.Get();
    last_ = POINT{x, y};
    // A value within 1 of the default is not remembered, so pressing a knob at its default keeps
    // the earlier value for the toggle.
    if (std::labs(v - propDefaultValue.Get()) > 1) previous_ = v;
    const RECT client = Client();
    long target = x > (client.right - client.left) / 2 ? v + 1 : v - 1;
    target = Clamped(target);
    // The value before the step, as the knob always reported it.
    PostValue(v);
    Refresh(true);
    ::SetCapture(m_hWnd);
    propState.Set(GetDesignState() | kKnobDragging);
    dragPhase_ = 1;
    propValue.Set(target);
    DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT CQZ_Knob::OnLButtonDownKnob(WPARAM wParam, LPARAM lParam) {
    const POINT p = KnobPointOf(lParam);
    Press(p.x, p.y, wParam, lParam);
    return 0;
}

LRESULT CQZ_Knob::OnMouseMoveKnob(WPARAM wParam, LPARAM lParam) {
    if ((GetDesignState() & kKnobDragging) != 0 && (wParam & MK_LBUTTON) != 0) {
        const POINT p = KnobPointOf(lParam);
        TrackMouse(p.x, p.y, Client());
        last_ = p;
        PostValue(propValue.Get());
        Refresh(true);
    }
    return DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CQZ_Knob::OnLButtonUpKnob(WPARAM wParam, LPARAM lParam) {
    if ((GetDesignState() & kKnobDragging) != 0) {
        // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED at once and
        // that handler then finds no drag to end.
        propState.Set(GetDesignState() & ~kKnobDragging);
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    return DefWindowProc(WM_LBUTTONUP, wParam, lParam);
}

LRESULT CQZ_Knob::OnCaptureChangedKnob(WPARAM wParam, LPARAM lParam) {
    // Another window took the mouse: the drag is over.
    if ((GetDesignState() & kKnobDragging) != 0 && reinterpret_cast<HWND>(lParam) != m_hWnd)
        propState.Set(GetDesignState() & ~kKnobDragging);
    return DefWindowProc(WM_CAPTURECHANGED, wParam, lParam);
}

// The first click has already stepped the value when this runs, hence the tolerance of 1. With a
// default of 50 and a value of 70, a press right of the middle records 70 and steps to 71, and the
// double-click sets 50. The next pair steps to 51, which still counts as the default, and brings
// back 70.
LRESULT CQZ_Knob::OnLButtonDblClkKnob(WPARAM wParam, LPARAM lParam) {
    const POINT p = KnobPointOf(lParam);
    const RECT client = Client();
    const int w = client.right - client.left;
    // A quick second press arrives as a double-click, so the outer quarters treat it as a press
    // and fast clicking goes on stepping. At a width of 100 these are x below 25 and above 75.
    if (p.x < w / 4 || p.x > 3 * w / 4) {
        Press(p.x, p.y, wParam, lParam);
        return 0;
    }
    // The middle toggles between the default and the last value away from it.
    if (std::labs(propValue.Get() - propDefaultValue.Get()) < 2) propValue.Set(previous_);
    else propValue.Set(propDefaultValue.Get());
    PostValue(propValue.Get());
    Refresh(true);
    return DefWindowProc(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT CQZ_Knob::OnRButtonDownKnob(WPARAM wParam, LPARAM lParam) {
    // The value is unchanged; the post tells the window of the click.
    PostValue(propValue.Get());
    return DefWindowProc(WM_RBUTTONDOWN, wParam, lParam);
}

LRESULT CQZ_Knob::OnWheelKnob(WPARAM wParam, LPARAM) {
    const long step = ::GetAsyncKeyState(VK_SHIFT) < 0 ? 1 : 10;
    // The delta is in the low word here, unlike in WM_MOUSEWHEEL. Just its sign counts, so one
    // message makes one step however large the delta.
    const auto delta = static_cast<int16_t>(LOWORD(static_cast<DWORD>(wParam)));
    if (delta > 0) Step(step);
    else if (delta < 0) Step(-step);
    return 1;
}

// ---- window ----

LRESULT CQZ_Knob::OnSizeKnob(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnSizeMessage(wParam, lParam);
    const CQZSize<int> size = GetSize();
    context_.SetSize(size.cx, size.cy);
    Refresh(true);
    return answer;
}

LRESULT CQZ_Knob::OnEnableKnob(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnEnableMessage(wParam, lParam);
    Refresh(true);
    return answer;
}

LRESULT CQZ_Knob::OnPaintKnob(WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    // BeginPaint and EndPaint run even when nothing is drawn, since they clear the update region;
    // without them WM_PAINT would keep coming.
    if (paint != nullptr && drawing_ && IsDesignDirty() != 0) {
        CDC on;
        on.AttachTemporary(paint);
        // Drawing goes into context_ and is copied over in one go, so no half-drawn knob shows on
        // screen.
        context_.BeginDraw(&on);
        if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing_->ShowNormal(context_, *this);
        else drawing_->ShowDisabled(context_, *this);
        context_.EndDraw();
        const RECT& client = GetClientRectCopy();
        const RECT whole{0, 0, client.right - client.left, client.bottom - client.top};
        const QZBlendParams copy;
        context_.Draw(&on, &whole, &copy);
        // The DC belongs to BeginPaint and EndPaint, so it is detached before the local CDC is
        // destroyed.
        on.AttachTemporary(nullptr);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

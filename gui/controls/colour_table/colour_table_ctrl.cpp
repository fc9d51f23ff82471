/*
 * Keeps a cross position and a pair of ranged values in step on a picture window. Mouse presses
 * and drags write cross_ and derive the values from it, while SetRanges and a double-click write
 * the values and derive cross_ from them. Both directions scale by the cached client_ rectangle,
 * which is read after creating or subclassing and again on each WM_SIZE, so it must be current
 * before either runs. Changes by mouse are queued to the parent with this object's address, and
 * destroying the window removes those still waiting.
 */
#include "gui/controls/colour_table/colour_table_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"

namespace {

// minimum + span × offset / extent in 64 bits, truncating; the minimum for
// an empty extent or range.
int32_t ValueAt(const QZColorTableRange& range, int64_t offset, int64_t extent) {
    // Widened before subtracting: INT32_MIN to INT32_MAX spans 4294967295, which no int32_t holds.
    // A maximum below the minimum gives a negative span and values that fall as the offset grows.
    const int64_t span = static_cast<int64_t>(range.maximum) - range.minimum;
    if (extent <= 0 || span == 0) return range.minimum;
    const int64_t value = range.minimum + span * offset / extent;
    // An offset outside 0..extent extrapolates past the range, so the result can leave 32 bits and
    // is clamped before the cast.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// (value − minimum) / span × extent, truncated; 0 for an empty range.
int32_t OffsetOf(const QZColorTableRange& range, int32_t value, int32_t extent) {
    // Not an exact inverse of ValueAt, since both truncate: on −20..20 over 50 pixels, offsets 40
    // and 41 both give 12, and 12 leads back to 40.
    const double span = static_cast<double>(range.maximum) - range.minimum;
    if (span == 0 || extent <= 0) return 0;
    const double offset = (static_cast<double>(value) - range.minimum) / span * extent;
    // Values outside the range land outside the client area, never beyond an int.
    return static_cast<int32_t>(std::clamp(offset, -1e9, 1e9));
}

}  // namespace

IMPLEMENT_DYNAMIC(CQZ_FarbTafelCtrl, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_FarbTafelCtrl, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_SIZE, OnSizeTable)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

CQZ_FarbTafelCtrl::CQZ_FarbTafelCtrl() = default;

CQZ_FarbTafelCtrl::~CQZ_FarbTafelCtrl() {
    // Destroyed here, while the object is still of this class, so that WM_DESTROY reaches
    // OnDestroyMessage and the queued posts are withdrawn. The pen is deleted separately because
    // SetTableImage can make one without a window.
    if (m_hWnd != nullptr) DestroyWindow();
    DeletePen();
}

bool CQZ_FarbTafelCtrl::ApplyTableTemplate(CWnd* parent, const QZColorTableDesign& record) {
    const RECT r{static_cast<LONG>(record.designer[0]), static_cast<LONG>(record.designer[1]),
                 static_cast<LONG>(record.designer[2]), static_cast<LONG>(record.designer[3])};
    const int id = static_cast<int>(record.designer[5]);
    // A parent is needed only to obtain a window; a control that already has one can be moved or
    // given a picture with a null parent.
    const bool needsParent = (record.options & (QZFTC_OPTION_CREATE | QZFTC_OPTION_SUBCLASS)) != 0 && m_hWnd == nullptr;
    if (needsParent && (parent == nullptr || parent->m_hWnd == nullptr)) return false;
    if ((record.options & QZFTC_OPTION_CREATE) != 0 && m_hWnd == nullptr) {
        // SS_NOTIFY: a static without it lets the mouse through to its parent.
        if (!CreateEx(record.unset[1], "Static", "", record.unset[0] | SS_NOTIFY, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return false;
        ::GetClientRect(m_hWnd, &client_);
    }
    // With both bits set, a successful create has filled m_hWnd and this step is skipped.
    if ((record.options & QZFTC_OPTION_SUBCLASS) != 0 && m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, id);
        // A window already attached to another permanent CWnd object is refused, so two objects
        // never handle the same item.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return false;
        UpdateGeometry();
        ::GetClientRect(m_hWnd, &client_);
    }
    // Runs for an existing window too, so a record used only to move it must still carry the right
    // id.
    if (m_hWnd != nullptr) SetId(static_cast<uint32_t>(id));
    if ((record.options & QZFTC_OPTION_MOVEWINDOW) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((record.options & QZFTC_OPTION_INIT) != 0 && !SetTableImage(record.background, record.placement, record.flags))
        return false;
    return true;
}

bool CQZ_FarbTafelCtrl::SetTableImage(const CQZ_DIBBase* image, const RECT& source, uint32_t flags) {
    flags_ = flags;
    // Flags and pen are replaced before the image is checked, so they change even when the call
    // returns false. The old pen goes first, or each call would leak a GDI object.
    DeletePen();
    pen_ = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    if (image == nullptr || !image->IsUsable()) return false;
    const int32_t width = image->GetWidth(), height = std::abs(image->GetHeight());
    // Right and bottom are exclusive: for an image 64 wide, right 64 passes and 65 fails.
    if (source.left < 0 || source.top < 0 || source.right > width || source.bottom > height ||
        source.left >= source.right || source.top >= source.bottom)
        return false;
    // A failed copy keeps the picture held before.
    if (image_.CopyFrom(*image, &source) == 0) return false;
    if ((flags_ & QZFTC_FLAG_BITMAPSIZE) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, image_.GetWidth(), std::abs(image_.GetHeight()),
                       SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    Invalidate();
    return true;
}

void CQZ_FarbTafelCtrl::SetRanges(const QZColorTableRange& x, const QZColorTableRange& y) {
    xRange_ = x;
    yRange_ = y;
    // The default is taken as given, not clamped to the range. Call this once the window has its
    // size, because a later resize does not place the cross again.
    xValue_ = x.defaultValue;
    yValue_ = y.defaultValue;
    CrossFromValues();
}

void CQZ_FarbTafelCtrl::GetValues(int32_t* x, int32_t* y) const {
    if (x != nullptr) *x = xValue_;
    if (y != nullptr) *y = yValue_;
}

void CQZ_FarbTafelCtrl::ValuesFromCross() {
    const int32_t x = ValueAt(xRange_, static_cast<int64_t>(cross_.x) - client_.left,
                              static_cast<int64_t>(client_.right) - client_.left);
    const int32_t y = ValueAt(yRange_, static_cast<int64_t>(client_.bottom) - cross_.y,
                              static_cast<int64_t>(client_.bottom) - client_.top);
    Invalidate();
    // The message is queued, not sent, so a parent on the same thread reads the values after the
    // two assignments below.
    if (x != xValue_ || y != yValue_) PostChange();
    xValue_ = x;
    yValue_ = y;
}

void CQZ_FarbTafelCtrl::CrossFromValues() {
    // A maximum lands on client_.right itself, such as 100 in a window 100 wide. cross_ keeps
    // that, and painting pulls it in to 99.
    cross_.x = client_.left + OffsetOf(xRange_, xValue_, client_.right - client_.left);
    cross_.y = client_.bottom - OffsetOf(yRange_, yValue_, client_.bottom - client_.top);
    Invalidate();
}

void CQZ_FarbTafelCtrl::PostChange() {
    if (m_hWnd == nullptr) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    // The parent is remembered only when the post succeeded; OnDestroyMessage clears that queue.
    if (::PostMessage(parent, kColorTableChanged, reinterpret_cast<WPARAM>(this), 0)) postedTo_ = parent;
}

void CQZ_FarbTafelCtrl::Invalidate() {
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CQZ_FarbTafelCtrl::DeletePen() {
    if (pen_ != nullptr) ::DeleteObject(pen_);
    pen_ = nullptr;
}

// For a zero-width client at 0, x 30 becomes −1 and then 0; std::clamp must not be given such
// crossed bounds.
POINT CQZ_FarbTafelCtrl::ClampToClient(POINT p) const {
    // The left and top edges win over an empty client area.
    return POINT{std::max(client_.left, std::min(p.x, client_.right - 1)),
                 std::max(client_.top, std::min(p.y, client_.bottom - 1))};
}

LRESULT CQZ_FarbTafelCtrl::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (paint != nullptr) {
        if (image_.IsUsable()) {
            CDC on;
            on.AttachTemporary(paint);
            image_.Draw(&on, 0, 0);
            // Detaches the borrowed DC before the wrapper is destroyed, as EndPaint still needs
            // it.
            on.AttachTemporary(nullptr);
        }
        if (pen_ != nullptr) {
            const POINT p = ClampToClient(cross_);
            HGDIOBJ old = ::SelectObject(paint, pen_);
            ::MoveToEx(paint, std::max(p.x - 2, client_.left), p.y, nullptr);
            ::LineTo(paint, std::min(p.x + 2, client_.right - 1), p.y);
            ::MoveToEx(paint, p.x, std::max(p.y - 2, client_.top), nullptr);
            ::LineTo(paint, p.x, std::min(p.y + 2, client_.bottom - 1));
            ::SelectObject(paint, old);
        }
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CQZ_FarbTafelCtrl::OnSizeTable(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnSizeMessage(wParam, lParam);
    ::GetClientRect(m_hWnd, &client_);
    return result;
}

LRESULT CQZ_FarbTafelCtrl::OnLButtonDown(WPARAM, LPARAM lParam) {
    ::SetCapture(m_hWnd);
    // Stored unclamped, unlike the points of a drag. The capture keeps moves and the release
    // coming when the mouse leaves the window, with coordinates that may be negative, hence the
    // signed macros.
    cross_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    dragging_ = true;
    ValuesFromCross();
    return 0;
}

LRESULT CQZ_FarbTafelCtrl::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
    if (!dragging_) return Default();
    const POINT p = ClampToClient(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // Moves beyond an edge that clamp to the same pixel cause no repaint and no post.
    if (p.x != cross_.x || p.y != cross_.y) {
        cross_ = p;
        ValuesFromCross();
    }
    return 0;
}

LRESULT CQZ_FarbTafelCtrl::OnLButtonUp(WPARAM, LPARAM) {
    dragging_ = false;
    // Another window may have taken the capture meanwhile, and it must not lose it here.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return 0;
}

// The second press arrives as this message instead of WM_LBUTTONDOWN, so it starts no drag and its
// position is ignored.
LRESULT CQZ_FarbTafelCtrl::OnLButtonDblClk(WPARAM, LPARAM) {
    xValue_ = xRange_.defaultValue;
    yValue_ = yRange_.defaultValue;
    CrossFromValues();
    PostChange();
    return 0;
}

LRESULT CQZ_FarbTafelCtrl::OnDestroyMessage(WPARAM, LPARAM) {
    const LRESULT result = Default();
    DeletePen();
    dragging_ = false;
    if (postedTo_ != nullptr) {
        const WPARAM self = reinterpret_cast<WPARAM>(this);
        // Matching wParam leaves the posts of other tables under the same parent in the queue.
        plat::ui::RemovePostedMessages(postedTo_, kColorTableChanged,
                                       [self](WPARAM wParam, LPARAM) { return wParam == self; });
        postedTo_ = nullptr;
    }
    return result;
}

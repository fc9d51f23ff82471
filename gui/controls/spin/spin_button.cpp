/*
 * Paints an up-down control from images while the base class keeps doing the stepping.
 * SetSpinFlags has to run before images are set, because it measures the two halves that
 * SetSpinBitmap scales to and that hit testing and painting read; ApplyTemplate keeps that order.
 * Mouse messages and the hover timer change bits in buttonState_ and invalidate the window, and
 * the next WM_PAINT turns those bits into one image per half. With owner drawing off, WindowProc
 * hands messages to the base class, apart from the erase and UI-state messages it answers itself.
 */
#include "gui/controls/spin/spin_button.h"

#include <cstdlib>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_SpinButtonCtrl, CSpinButtonCtrl)

namespace {

constexpr UINT kUpdateUiState = 0x0128;

bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Right and bottom edges are excluded, so the line where the halves meet belongs to the lower one:
// split at 10, y = 9 is up and y = 10 is down.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The words are sign-extended because a captured pointer can lie left of or above the window:
// 0xFFFF must become -1, not 65535.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
}

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    // GetWindowRect answers in screen coordinates, while SetWindowPos takes a child's position in
    // its parent's client area; both corners are mapped as two points.
    if (HWND parent = ::GetParent(hwnd)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

CQZ_SpinButtonCtrl::CQZ_SpinButtonCtrl() = default;

CQZ_SpinButtonCtrl::~CQZ_SpinButtonCtrl() {
    for (auto& b : bitmaps_) b.reset();
    // Destroyed here, while the object is still of this class, so that the WM_DESTROY branch of
    // WindowProc is reached and stops the hover timer.
    if (m_hWnd != nullptr) DestroyWindow();
}

int CQZ_SpinButtonCtrl::ApplyTemplate(CWnd* parent, UINT id, const QZSpinButtonDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const uint32_t options = record->options;
    const RECT r{static_cast<int32_t>(record->designer[1]), static_cast<int32_t>(record->designer[2]),
                 static_cast<int32_t>(record->designer[3]), static_cast<int32_t>(record->designer[4])};
    if ((options & QZSP_OPT_SUBCLASS) != 0 && m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || !SubclassWindow(item)) return 0;
    }
    // SUBCLASS and CREATE both need an empty m_hWnd, so a record with both bits creates no second
    // window after a successful subclass.
    if ((options & QZSP_OPT_CREATE) != 0 && m_hWnd == nullptr) {
        if (!Create(record->designer[0], r, parent, id)) return 0;
    }
    if ((options & QZSP_OPT_MOVEWINDOW) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    // Before the images, which are scaled to the halves measured here.
    if ((options & QZSP_OPT_INIT) != 0) SetSpinFlags(record->flags, record->correction);
    // The results are not looked at: a refused image leaves its own slot and does not stop the
    // others.
    if ((options & QZSP_OPT_SETDIBS) != 0)
        for (int i = 0; i < kSpinImageCount; ++i)
            SetSpinBitmap(i, record->bitmaps[i], &record->placements[i], &record->borders[i]);
    return 1;
}

void CQZ_SpinButtonCtrl::SetSpinFlags(uint32_t flags, const RECT& correction) {
    // Without a window only the flags are kept and the halves stay as they were.
    spinFlags_ = flags;
    if (m_hWnd == nullptr) return;
    // The correction holds outward amounts for each side and is applied to the present rectangle,
    // so a second call with the same values widens the window again.
    if (!IsZero(correction)) {
        const RECT r = RectInParent(m_hWnd);
        const RECT wide{r.left - correction.left, r.top - correction.top, r.right + correction.right,
                        r.bottom + correction.bottom};
        ::SetWindowPos(m_hWnd, nullptr, wide.left, wide.top, wide.right - wide.left, wide.bottom - wide.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // After the widening, since the cut in the buddy depends on the spin's final rectangle.
    if ((flags & QZSP_FLAG_NOOVERLAP) != 0) KeepBuddyClear();
    ::GetClientRect(m_hWnd, &clientRect_);
    // Integer division gives the odd pixel to the lower half: 21 rows split into 10 and 11. Images
    // already stored keep the size they were scaled to.
    const int middle = clientRect_.top + (clientRect_.bottom - clientRect_.top) / 2;
    upRect_ = RECT{clientRect_.left, clientRect_.top, clientRect_.right, middle};
    downRect_ = RECT{clientRect_.left, middle, clientRect_.right, clientRect_.bottom};
}

// Hides the covered part of the buddy with a window region instead of resizing it. For a buddy 100
// wide whose last 15 pixels lie under a right-aligned spin, the region runs from 0 to 85.
void CQZ_SpinButtonCtrl::KeepBuddyClear() {
    HWND buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY));
    if (buddy == nullptr || !::IsWindow(buddy)) return;
    RECT spin{}, shown{};
    ::GetWindowRect(m_hWnd, &spin);
    ::GetWindowRect(buddy, &shown);
    const RECT whole = shown;
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    if ((style & UDS_ALIGNRIGHT) != 0 && shown.right > spin.left) shown.right = spin.left;
    if ((style & UDS_ALIGNLEFT) != 0 && shown.left < spin.right) shown.left = spin.right;
    // A spin that covers the buddy's whole width would turn the rectangle inside out; it becomes
    // an empty region instead.
    if (shown.right < shown.left) shown.right = shown.left;
    // Region coordinates count from the buddy's own upper left corner, hence the subtraction of
    // whole.left.
    HRGN region = ::CreateRectRgn(shown.left - whole.left, 0, shown.right - whole.left, whole.bottom - whole.top);
    // After a successful SetWindowRgn the system owns the region, so it is deleted only on
    // failure.
    if (region != nullptr && ::SetWindowRgn(buddy, region, TRUE) == 0) ::DeleteObject(region);
}

int CQZ_SpinButtonCtrl::SetSpinBitmap(int index, const CQZ_DIBBase* bitmap, const RECT* placement,
                                      const RECT* borders) {
    // The index first: nothing is stored for one the six slots do not have.
    if (index < 0 || index >= kSpinImageCount) return 1;
    const RECT old = placements_[index];
    if (placement != nullptr) placements_[index] = *placement;
    // A placement given without a bitmap is stored unchecked, as there is no size to hold it
    // against.
    if (bitmap == nullptr) return 1;
    // With a null placement this is the earlier one, checked again because the new bitmap may be
    // smaller. The height is taken as an absolute value, since a top-down bitmap has a negative
    // one.
    const RECT& p = placements_[index];
    if (!bitmap->IsUsable() || p.left < 0 || p.top < 0 || p.right > bitmap->GetWidth() ||
        p.bottom > std::abs(bitmap->GetHeight())) {
        placements_[index] = old;
        return 0;
    }
    auto& stored = bitmaps_[index];
    if (stored == nullptr) stored = std::make_unique<CQZ_DIB>();
    else stored->Free();
    const RECT& half = (index % 2 == 0) ? upRect_ : downRect_;
    const int w = half.right - half.left, h = half.bottom - half.top;
    // A half can be empty, as the upper one is in a window one pixel high; the slot then holds an
    // emptied image.
    if (w <= 0 || h <= 0) return 0;
    return stored->CopyFromScaled(*bitmap, &p, borders, w, h, 1, nullptr, 1) != 0 ? 1 : 0;
}

int CQZ_SpinButtonCtrl::HitButton(const POINT* point) const {
    POINT p{0, 0};
    if (point != nullptr) {
        p = *point;
    } else {
        if (m_hWnd == nullptr) return 0;
        ::GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
    }
    if (Inside(upRect_, p)) return 1;
    if (Inside(downRect_, p)) return 2;
    return 0;
}

// The control keeps ownership, and a later SetSpinBitmap for the same index refills the same
// object.
const CQZ_DIB* CQZ_SpinButtonCtrl::GetSpinDib(int index) const {
    if (index < 0 || index >= kSpinImageCount) return nullptr;
    return bitmaps_[index].get();
}

RECT CQZ_SpinButtonCtrl::GetSpinPlacement(int index) const {
    if (index < 0 || index >= kSpinImageCount) return RECT{0, 0, 0, 0};
    return placements_[index];
}

void CQZ_SpinButtonCtrl::Refresh() {
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CQZ_SpinButtonCtrl::Paint() {
    PAINTSTRUCT ps{};
    HDC target = ::BeginPaint(m_hWnd, &ps);
    if (target == nullptr) return;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    const int w = c.right - c.left, h = c.bottom - c.top;
    HDC memory = ::CreateCompatibleDC(target);
    // An empty client area gets no surface, but the code still runs on to EndPaint, which must
    // match BeginPaint.
    HBITMAP surface = memory != nullptr && w > 0 && h > 0 ? ::CreateCompatibleBitmap(target, w, h) : nullptr;
    if (surface != nullptr) {
        // Both halves are composed off screen and copied at once, as the background is not erased.
        // The previous object goes back before the surface is deleted, because a selected bitmap
        // cannot be deleted.
        HGDIOBJ previous = ::SelectObject(memory, surface);
        auto draw = [&](int pressed, int highlighted, int normal, uint32_t pressedBit, uint32_t highlightBit,
                        const RECT& at) {
            // Pressed wins over highlighted: state 0x5, up pressed and highlighted, picks image 2.
            const int index = (buttonState_ & pressedBit) != 0       ? pressed
                              : (buttonState_ & highlightBit) != 0 ? highlighted
                                                                     : normal;
            const CQZ_DIB* image = bitmaps_[index].get();
            if (image != nullptr && image->IsUsable()) image->Draw(CDC::FromHandle(memory), at.left, at.top);
        };
        draw(kSpinUpPressedImage, kSpinUpHighlightedImage, kSpinUpNormal, kSpinUpPressed, kSpinUpHighlighted, upRect_);
        draw(kSpinDownPressedImage, kSpinDownHighlightedImage, kSpinDownNormal, kSpinDownPressed,
             kSpinDownHighlighted, downRect_);
        ::BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, previous);
        ::DeleteObject(surface);
    }
    if (memory != nullptr) ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
}

void CQZ_SpinButtonCtrl::OnPress(POINT point) {
    const int hit = HitButton(&point);
    if (hit == 1) buttonState_ |= kSpinUpPressed;
    if (hit == 2) buttonState_ |= kSpinDownPressed;
    ::SetCapture(m_hWnd);
    Refresh();
}

void CQZ_SpinButtonCtrl::OnRelease() {
    // Both bits are cleared because the button may come up over another half than the one pressed.
    buttonState_ &= ~(kSpinUpPressed | kSpinDownPressed);
    // The base class has seen the release first and may have given up the capture already.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Refresh();
}

void CQZ_SpinButtonCtrl::OnMove(POINT point) {
    // While the timer runs, OnHoverTick alone moves the highlight, so a pointer that changes
    // halves is noticed at the next tick.
    if (hoverTimer_ != 0) return;
    const int hit = HitButton(&point);
    if (hit == 1 && (buttonState_ & kSpinUpHighlighted) == 0) {
        buttonState_ = (buttonState_ & ~kSpinDownHighlighted) | kSpinUpHighlighted;
    } else if (hit == 2 && (buttonState_ & kSpinDownHighlighted) == 0) {
        buttonState_ = (buttonState_ & ~kSpinUpHighlighted) | kSpinDownHighlighted;
    } else {
        // No timer is running here, so a highlight still lit outside both halves has to be cleared
        // by the move itself.
        if (hit == 0 && (buttonState_ & (kSpinUpHighlighted | kSpinDownHighlighted)) != 0) {
            buttonState_ &= ~(kSpinUpHighlighted | kSpinDownHighlighted);
            Refresh();
        }
        return;
    }
    Refresh();
    hoverTimer_ = ::SetTimer(m_hWnd, kSpinHoverTimer, kSpinHoverInterval, nullptr);
}

bool CQZ_SpinButtonCtrl::OnHoverTick() {
    // The pointer is polled because no mouse moves arrive once it has left an uncaptured window.
    const int hit = HitButton();
    const int lit = (buttonState_ & kSpinUpHighlighted) != 0 ? 1 : (buttonState_ & kSpinDownHighlighted) != 0 ? 2 : 0;
    // Nothing changed, so there is no repaint; the timer keeps running.
    if (hit != 0 && hit == lit) return true;
    if (hit != 0) {
        buttonState_ = (buttonState_ & ~(kSpinUpHighlighted | kSpinDownHighlighted)) |
                       (hit == 1 ? kSpinUpHighlighted : kSpinDownHighlighted);
        Refresh();
        return true;
    }
    buttonState_ &= ~(kSpinUpHighlighted | kSpinDownHighlighted);
    ::KillTimer(m_hWnd, kSpinHoverTimer);
    hoverTimer_ = 0;
    Refresh();
    return false;
}

LRESULT CQZ_SpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == kUpdateUiState) return 1;
    // Stands before the owner-drawing test, since the flag may have been switched off while the
    // timer was running.
    if (message == WM_DESTROY && hoverTimer_ != 0) {
        ::KillTimer(m_hWnd, kSpinHoverTimer);
        hoverTimer_ = 0;
    }
    if (!OwnerDrawn()) return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
    switch (message) {
        // Not passed on: Paint has already validated the window through BeginPaint.
        case WM_PAINT: Paint(); return 0;
        // The pressed bit is set first, then the base class gets the message and does its own
        // stepping.
        case WM_LBUTTONDOWN:
            OnPress(PointOf(lParam));
            break;
        case WM_LBUTTONUP: {
            // The up-down's own release first (it ends the scrolling while it
            // still holds the capture), then the halves come up.
            const LRESULT answer = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
            OnRelease();
            return answer;
        }
        case WM_MOUSEMOVE:
            OnMove(PointOf(lParam));
            break;
        case WM_TIMER:
            // The id is compared because the base class uses timers of its own, which must reach
            // it.
            if (wParam == kSpinHoverTimer && hoverTimer_ != 0 && OnHoverTick()) return 0;
            break;
        default: break;
    }
    return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
}

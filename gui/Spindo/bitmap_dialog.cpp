/*
 * Gives a dialog the size and look of a picture and lets the mouse move it. SetSkin and the
 * dialog's creation may come in either order, because both end in SizeToPicture, which does
 * nothing until window and picture exist. WindowProc tries the skin painting first and falls back
 * to CDialog when a paint method returns false. The drag state lives from the button press until
 * the release or the loss of the capture.
 */
#include "gui/Spindo/bitmap_dialog.h"

#include "engine/video/bitmaps/cdib.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

int DialogFrameWidth() {
    const int a = GetSystemMetrics(SM_CXDLGFRAME);
    return a != 0 ? a : 3;
}

int DialogCaptionHeight() {
    const int hc = GetSystemMetrics(SM_CYCAPTION);
    return hc != 0 ? hc : 24;
}

}  // namespace

CBitmapDialog::CBitmapDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), templateId_(templateId), parent_(parent) {}

CBitmapDialog::~CBitmapDialog() {
    // The window goes first, since its messages can still paint from picture_. With m_ownsPictures
    // set, the two pictures must be different objects or null, as both are deleted.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    if (m_ownsPictures) {
        delete picture_;
        delete second_;
    }
}

int CBitmapDialog::SetSkin(CDIB* picture, CDIB* second, uint32_t flags) {
    picture_ = picture;
    second_ = second;
    SizeToPicture();
    flags_ = flags;
    return 1;
}

void CBitmapDialog::SizeToPicture() {
    if (GetSafeHwnd() == nullptr || picture_ == nullptr || picture_->GetWidth() <= 0) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, picture_->GetWidth(), picture_->GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapDialog::CreateFromTemplate() {
    if (!CDialog::Create(templateId_, parent_)) return FALSE;
    SizeToPicture();
    return TRUE;
}

BOOL CBitmapDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SizeToPicture();
    return TRUE;
}

// The picture's edges stretched onto the window's frame, beside and below
// the caption.
bool CBitmapDialog::PaintFrame() {
    if (picture_ == nullptr || picture_->GetWidth() <= 0 || m_noFrame) return false;
    // This context starts at the window's top left corner, so the frame is drawn in coordinates
    // from 0 to W and H.
    HDC dc = GetWindowDC(m_hWnd);
    if (dc == nullptr) return false;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int W = window.right - window.left, H = window.bottom - window.top;
    const int b = picture_->GetWidth(), c = picture_->GetHeight();
    const int a = DialogFrameWidth(), hc = DialogCaptionHeight();
    // The caption's side strips come from 19 picture rows starting at row 3. They end at row 22,
    // which is where the lower side strips below begin.
    constexpr int strip = 3, captionStrip = 19;
    const int old = SetStretchBltMode(dc, HALFTONE);
    picture_->StretchDraw(dc, 0, 0, W, a, 0, 0, b, a);
    picture_->StretchDraw(dc, 0, a, a, hc, 0, 3, strip, captionStrip);
    picture_->StretchDraw(dc, W - a, a, a, hc, b - strip, 3, strip, captionStrip);
    picture_->StretchDraw(dc, a, H - a, W - 2 * a, a, a, c - a, b - 2 * a, a);
    picture_->StretchDraw(dc, 0, a + hc, a, H - a - hc, 0, 22, strip, c - 22);
    picture_->StretchDraw(dc, W - a, a + hc, a, H - a - hc, b - strip, 22, strip, c - 22);
    SetStretchBltMode(dc, old);
    ReleaseDC(m_hWnd, dc);
    return true;
}

bool CBitmapDialog::PaintBackground(HDC dc) {
    if (picture_ == nullptr || picture_->GetWidth() <= 0 || dc == nullptr) return false;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The picture's edges belong to the frame, so they are left out here: with an inset of 3, a
    // picture 200 wide supplies 194 columns from column 3.
    const int inset = m_noFrame ? 0 : DialogFrameWidth();
    const int sw = picture_->GetWidth() - 2 * inset, sh = picture_->GetHeight() - 2 * inset;
    if (sw <= 0 || sh <= 0) return false;
    const int old = SetStretchBltMode(dc, (flags_ & kBitmapDialogNoHalftone) != 0 ? COLORONCOLOR : HALFTONE);
    picture_->StretchDraw(dc, 0, 0, client.right, client.bottom, inset, inset, sw, sh);
    SetStretchBltMode(dc, old);
    return true;
}

LRESULT CBitmapDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<int16_t>(lParam & 0xFFFF);
    const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    switch (message) {
        case WM_NCPAINT:
            // A painted frame must not reach the default handling, which would draw the standard
            // frame over it.
            if (PaintFrame()) return 0;
            break;
        case WM_ERASEBKGND:
            if (PaintBackground(reinterpret_cast<HDC>(wParam))) return 1;
            break;
        case WM_LBUTTONDOWN:
            if ((flags_ & kBitmapDialogMovable) != 0 &&
                ((flags_ & kBitmapDialogTopStripDrag) == 0 || y < kBitmapDialogDragStrip)) {
                ::SetCapture(m_hWnd);
                dragging_ = true;
                dragStart_ = POINT{x, y};
            }
            break;
        case WM_MOUSEMOVE:
            if (dragging_) {
                RECT r{};
                ::GetWindowRect(m_hWnd, &r);
                // The window moves by the pointer's distance from the grabbed point: with the grab
                // at x 10, the pointer at 14 and the window at 100, it goes to 104. The pointer is
                // then over x 10 again, so distances do not add up.
                POINT at{r.left + x - dragStart_.x, r.top + y - dragStart_.y};
                // GetParent also returns the owner of a popup, whose position stays in screen
                // coordinates, so the style is tested too.
                if (HWND parent = ::GetParent(m_hWnd); parent != nullptr && (GetStyle() & WS_CHILD) != 0)
                    ::ScreenToClient(parent, &at);
                ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case WM_LBUTTONUP:
            if (dragging_) {
                // Cleared before the release, because ReleaseCapture itself sends
                // WM_CAPTURECHANGED.
                dragging_ = false;
                if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            }
            break;
        case WM_CAPTURECHANGED:
            dragging_ = false;
            break;
        case WM_MOUSEWHEEL: {
            POINT cursor{};
            GetCursorPos(&cursor);
            // The wheel distance is sign-extended to the full WPARAM, so 0xFF88 arrives as -120
            // and not as 65416.
            if (HWND under = WindowFromPoint(cursor))
                ::SendMessage(under, kMsgBitmapDialogWheel,
                              static_cast<WPARAM>(static_cast<intptr_t>(static_cast<int16_t>((wParam >> 16) & 0xFFFF))),
                              0);
            return 1;
        }
        default:
            break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

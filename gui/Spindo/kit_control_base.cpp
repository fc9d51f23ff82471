/*
 * Gives the player kit's controls their common groundwork: a static child window is made once, its
 * rectangle is read from the skin, and a mover places it while the unshifted rectangle goes back
 * for cutting pictures. Text colour and height come from skin sections too. Drawing goes through
 * CKitSurface, whose Ensure must succeed before its device context is used and which keeps its
 * bitmap until the size changes or Free runs.
 */
#include "gui/Spindo/kit_control_base.h"

#include <cstring>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/desktop/controls.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CRV_Base, CStatic)

std::unique_ptr<CDIB> CutSkinPicture(const CDIB* skin, const RECT& r) {
    if (skin == nullptr) return nullptr;
    auto picture = std::make_unique<CDIB>();
    // A failed copy drops the unfinished picture, so the caller gets either a complete picture it
    // owns or null.
    if (!CopyBitmapRect(picture.get(), skin, r.left, r.top, r.right, r.bottom)) return nullptr;
    return picture;
}

void CNotifyCtrl::ShowInfoText() const {
    if (m_infoWindow != nullptr) SetWindowText(m_infoWindow, m_infoText.c_str());
}

void MoveToSkinRect(HWND window, const RECT& rect) {
    MoveWindow(window, rect.left - kSkinFrameBorder, rect.top - kSkinFrameBorder, rect.right - rect.left,
               rect.bottom - rect.top, FALSE);
}

void MoveToSkinRectBorder(HWND window, const RECT& rect) {
    int border = GetSystemMetrics(SM_CXBORDER);
    if (border == 0) border = 1;
    MoveWindow(window, rect.left - border, rect.top - border, rect.right - rect.left, rect.bottom - rect.top,
               FALSE);
}

bool CreateKitWindow(CWnd& control, UINT id, CWnd* parent, DWORD style) {
    if (control.GetSafeHwnd() != nullptr) return true;
    // The kit may be the first to make a static outside a dialog.
    plat::desktop::RegisterStandardControls();
    return control.Create("Static", "", WS_CHILD | style, RECT{0, 0, 1, 1}, parent, id) != FALSE;
}

bool CreateAtSkinRect(CWnd& control, const char* key, UINT id, CWnd* parent, const char* section,
                      const POINT* extraOffset, DWORD style, SkinMover mover, RECT* source) {
    if (!CreateKitWindow(control, id, parent, style)) return false;
    RECT placement{};
    if (ReadSkinRectOffset(section, key, &placement, true) == 0) return false;
    if (extraOffset != nullptr) {
        placement.left += extraOffset->x;
        placement.right += extraOffset->x;
        placement.top += extraOffset->y;
        placement.bottom += extraOffset->y;
    }
    // The mover shifts only the window. The rectangle handed back has the extra offset but not the
    // frame shift, so it still matches the skin picture.
    mover(control.GetSafeHwnd(), placement);
    *source = placement;
    return true;
}

void ReadSkinTextStyle(const char* section, const char* key, COLORREF* colour, int* height) {
    const size_t length = key != nullptr ? std::strlen(key) : 0;
    char composed[256];
    int32_t n[4];
    // 249 characters plus "Color" and the terminator make 255, which fits the 256 bytes.
    if (colour != nullptr && key != nullptr && length < 250) {
        std::snprintf(composed, sizeof composed, "%sColor", key);
        const bool found = ReadSkinRect(section, composed, n) != 0 || ReadSkinRect(section, "TEXT_COLOR", n) != 0;
        auto inByte = [](int32_t v) { return v >= 0 && v <= 255; };
        // The numbers are looked at only after one of the two reads succeeded. Red goes into the
        // low byte: 255, 128, 0 becomes 0x0080FF.
        if (found && inByte(n[0]) && inByte(n[1]) && inByte(n[2])) {
            *colour = static_cast<COLORREF>(n[0]) | static_cast<COLORREF>(n[1]) << 8 |
                      static_cast<COLORREF>(n[2]) << 16;
        }
    }
    if (height != nullptr && key != nullptr && length <= 247) {
        std::snprintf(composed, sizeof composed, "%sHeight", key);
        const bool found = ReadSkinRect(section, composed, n) != 0 || ReadSkinRect(section, "TEXT_HEIGHT", n) != 0;
        if (found && n[0] >= 1 && n[0] <= 99) *height = n[0];
    }
}

int WheelStep(WPARAM wParam) {
    // The cast keeps the sign, and only the sign counts, not the size: 0xFF88 is -120 and gives
    // -10, or -1 with Shift.
    const auto delta = static_cast<int16_t>(wParam & 0xFFFF);
    if (delta == 0) return 0;
    const int step = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 10;
    return delta > 0 ? step : -step;
}

bool CKitSurface::Ensure(HDC compatible, int width, int height) {
    if (dc_ != nullptr && width == width_ && height == height_) return true;
    Free();
    if (width <= 0 || height <= 0) return false;
    dc_ = CreateCompatibleDC(compatible);
    // The bitmap is made for the caller's context, because a new memory context holds a monochrome
    // bitmap and would yield another one.
    bitmap_ = dc_ != nullptr ? CreateCompatibleBitmap(compatible, width, height) : nullptr;
    if (bitmap_ == nullptr) {
        Free();
        return false;
    }
    old_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
}

void CKitSurface::Free() {
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    if (dc_ != nullptr && old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    width_ = height_ = 0;
}

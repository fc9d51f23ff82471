/*
 * Hosts one control tree of the kit in a top-level window. The window's user data points to the
 * descriptor, and each message goes through the owner's hooks, then the panel window, then
 * DefWindowProc, until one takes it. AttachWindowDescriptor has to come before
 * CreateMixerKitWindow, which needs a root for the size. The window does not own the descriptor,
 * so the descriptor must live until WM_DESTROY has cut the links between them.
 */
#include "app/arranger/trim/ui/kit_window.h"

#include <cmath>

#include "core/log/logger.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

KitWindowDescriptor* DescriptorOf(HWND hwnd) {
    return reinterpret_cast<KitWindowDescriptor*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

LRESULT KitWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent while CreateWindowEx still runs, since the pointer is stored
    // afterwards; the hooks do not see those.
    KitWindowDescriptor* d = DescriptorOf(hwnd);
    if (d != nullptr) {
        // A pre hook that took WM_DESTROY would also skip the unlinking below.
        if (d->pre != nullptr && d->pre(*d, message, wParam, lParam)) return 0;
        switch (message) {
            case WM_CLOSE:
                if (d->close != nullptr && d->close(*d)) return 0;
                break;
            case WM_TIMER:
                // The repeat timer belongs to the panel window and must get through to it; other
                // ids end at the hook when there is one.
                if (wParam != SctrlPanelWindow::kRepeatTimer && d->timer != nullptr) {
                    d->timer(*d, wParam);
                    return 0;
                }
                break;
            case WM_KEYDOWN: case WM_SYSKEYDOWN:
                if (d->keyDown != nullptr && d->keyDown(*d, wParam, lParam)) return 0;
                break;
            case WM_KEYUP: case WM_SYSKEYUP:
                if (d->keyUp != nullptr && d->keyUp(*d, wParam, lParam)) return 0;
                break;
            case WM_SIZE:
                // The two halves of lParam are the client width and height. The hook cannot take
                // this message, so the panel window is offered it as well.
                if (d->size != nullptr)
                    d->size(*d, static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
                InvalidateRect(hwnd, nullptr, FALSE);
                break;
            case WM_PAINT: {
                // Without a background bitmap the kit paints no background: the
                // window's colour goes under the controls first.
                RECT update{};
                // The update region is read without being validated, and GetDC is used instead of
                // BeginPaint, so the panel window still finds the region to paint when it handles
                // this message.
                if (d->root != nullptr && GetUpdateRect(hwnd, &update, FALSE)) {
                    HDC dc = GetDC(hwnd);
                    if (dc != nullptr) {
                        HBRUSH brush = CreateSolidBrush(d->background);
                        FillRect(dc, &update, brush);
                        DeleteObject(brush);
                        ReleaseDC(hwnd, dc);
                    }
                }
                break;
            }
            case WM_DESTROY:
                if (d->root != nullptr) d->root->window = nullptr;
                d->window = nullptr;
                SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
                return 0;
            default:
                // Messages below WM_USER without a case of their own skip the hook and go to the
                // panel window.
                if (message >= WM_USER && d->user != nullptr && d->user(*d, message, wParam, lParam)) return 0;
                break;
        }
        LRESULT result = 0;
        if (d->root != nullptr && d->panelWindow != nullptr &&
            d->panelWindow->Handle(hwnd, message, wParam, lParam, &result))
            return result;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterKitClass() {
    static bool registered = plat::ui::RegisterWindowClass(kMixerKitWindowClass, 0, &KitWindowProc);
    return registered;
}

}  // namespace

void AttachWindowDescriptor(KitWindowDescriptor* d, int32_t kind, SctrlPanel* root) {
    if (d == nullptr) return;
    d->kind = kind;
    d->root = root;
    d->keyRepeatPeriod = 400;
    d->keyRepeatInterval = 100;
    // Replaces the panel window of an earlier root; without a root the hooks still run and the
    // rest goes to DefWindowProc.
    d->panelWindow = root != nullptr ? std::make_unique<SctrlPanelWindow>(root) : nullptr;
    if (root != nullptr && d->window != nullptr) {
        root->window = d->window;
        InvalidateRect(d->window, nullptr, TRUE);
    }
}

void DetachWindowDescriptor(KitWindowDescriptor* d) {
    if (d == nullptr) return;
    // The root may outlive its place here, so it must lose the window handle before the descriptor
    // lets go of it.
    if (d->root != nullptr) d->root->window = nullptr;
    d->panelWindow.reset();
    d->root = nullptr;
}

HWND CreateMixerKitWindow(KitWindowDescriptor* d, double zoom, const char* title, HWND owner) {
    if (d == nullptr || d->root == nullptr || !RegisterKitClass()) return nullptr;
    // Written as a negated comparison so that a NaN zoom falls back to 1 too.
    if (!(zoom > 0.01) || zoom > 100) zoom = 1.0;
    const int width = static_cast<int>(std::lround(d->root->width * zoom));
    const int height = static_cast<int>(std::lround(d->root->height * zoom));
    HWND hwnd = CreateWindowEx(0, kMixerKitWindowClass, title != nullptr ? title : "", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               0, 0, width, height, owner, nullptr, nullptr, nullptr);
    if (hwnd == nullptr) {
        TraceLine("Mixer kit: the window \"%s\" could not be made\n", title != nullptr ? title : "");
        return nullptr;
    }
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(d));
    d->window = hwnd;
    d->root->window = hwnd;
    return hwnd;
}

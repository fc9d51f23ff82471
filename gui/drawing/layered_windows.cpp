/*
 * Runs a popup window that can be layered and leaves its painting to listeners. Position and size
 * setters only ask the system to move the window; the values the getters return are read back from
 * the real window rectangle, which also catches moves made elsewhere. The base class ignores alpha
 * and colour key, while the constant-alpha class sends both to the system in one call. A separate
 * helper copies the shape of one window to another.
 */
#include "gui/drawing/layered_windows.h"

#include "platform/module/built_in_modules.h"
#include "platform/resources/resources.h"

namespace {

constexpr const char* kLayeredWindowClass = "QZLayeredWindowClass";

// The user-interface library every layered window binds its functions from,
// and how many windows hold it. Changed only on the user-interface thread.
HMODULE g_user32 = nullptr;
int g_user32Holders = 0;

void RegisterLayeredWindowClass() {
    // A static initialiser runs once, so the class is registered with the first window and later
    // windows reuse it.
    static const bool done = [] {
        plat::ui::RegisterWindowClass(kLayeredWindowClass, CS_HREDRAW | CS_VREDRAW, &CWnd::AfxWndProc,
                                      reinterpret_cast<intptr_t>(::GetStockObject(NULL_BRUSH)), 0,
                                      reinterpret_cast<intptr_t>(::LoadCursor(nullptr, IDC_ARROW)),
                                      reinterpret_cast<intptr_t>(::LoadIcon(nullptr, IDI_APPLICATION)));
        return true;
    }();
    (void)done;
}

}  // namespace

CQZ_LayeredWindow::CQZ_LayeredWindow(CWnd* owner)
    : owner_(owner),
      propLayeringAvailable(&self_, &Self::GetLayeringAvailable),
      propPosition(&self_, &Self::GetPosition, &Self::SetPosition),
      propSize(&self_, &Self::GetSize, &Self::SetSize),
      propAlpha(&self_, &Self::GetAlpha, &Self::SetAlpha),
      propColorKey(&self_, &Self::GetColorKey, &Self::SetColorKey) {
    RegisterLayeredWindowClass();
    const HWND parent = owner != nullptr ? owner->m_hWnd : nullptr;
    // Made visible without the activation: a popup coming into being never
    // takes it from the window the user works in.
    if (CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kLayeredWindowClass, kWindowName, WS_POPUP, 0, 0, 1, 1, parent,
                 nullptr)) {
        ::ShowWindow(m_hWnd, SW_SHOWNA);
        // Reads back the rectangle the system really gave, not the one asked for.
        TakeRealRect();
        // The first window loads the library and later ones share the handle. A window that could
        // not be created takes no share, which holdsLibrary_ records for the destructor.
        if (g_user32 == nullptr) g_user32 = ::LoadLibrary("User32.DLL");
        if (g_user32 != nullptr) {
            ++g_user32Holders;
            holdsLibrary_ = true;
            setLayered_ = reinterpret_cast<SetLayeredFn>(
                reinterpret_cast<void*>(::GetProcAddress(g_user32, "SetLayeredWindowAttributes")));
            updateLayered_ = reinterpret_cast<UpdateLayeredFn>(
                reinterpret_cast<void*>(::GetProcAddress(g_user32, "UpdateLayeredWindow")));
            // Depends on the attribute function alone; a missing UpdateLayeredWindow does not turn
            // layering off.
            layering_ = setLayered_ != nullptr;
        }
    }
    // The properties reach the object through this cell, so they are connected only once the
    // window and its function pointers are set up.
    self_ = this;
}

CQZ_LayeredWindow::~CQZ_LayeredWindow() {
    // Destroying the window still sends messages to WindowProc, so it comes before the library and
    // the listeners are released.
    if (m_hWnd != nullptr) DestroyWindow();
    // The count drops only for a window that took a share, and the last holder frees the library.
    if (holdsLibrary_ && --g_user32Holders == 0) {
        ::FreeLibrary(g_user32);
        g_user32 = nullptr;
    }
    RemoveAll();
}

int CQZ_LayeredWindow::LibraryHolders() { return g_user32Holders; }

void CQZ_LayeredWindow::TakeRealRect() {
    RECT r{0, 0, 0, 0};
    // Without a window, or when the query fails, the last known position and size stay.
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, &r)) return;
    position_ = {r.left, r.top};
    size_ = {r.right - r.left, r.bottom - r.top};
}

void CQZ_LayeredWindow::PlaceWindow(int x, int y, int cx, int cy, UINT flags) {
    // Placed after the owner: an owned popup stays above it.
    const HWND after = owner_ != nullptr && owner_->m_hWnd != nullptr ? ::GetAncestor(owner_->m_hWnd, GA_ROOT)
                                                                      : nullptr;
    // A null handle here would mean HWND_TOP and raise the window, so the stacking order is left
    // alone when there is no owner window.
    if (after == nullptr) flags |= SWP_NOZORDER;
    // What was applied is where the window stands now, also after a refused move.
    if (m_hWnd != nullptr) ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags | SWP_NOACTIVATE);
    TakeRealRect();
}

void CQZ_LayeredWindow::SetPosition(int x, int y) { PlaceWindow(x, y, 0, 0, SWP_NOSIZE); }
CQZPoint<int> CQZ_LayeredWindow::GetPosition() const { return position_; }
// Negative sizes are held at 0. The zero position is ignored because of SWP_NOMOVE, just as
// SetPosition's zero size is by SWP_NOSIZE.
void CQZ_LayeredWindow::SetSize(int cx, int cy) { PlaceWindow(0, 0, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy, SWP_NOMOVE); }
CQZSize<int> CQZ_LayeredWindow::GetSize() const { return size_; }
void CQZ_LayeredWindow::SetAlpha(int16_t) {}
int16_t CQZ_LayeredWindow::GetAlpha() const { return 255; }
void CQZ_LayeredWindow::SetColorKey(COLORREF) {}
COLORREF CQZ_LayeredWindow::GetColorKey() const { return 0; }

void CQZ_LayeredWindow::PaintListeners(CDC* dc, const RECT& client) {
    // Held for the whole walk, so listeners paint under this lock and should be quick.
    PLAT_LOCK_GUARD(hold, lock_);
    Walk([&](const Node& node) {
        node.listener->PaintLayeredWindow(dc, client);
        return true;
    });
}

LRESULT CQZ_LayeredWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even with no listeners, since they validate the update
        // region; otherwise WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (dc != nullptr) PaintListeners(CDC::FromHandle(dc), client);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is painted under the listeners' picture.
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        TakeRealRect();  // moved by anyone: the properties follow
        // Still passed on, because the default handling of this message is what sends WM_MOVE and
        // WM_SIZE.
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

CQZ_ConstantAlphaWindow::CQZ_ConstantAlphaWindow(CWnd* owner) : CQZ_LayeredWindow(owner) {}

// The system call sets both values together, so a caller changing one must hand in the other as
// well. When the checks fail, the stored values stay unchanged.
bool CQZ_ConstantAlphaWindow::SetAlphaAndColorKey(int16_t alpha, COLORREF key) {
    if (!IsLayeringAvailable() || m_hWnd == nullptr || setLayered_ == nullptr) return false;
    // Only the low byte is used and stored: 256 becomes 0 and -1 becomes 255.
    const BYTE low = static_cast<BYTE>(alpha & 0xFF);
    setLayered_(m_hWnd, key, low, LWA_COLORKEY | LWA_ALPHA);
    alpha_ = low;
    colorKey_ = key;
    return true;
}

void CQZ_ConstantAlphaWindow::SetAlpha(int16_t alpha) { SetAlphaAndColorKey(alpha, colorKey_); }

bool CopyWindowRegion(CWnd* target, CWnd* source) {
    if (source == nullptr || source->m_hWnd == nullptr) return false;
    // GetWindowRgn copies into an existing region, so an empty one is made first.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr) return false;
    // A source without a region also reports ERROR; the target then keeps its shape, and the
    // region is deleted here because no window has taken it.
    if (::GetWindowRgn(source->m_hWnd, region) == ERROR || target == nullptr || target->m_hWnd == nullptr) {
        ::DeleteObject(region);
        return false;
    }
    ::SetWindowRgn(target->m_hWnd, region, TRUE);  // the window owns it from now on
    return true;
}

/*
 * Keeps the shared draw-mode windows in one list and lends them to views by reference count and
 * parent window. CreateDrawModeWindows makes the missing ones and takes the view's references,
 * AttachDrawModeWindows moves them under its container, SwitchDrawModeWindow shows one and hides
 * the rest, and ReleaseDrawModeWindows gives the references back. Lookups by draw mode go through
 * FindDrawModeWindow, which answers only while the window sits under the asking view. The
 * device-context functions rest on that lookup too, except for view 1 of a movie, which draws into
 * a preview window.
 */
#include "app/views/draw_mode_window_map.h"

#include <algorithm>
#include <utility>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/draw_mode_table.h"
#include "app/preview/transport_services.h"
#include "app/views/project_view.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

// At most one window per key; a handful of entries, kept in key order of
// insertion. The map owns one reference per view that uses a window.
std::vector<std::pair<int32_t, IDrawModeWindow*>> g_map;
DrawModeWindowFactory g_factory = nullptr;

HRESULT MakeWindow(REFCLSID clsid, IDrawModeWindow** out) {
    return g_factory != nullptr ? g_factory(clsid, out) : CreateDrawModeWindowObject(clsid, out);
}

// Returns the map's own pointer without a reference, so a caller that keeps it past a possible
// release has to AddRef it, as FindDrawModeWindow does.
IDrawModeWindow* Lookup(int32_t key) {
    for (auto& [k, w] : g_map)
        if (k == key) return w;
    return nullptr;
}

// Releases an interface on leaving a scope.
template <class T>
struct Held {
    T* p = nullptr;
    ~Held() {
        if (p != nullptr) p->Release();
    }
    // Hands out the raw slot for an out parameter and does not release what is in it, so use it
    // only on an empty Held.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Finds the window, then asks it for another interface. The reference from the lookup ends with
// the scope; the one QueryInterface took stays with the caller, who must release it.
template <class T>
HRESULT QueryFound(CWem4View* view, int32_t drawMode, REFIID iid, T** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Held<IDrawModeWindow> window;
    const HRESULT hr = FindDrawModeWindow(view, drawMode, &window);
    if (FAILED(hr)) return hr;
    return window->QueryInterface(iid, reinterpret_cast<void**>(out));
}

// Turns a getter by view and draw mode into one by project: the project supplies both its view and
// its current pi_DrawMode, and the getter's result is passed on unchanged.
template <class T>
HRESULT QueryProject(ProjektInfo* pi, HRESULT (*get)(CWem4View*, int32_t, T**), T** out) {
    if (pi == nullptr || out == nullptr) return E_POINTER;
    *out = nullptr;
    CWem4View* view = GetProjectView(pi);
    if (view == nullptr) return E_FAIL;
    return get(view, pi->pi_DrawMode, out);
}

HRESULT FindWindowQuery(CWem4View* view, int32_t drawMode, IDrawModeWindow** out) {
    return FindDrawModeWindow(view, drawMode, out);
}

// Flips only the WS_CHILD bit and writes the other style bits back as they were.
void SetChildStyle(HWND window, bool child) {
    intptr_t style = GetWindowLongPtr(window, GWL_STYLE);
    style = child ? (style | static_cast<intptr_t>(WS_CHILD)) : (style & ~static_cast<intptr_t>(WS_CHILD));
    SetWindowLongPtr(window, GWL_STYLE, style);
}

}  // namespace

int32_t DrawModeKey(int32_t drawMode) { return drawMode == 2 ? 0 : drawMode; }

int DrawModeWindowCount() { return static_cast<int>(g_map.size()); }
IDrawModeWindow* PeekDrawModeWindow(int32_t key) { return Lookup(key); }
IDrawModeWindow* DrawModeWindowAt(int index) {
    return index >= 0 && index < DrawModeWindowCount() ? g_map[static_cast<size_t>(index)].second : nullptr;
}
void SetDrawModeWindowFactoryForTests(DrawModeWindowFactory factory) { g_factory = factory; }

// Works in two passes: first the missing windows are made and listed, then every listed window is
// taken into use by this view. Each call takes one reference per window, so it needs exactly one
// matching ReleaseDrawModeWindows. With two views the count goes from 1, the creation reference,
// to 2 through AddRef.
void CreateDrawModeWindows(CWem4View* view) {
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    if (pi == nullptr) return;
    const std::pair<int32_t, const CLSID*> classes[] = {
        {0, &CLSID_ArrangerDrawModeWindow},
        {FindDrawModeByFlags(0, kDrawModeStoryboardWindow), &CLSID_MultiLineStoryboardDrawModeWindow},
    };
    for (const auto& [key, clsid] : classes) {
        // No draw mode is shown by the storyboard's window: none is made that nobody could show.
        if (key < 0 || Lookup(key) != nullptr) continue;
        IDrawModeWindow* made = nullptr;
        if (SUCCEEDED(MakeWindow(*clsid, &made)) && made != nullptr) g_map.emplace_back(key, made);
    }
    // Failed keys are collected and erased after the loop, because erasing from the vector inside
    // it would invalidate the iterators the loop runs on.
    std::vector<int32_t> failed;
    for (auto& [key, window] : g_map) {
        if (window->GetHwnd() != nullptr) {
            window->AddRef();
        } else if (FAILED(window->Create(pi, view->m_hWnd, key))) {
            // A window that cannot be made leaves its key out of the map.
            window->Release();
            failed.push_back(key);
            continue;
        }  // else its creation reference is this view's
        window->SetOwnerView(view->m_hWnd);
    }
    for (int32_t key : failed)
        g_map.erase(std::remove_if(g_map.begin(), g_map.end(), [key](const auto& e) { return e.first == key; }),
                    g_map.end());
}

void ReleaseDrawModeWindows(CWem4View* view) {
    const HWND container = GetDrawModeContainer(view);
    std::vector<int32_t> gone;
    for (auto& [key, window] : g_map) {
        // The window's handle is read before the release that may destroy it.
        const HWND hwnd = window->GetHwnd();
        const ULONG left = window->Release();
        // At zero the object is gone and the map's pointer dangles, so only the key is used from
        // here until the entry is erased below.
        if (left == 0) {
            gone.push_back(key);
            continue;
        }
        window->RegisterDragDrop();
        // Only a window now sitting in this view's container is hidden and detached. One that has
        // already moved to another view's container stays there untouched, since that view may be
        // showing it.
        if (hwnd != nullptr && container != nullptr && GetParent(hwnd) == container) {
            window->Show(SW_HIDE);
            SetChildStyle(hwnd, false);
            SetParent(hwnd, nullptr);
            window->SetOwnerView(nullptr);
        }
    }
    for (int32_t key : gone)
        g_map.erase(std::remove_if(g_map.begin(), g_map.end(), [key](const auto& e) { return e.first == key; }),
                    g_map.end());
    if (g_map.empty()) g_map.shrink_to_fit();
}

HRESULT FindDrawModeWindow(CWem4View* view, int32_t drawMode, IDrawModeWindow** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // An empty map or a null view is E_FAIL, not E_POINTER, which is kept for a null out.
    if (g_map.empty() || view == nullptr) return E_FAIL;
    IDrawModeWindow* window = Lookup(DrawModeKey(drawMode));
    if (window == nullptr) return E_FAIL;
    const HWND hwnd = window->GetHwnd();
    const HWND parent = hwnd != nullptr ? GetParent(hwnd) : nullptr;
    // The windows are shared, so being in the map is not enough: one that sits in another view's
    // container fails here. The view itself also counts as parent because CreateDrawModeWindows
    // passes its handle to Create, before AttachDrawModeWindows moves the window into the
    // container. The null test comes first so that a missing parent cannot match a missing
    // container.
    if (parent == nullptr || (parent != GetDrawModeContainer(view) && parent != view->m_hWnd)) return E_FAIL;
    window->AddRef();
    *out = window;
    return S_OK;
}

HRESULT GetDrawModeWindowHandler(CWem4View* view, int32_t drawMode, IDrawModeWindowHandler** out) {
    return QueryFound(view, drawMode, IID_IDrawModeWindowHandler, out);
}
HRESULT GetDrawModeWindowNotification(CWem4View* view, int32_t drawMode, IDrawModeWindowNotification** out) {
    return QueryFound(view, drawMode, IID_IDrawModeWindowNotification, out);
}
HRESULT GetDrawModeWindowMouseHandler(CWem4View* view, int32_t drawMode, IDrawModeWindowMouseHandler** out) {
    return QueryFound(view, drawMode, IID_IDrawModeWindowMouseHandler, out);
}

HRESULT FindProjectDrawModeWindow(ProjektInfo* pi, IDrawModeWindow** out) {
    return QueryProject<IDrawModeWindow>(pi, &FindWindowQuery, out);
}
HRESULT GetProjectDrawModeWindow(ProjektInfo* pi, IDrawModeWindowHandler** out) {
    return QueryProject<IDrawModeWindowHandler>(pi, &GetDrawModeWindowHandler, out);
}
HRESULT GetProjectDrawModeNotification(ProjektInfo* pi, IDrawModeWindowNotification** out) {
    return QueryProject<IDrawModeWindowNotification>(pi, &GetDrawModeWindowNotification, out);
}
HRESULT GetProjectDrawModeMouseHandler(ProjektInfo* pi, IDrawModeWindowMouseHandler** out) {
    return QueryProject<IDrawModeWindowMouseHandler>(pi, &GetDrawModeWindowMouseHandler, out);
}

bool IsInViewContainer(CWem4View* view, IDrawModeWindow* window) {
    if (view == nullptr || window == nullptr) return false;
    const HWND hwnd = window->GetHwnd();
    return hwnd != nullptr && GetParent(hwnd) == GetDrawModeContainer(view);
}

RECT GetDrawModeWindowRect(CWem4View* view) {
    RECT r{};
    const HWND container = GetDrawModeContainer(view);
    if (container == nullptr) return r;
    if (const HWND place = GetDlgItem(container, IDC_PLACEHOLDER)) {
        GetWindowRect(place, &r);
        // Converts screen to container coordinates, treating the rectangle as two points. With the
        // container's client origin at screen (100, 50), a placeholder from (110, 70) to (310,
        // 170) becomes (10, 20) to (210, 120).
        MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    GetClientRect(container, &r);
    return r;
}

// Hidden windows are moved along with the shown one, so a later switch finds its window already in
// place.
void PlaceDrawModeWindows(CWem4View* view) {
    if (view == nullptr || view->GetProject() == nullptr) return;
    const RECT r = GetDrawModeWindowRect(view);
    for (auto& [key, window] : g_map)
        if (IsInViewContainer(view, window)) window->Move(r);
}

// Runs in a fixed order: find the target, note which window was visible, change visibility, then
// notify, set the focus and lay out. When the target is already visible, the show and hide calls
// still run but the rest is skipped.
void SwitchDrawModeWindow(CWem4View* view, int32_t drawMode, bool notify) {
    Held<IDrawModeWindow> now;
    if (FAILED(FindDrawModeWindow(view, drawMode, &now))) return;
    IDrawModeWindow* before = nullptr;
    // Must be read before the loop that shows and hides, which would make the target visible and
    // the window being left invisible. For the same reason the earlier window is looked up here;
    // it stays null when none was visible.
    const bool switching = !now->IsVisible();
    if (switching)
        for (auto& [key, window] : g_map)
            if (IsInViewContainer(view, window) && window->IsVisible()) before = window;
    for (auto& [key, window] : g_map) {
        if (!IsInViewContainer(view, window)) continue;
        // The target is looked up afresh for each window. Once it no longer sits under this view,
        // the remaining windows keep their visibility.
        Held<IDrawModeWindow> again;
        if (FAILED(FindDrawModeWindow(view, drawMode, &again))) continue;
        window->Show(window == now.p ? SW_SHOW : SW_HIDE);
    }
    if (!switching) return;
    if (notify) {
        // Both windows get the same two arguments, the new window and the earlier one, so a
        // receiver can compare itself with them to learn whether it was entered or left. The new
        // window is told first.
        Held<IDrawModeWindowNotification> told;
        if (SUCCEEDED(now->QueryInterface(IID_IDrawModeWindowNotification, reinterpret_cast<void**>(&told))))
            told->OnActiveWindowChanged(now.p, before);
        // The window left hears of it too: the storyboard puts back what it
        // changed while it showed (the END marker), whichever window follows.
        Held<IDrawModeWindowNotification> left;
        if (before != nullptr && before != now.p &&
            SUCCEEDED(before->QueryInterface(IID_IDrawModeWindowNotification, reinterpret_cast<void**>(&left))))
            left->OnActiveWindowChanged(now.p, before);
    }
    // IsWindowVisible is also false when a parent is hidden, so a window in a hidden view does not
    // take the focus.
    if (const HWND hwnd = now->GetHwnd(); hwnd != nullptr && IsWindowVisible(hwnd)) SetFocus(hwnd);
    view->SetMyViews(0);
}

// Takes the windows away from whichever view held them; from then on FindDrawModeWindow fails for
// that view until it attaches again. With attach false nothing happens.
void AttachDrawModeWindows(CWem4View* view, bool attach) {
    if (!attach || view == nullptr) return;
    const HWND container = GetDrawModeContainer(view);
    for (auto& [key, window] : g_map) {
        const HWND hwnd = window->GetHwnd();
        if (hwnd == nullptr) continue;
        const HWND parent = GetParent(hwnd);
        if (parent != container) {
            // The child style is set before SetParent, as Windows expects when a top-level window
            // becomes a child. The old parent was read beforehand, because OnParentChanged is told
            // both the old and the new one.
            SetChildStyle(hwnd, true);
            SetParent(hwnd, container);
            Held<IDrawModeWindowStatic> moved;
            if (SUCCEEDED(window->QueryInterface(IID_IDrawModeWindowStatic, reinterpret_cast<void**>(&moved))))
                moved->OnParentChanged(parent, container);
        }
        window->SetOwnerView(view->m_hWnd);
    }
    // Switches without notifying, so OnActiveWindowChanged is not called for a mere change of
    // container.
    if (ProjektInfo* pi = view->GetProject()) SwitchDrawModeWindow(view, pi->pi_DrawMode, false);
}

// The lookup's reference ends on return, so the handle is good only as long as the map keeps the
// window alive.
HWND GetDrawModeWnd(CWem4View* view, int32_t drawMode) {
    Held<IDrawModeWindow> window;
    if (FAILED(FindDrawModeWindow(view, drawMode, &window))) return nullptr;
    return window->GetHwnd();
}

HDC GetDrawModeDC(CWem4View* view, int32_t drawMode) {
    if (view == nullptr || view->GetProject() == nullptr) return nullptr;
    const HWND hwnd = GetDrawModeWnd(view, drawMode);
    return hwnd != nullptr ? GetDC(hwnd) : nullptr;
}

// The window is looked up again, not remembered from GetDrawModeDC. Pass the same draw mode, and
// do so while the window still sits under the view; otherwise the lookup fails and the context is
// not given back.
void ReleaseDrawModeDC(CWem4View* view, HDC dc, int32_t drawMode) {
    if (dc == nullptr) return;
    if (const HWND hwnd = GetDrawModeWnd(view, drawMode)) ReleaseDC(hwnd, dc);
}

namespace {

// The project's draw mode, with the storyboard window's modes drawing into mode 0's window.
int32_t DrawingMode(const ProjektInfo* pi) {
    // The mode is checked against the table before it is used as an index; one that is not valid
    // is returned unchanged and left for the window lookup to refuse.
    const DrawModeTableWords table = GetDrawModeTable();
    const int32_t mode = pi->pi_DrawMode;
    if (IsValidDrawMode(table, mode) && (table[mode].second & kDrawModeStoryboardWindow) != 0) return 0;
    return mode;
}

}  // namespace

HDC GetViewDrawModeDC(CWem4View* view) {
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    return pi != nullptr ? GetDrawModeDC(view, DrawingMode(pi)) : nullptr;
}

// Works the mode out again from the project, so it must still lead to the same window as in
// GetViewDrawModeDC.
void ReleaseViewDrawModeDC(CWem4View* view, HDC dc) {
    ProjektInfo* pi = view != nullptr ? view->GetProject() : nullptr;
    if (pi != nullptr) ReleaseDrawModeDC(view, dc, DrawingMode(pi));
}

namespace {

// The view count is held between 1 and kProjektViewCount: a project with a count of 0 still has
// view 0, and a count above the limit adds no further views.
bool IsShownView(const ProjektInfo* pi, int32_t viewIndex) {
    return viewIndex >= 0 && viewIndex < std::max<int32_t>(1, std::min(pi->pi_ViewCount, kProjektViewCount));
}

// View 1 of a movie draws into the preview's graphics window of key slot 1.
HWND PreviewWindowOfView(const ProjektInfo* pi, int32_t viewIndex) {
    if (pi->pi_Type != PI_TYPE_VIRTUAL || viewIndex != 1) return nullptr;
    return TransportServices().FindGraphicsWindowOfSlot(1);
}

}  // namespace

HDC GetViewDC(ProjektInfo* pi, int32_t viewIndex) {
    AssertOnArrangerThread();
    CWem4View* view = GetProjectView(pi);
    if (view == nullptr || !IsShownView(pi, viewIndex)) return nullptr;
    // Handled apart from the other views so that a missing preview window gives null and does not
    // fall through to the arranger's window. ReleaseViewDC branches on the same test, which keeps
    // each context paired with its own window.
    if (pi->pi_Type == PI_TYPE_VIRTUAL && viewIndex == 1) {
        HWND preview = PreviewWindowOfView(pi, viewIndex);
        return preview != nullptr ? GetDC(preview) : nullptr;
    }
    return GetViewDrawModeDC(view);
}

void ReleaseViewDC(ProjektInfo* pi, int32_t viewIndex, HDC dc) {
    AssertOnArrangerThread();
    CWem4View* view = GetProjectView(pi);
    if (view == nullptr || dc == nullptr || !IsShownView(pi, viewIndex)) return;
    if (pi->pi_Type == PI_TYPE_VIRTUAL && viewIndex == 1) {
        if (HWND preview = PreviewWindowOfView(pi, viewIndex)) ReleaseDC(preview, dc);
        return;
    }
    ReleaseViewDrawModeDC(view, dc);
}

void GetViewClientRect(CWem4View* view, RECT* out) {
    if (out == nullptr) return;
    *out = RECT{};
    if (view == nullptr) return;
    Held<IDrawModeWindow> window;
    // A view without a project needs no check of its own: the lookup answers a null project with
    // E_POINTER, and the view's own rectangle is used below.
    if (SUCCEEDED(FindProjectDrawModeWindow(view->GetProject(), &window)) && window->GetHwnd() != nullptr) {
        GetClientRect(window->GetHwnd(), out);
        return;
    }
    if (view->m_hWnd != nullptr) GetClientRect(view->m_hWnd, out);
}

namespace {

// Looks at direct children only. Handles already in the list are skipped, including those the
// caller put there.
void AddControls(HWND parent, int controlId, std::vector<HWND>& windows) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == controlId && std::find(windows.begin(), windows.end(), child) == windows.end())
            windows.push_back(child);
}

}  // namespace

void FindControlsInViewWindows(CWem4View* view, int controlId, std::vector<HWND>& windows) {
    if (view == nullptr || view->m_hWnd == nullptr) return;
    for (HWND child = GetWindow(view->m_hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == controlId && std::find(windows.begin(), windows.end(), child) == windows.end())
            windows.push_back(child);
        AddControls(child, controlId, windows);
    }
    // Takes in all windows of the map, whichever view they sit under. One whose parent is this
    // view had its children searched above already, and the duplicate check keeps them from being
    // listed twice.
    for (auto& [key, window] : g_map)
        if (const HWND hwnd = window->GetHwnd()) AddControls(hwnd, controlId, windows);
}

// Returns the window that was hit, not the frame or draw-mode window around it. Projects of a type
// other than PI_TYPE_VIRTUAL are passed over.
HWND ProjectWindowFromPoint(POINT screenPoint) {
    const HWND hit = WindowFromPoint(screenPoint);
    SampleBase* root = GetSampleBase();
    if (hit == nullptr || root == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (pi->pi_Type != PI_TYPE_VIRTUAL) continue;
        if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr && frame->m_hWnd == hit) return hit;
        if (CWem4View* view = GetProjectView(pi); view != nullptr && view->m_hWnd == hit) return hit;
        Held<IDrawModeWindow> window;
        // The lookup succeeds only for a project whose view currently holds the shared window, so
        // a hit inside it is not credited to another project using the same window.
        if (SUCCEEDED(FindProjectDrawModeWindow(pi, &window)) && window->ContainsWindow(hit)) return hit;
    }
    return nullptr;
}

/*
 * Makes a draw-mode window from a class id: the arranger's class is built here, and another id
 * goes to the maker set through SetDrawModeWindowMaker, or ends in E_OUTOFMEMORY with the out
 * pointer null while no maker is set.
 */
#include "app/views/arranger_window.h"
#include "app/views/draw_mode_window.h"

namespace {
IDrawModeWindowMaker* g_maker = nullptr;
}  // namespace

void SetDrawModeWindowMaker(IDrawModeWindowMaker* maker) { g_maker = maker; }

HRESULT CreateDrawModeWindowObject(REFCLSID clsid, IDrawModeWindow** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualCLSID(clsid, CLSID_ArrangerDrawModeWindow)) {
        auto* window = new CArrangerDrawModeWindow;
        return window->QueryInterface(IID_IDrawModeWindow, reinterpret_cast<void**>(out));
    }
    // The storyboard's window class comes from its own folder once installed.
    if (g_maker != nullptr) return g_maker->MakeDrawModeWindow(clsid, out);
    return E_OUTOFMEMORY;
}

#include "app/views/arranger_window.h"
#include "app/views/draw_mode_window.h"

HRESULT CreateDrawModeWindowObject(REFCLSID clsid, IDrawModeWindow** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The storyboard's window class is not built yet: only the arranger's is made.
    if (!IsEqualCLSID(clsid, CLSID_ArrangerDrawModeWindow)) return E_OUTOFMEMORY;
    auto* window = new CArrangerDrawModeWindow;
    return window->QueryInterface(IID_IDrawModeWindow, reinterpret_cast<void**>(out));
}

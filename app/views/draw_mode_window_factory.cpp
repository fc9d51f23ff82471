#include "app/views/draw_mode_window.h"

HRESULT CreateDrawModeWindowObject(REFCLSID, IDrawModeWindow** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Neither the arranger's nor the storyboard's window class is built yet.
    return E_OUTOFMEMORY;
}

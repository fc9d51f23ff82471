#include "platform/desktop/dragdrop.h"

#include <map>
#include <mutex>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"

namespace {

struct Targets {
    std::mutex lock;  // guards byWindow
    std::map<HWND, IDropTarget*> byWindow;
};

Targets& TheTargets() {
    static Targets* t = new Targets;
    return *t;
}

// The target of the window or of its nearest ancestor that has one, with a
// reference for the caller; targets of windows that are gone are released.
IDropTarget* TargetFor(HWND hwnd, HWND* owner) {
    Targets& t = TheTargets();
    std::lock_guard lk(t.lock);
    for (auto it = t.byWindow.begin(); it != t.byWindow.end();) {
        if (IsWindow(it->first)) {
            ++it;
        } else {
            it->second->Release();
            it = t.byWindow.erase(it);
        }
    }
    for (HWND w = hwnd; w; w = GetAncestor(w, GA_PARENT)) {
        auto it = t.byWindow.find(w);
        if (it != t.byWindow.end()) {
            it->second->AddRef();
            *owner = w;
            return it->second;
        }
    }
    *owner = nullptr;
    return nullptr;
}

DWORD KeyState() {
    return static_cast<DWORD>(plat::ui::MouseKeyFlags() | ((GetKeyState(VK_MENU) & 0x8000) ? MK_ALT : 0));
}

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    if (medium->pUnkForRelease)
        medium->pUnkForRelease->Release();
    else if (medium->hGlobal)
        GlobalFree(medium->hGlobal);
    *medium = STGMEDIUM{};
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!target) return E_INVALIDARG;
    Targets& t = TheTargets();
    std::lock_guard lk(t.lock);
    if (t.byWindow.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    t.byWindow[hwnd] = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    IDropTarget* target = nullptr;
    {
        Targets& t = TheTargets();
        std::lock_guard lk(t.lock);
        auto it = t.byWindow.find(hwnd);
        if (it == t.byWindow.end()) return DRAGDROP_E_NOTREGISTERED;
        target = it->second;
        t.byWindow.erase(it);
    }
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HWND overWindow = nullptr;
    IDropTarget* target = nullptr;
    DWORD current = DROPEFFECT_NONE;
    auto leave = [&] {
        if (target) {
            target->DragLeave();
            target->Release();
            target = nullptr;
        }
        overWindow = nullptr;
    };
    for (;;) {
        const DWORD keys = KeyState();
        const HRESULT go = source->QueryContinueDrag((GetKeyState(VK_ESCAPE) & 0x8000) != 0, keys);
        POINT p{};
        GetCursorPos(&p);
        const POINTL pt{p.x, p.y};
        if (go == DRAGDROP_S_DROP) {
            if (target && current != DROPEFFECT_NONE) {
                DWORD e = okEffects;
                target->Drop(data, keys, pt, &e);
                *effect = e & okEffects;
                target->Release();
                target = nullptr;
            } else {
                leave();
            }
            return DRAGDROP_S_DROP;
        }
        if (go != S_OK) {
            leave();
            return go;
        }
        HWND found = nullptr;
        IDropTarget* under = TargetFor(WindowFromPoint(p), &found);
        if (found != overWindow) {
            leave();
            overWindow = found;
            target = under;
            under = nullptr;
            current = DROPEFFECT_NONE;
            if (target) {
                DWORD e = okEffects;
                target->DragEnter(data, keys, pt, &e);
                current = e & okEffects;
            }
        } else if (target) {
            DWORD e = okEffects;
            target->DragOver(keys, pt, &e);
            current = e & okEffects;
        }
        if (under) under->Release();
        source->GiveFeedback(current);
        // The next input; the pointer's and keys' messages belong to the drag.
        MSG m;
        const BOOL got = GetMessage(&m, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
            leave();
            return DRAGDROP_S_CANCEL;
        }
        const bool input = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                           (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                           (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONUP);
        if (!input) DispatchMessage(&m);
    }
}

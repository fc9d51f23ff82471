// What the storyboard's windows install (see the header).

#include "app/arranger/storyboard/ui/storyboard_windows_install.h"

#include <string>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/storyboard/ui/storyboard_draw_mode_window.h"
#include "app/views/draw_mode_window.h"
#include "app/views/draw_mode_window_map.h"

namespace {

// Install hands the program two objects: this maker, which builds the storyboard window for its
// class id, and a command layer that asks the project's draw-mode window first and otherwise
// forwards to the services it replaced.
class StoryboardWindowMaker final : public IDrawModeWindowMaker {
public:
    HRESULT MakeDrawModeWindow(REFCLSID clsid, IDrawModeWindow** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // The caller's pointer is already null here, so a class id other than the storyboard's
        // leaves no stale window behind the error code.
        if (!IsEqualCLSID(clsid, CLSID_MultiLineStoryboardDrawModeWindow)) return E_OUTOFMEMORY;
        auto* window = new CMultiLineSBDrawModeWindow;
        return window->QueryInterface(IID_IDrawModeWindow, reinterpret_cast<void**>(out));
    }
};

// The zoom and select-all questions go to the project's draw-mode window;
// every other question to the services installed before.
class DrawModeWindowCommands final : public IArrangerViewServices {
public:
    // Not owned. The forwarding methods use it unchecked, so it has to be set before this object
    // is installed.
    IArrangerViewServices* before_ = nullptr;

    bool DrawModeWindowZoom(ProjektInfo* pi, bool in) override {
        IDrawModeWindowHandler* handler = nullptr;
        // The earlier services answer only when there is no project or no window handler. Once a
        // handler is found its result is final: a failed zoom returns false and is not passed on.
        if (pi == nullptr || FAILED(GetProjectDrawModeWindow(pi, &handler)) || handler == nullptr)
            return before_->DrawModeWindowZoom(pi, in);
        const HRESULT hr = in ? handler->ZoomIn() : handler->ZoomOut();
        handler->Release();
        return SUCCEEDED(hr);
    }
    // True means the model's own select-all should run. The storyboard's SelectAll returns E_FAIL,
    // which gives true here; a window returning S_OK gives false.
    bool ArrangerSelectionApplies(ProjektInfo* pi) override {
        IDrawModeWindowHandler* handler = nullptr;
        if (pi == nullptr || FAILED(GetProjectDrawModeWindow(pi, &handler)) || handler == nullptr)
            return before_->ArrangerSelectionApplies(pi);
        // A window that selected everything itself leaves the model's select-all out.
        const HRESULT hr = handler->SelectAll();
        // The lookup handed out a reference, given back here once the result is held in hr.
        handler->Release();
        return FAILED(hr);
    }

    bool ScrollViewToPosition(ProjektInfo* pi, int32_t position, int anchor) override {
        return before_->ScrollViewToPosition(pi, position, anchor);
    }
    bool ScrollViewByPercent(ProjektInfo* pi, int percent) override {
        return before_->ScrollViewByPercent(pi, percent);
    }
    bool ScrollViewByStep(ProjektInfo* pi, int mode, int direction, int32_t kind1,
                          int32_t kind2) override {
        return before_->ScrollViewByStep(pi, mode, direction, kind1, kind2);
    }
    bool SetViewWidthSeconds(ProjektInfo* pi, double seconds, int flags) override {
        return before_->SetViewWidthSeconds(pi, seconds, flags);
    }
    int32_t RulerLabelWidth(ProjektInfo* pi, const std::string& text) override {
        return before_->RulerLabelWidth(pi, text);
    }
    std::string FormatPositionText(ProjektInfo* pi, int32_t position) override {
        return before_->FormatPositionText(pi, position);
    }
    void ExplorerRunCommand(int operation) override { before_->ExplorerRunCommand(operation); }
};

// Static objects, because the program is given their plain addresses and calls through them after
// the install returns.
StoryboardWindowMaker g_maker;
DrawModeWindowCommands g_commands;
bool g_installed = false;

}  // namespace

void InstallStoryboardWindows() {
    // A second pass would store g_commands as its own predecessor, and each forwarded call would
    // then recurse without end.
    if (g_installed) return;
    SetDrawModeWindowMaker(&g_maker);
    // Read the current services before replacing them, for the same reason.
    g_commands.before_ = &ArrangerViewServices();
    SetArrangerViewServices(&g_commands);
    g_installed = true;
}

void UninstallStoryboardWindows() {
    if (!g_installed) return;
    // before_ keeps its value below, so services layered on top that still forward here reach the
    // earlier ones.
    SetDrawModeWindowMaker(nullptr);
    // Only when nothing was installed over these answers since.
    if (&ArrangerViewServices() == &g_commands) SetArrangerViewServices(g_commands.before_);
    g_installed = false;
}

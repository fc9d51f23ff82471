// The transport's services as the views, the key filter and the main frame
// reach them: the real commands of the preview's state machine; a multicam
// source pick goes to the arranger's object editing; the preview graphics
// windows answer once they are installed.

#include "app/preview/transport_services.h"

#include <cstring>

#include "app/arranger/object_command_services.h"
#include "app/preview/graphics_window_access.h"
#include "app/preview/preview_state.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_shuttle.h"
#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace {

bool IsClass(HWND window, const char* wanted) {
    char name[32] = {};
    ::GetClassName(window, name, sizeof name);
    return strcasecmp(name, wanted) == 0;
}

// A window that uses Space itself: an edit field, a combo box, a button,
// or anything inside a dialog (a modal one disables the window below).
bool UsesSpaceItself(HWND window) {
    if (window == nullptr) return false;
    for (const char* kind : {"Edit", "ComboBox", "RichEdit20A", "Button", "ListBox"})
        if (IsClass(window, kind)) return true;
    const HWND root = ::GetAncestor(window, GA_ROOT);
    return root == nullptr || IsClass(root, "#32770") || !::IsWindowEnabled(root);
}

// In multicam mode the plain keys 1 to 4 pick the cameras (their other use
// comes back with the mode off); keys typed into a field stay there.
bool TakesMulticamSourceKey(const MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN || msg->wParam < '1' || msg->wParam > '4') return false;
    if (UsesSpaceItself(msg->hwnd) || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0 ||
        ::GetKeyState(VK_MENU) < 0)
        return false;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr || (pi->pi_Flags2 & PI_FLAG2_MULTICAM) == 0) return false;
    TransportServices().SelectMulticamSource(pi, static_cast<int>(msg->wParam - '0'));
    return true;
}

class ProgramTransport final : public ITransportServices {
public:
    bool HandleTransportKeys(MSG* msg) override {
        // The shuttle's arrow keys and the keys held while they run come first.
        if (TransportPreTranslateMessage(msg)) return true;
        if (TakesMulticamSourceKey(msg)) return true;
        if (msg == nullptr || msg->message != WM_KEYDOWN || msg->wParam != VK_SPACE) return false;
        if (UsesSpaceItself(msg->hwnd) || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0 ||
            ::GetKeyState(VK_MENU) < 0)
            return false;
        // Only the first press: the key's repeats neither start nor stop again.
        if ((msg->lParam & (1L << 30)) != 0) return true;
        ProjektInfo* pi = ProjectServices().GetCurrentPI();
        if (pi == nullptr) return false;
        ::TogglePlayback(pi);
        return true;
    }
    bool IsMainPreviewFullScreen() override { return GraphicsWindowAccess().IsMainFullScreen(); }
    bool SetMainPreviewFullScreen(bool on) override { return GraphicsWindowAccess().SetMainFullScreen(on); }
    HWND FindGraphicsWindowOfSlot(int slot) override { return GraphicsWindowAccess().WindowOfRole(slot); }
};

constinit ProgramTransport g_program;
constinit ServiceSlot<ITransportServices> g_slot{g_program};

}  // namespace

void ITransportServices::TogglePlayback(ProjektInfo* pi) { ::TogglePlayback(pi); }
void ITransportServices::StopPreview(ProjektInfo* pi) { ::StopPreview(pi); }
void ITransportServices::TransportToStart(ProjektInfo* pi) { GoToStart(pi); }

uint32_t ITransportServices::PreviewState() { return GetPreviewState(); }

// Fast forward and rewind move the play position one step by the preview
// state; the key's repeat (the view's timer) makes the run.
void ITransportServices::TransportFastForward(ProjektInfo* pi) { StepForward(pi); }
void ITransportServices::TransportRewind(ProjektInfo* pi) { StepBackward(pi); }
// The multicam cut belongs to the arranger's object editing.
bool ITransportServices::SelectMulticamSource(ProjektInfo* pi, int n) {
    return ObjectCommandServices().SelectMulticamSource(pi, n);
}
HWND ITransportServices::FindGraphicsWindowOfSlot(int) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "FindGraphicsWindowOfSlot");
    return nullptr;
}

ITransportServices& TransportServices() { return g_slot.Get(); }
void SetTransportServices(ITransportServices* services) { g_slot.Set(services); }

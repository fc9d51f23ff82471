/*
 * Stands in as main frame for the shortcut code, holding a message window, the accelerator handle,
 * the shortcut table and the screen mode. Create makes the window first, fills the tables and only
 * then registers the object as main frame and menu host; Destroy withdraws it before releasing the
 * handles. Key messages pass through TranslateKey, reach the window as WM_COMMAND, and are gated
 * and recorded in OnMessage.
 */
#include "app/dialogs/shortcuts/shortcut_frame_stand_in.h"

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_editor_window.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "platform/ui/window.h"

ShortcutFrameStandIn::~ShortcutFrameStandIn() { Destroy(); }

bool ShortcutFrameStandIn::Create() {
    if (window_ != nullptr) return true;
    window_ = plat::ui::CreateMessageWindow(
        [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return OnMessage(hwnd, message, wParam, lParam); },
        "ShortcutMainFrame");
    if (window_ == nullptr) return false;
    BuildShortcutMenuTable();
    LoadBuiltInShortcutTable(table_);
    // Until the first rebuild the frame keeps the table of its resource.
    if (HINSTANCE module = ShortcutResourceModule())
        accelerators_ = ::LoadAccelerators(module, MAKEINTRESOURCE(kBuiltInShortcutTable));
    SetShortcutMainFrame(this);
    SetTQMenuHost(this);
    return true;
}

// Withdraws a registration only if it still points here, so a frame installed later stays. Handles
// are nulled after release, which lets the destructor follow an explicit Destroy.
void ShortcutFrameStandIn::Destroy() {
    if (ShortcutMainFrame() == this) SetShortcutMainFrame(nullptr);
    if (&TQMenuHost() == this) SetTQMenuHost(nullptr);
    if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
    accelerators_ = nullptr;
    if (window_ != nullptr) ::DestroyWindow(window_);
    window_ = nullptr;
}

void ShortcutFrameStandIn::SwitchMainScreen(int mode) {
    mode_ = mode;
    UpdateShortcutsForScreen(mode);
}

bool ShortcutFrameStandIn::TranslateKey(MSG& message) {
    return accelerators_ != nullptr && ::TranslateAccelerator(window_, accelerators_, &message) != 0;
}

void ShortcutFrameStandIn::DecorateMenuText(uint32_t id, std::string& text) { ::DecorateMenuText(text, id); }

LRESULT ShortcutFrameStandIn::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // A refused command counts as handled without running.
        if (!IsShortcutCommandEnabled(message, wParam, lParam)) return 0;
        // The low word is the command id, the high word its source: (1 << 16) | 33070 comes from
        // an accelerator and yields 33070.
        const uint32_t cmd = static_cast<uint32_t>(wParam & 0xFFFF);
        ran_.push_back(cmd);
        if (cmd == kCommandEditShortcuts) ShowShortcutEditor();
        return 0;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

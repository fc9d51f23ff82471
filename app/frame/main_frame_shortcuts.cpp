/*
 * Makes a frame window the target of the shortcut keys and the host of the skinned menus. Attach
 * fills the table, sees to the frame's accelerators and registers this object in two program-wide
 * slots; Detach takes it all back.
 */
#include "app/frame/main_frame_shortcuts.h"

#include <algorithm>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "platform/afx/frame.h"

bool MainFrameShortcuts::Attach() {
    if (attached_) return true;
    // Checked before anything is changed, so a failed call can simply be repeated once the window
    // exists.
    if (frame_.m_hWnd == nullptr) return false;
    BuildShortcutMenuTable();
    table_.clear();
    LoadBuiltInShortcutTable(table_);
    // Until the first rebuild the frame keeps the table of its resource.
    if (frame_.m_hAccelTable == nullptr)
        if (HINSTANCE module = ShortcutResourceModule())
            frame_.m_hAccelTable = ::LoadAccelerators(module, MAKEINTRESOURCE(kBuiltInShortcutTable));
    SetShortcutMainFrame(this);
    SetTQMenuHost(this);
    attached_ = true;
    return true;
}

// The destructor comes through here too, so the frame must outlive this object; a second call does
// nothing.
void MainFrameShortcuts::Detach() {
    if (!attached_) return;
    if (ShortcutMainFrame() == this) {
        SetShortcutMainFrame(nullptr);
        // The lookup and the screen's command states were made from this
        // frame's table: a later frame must not be gated by them.
        ClearShortcutLookup();
    }
    if (&TQMenuHost() == this) SetTQMenuHost(nullptr);
    // Frees whatever handle the frame holds now, including one set through SetAcceleratorTable.
    if (frame_.m_hAccelTable != nullptr) ::DestroyAcceleratorTable(frame_.m_hAccelTable);
    frame_.m_hAccelTable = nullptr;
    attached_ = false;
}

HWND MainFrameShortcuts::GetFrameWindow() { return frame_.m_hWnd; }
// A negative mode such as -1 becomes 0. The leading :: picks the free function; without it the
// method would call itself.
int MainFrameShortcuts::GetMainScreenMode() { return std::max(0, ::GetMainScreenMode()); }
HACCEL MainFrameShortcuts::GetAcceleratorTable() { return frame_.m_hAccelTable; }
void MainFrameShortcuts::SetAcceleratorTable(HACCEL table) { frame_.m_hAccelTable = table; }
void MainFrameShortcuts::DecorateMenuText(uint32_t id, std::string& text) { ::DecorateMenuText(text, id); }
void MainFrameShortcuts::SetHintText(const std::string& text) { SetMainFrameHintText(text.c_str()); }

#pragma once
// The main window as the keyboard shortcuts and the skinned menus know it:
// it holds the shortcut table (the built-in one until the settings' table is
// loaded into it), its window takes the commands and its accelerator table is
// the active one, so the keys of the current screen become commands in the
// frame's message pre-translation. The menus measure in its window and show
// the current shortcut names beside their items.

#include "app/dialogs/shortcuts/shortcut_main_frame.h"
#include "gui/Spindo/tq_menu.h"

class CFrameWnd;

class MainFrameShortcuts final : public IShortcutMainFrame, public ITQMenuHost {
public:
    explicit MainFrameShortcuts(CFrameWnd& frame) : frame_(frame) {}
    ~MainFrameShortcuts() override { Detach(); }
    MainFrameShortcuts(const MainFrameShortcuts&) = delete;
    MainFrameShortcuts& operator=(const MainFrameShortcuts&) = delete;

    // The built-in table and its accelerators, and the frame installed as the
    // shortcuts' main frame and the menus' host. False without a window.
    bool Attach();
    // Withdrawn (when still installed) and the accelerator table freed.
    void Detach();
    bool Attached() const { return attached_; }

    ShortcutTable& GetShortcutTable() override { return table_; }
    HWND GetFrameWindow() override;
    HACCEL GetAcceleratorTable() override;
    void SetAcceleratorTable(HACCEL table) override;
    // The main screen shown (the editing screen before the first switch).
    int GetMainScreenMode() override;

    HWND MainFrameWindow() override { return GetFrameWindow(); }
    void DecorateMenuText(uint32_t id, std::string& text) override;
    void SetHintText(const std::string& text) override;

private:
    CFrameWnd& frame_;
    ShortcutTable table_;
    bool attached_ = false;
};

#pragma once
// The main frame as far as the keyboard shortcuts need it, until the real
// main frame exists: a hidden window that receives the commands, the
// shortcut table filled from the built-in table, the active accelerator
// table, the main screen mode with its switch, the skinned menus' host
// (their item texts get the current shortcut names), and command 34406 that
// opens the shortcut editor.

#include <cstdint>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_main_frame.h"
#include "gui/Spindo/tq_menu.h"

class ShortcutFrameStandIn : public IShortcutMainFrame, public ITQMenuHost {
public:
    ShortcutFrameStandIn() = default;
    ~ShortcutFrameStandIn() override;
    ShortcutFrameStandIn(const ShortcutFrameStandIn&) = delete;
    ShortcutFrameStandIn& operator=(const ShortcutFrameStandIn&) = delete;

    // Makes the window, fills the table and the accelerator table from the
    // built-in resource and installs the frame as the shortcuts' main frame
    // and the skinned menus' host. False (nothing installed) without a window.
    bool Create();
    void Destroy();

    // The main frame's screen switch: the active shortcuts follow the mode.
    void SwitchMainScreen(int mode);
    // A key message as the frame's loop sees it: true when the active
    // accelerator table turned it into a command (run or refused).
    bool TranslateKey(MSG& message);
    // Commands that reached the frame and were let through, in order.
    const std::vector<uint32_t>& RanCommands() const { return ran_; }
    void ClearRanCommands() { ran_.clear(); }
    void SetTransportControlTable(std::vector<TransportControlRow> rows) { transport_ = std::move(rows); }

    ShortcutTable& GetShortcutTable() override { return table_; }
    HWND GetFrameWindow() override { return window_; }
    HACCEL GetAcceleratorTable() override { return accelerators_; }
    void SetAcceleratorTable(HACCEL table) override { accelerators_ = table; }
    int GetMainScreenMode() override { return mode_; }
    std::vector<TransportControlRow> GetTransportControlTable() override { return transport_; }

    // Its window is a message window: the menus keep measuring on the screen.
    void DecorateMenuText(uint32_t id, std::string& text) override;

private:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    ShortcutTable table_;
    int mode_ = 0;
    std::vector<uint32_t> ran_;
    std::vector<TransportControlRow> transport_;
};

#pragma once
// The main frame's menu bar made of skinned buttons: menus of neighbouring
// buttons open when the pointer moves onto them or on the left and right
// arrows while a menu is open (a held arrow repeats after 500 ms), Alt alone
// highlights the first button, the down arrow opens the highlighted one and
// Escape or a click ends the highlight. The main frame adds the buttons,
// opens the menus itself and forwards its timer ticks, its messages before
// dispatch, its menu-select notifications and the ends of its menu loops.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/gdi/gdi.h"

// What the bar asks of the main frame.
class IMainMenuBarHost {
public:
    virtual ~IMainMenuBarHost() = default;
    // The main frame's window, or null while there is none.
    virtual HWND MainFrameWindow() = 0;
    // Tracks the menu of the button window id: the frame calls OpenMenu(id)
    // before tracking and OpenMenu(0) when tracking has ended.
    virtual void OpenMenuOfButton(uint32_t windowId) = 0;
};

struct tagSQZMainMenuButton {
    uint32_t windowId;
    uint32_t reserved;   // always 0
    uint32_t popup;      // 1: a tracked popup menu; 0: the bar shows the button pressed while open
    uint32_t highlighted;
};

class CMainMenuBar {
public:
    explicit CMainMenuBar(IMainMenuBarHost* host) : host_(host) {}

    void AddButton(uint32_t windowId, uint32_t reserved, uint32_t popup);
    void OpenMenu(uint32_t windowId);
    int FindButton(uint32_t windowId) const;
    HWND GetVisibleButtonWindow(int index) const;
    int NextVisibleButton(int index, bool forward) const;
    void SetOpenPopup(HMENU menu) { openPopup_ = menu; }
    void SetHighlight(int index);
    int GetHighlighted() const;
    void HighlightAt(int x, int y);
    void Poll();
    // 1 when the message is consumed.
    int PreTranslate(const MSG& message);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnExitMenuLoop(bool trackedPopup);

    int Count() const { return static_cast<int>(buttons_.size()); }
    int Current() const { return current_; }
    int Pending() const { return pending_; }

private:
    bool HasFrame() const { return host_ != nullptr && host_->MainFrameWindow() != nullptr; }
    int ButtonAt(POINT screen) const;
    void ShowPressed(int index, bool pressed) const;

    IMainMenuBarHost* host_;
    std::vector<std::unique_ptr<tagSQZMainMenuButton>> buttons_;
    int current_ = -1;
    int pending_ = -1;
    DWORD keyTime_ = 0;
    int keyState_ = 0;
    POINT lastCursor_{0, 0};
    HMENU openPopup_ = nullptr;
    UINT lastSelectFlags_ = 0;
    bool selectionInOpenPopup_ = false;
};

// Alt went down and no other key followed; Alt is held.
bool MainMenuAltPressed();
bool MainMenuAltDown();
void ResetMainMenuAltState();

// The hover look and the pressed look of a menu button window (the kit's
// push button; other windows are ignored).
void SetMenuButtonHover(HWND window, bool on);
void SetMenuButtonPressed(HWND window, bool on);

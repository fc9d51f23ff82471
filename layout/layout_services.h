// What the window layout engine takes from the application: the one layout
// manager of the program and the services of the main frame that layout
// windows use (caption buttons, the hint line, the context menu of a child
// layout window, the active frame, the display options). The application
// installs them at start-up; until then (and in tests that install none) a
// built-in default answers: no manager, no main frame, no active frame,
// option bits 0, and it records what windows hand it (caption buttons, hint
// texts, menu requests) so that nothing is lost and tests can read it. A menu
// request is refused (false) by the default: there is no main frame to show it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/window.h"

class CWnd;

namespace layout {

class ILayoutWndManager;

// Display option bit: tool tips are on (the free project window and the tool bars).
inline constexpr uint32_t kDisplayOptionToolTips = 0x8;
// The menu of a right click on a child layout window's frame.
inline constexpr int IDR_MENU_LAYOUT_CHILD = 9285;
// Its one item: "Bring to front upon mouse-click".
inline constexpr int ID_LAYOUT_BRING_TO_FRONT = 36881;

// A context menu a window asked for.
struct ContextMenuRequest {
    int menuId = 0;
    HWND window = nullptr;
    POINT point{};
};

class ILayoutServices {
public:
    virtual ~ILayoutServices() = default;
    // The application's layout manager; null when it has none (yet).
    virtual ILayoutWndManager* GetLayoutManager() = 0;

    // The application's map of caption buttons (handle to handle): layout
    // windows enter their maximise, restore and close buttons.
    virtual void AddCaptionButtonWindow(HWND button) { captionButtons_[button] = button; }
    virtual const std::map<HWND, HWND>& CaptionButtonWindows() const { return captionButtons_; }
    // Shows the text in the main frame's hint line; empty clears it.
    virtual void SetMainFrameHintText(const std::string& text) { hintTexts_.push_back(text); }
    // Shows the first pop-up of the menu at the point and routes its
    // commands to the window; true when shown.
    virtual bool ShowContextMenu(int menuId, HWND window, POINT point) {
        menuRequests_.push_back({menuId, window, point});
        return false;
    }
    // The main window's active frame (null when none), and the main frame.
    virtual CWnd* MainWindowActiveFrame() { return nullptr; }
    virtual CWnd* GetMainFrame() { return nullptr; }
    virtual uint32_t DisplayOptionFlags() { return 0; }

    // What the recording default was handed.
    const std::vector<std::string>& HintTexts() const { return hintTexts_; }
    const std::vector<ContextMenuRequest>& MenuRequests() const { return menuRequests_; }
    void ClearRecords() {
        captionButtons_.clear();
        hintTexts_.clear();
        menuRequests_.clear();
    }

private:
    std::map<HWND, HWND> captionButtons_;
    std::vector<std::string> hintTexts_;
    std::vector<ContextMenuRequest> menuRequests_;
};

// Installs the services (null: the built-in default). The caller keeps
// ownership and uninstalls before destroying them.
void InstallLayoutServices(ILayoutServices* services);
// The installed services, else the built-in default; never null.
ILayoutServices& LayoutServices();
// The installed manager; null without services.
ILayoutWndManager* GetLayoutManager();

}  // namespace layout

#pragma once
// What the main window's tool bars ask of the application and its main frame
// beyond the layout engine's services (the main frame itself, its hint line,
// the display options): the application's set of skinned buttons, the news
// LED binding once a tool dialog has loaded its design, the program-wide
// suspension of the work display, the skin's colours and the tooltip texts
// with their shortcut names. Until the application installs its answers the
// default records the buttons and the loaded dialogs, never suspends, takes
// the colours from the skin's colour table of the model's colour services,
// and gives tooltips no text.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/wnd.h"

class IToolBarServices {
public:
    virtual ~IToolBarServices() = default;
    // The application's set of skinned buttons (by window handle).
    virtual void AddSkinnedButton(HWND button) { skinnedButtons_.insert(button); }
    // A tool dialog loaded its design: the main frame binds its news LED (7055).
    virtual void OnToolDialogLoaded(CWnd* dialog) { loadedDialogs_.push_back(dialog); }
    // While set, the work display keeps new texts but draws nothing.
    virtual bool IsWorkDisplaySuspended() { return false; }
    // A colour of the skin's colour table (10 text, 11 marker, 12 frame of the work display).
    virtual COLORREF GetSkinColor(int index);

    // What the recording default was handed.
    const std::set<HWND>& SkinnedButtons() const { return skinnedButtons_; }
    const std::vector<CWnd*>& LoadedDialogs() const { return loadedDialogs_; }
    void ClearRecords() {
        skinnedButtons_.clear();
        loadedDialogs_.clear();
    }

private:
    std::set<HWND> skinnedButtons_;
    std::vector<CWnd*> loadedDialogs_;
};

// Installs the services (null: the built-in default); the caller keeps
// ownership and uninstalls before destroying them.
void InstallToolBarServices(IToolBarServices* services);
// The installed services, else the built-in default; never null.
IToolBarServices& ToolBarServices();

// The tooltip text of a command or control id with its current shortcut
// names, as the shortcut lookup gives it. The application sets the source at
// start-up; until then every text is empty.
using ToolTipTextSource = std::function<std::string(UINT id)>;
void SetToolTipTextSource(ToolTipTextSource source);
std::string ToolTipTextWithShortcuts(UINT id);

#pragma once
// What the small user-interface helpers beside the model ask of the windows
// above it: the skin's values, the screen layout, the tool windows and the
// framework's command routing. The application installs its implementation
// at start-up; until then, and in tests, the defaults answer as a program
// without those windows would (default values, nothing to bring to the top,
// no frame that handles a command).

#include <string>

#include "platform/ui/ui_types.h"

class CWem4CmdUI;

class IUiUtilityServices {
public:
    virtual ~IUiUtilityServices() = default;

    // The pair of values of a skin key; the default when the skin has none.
    virtual POINT GetSkinRectPair(const std::string& /*section*/, const std::string& /*key*/,
                                  POINT def) {
        return def;
    }
    // The root record's screen class (2: the large screen layout).
    virtual int ScreenClass() { return 0; }

    // The tool windows, each brought to the top without being activated,
    // moved or sized; nothing when the window does not exist.
    virtual void BringMixerWindowsToTop() {}
    virtual void BringRecordingWindowToTop() {}
    virtual void BringDynamicEffectsDialogToTop() {}
    virtual void BringRackWindowsToTop() {}

    // The framework's standard update of a command object through the main
    // window's active frame; true when something handled it.
    virtual bool RouteCommandUIThroughFrame(CWem4CmdUI& /*cmdUI*/, bool /*disableIfNoHandler*/) {
        return false;
    }
};

// The installed services, or the process-wide defaults.
IUiUtilityServices& UiUtilityServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetUiUtilityServices(IUiUtilityServices* services);

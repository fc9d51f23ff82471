#pragma once
// What the program's tooltip asks of the mixer: the control object
// registered for a window, and that control's tooltip callback. Until the
// mixer installs its registry no window has a control and no control a
// callback.

#include <string>

#include "platform/ui/ui_types.h"

class IMixerWindowRegistry {
public:
    virtual ~IMixerWindowRegistry() = default;
    // The control object of the window; null when none is registered.
    virtual void* FindControl(HWND window) const = 0;
    // Lets the tooltip callback of the control's mixer record produce the
    // text; 0 when the control has no callback.
    virtual int ProduceToolTip(void* control, std::string* text) = 0;
};

IMixerWindowRegistry& MixerWindowRegistry();
// Null restores the empty registry; the caller keeps ownership.
void SetMixerWindowRegistry(IMixerWindowRegistry* registry);

#pragma once
// Monitors of a private X server set the way `xrandr --setmonitor` does: the
// first takes the server's one output and is the primary, the others have no
// output of their own. Kept out of the test files, so Xlib's macros stay in
// the one source that needs them.

#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace xrandr_test {

// Sets the monitors on the server of `display`; false with the reason when
// the server has no RandR 1.5 or keeps another number of monitors.
bool SetServerMonitors(const std::string& display, const std::vector<RECT>& monitors, std::string* why);
// Removes the monitors SetServerMonitors set.
void ClearServerMonitors(const std::string& display, size_t count);

}  // namespace xrandr_test

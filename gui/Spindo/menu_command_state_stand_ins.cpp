// Answers of subsystems that are not linked into the program yet; each one's
// owner defines the function again and its definition wins.
#include "gui/Spindo/menu_command_state_services.h"

__attribute__((weak)) int IsOverviewFileCurrent(const char* /*path*/) { return -1; }

/*
 * Holds two process-wide settings, the animation switch and a captured button colour, until they
 * are reset.
 */
#include "gui/controls/base/library_switches.h"

#include <optional>
#include <utility>

#include "platform/desktop/controls.h"

namespace {
bool g_animations = false;
std::optional<COLORREF> g_buttonFace;
}  // namespace

bool EnableGuiAnimations(bool on) { return std::exchange(g_animations, on); }
bool AreGuiAnimationsEnabled() { return g_animations; }

void CaptureButtonFaceColor() { g_buttonFace = ::GetSysColor(COLOR_BTNFACE); }
// Without a captured colour, the system's current one is read on each call.
COLORREF GetButtonFaceColor() { return g_buttonFace ? *g_buttonFace : ::GetSysColor(COLOR_BTNFACE); }

void ResetLibrarySwitches() {
    g_animations = false;
    g_buttonFace.reset();
}

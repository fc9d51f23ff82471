// Where the pointer is, for the messages posted without a point of their own
// (their MSG.pt and GetMessagePos). The pointer belongs to the screen's input
// layer above this one, which installs its reader; without one the point is (0, 0).
#pragma once

#include "platform/ui/ui_types.h"

namespace plat::ui {

using PointerPositionSource = POINT (*)();
void SetPointerPositionSource(PointerPositionSource source);
POINT CurrentPointerPosition();

}  // namespace plat::ui

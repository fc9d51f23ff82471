#pragma once
// Clicks in the main preview window while multicam mode is on: a click on a
// camera's tile in the overview cuts to that camera, a click beside the
// tiles while the overview is up leaves it at the playback position, and a
// click on the target picture while playing brings the overview up. The
// listener hangs on the main preview window's monitor from the moment the
// mode is switched on until it is switched off. User-interface thread only.

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

// Starts and stops listening to the main preview window's clicks for the
// project; nothing without that window.
void AttachMulticamPreviewClicks(ProjektInfo* pi);
void DetachMulticamPreviewClicks(const ProjektInfo* pi);

// What a click at the point of a preview monitor whose client area has the
// size given does in the project. True when it cut or left the overview.
bool HandleMulticamPreviewClick(ProjektInfo* pi, POINT point, SIZE client);

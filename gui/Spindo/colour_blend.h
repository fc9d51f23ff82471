#pragma once
// The arranger's colour mix, used by the kit's pads and buttons: per channel
// (second × (100 − percent) + first × percent) / 100, each at most 255.

#include "platform/gdi/gdi.h"

COLORREF BlendColor(COLORREF first, COLORREF second, int percent);

#pragma once
// Window regions cut from skin pictures by a key colour: every run of pixels
// that is not the key (within a tolerance per channel) becomes a rectangle
// of the region, one row (or one column) high. The runs of a row are added
// in scan order, so a whole picture costs time linear in its runs.

#include <cstdint>

#include "gui/drawing/bitmap_placement.h"
#include "platform/afx/gdi_objects.h"

class CQZ_DIBBase;

// The key and tolerance the skinned dialogs use: magenta, 20 per channel.
inline constexpr COLORREF kSkinRegionKey = 0xFF00FF;
inline constexpr COLORREF kSkinRegionTolerance = 0x141414;

// Whether the pixel counts as key: each channel within the tolerance's channel.
bool IsKeyColour(COLORREF pixel, COLORREF key, COLORREF tolerance);

// Scans rect of the image (rows from the top). False, region untouched, for
// a missing region or image or an image without pixels; false after giving
// the region an empty handle (when it had none) for a rectangle reaching
// outside the image. True when the scan ran, also for an empty result.
bool BuildRegionFromImage(CRgn* region, const CQZ_DIBBase* image, const RECT& rect, COLORREF key,
                          COLORREF tolerance, bool byRows);
// The same over a device context's pixels; false only without region or context.
bool BuildRegionFromDC(CRgn* region, HDC dc, const RECT& rect, COLORREF key, COLORREF tolerance, bool byRows);
// The region of a window skinned by the image drawn into rect with the
// placement: with borders, the inner rectangle whole and only the border
// strips scanned (the side strips by columns).
bool BuildSkinWindowRegion(CRgn* region, const RECT& rect, const RECT& borders, const CQZ_DIBBase* image,
                           const QZBitmapPlacement& placement, COLORREF key, COLORREF tolerance);

#pragma once
// The timeline markers' appearance by kind, read once per run from section
// "TIMELINE" of the skin file: a picture in "Bitmaps" (its skin variant when
// there is one), offsets, the hot spot, colours, the row and the label's
// text height. A kind outside 0..23 takes the appearance of kind 0. The
// pictures are freed with the main frame; the table is not read again.

#include <cstdint>
#include <memory>

#include "engine/video/bitmaps/cdib.h"
#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"

inline constexpr int kMarkerKinds = 24;
// "Work the hot spot out from the picture".
inline constexpr int32_t kMarkerPeakFromBitmap = 2147483647;

struct MarkerAppearance {
    std::unique_ptr<CLayerDIB> bitmap;
    POINT offset{0, 0};
    int32_t peak = kMarkerPeakFromBitmap;
    POINT textOffset{0, 0};
    COLORREF colour = 255;
    COLORREF hiddenColour = 255;
    int32_t row = 1;
    int32_t textHeight = 12;
};

// Reads the table unless it was read before in this run: 0, or E_FAIL when a
// named picture does not load (later kinds keep their defaults; the table
// still counts as read).
HRESULT LoadMarkerSkin();
// The kind's appearance (kind 0 for other kinds); the table as read so far.
const MarkerAppearance& GetMarkerAppearance(int kind);
// Reads the table when needed; the height of the picture of kind 1, else 0.
int ReloadMarkerSkinHeight();
// Frees the 24 pictures; the table stays read.
void FreeMarkerBitmaps();
// Changes whenever pictures are loaded or freed, so that copies made from
// them (prepared drawing surfaces) know when they are stale.
unsigned MarkerSkinGeneration();
// Forgets that the table was read (a program that changes its skin: tests).
void ForgetMarkerSkin();

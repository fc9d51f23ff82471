#pragma once
// An image with a separate mask of the same size: black in the mask draws
// the image, white keeps the background (the image is black there).

#include <cstdint>

#include "engine/video/bitmaps/qz_dib.h"

class CQZ_AlphaDIB : public CQZ_DIB {
public:
    CQZ_AlphaDIB() = default;
    ~CQZ_AlphaDIB() override;

    CQZ_DIB& Mask() { return mask_; }
    const CQZ_DIB& Mask() const { return mask_; }
    // Mask with SRCAND, then the image with SRCINVERT; the image alone
    // without a mask.
    void DrawMasked(CDC* dc, int x, int y) const;
    void FreeAll();
    // A negative size is the image's own. At the image's own size with a
    // mask, drawn masked over the background into a new bitmap compatible
    // with the screen; otherwise WriteToBitmap.
    bool RenderToBitmap(CBitmap* bitmap, int32_t width, int32_t height, COLORREF background) const;

private:
    CQZ_DIB mask_;
};

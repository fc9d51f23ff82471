#pragma once
// Which pixels of a shaped control belong to it: one bit per pixel, rows of
// the width rounded up to 16 bits, most significant bit first. Built from a
// picture's key colour or from a bitmap's alpha bytes; the skinned button
// hit-tests with it and shapes its window with the monochrome bitmap made
// from the bits.

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

class CQZ_DIB;

class CVisibilityMask {
public:
    CVisibilityMask() = default;
    virtual ~CVisibilityMask();
    CVisibilityMask(const CVisibilityMask&) = delete;
    CVisibilityMask& operator=(const CVisibilityMask&) = delete;

    // Marks every pixel whose colour lies less than 32 from the colour at
    // `key` (squared red, green and blue distance below 1024). False (mask
    // emptied) for a null image or one without pixels.
    bool BuildFromImage(const CQZ_DIB* image, POINT key);
    // Marks the pixels of a 32-bit bitmap whose alpha byte is not 0; every
    // pixel of a bitmap of another depth is marked. `topDown` says how a
    // section's rows lie in memory. False (mask emptied) for a missing
    // bitmap, a non-positive size or unreadable bits.
    bool BuildFromBitmap(HBITMAP bitmap, bool topDown = true);
    // The monochrome bitmap of the bits, made once; false when none could be made.
    bool CreateMaskBitmap();
    HBITMAP GetMaskBitmap() const { return bitmap_; }
    // Only with a mask bitmap, a width above 0 and a height above 0: the bits
    // resampled to the new size (nearest source pixel) and the bitmap remade.
    void ResizeMask(int width, int height);
    // Frees the bits and the bitmap.
    void ResetMask();

    bool IsEmpty() const { return bits_.empty(); }
    // False outside the mask.
    bool IsVisible(unsigned x, unsigned y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowBits() const { return rowBits_; }
    int Rows() const { return rows_; }

private:
    bool Allocate(int width, int height);
    void Mark(int x, int y);
    void DeleteBitmap();

    std::vector<uint8_t> bits_;
    int rowBits_ = 0;
    int rows_ = 0;
    int width_ = 0;
    int height_ = 0;
    HBITMAP bitmap_ = nullptr;
};

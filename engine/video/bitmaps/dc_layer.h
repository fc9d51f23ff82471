#pragma once
// The off-screen drawing layer: a memory device context with its own bitmap,
// a constant alpha and the rectangle of the target context it mirrors. Its
// bitmap reaches from the target's origin to the rectangle's bottom-right
// corner, so copying back puts every pixel where it came from. Layers merge
// into one another (opaque, blended or with the magenta key) and blit onto
// their targets; and the transparent copy between contexts.

#include <memory>

#include "platform/gdi/gdi.h"

class CQZ_DIBBase;
class CQZ_DIB;

class CQZDCLayer {
public:
    // Empty and not valid.
    CQZDCLayer();
    CQZDCLayer(const CQZDCLayer& other);
    // The image drawn at 0, 0 (magenta left out when TransparentBlt is bound).
    CQZDCLayer(HDC hdc, CQZ_DIBBase& image);
    // A zero-filled DIB section of the header's format (null header: empty).
    CQZDCLayer(HDC hdc, const BITMAPINFO* info);
    CQZDCLayer(HDC hdc, const RECT& rect, bool copyBackground);
    // The background always copied.
    CQZDCLayer(HDC hdc, const RECT& rect, BYTE alpha);
    CQZDCLayer& operator=(const CQZDCLayer&) = delete;
    virtual ~CQZDCLayer();

    void Recreate(HDC hdc, const RECT& rect, BYTE alpha, bool copyBackground);
    void RecreateWithBackground(HDC hdc, const RECT& rect);
    void RecreateFromImage(HDC hdc, CQZ_DIB image);
    bool Release();

    void Merge(const CQZDCLayer& other);
    void MergeTransparent(const CQZDCLayer& other);
    void BlitTo(const HDC* target, const RECT* r) const;
    void AlphaBlitRect(const HDC* target, const RECT* dest, const RECT* src) const;
    void AlphaBlitToOffset(const HDC* target, const void* check) const;
    bool CopyToImage(CQZ_DIBBase& image, int bitCount) const;

    // The mirrored rectangle, or null when the layer holds no surface.
    const RECT* GetArea() const { return state_->valid ? &state_->rect : nullptr; }
    bool IsValid() const { return state_->valid; }
    BYTE GetAlpha() const { return state_->alpha; }
    BYTE Alpha() const { return state_->alpha; }
    void SetAlpha(BYTE alpha) { state_->alpha = alpha; }
    void SetOffset(int x, int y) {
        state_->offsetX = x;
        state_->offsetY = y;
    }
    HDC GetDC() const { return state_->dc; }
    HBITMAP GetBitmap() const { return state_->bitmap; }

private:
    struct State {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        BYTE alpha = 0;
        RECT rect{0, 0, 0, 0};
        bool valid = false;
        int offsetX = 0, offsetY = 0;
    };
    // A memory context compatible with hdc holding a w × h compatible bitmap;
    // false (and nothing held) when either cannot be made.
    bool MakeSurface(HDC hdc, int w, int h);
    void ReleaseSurface();
    void BuildFromRect(HDC hdc, const RECT& rect, BYTE alpha, bool copyBackground);
    void BuildFromImage(HDC hdc, CQZ_DIBBase& image);

    bool ownsState_ = true;
    std::unique_ptr<State> state_;
};

// Copies the source rectangle into the target rectangle (scaled to it),
// leaving pixels of the key colour out: through the mask method on the
// oldest systems, else through TransparentBlt; FALSE without it, for null
// contexts or empty rectangles.
BOOL TransparentBlitLayer(HDC target, const RECT& targetRect, HDC source, const RECT& sourceRect, COLORREF key);

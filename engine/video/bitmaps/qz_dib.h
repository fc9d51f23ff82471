#pragma once
// The GUI library's bitmap object: one device-independent bitmap (a header
// with its colour table or masks, and separate pixel rows) filled by the
// loaders of dib_loaders.h, copied, scaled, converted and drawn into device
// contexts whole, in part, stretched, colour-keyed, alpha-blended and
// desaturated.

#include <cstdint>
#include <string>

#include "engine/video/bitmaps/dib_loaders.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/object.h"
#include "platform/gdi/gdi.h"

class CQZ_DIBBase : public CObject {
    DECLARE_DYNCREATE(CQZ_DIBBase)

public:
    CQZ_DIBBase();
    // A whole copy of the source.
    CQZ_DIBBase(const CQZ_DIBBase& source);
    CQZ_DIBBase& operator=(const CQZ_DIBBase&) = delete;
    ~CQZ_DIBBase() override;

    // Frees header and pixels when owned; clears both and all flags.
    void Free();
    void Attach(BITMAPINFO* header, uint8_t* bits, bool owned, bool alpha);
    int AdoptResult(const QZ_DIBResult& result);
    // Without ownership: 0 when either is null.
    int AttachUnowned(BITMAPINFO* header, uint8_t* bits);
    // On failure the image stays as it was.
    int LoadWith(IQZ_DIBLoader& loader);
    bool WriteWith(IQZ_DIBWriter& writer) const;
    // Hands header, pixels and flags to the caller, leaving the image empty.
    QZ_DIBResult DetachResult();

    int CreateFromParams(int32_t width, int32_t height, int32_t bitCount, int32_t colorsUsed);
    int LoadFromBitmap(HBITMAP bitmap);
    // The bitmap resource of the program's resources.
    int LoadFromResource(UINT id);
    int LoadBMP(const std::string& path);
    int LoadJPG(const std::string& path);
    // 32-bit premultiplied alpha.
    int LoadPNG(const std::string& path);
    bool WriteJPG(const std::string& path, float quality) const;
    // A BMP file with a 40-byte header that LoadBMP reads back byte for byte.
    bool WriteBMP(const std::string& path) const;
    bool WriteToBitmap(CBitmap* bitmap, int32_t width, int32_t height, COLORREF background) const;

    int CopyFrom(const CQZ_DIBBase& source, const RECT* rect);
    int CopyFromRegion(const CQZ_DIBBase& source, const RECT* rect, int32_t width, int32_t height, uint32_t flags,
                       int32_t interpolation);
    int CopyFromScaled(const CQZ_DIBBase& source, const RECT* rect, const RECT* borders, int32_t width,
                       int32_t height, uint32_t flags, const int32_t* sideModes, int32_t interpolation);
    // This image into target at (x, y) (rows from the top), converted to the
    // target's bit count when they differ.
    bool CopyInto(CQZ_DIBBase& target, int32_t x, int32_t y) const;
    // Resampled into target's size: 0 nearest, 1 linear, 2 cubic, 3 super-sampling.
    bool Resize(CQZ_DIBBase& target, int32_t interpolation) const;
    // Source rotated about (xCenter, yCenter) by angle degrees into this image.
    bool Rotate(const CQZ_DIBBase& source, double xCenter, double yCenter, double angle);

    // The COLORREF at column x of row y from the top; 0xFF00FF outside.
    COLORREF GetPixel(POINT point) const;

    int Draw(CDC* dc, int x, int y, DWORD rop = SRCCOPY) const;
    int DrawPart(CDC* dc, int x, int y, int w, int h, int srcX, int srcY) const;
    int StretchDraw(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                    DWORD rop = SRCCOPY) const;
    int DrawStretched(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, DWORD rop) const;
    // Only for 32-bit images carrying alpha; false otherwise.
    bool DrawAlphaBlended(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                          BYTE alpha) const;
    // 24-bit images pixel by pixel with magenta left out.
    void DrawDirect(CDC* dc, int x, int y) const;
    void DrawTransparentPixels(CDC* dc, int x, int y, int srcX, int srcY, int w, int h, COLORREF key) const;
    // With TransparentBlt bound and pixels not forced, near-key pixels of the
    // image become the key for good.
    void DrawColorKeyed(CDC* dc, int x, int y, COLORREF key, int tolerance, bool forcePixels);
    // One row lower than DrawTransparentPixels places the image.
    void DrawKeyedAlpha(HDC hdc, int x, int y, COLORREF key, BYTE alpha) const;
    void DrawDesaturated(CDC* dc, int x, int y, int strength) const;

    // 8 or 24 bits, for owned images only.
    int ConvertBitCount(int target);

    static void SetAlphaFromKey(const BITMAPINFO* header, uint8_t* bits, BYTE opaqueAlpha, COLORREF key,
                                BYTE otherAlpha);
    // rgb: three 16-bit components red, green, blue.
    static void AlphaFromBrightness(const BITMAPINFO* header, uint8_t* bits, const uint16_t* rgb);

    const BITMAPINFO* GetHeader() const { return header_; }
    BITMAPINFO* GetHeader() { return header_; }
    const uint8_t* GetBits() const { return bits_; }
    uint8_t* GetBits() { return bits_; }
    uint32_t GetFlags() const { return flags_; }
    bool HasAlpha() const { return (flags_ & QZDIB_FLAG_ALPHA) != 0; }
    int32_t GetWidth() const { return header_ != nullptr ? header_->bmiHeader.biWidth : -1; }
    int32_t GetHeight() const { return header_ != nullptr ? header_->bmiHeader.biHeight : -1; }
    int GetBitCount() const { return header_ != nullptr ? header_->bmiHeader.biBitCount : 24; }
    int64_t GetStride() const { return header_ != nullptr ? DibStride(GetWidth(), GetBitCount()) : 0; }
    bool IsUsable() const { return header_ != nullptr && bits_ != nullptr; }
    const std::string& GetFileName() const { return fileName_; }
    const RECT& GetImageRect() const { return imageRect_; }

protected:
    BITMAPINFO* header_ = nullptr;
    uint8_t* bits_ = nullptr;
    uint32_t flags_ = 0;
    std::string fileName_;
    RECT imageRect_{0, 0, 0, 0};
};

class CQZ_DIB : public CQZ_DIBBase {
public:
    CQZ_DIB() = default;
    CQZ_DIB(const CQZ_DIBBase& source) : CQZ_DIBBase(source) {}
    CQZ_DIB(const CQZ_DIB& source) : CQZ_DIBBase(source) {}

    // ".jpg"/".jpeg", ".bmp" or ".png" by extension, in any case; any other
    // extension answers 0. The path and the rectangle are recorded whatever
    // the answer; a failed load keeps the image held before.
    int LoadFile(const std::string& path);
    int CopyFromBitmapInfo(const BITMAPINFO* info, const uint8_t* bits);
    // sourceRect of source scaled into targetRect of this image.
    bool StretchInto(const CQZ_DIBBase& source, const RECT& sourceRect, const RECT& targetRect, uint32_t flags,
                     int32_t interpolation);
    void ClampRect(RECT& rect) const;
    // 24-bit images only.
    void Fill(COLORREF colour);
    void DrawLine(const RECT& rect, COLORREF colour);
    // Colour times alpha, once; 32-bit images only.
    bool PremultiplyAlpha();
};

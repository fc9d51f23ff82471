#pragma once
// The picture code's bitmap object: one packed bitmap of its own (allocation
// class 41), size queries, creation, tinting, joining, JPEG loading and
// drawing into device contexts. Every object holds a reference to the one
// shared draw-capabilities object.

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "model/thumbnails/thumbnails_dib.h"
#include <memory>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/gdi/gdi.h"

// Allocation class of the blocks CDIB makes.
inline constexpr int32_t kCdibMemType = 41;

// The program-wide lock held around drawing packed bitmaps into contexts.
std::mutex& DrawingLock();

// Whether the system's image library offers the blending functions. One
// instance lives while any CDIB does; its functions are looked up when the
// first reference is taken.
class CSystemDrawCapabilities {
public:
    virtual ~CSystemDrawCapabilities() = default;
    int AddRef();
    int Release();
    virtual void LoadFunctions();
    bool HasTransparentBlt() const { return m_transparentBlt != nullptr; }
    bool HasAlphaBlend() const { return m_alphaBlend != nullptr; }

private:
    int m_refs = 0;  // changed under the capabilities mutex only
    void* m_alphaBlend = nullptr;
    void* m_transparentBlt = nullptr;
};
// Made, referenced and dropped under one mutex, so two threads never make two.
CSystemDrawCapabilities* AcquireDrawCapabilities();
void ReleaseDrawCapabilities(CSystemDrawCapabilities*& capabilities);

// Rows padded to 32 bits, (row length × height) + colours × 4 + 40 bytes
// under class 41; header cleared and filled, table and pixels not. The size,
// 0 on failure (traced).
int64_t AllocDIBBlock(BitmapInfoHeader** block, int32_t width, int32_t height, int bitCount, int32_t colours);
// Frees a block of class 41 with its total size and sets the pointer null.
void FreeDIBBlock(BitmapInfoHeader*& block);
// 2, 16 or 256 for 1, 4 and 8 bits (core headers always; info headers when
// biClrUsed is 0), else biClrUsed.
int32_t GetDIBHeaderColorCount(const BitmapInfoHeader* header);

// Renders the source rectangle of a packed picture (pixels right behind its
// 40-byte header) into the destination rectangle of a new bitmap compatible
// with the context, width x height, filled with the colour first. A null
// header (or one without size) gives the filled bitmap. The caller deletes
// the bitmap; null when it cannot be made. Calls are serialised.
HBITMAP DrawDIBIntoNewBitmap(HDC dc, int width, int height, const BitmapInfoHeader* header, const RECT& source,
                             const RECT& destination, COLORREF fill);

class CDIB {
public:
    CDIB();
    CDIB(const CDIB& other);
    CDIB& operator=(const CDIB&) = delete;
    virtual ~CDIB();

    int GetWidth() const { return m_block != nullptr ? m_block->biWidth : 0; }
    int GetHeight() const { return m_block != nullptr ? m_block->biHeight : 0; }
    int GetBitCount() const { return m_block != nullptr ? m_block->biBitCount : 0; }
    int GetRowLength() const;
    int GetImageSize() const;
    int GetTotalSize() const;
    int GetColorCount() const { return GetDIBHeaderColorCount(m_block); }
    // 24-bit pictures: pixel (x, y), y from the top; null otherwise. No bounds check.
    uint8_t* GetPixelAddress(int x, int y) const;
    uint8_t* Pixels() const;
    const BitmapInfoHeader* Header() const { return m_block; }

    virtual bool Create(int width, int height, int bitCount, int colours);
    void Free();
    void Attach(BitmapInfoHeader* block);
    BitmapInfoHeader* Detach();
    bool CreateFromHeader(const BitmapInfoHeader* header, const void* pixels);
    // A copy of a 24-bit source mixed with the colour: amount 1 keeps the
    // source, 0 gives the colour; key-coloured pixels become the colour.
    bool CreateTinted(const CDIB* source, uint32_t key, uint32_t colorref, double amount);
    // Joins a picture of the same width, bit count and colour count below this one.
    bool AppendPicture(const BitmapInfoHeader* header, const void* pixels);
    bool AppendDIB(const CDIB* other);
    // A bitmap resource of the program through the installed resource
    // finder: the size, depth and colour count from its header, colour table
    // and pixels from its bytes. Empty on failure: no finder installed, no
    // such resource, or a resource shorter than its header says.
    bool LoadFromResource(const char* name);
    // A JPEG file (or any picture the one loader reads) as a 24-bit picture;
    // the object is empty on failure.
    bool LoadFromJpegFile(const char* path);
    // A .bmp file read from the stream's position (its start): info or core
    // header, colour table, pixels from the pixel offset. Empty on failure.
    bool LoadFromBmpStream(std::FILE* file);
    // 24 bits only: mode 1 grey, mode 2 half brightness.
    void ConvertColors(int mode);
    // Blends the source rectangle (24-bit blocks, pixels behind the header)
    // in at the destination point through the mask at the mask point, per
    // channel: d = ((255 - m) d + m s) / 255, or with `additive` ((255 - m) d +
    // 255 s) / 255, rounded and capped at 255. The caller keeps both blocks.
    // False when anything does not fit or is not 24-bit.
    bool BlendRectThroughMask(const BitmapInfoHeader* source, const RECT& sourceRect, const BitmapInfoHeader* mask,
                              POINT maskPoint, POINT destination, bool additive);
    // The picture scaled to the size, 24 bits bilinearly, 8 bits by the general
    // resize; other depths and failures keep the old picture.
    bool Resize(int width, int height);

    virtual int StretchDraw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                            int srcHeight);
    int Draw(HDC dc, int x, int y) { return StretchDraw(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight()); }
    // Pixels other than the key colour set one by one; source y counts
    // memory rows from the bottom; -1 means the picture's width or height.
    virtual int DrawTransparent(HDC dc, int x, int y, int srcX, int srcY, int width, int height, uint32_t key);

    // Through the objects' shared DrawDib handle. Scaled: the source
    // rectangle (from the top left) at width x height; other sizes than the
    // rectangle's go through a bilinear 24-bit copy (24-bit pictures only)
    // drawn at 1:1. Sized and to a rectangle: the whole picture scaled into a
    // 24-bit copy by the general scaled copy, drawn at 1:1. False, nothing
    // drawn, for an empty object or size or a copy that cannot be made.
    bool DrawDibDrawScaled(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight);
    bool DrawDibDrawSized(HDC dc, int x, int y, int width, int height);
    bool DrawDibDrawToRect(HDC dc, const RECT& rect);

    // The picture on a context bitmap, drawn with DrawTransparentBitmap.
    void DrawTransparentMasked(HDC dc, int x, int y, uint32_t key);
    // 24 bits drawn grey; 8 bits drawn with each byte as its grey level,
    // whatever the colour table says; other depths as they are.
    void DrawGrey(HDC dc, int x, int y);
    // At (x, y) of the display: 8-bit pictures grey, others as they are.
    void DrawOnScreen(int x, int y);

    CSystemDrawCapabilities* Capabilities() const { return m_capabilities; }

private:
    BitmapInfoHeader* m_block = nullptr;
    CSystemDrawCapabilities* m_capabilities = nullptr;
};

// A CDIB that keeps a device copy of its picture in a drawing layer, built at
// the first draw and rebuilt when the picture's size changed (new pixels of
// the same size keep the old copy), and draws from that copy.
class CLayerDIB : public CDIB {
public:
    // True when the layer was (re)built.
    bool EnsureLayer();
    int StretchDraw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                    int srcHeight) override;
    int DrawTransparent(HDC dc, int x, int y, int srcX, int srcY, int width, int height, uint32_t key) override;
    const CQZDCLayer* Layer() const { return m_layer.get(); }

private:
    std::unique_ptr<CQZDCLayer> m_layer;
};

// Tells the user the picture file could not be loaded (path in the message).
void ShowBitmapLoadError(const char* path);
// A new CLayerDIB (layered) or CDIB in *out, filled from the .bmp file: the
// name joined to the program folder when relative, else as given. A file
// that cannot be opened is reported to the user. The object stays in *out
// for the caller to delete, also on failure.
bool LoadDIBFromFile(const char* name, CDIB** out, bool relative, bool layered);
// A skin picture into the GUI library's bitmap object (by the file's
// extension), the path built as above; false for an empty name, a null
// bitmap or a file that does not load (the bitmap then keeps its picture).
bool LoadSkinDIBFromFile(const char* name, CQZ_DIB* bitmap, bool relative);

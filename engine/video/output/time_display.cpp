/*
 * Draws a position's time text into an uncompressed 24 or 32 bit picture from a cached set of
 * eleven glyph bitmaps. Draw reads the settings, has EnsureGlyphs rebuild the set when the frame
 * size changed, and places the text. CreateAlphaBitmaps renders the glyphs white on black, so a
 * pixel's value is its coverage; TrimGlyphs crops them and lists their lit pixels. With a box,
 * Draw copies rows coloured beforehand by PaintGlyphs; without one, it blends just the lit pixels.
 * A null glyphs_[0] means there is no set, as a failed build releases all it made.
 */
#include "engine/video/output/time_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/video/frames/frame_copies.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/views/structure_view_services.h"
#include "platform/base/media_subtypes.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr BYTE kDefaultCharset = 1;
// The order is that of GlyphIndex: a digit's own value, then 10 for the colon, which also stands
// in for a dot, a dash or a space.
constexpr char kGlyphChars[CVideoTimeDisplay::kGlyphCount + 1] = "0123456789:";

std::mutex g_faceLock;
std::string g_faceName = "Arial";

std::string FaceName() {
    std::lock_guard<std::mutex> hold(g_faceLock);
    return g_faceName;
}

void Fail(const char* step) {
    VideoEngineTrace("%s(%ld) CVideoTimeDisplay::CreateAlphaBitmaps ERROR - failed to %s\n", __FILE__,
                     static_cast<long>(__LINE__), step);
}

// Memory row of a row counted from the top.
int64_t RowOf(const BitmapInfoHeader* h, int32_t y) { return h->biHeight > 0 ? h->biHeight - 1 - y : y; }

// Lets callers count rows from the top whatever the storage order. In a bottom-up picture of
// height 240, y = 0 is memory row 239 and y = 239 is row 0.
uint8_t* PixelAt(const BitmapInfoHeader* h, uint8_t* bits, int32_t x, int32_t y) {
    return bits + RowOf(h, y) * DibRowBytes(h->biWidth, h->biBitCount) + static_cast<int64_t>(x) * (h->biBitCount / 8);
}

int32_t Height(const BitmapInfoHeader* h) { return std::abs(h->biHeight); }

// v + round(coverage / 255 × (font − v)) in integers, without a branch: the
// same as rounding (v × (255 − coverage) + font × coverage) / 255, which is
// never exactly half way (255 is odd).
uint8_t Blend(unsigned value, unsigned font, unsigned coverage) {
    // Adding 127 makes the truncating division round to nearest. Value 100, font 255 and coverage
    // 128 give (12700 + 32640 + 127) / 255 = 178.
    return static_cast<uint8_t>((value * (255 - coverage) + font * coverage + 127) / 255);
}

// The lit pixels' rectangle (right and bottom exclusive); empty when none.
DibRect LitRect(IQZVideoFrame* glyph) {
    const BitmapInfoHeader* h = glyph->GetBitmapInfoHeader();
    uint8_t* bits = glyph->GetBits();
    // Starts inside out, so the first lit pixel sets all four sides. A black glyph of 20 by 30
    // stays {20, 30, 0, 0}, which TrimGlyphSet recognises by right <= left.
    DibRect r{h->biWidth, Height(h), 0, 0};
    for (int32_t y = 0; y < Height(h); ++y)
        for (int32_t x = 0; x < h->biWidth; ++x) {
            const uint8_t* p = PixelAt(h, bits, x, y);
            if ((p[0] | p[1] | p[2]) == 0) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
}

IQZVideoFrame* NewRgb24(IQZVideoAllocator* pool, int32_t width, int32_t height, uint32_t flags) {
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, width, height, -1.0);
    IQZVideoFrame* frame = nullptr;
    return SUCCEEDED(pool->AllocateFrame(&frame, &format, flags, __FILE__, __LINE__)) ? frame : nullptr;
}

// One glyph drawn white on black through the bitmap; false (traced) when a step fails.
bool DrawGlyph(HDC memory, HBITMAP bitmap, char c, IQZVideoFrame* frame) {
    BITMAPINFO info{};
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = h->biWidth;
    info.bmiHeader.biHeight = h->biHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const auto lines = static_cast<UINT>(Height(h));
    // Loading the black frame wipes the previous glyph, as one bitmap serves all eleven. SetDIBits
    // and GetDIBits need the bitmap out of any device context, hence it is selected only around
    // TextOut.
    if (SetDIBits(memory, bitmap, 0, lines, frame->GetBits(), &info, DIB_RGB_COLORS) == 0) {
        Fail("SetDIBits");
        return false;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (old == nullptr) {
        Fail("select bitmap into dc");
        return false;
    }
    const BOOL drawn = TextOut(memory, 0, 0, &c, 1);
    if (SelectObject(memory, old) == nullptr) {
        Fail("select bitmap out of dc");
        return false;
    }
    // Checked only after the bitmap has left the context, so a failed TextOut does not leave it
    // selected when the caller deletes it.
    if (!drawn) {
        Fail("TextOut");
        return false;
    }
    if (GetDIBits(memory, bitmap, 0, lines, frame->GetBits(), &info, DIB_RGB_COLORS) == 0) {
        Fail("GetDIBits");
        return false;
    }
    return true;
}

}  // namespace

CVideoTimeDisplay& VideoTimeDisplay() {
    static CVideoTimeDisplay display;
    return display;
}

// The name is read at the next CreateAlphaBitmaps; glyphs already cached keep their face until the
// frame size changes or ReleaseGlyphs is called.
void SetTimeDisplayFaceName(const std::string& face) {
    std::lock_guard<std::mutex> hold(g_faceLock);
    g_faceName = face;
}

int32_t DrawTime(IQZVideoFrame** frame, IQZVideoAllocator* pool, ProjektInfo* project, int32_t position) {
    if (project == nullptr || frame == nullptr || *frame == nullptr || FAILED(MakeVideoFrameWriteable(frame, pool))) {
        VideoEngineTrace("%s(%ld) DrawTime: failed\n", __FILE__, static_cast<long>(__LINE__));
        return E_FAIL;
    }
    // Header and bits are fetched after MakeVideoFrameWriteable, which takes the frame by address
    // and so can exchange it. Draw's result is not passed on: 0 is also the answer when the
    // display is switched off.
    VideoTimeDisplay().Draw((*frame)->GetBitmapInfoHeader(), (*frame)->GetBits(), pool, project, position);
    return 0;
}

// Answers 0 when drawn, 1 when flag 1 is off, E_INVALIDARG for null input or an unsupported
// format, and E_FAIL when there are no glyphs or the text does not fit. The format is tested after
// the switch, so a display that is off answers 1 for any format. Flag 2 drops the box, 4 puts the
// text at the top and 8 in the middle, with 4 winning over 8.
HRESULT CVideoTimeDisplay::Draw(const BitmapInfoHeader* header, uint8_t* pixels, IQZVideoAllocator* pool,
                                ProjektInfo* project, int32_t position) {
    if (header == nullptr || pixels == nullptr || project == nullptr) return E_INVALIDARG;
    uint32_t flags = 0, font = 0, back = 0;
    {
        ProgramSettingsAccess settings;  // three values, not a copy of every setting
        flags = static_cast<uint32_t>(settings->TimeWindowFlags);
        font = static_cast<uint32_t>(settings->TimeWindowFont);
        back = static_cast<uint32_t>(settings->TimeWindowBack);
    }
    if ((flags & 1) == 0) return 1;
    if (header->biCompression != kBiRgb || (header->biBitCount != 24 && header->biBitCount != 32))
        return E_INVALIDARG;
    const std::string text = StructureViewServices().FormatPositionText(project, position);
    // Asked on every draw: glyphs follow the frame when the preview changes size.
    const int32_t frameWidth = std::max(header->biWidth, 0), frameHeight = Height(header);
    EnsureGlyphs(pool, frameWidth, frameHeight);
    if (glyphs_[0] == nullptr) return E_FAIL;

    const int32_t w = GetTextWidth(text), h = GetGlyphHeight();
    const int32_t x0 = (frameWidth - w) / 2;
    // With a frame height of 180 and glyphs of 41, the middle place starts at 90 - 20 = 70 and the
    // bottom one at 139.
    const int32_t y0 = (flags & 4) != 0 ? 0 : (flags & 8) != 0 ? (frameHeight >> 1) - (h >> 1) : frameHeight - h;
    if (x0 < 0 || y0 < 0 || y0 + h > frameHeight) return E_FAIL;
    // The glyphs cover the box whole; only a missing one leaves a gap to fill.
    bool complete = true;
    for (char c : text) complete = complete && glyphs_[GlyphIndex(c)] != nullptr;
    if ((flags & 2) == 0 && !complete) {
        const DibRect box{x0, y0, x0 + w, y0 + h};
        FillDIBRectWithColor(header, pixels, back, &box);
    }
    // Over the box every pixel starts as the box colour: the glyphs are
    // blended over it once per pair of colours and then copied row by row.
    const bool overBox = (flags & 2) == 0;
    // Painting is repeated only for other colours or a new glyph set; ReleaseGlyphs and CollectInk
    // clear paintedValid_ for the latter.
    if (overBox && (!paintedValid_ || paintedFont_ != font || paintedBack_ != back)) PaintGlyphs(font, back);
    const int bytes = header->biBitCount / 8;
    const int64_t stride = DibRowBytes(header->biWidth, header->biBitCount);
    HRESULT result = 0;
    int32_t x = x0;
    for (char c : text) {
        const int index = GlyphIndex(c);
        IQZVideoFrame* glyph = glyphs_[index];
        if (glyph == nullptr) {
            result = E_FAIL;
            continue;
        }
        const BitmapInfoHeader* g = glyph->GetBitmapInfoHeader();
        // Text one pixel too wide passes the check above, since -1 / 2 is 0: eleven glyphs of 10
        // in a width of 109 start at 0, and the last one, at 100, is cut to 9. The limits also
        // hold in a glyph that TrimGlyphSet left uncropped.
        const int32_t gw = std::min(g->biWidth, frameWidth - x), gh = std::min(Height(g), frameHeight - y0);
        if (overBox) {
            for (int32_t gy = 0; gy < gh; ++gy) {
                // painted_ holds its rows from the top, three bytes a pixel without padding, while
                // the target's rows are padded and may run bottom-up; so each row is placed on its
                // own.
                const uint8_t* from = painted_[index].data() + static_cast<size_t>(gy) * g->biWidth * 3;
                uint8_t* to = pixels + RowOf(header, y0 + gy) * stride + static_cast<int64_t>(x) * bytes;
                if (bytes == 3) {
                    std::memcpy(to, from, static_cast<size_t>(gw) * 3);
                } else {
                    for (int32_t gx = 0; gx < gw; ++gx) std::memcpy(to + gx * bytes, from + gx * 3, 3);
                }
            }
        } else {
            // Colours carry red in the lowest byte, pixels store blue first: 0x0000FF becomes {0,
            // 0, 255}.
            const unsigned colour[3] = {font >> 16 & 0xFF, font >> 8 & 0xFF, font & 0xFF};  // blue, green, red
            for (const Ink& ink : ink_[index]) {
                if (ink.x >= gw || ink.y >= gh) continue;
                uint8_t* to = pixels + RowOf(header, y0 + ink.y) * stride + static_cast<int64_t>(x + ink.x) * bytes;
                for (int i = 0; i < 3; ++i) to[i] = Blend(to[i], colour[i], ink.coverage);
            }
        }
        x += g->biWidth;
    }
    return result;
}

void CVideoTimeDisplay::PaintGlyphs(uint32_t font, uint32_t back) {
    const unsigned fontColour[3] = {font >> 16 & 0xFF, font >> 8 & 0xFF, font & 0xFF};
    const unsigned boxColour[3] = {back >> 16 & 0xFF, back >> 8 & 0xFF, back & 0xFF};
    // A table by coverage and channel, so the division runs 768 times instead of for each glyph
    // pixel.
    uint8_t blend[256][3];
    for (unsigned c = 0; c < 256; ++c)
        for (int i = 0; i < 3; ++i) blend[c][i] = Blend(boxColour[i], fontColour[i], c);
    for (int i = 0; i < kGlyphCount; ++i) {
        painted_[i].clear();
        if (glyphs_[i] == nullptr) continue;
        const BitmapInfoHeader* h = glyphs_[i]->GetBitmapInfoHeader();
        painted_[i].resize(static_cast<size_t>(h->biWidth) * Height(h) * 3);
        uint8_t* to = painted_[i].data();
        for (int32_t y = 0; y < Height(h); ++y)
            for (int32_t x = 0; x < h->biWidth; ++x, to += 3)
                std::memcpy(to, blend[PixelAt(h, glyphs_[i]->GetBits(), x, y)[0]], 3);
    }
    paintedFont_ = font;
    paintedBack_ = back;
    paintedValid_ = true;
}

// Answers 1 when the cached set still fits. A frame of 640 by 480 asks for a font 41 wide and 144
// high. After a build that failed and released the set, the null glyphs_[0] makes the next call
// try again at the same size.
HRESULT CVideoTimeDisplay::EnsureGlyphs(IQZVideoAllocator* pool, int32_t width, int32_t height) {
    if (glyphs_[0] != nullptr && width == width_ && height == height_) return 1;
    if (width <= 0 || height <= 0) return E_INVALIDARG;
    width_ = width;
    height_ = height;
    // Digits of 2.5/39 of the width and 0.3 of the height (before cropping).
    return CreateAlphaBitmaps(pool, static_cast<int32_t>(width * 0.06410256410256411),
                              static_cast<int32_t>(height * 1.2 * 0.25));
}

// Once the screen context exists, each step runs only while ok holds, and success and failure meet
// in the same clean-up at the end. The glyph set comes out complete or empty.
HRESULT CVideoTimeDisplay::CreateAlphaBitmaps(IQZVideoAllocator* pool, int32_t fontWidth, int32_t fontHeight) {
    if (pool == nullptr) return E_INVALIDARG;
    ReleaseGlyphs();
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (screen == nullptr) {
        Fail("create screen dc");
        return E_FAIL;
    }
    HDC memory = CreateCompatibleDC(screen);
    // A new memory context holds no bitmap here: a stand-in selected first
    // makes every later exchange answer the bitmap it replaced.
    HBITMAP standIn = memory != nullptr ? CreateCompatibleBitmap(screen, 1, 1) : nullptr;
    if (standIn != nullptr) SelectObject(memory, standIn);
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    HBITMAP bitmap = nullptr;
    bool ok = memory != nullptr && standIn != nullptr;
    if (!ok) Fail("create mem dc");
    if (ok) {
        LOGFONT logFont{};
        const std::string face = FaceName();
        std::strncpy(logFont.lfFaceName, face.c_str(), sizeof logFont.lfFaceName - 1);
        logFont.lfCharSet = kDefaultCharset;
        logFont.lfWidth = fontWidth;
        // A positive height asks GDI for the whole character cell, so digits usually leave blank
        // rows above and below for TrimGlyphSet to remove.
        logFont.lfHeight = fontHeight;
        logFont.lfQuality = ANTIALIASED_QUALITY;  // smoothed, not sub-pixel
        font = CreateFontIndirect(&logFont);
        ok = font != nullptr;
        if (!ok) Fail("create font");
    }
    if (ok) {
        oldFont = SelectObject(memory, font);
        ok = oldFont != nullptr;
        if (!ok) Fail("select font into dc");
    }
    SIZE extent{};
    if (ok) {
        // The cell of the nought sets the bitmap size for all eleven glyphs, so the text advances
        // evenly.
        ok = GetTextExtentPoint32(memory, "0", 1, &extent) && extent.cx > 0 && extent.cy > 0;
        if (ok) bitmap = CreateCompatibleBitmap(screen, extent.cx, extent.cy);
        ok = bitmap != nullptr;
        if (!ok) Fail("create bitmap");
    }
    if (ok) {
        SetTextColor(memory, 0xFFFFFF);
        SetBkColor(memory, 0);
        for (int i = 0; i < kGlyphCount && ok; ++i) {
            IQZVideoFrame* glyph = NewRgb24(pool, extent.cx, extent.cy, VA_FLAG_BLACK);
            if (glyph == nullptr) Fail("allocate bitmap");
            ok = glyph != nullptr && DrawGlyph(memory, bitmap, kGlyphChars[i], glyph);
            if (ok) {
                glyphs_[i] = glyph;
            } else {
                // Not in glyphs_ yet, so released by hand; ReleaseGlyphs then drops those made
                // earlier, and ok ends the loop.
                if (glyph != nullptr) glyph->Release();
                ReleaseGlyphs();
            }
        }
    }
    if (bitmap != nullptr && !DeleteObject(bitmap)) Fail("delete bitmap");
    if (oldFont != nullptr && SelectObject(memory, oldFont) == nullptr) Fail("select font out of dc");
    if (font != nullptr && !DeleteObject(font)) Fail("delete font");
    if (memory != nullptr && !DeleteDC(memory)) Fail("delete mem dc");
    if (standIn != nullptr && !DeleteObject(standIn)) Fail("delete bitmap");
    if (!DeleteDC(screen)) Fail("delete screen dc");
    TrimGlyphs(pool);
    return glyphs_[0] != nullptr ? S_OK : E_FAIL;
}

void CVideoTimeDisplay::TrimGlyphs(IQZVideoAllocator* pool) {
    // Kept apart so that CollectInk still runs after an early return in TrimGlyphSet.
    TrimGlyphSet(pool);
    CollectInk();
}

void CVideoTimeDisplay::TrimGlyphSet(IQZVideoAllocator* pool) {
    if (pool == nullptr || glyphs_[0] == nullptr) return;
    const int32_t glyphHeight = GetGlyphHeight();
    // Five per cent of the height, rounded down: 144 gives 7. If the ink of the set has its top at
    // 28 and its bottom at 115, the crop runs from 21 to 122.
    const int32_t margin = glyphHeight * 5 / 100;
    DibRect crop{0, glyphHeight, 0, 0};
    bool first = true;
    for (IQZVideoFrame* glyph : glyphs_) {
        if (glyph == nullptr) continue;
        const DibRect lit = LitRect(glyph);
        if (lit.right <= lit.left) continue;
        // A glyph from the top row to the bottom row: nothing is cropped.
        if (lit.top == 0 && lit.bottom == Height(glyph->GetBitmapInfoHeader())) return;
        // Columns come from the first lit glyph alone, rows from the whole set. One rectangle for
        // all keeps the digits on one line and equally wide.
        if (first) {
            crop.left = lit.left;
            crop.right = lit.right;
            first = false;
        }
        crop.top = std::min(crop.top, lit.top - margin);
        crop.bottom = std::max(crop.bottom, lit.bottom + margin);
    }
    crop.top = std::max(crop.top, 0);
    crop.bottom = std::min(crop.bottom, glyphHeight);
    if (first || crop.right <= crop.left || crop.bottom <= crop.top) return;
    for (IQZVideoFrame*& glyph : glyphs_) {
        if (glyph == nullptr) continue;
        IQZVideoFrame* cut = NewRgb24(pool, crop.right - crop.left, crop.bottom - crop.top, 0);
        if (cut == nullptr) continue;  // the uncropped glyph stays
        const BitmapInfoHeader* from = glyph->GetBitmapInfoHeader();
        const BitmapInfoHeader* to = cut->GetBitmapInfoHeader();
        const int32_t rowWidth = std::min(to->biWidth, from->biWidth - crop.left);
        for (int32_t y = 0; y < Height(to); ++y)
            std::memcpy(PixelAt(to, cut->GetBits(), 0, y), PixelAt(from, glyph->GetBits(), crop.left, crop.top + y),
                        static_cast<size_t>(std::max(rowWidth, 0)) * 3);
        glyph->Release();
        glyph = cut;
    }
}

// width_ and height_ keep their values, but the null glyphs_[0] makes EnsureGlyphs build again
// even at the same size.
void CVideoTimeDisplay::ReleaseGlyphs() {
    for (int i = 0; i < kGlyphCount; ++i) {
        if (glyphs_[i] != nullptr) glyphs_[i]->Release();
        glyphs_[i] = nullptr;
        ink_[i].clear();
        painted_[i].clear();
    }
    paintedValid_ = false;
}

void CVideoTimeDisplay::CollectInk() {
    paintedValid_ = false;
    for (int i = 0; i < kGlyphCount; ++i) {
        ink_[i].clear();
        if (glyphs_[i] == nullptr) continue;
        const BitmapInfoHeader* h = glyphs_[i]->GetBitmapInfoHeader();
        // Ink holds 16 bit coordinates, so pixels past 65535 are left out instead of wrapping
        // round. One channel is enough, as grey smoothing of white on black makes the three equal.
        for (int32_t y = 0; y < Height(h) && y <= UINT16_MAX; ++y)
            for (int32_t x = 0; x < h->biWidth && x <= UINT16_MAX; ++x)
                if (const uint8_t coverage = PixelAt(h, glyphs_[i]->GetBits(), x, y)[0]; coverage != 0)
                    ink_[i].push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), coverage});
    }
}

// One glyph for each byte of text: eleven characters at a glyph width of 26 give 286.
int32_t CVideoTimeDisplay::GetTextWidth(const std::string& text) const {
    return glyphs_[0] != nullptr
               ? static_cast<int32_t>(text.size()) * glyphs_[0]->GetBitmapInfoHeader()->biWidth
               : 0;
}

int32_t CVideoTimeDisplay::GetGlyphHeight() const {
    return glyphs_[0] != nullptr ? Height(glyphs_[0]->GetBitmapInfoHeader()) : 0;
}

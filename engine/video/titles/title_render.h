#pragma once
// Turns a title's rich text into a video frame: a 24-bit colour bitmap and
// an 8-bit alpha bitmap (255 text, 0 transparent, straight colour), cropped
// to the text plus the room its shadow, border and 3D depth need, with those
// effects drawn in. Each call lays out in a document of its own unless a
// control is handed in, so any thread may render.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/titles/title_data.h"
#include "engine/video/frames/video_frame.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;
namespace plat::richtext {
class RichEdit;
}

struct TitleRenderFlags {
    // 0: the object overload takes the object's words.
    uint32_t editFlags = 0;  // ple_TitleEditFlags: background black (0x2000), smoothing (bit 31)
    uint32_t textFlags = 0;  // ple_TitleTextFlags: 0x10 single-line ticker
    // Title-safe margins (left, top, right, bottom in per cent of the frame)
    // that shrink the layout box; the object overload fills them when the
    // project has them on and the object keeps its title inside them.
    bool safeArea = false;
    int32_t safeMargins[4] = {};
};

// Null with a log line for a null object, no title data, a size below 1 x 1
// or an aspect outside 0.1..10, and for text that measures empty. The caller
// releases the frame.
IQZVideoFrame* CreateBitmapFromRTF(const PlayListEntry* ple, int32_t width, int32_t height, double aspect,
                                   plat::richtext::RichEdit* control = nullptr, TitleRenderFlags flags = {});
IQZVideoFrame* CreateBitmapFromRTF(TitleData* data, int32_t width, int32_t height, double aspect,
                                   plat::richtext::RichEdit* control = nullptr, TitleRenderFlags flags = {});

// The square-pixel size a render of the output size and display aspect
// lays out at.
struct TitleRenderSize {
    int32_t width, height;
};
TitleRenderSize SquarePixelRenderSize(int32_t width, int32_t height, double aspect);
// The box the text is laid out in: the render size, shrunk by the
// title-safe margins when they apply (a margin sum of 0 or less leaves that
// side alone).
TitleRenderSize TitleLayoutBox(TitleRenderSize render, const TitleRenderFlags& flags);
// 180 at 96 dpi or less, 216 above.
int32_t TitleReferenceHeight(int32_t dpi);

// High resolution (flag 0x800) of a text of the pixel size and the control's
// line count: the factor is 2 only without lines, so with text it stays 1.
// An image above 40 MiB asks once (flag 0x4000000 set, 0x8000000 not) whether
// to keep it, remembered under "TitleHQRender"; the first button switches high
// resolution off. The pixel size becomes factor x size.
void ApplyTitleHighResolution(TitleData& data, int32_t lineCount, int32_t& width, int32_t& height);

// Colour antialiased against a uniform background (0x00BBGGRR) made
// straight, in place. Tables for black, white and large grey images; the
// direct computation otherwise. False for bitmaps that do not match.
bool RemovePremultiplication(BitmapInfoHeader* colour, uint8_t* colourBits, BitmapInfoHeader* alpha,
                             uint8_t* alphaBits, uint32_t background);
// The same always computed per pixel (tests and benchmarks compare).
bool RemovePremultiplicationDirect(BitmapInfoHeader* colour, uint8_t* colourBits, BitmapInfoHeader* alpha,
                                   uint8_t* alphaBits, uint32_t background);

// The content rectangle of a 24-bit bitmap (top-down rows): everything not
// equal to the background; a single row or column of content counts. The
// top left pixel when everything is background.
DibRect FindTitleContentRect(const BitmapInfoHeader* colour, const uint8_t* bits, uint32_t background);

// One step of growing an 8-bit mask (border): edges 0, set pixels 255, the
// others the largest neighbour, or in the last step their non-zero mean.
void GrowTitleMask(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height, int32_t stride,
                   bool lastStep);

// Log lines of the renderer (and their receiver in tests).
void SetTitleTraceSink(std::function<void(const std::string&)> sink);

// The host's bitmap class: filters see their frames through it. The host
// never draws for a filter, so the blit family only logs.
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/vfx_chains/filter_interface.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {

// Derives the row layout from width, height and depth, so those three must be set first. The
// modulo is what remains of a row after its pixels, with the depth rounded up to whole bytes: 15
// bits count as 2.
void ComputeLayout(VFBitmap& b) {
    b.pitch = VFBitmap::PitchFor(b.w, b.depth);
    b.modulo = b.pitch - static_cast<ptrdiff_t>(b.w) * ((b.depth + 7) / 8);
    b.size = b.pitch * b.h;
}

// Answers true although no pixel is touched, so a filter that checks the result carries on as if
// the blit had worked.
bool LogBlit() {
    TraceLine("BitBlt");
    return true;
}

}  // namespace

// A null header leaves the zeroed local one in use, giving a bitmap of no width, height or depth.
// The header is copied out bytewise, so its pointer needs no particular alignment.
VFBitmap& VFBitmap::InitFromHeader(void* pixels, const void* header) {
    BitmapInfoHeader bih{};
    if (header != nullptr) std::memcpy(&bih, header, sizeof bih);
    data = static_cast<uint32_t*>(pixels);
    w = bih.biWidth;
    // The sign, which marks top-down rows, is dropped here; MakeHeader therefore cannot give it
    // back.
    h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    depth = bih.biBitCount;
    offset = 0;
    ComputeLayout(*this);
    return *this;
}

VFBitmap& VFBitmap::Init(void* pixels, int32_t width, int32_t height, int32_t bitDepth) {
    data = static_cast<uint32_t*>(pixels);
    w = width;
    h = height;
    depth = bitDepth;
    // Other depths keep whatever pitch, modulo and size the bitmap had before.
    if (bitDepth == 24 || bitDepth == 32) ComputeLayout(*this);
    return *this;
}

// Fields not set here, such as the image size and compression, go out as zero.
void VFBitmap::MakeHeader(void* header) const {
    if (header == nullptr) return;
    BitmapInfoHeader bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    bih.biHeight = h;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<uint16_t>(depth);
    std::memcpy(header, &bih, sizeof bih);
}

ptrdiff_t VFBitmap::AlignTo4() {
    ComputeLayout(*this);
    return size;
}

ptrdiff_t VFBitmap::AlignTo8() {
    // Rounds the row's bits up to whole 64-bit units: 3 pixels of 24 bits are 72 bits, so 2 units,
    // a pitch of 16 and a modulo of 7.
    pitch = ((static_cast<ptrdiff_t>(w) * depth + 63) / 64) * 8;
    modulo = pitch - static_cast<ptrdiff_t>(w) * ((depth + 7) / 8);
    size = pitch * h;
    return size;
}

bool VFBitmap::CopyBits(int, int, const VBitmap*, int, int, int, int) const { return LogBlit(); }
bool VFBitmap::CopyDithered(int, int, const VBitmap*, int, int, int, int, bool) const { return LogBlit(); }
bool VFBitmap::Copy565(int, int, const VBitmap*, int, int, int, int) const { return LogBlit(); }
bool VFBitmap::TranslateBits1(int, int, const VBitmap*, const uint8_t*) const { return LogBlit(); }
bool VFBitmap::TranslateBits3(int, int, const VBitmap*, const uint8_t*) const { return LogBlit(); }
bool VFBitmap::StretchNearest(double, double, double, double, const VBitmap*) const { return LogBlit(); }
bool VFBitmap::StretchBilinear(double, double, double, double, const VBitmap*) const { return LogBlit(); }
bool VFBitmap::FillRect(int, int, int, int, uint32_t) const { return LogBlit(); }
void VFBitmap::Histogram(int, int, int, int, long*, int) const { LogBlit(); }
bool VFBitmap::CopyFromYUY2(int, int, const VBitmap*, int, int, int, int) const { return LogBlit(); }
bool VFBitmap::CopyFromI420(int, int, const VBitmap*, int, int, int, int) const { return LogBlit(); }
void VFBitmap::Reserved() const {}

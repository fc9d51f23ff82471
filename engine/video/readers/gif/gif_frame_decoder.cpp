/*
 * Turns a GIF into a list of finished bitmaps with display times. A walk over the file's blocks
 * first counts the pictures and proves the file complete; only then are the pixels decoded, within
 * a memory bound, and composed one after another on a shared canvas. Each canvas state is packed
 * as a bottom-up bitmap, and later requests by time only search that list. Opening closes whatever
 * was open and sets the members at the very end, so a failure leaves the decoder closed.
 */
#include "engine/video/readers/gif/gif_frame_decoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <numeric>
#include <span>

#include "engine/video/readers/video_stream.h"
#include "model/records/ntsc_country.h"
#include "platform/base/byte_order.h"
#include "platform/base/hresult.h"
#include "platform/image/gif.h"

namespace {

namespace img = vidcraft::image;

// Files beyond this are not read at all (no GIF within the picture bound
// comes near it).
constexpr uint64_t kMaxGifFileBytes = 256ull << 20;

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    if (path == nullptr) return false;
    // Opening at the end lets tellg give the size, which is checked before any memory is taken.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxGifFileBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    // A file that yields fewer bytes than its size fails here, since a short read sets the
    // stream's fail state.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// A canvas pixel: blue, green, red, alpha.
struct Bgra {
    // The member order matches a 32-bit bitmap pixel in memory; PackCanvas copies whole rows on
    // the strength of it.
    uint8_t b, g, r, a;
};

Bgra ColourOf(const img::GifFrame& f, int index, uint8_t alpha) {
    // Palette entries are four bytes apart, and the mask keeps the index within 256 entries.
    const size_t i = static_cast<size_t>(index & 0xFF) * 4;
    return {f.palette[i], f.palette[i + 1], f.palette[i + 2], alpha};
}

// What an emptied canvas shows under the frame: its transparent colour, else
// the background colour.
Bgra ClearColour(const img::GifFrame& f) {
    // Alpha is 0 only for the transparent colour, so a cleared canvas is see-through there and
    // opaque otherwise.
    return f.transparent ? ColourOf(f, f.transparent_index, 0) : ColourOf(f, f.background_index, 255);
}

// The frame's pixels onto the canvas; transparent ones keep what is there.
void Place(const img::GifFrame& f, std::vector<Bgra>& canvas, int32_t canvasWidth) {
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* row = f.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(f.width);
        // There is no clipping here: the canvas must already cover the frame's offset plus its
        // size, as OpenBytes arranges.
        Bgra* to = canvas.data() + static_cast<size_t>(f.top + y) * static_cast<size_t>(canvasWidth) +
                   static_cast<size_t>(f.left);
        for (int x = 0; x < f.width; ++x)
            if (!f.transparent || row[x] != f.transparent_index) to[x] = ColourOf(f, row[x], 255);
    }
}

// The canvas as a packed bottom-up bitmap of 24 or 32 bits.
std::vector<uint8_t> PackCanvas(const std::vector<Bgra>& canvas, int32_t width, int32_t height, bool alpha) {
    const int bits = alpha ? 32 : 24;
    const int64_t rowBytes = DibRowBytes(width, bits);
    // Bitmap rows are padded to four bytes, so 3 pixels at 24 bits take 12 bytes, not 9; the zero
    // fill leaves the padding defined.
    std::vector<uint8_t> dib(sizeof(BitmapInfoHeader) + static_cast<size_t>(rowBytes * height), 0);
    *reinterpret_cast<BitmapInfoHeader*>(dib.data()) =
        BitmapInfoHeader{sizeof(BitmapInfoHeader), width, height, 1, static_cast<uint16_t>(bits), kBiRgb,
                         static_cast<uint32_t>(rowBytes * height), 0, 0, 0, 0};
    uint8_t* pixels = dib.data() + sizeof(BitmapInfoHeader);
    for (int32_t y = 0; y < height; ++y) {
        const Bgra* from = canvas.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        // A positive height in the header means bottom-up, so canvas row 0 goes to the last bitmap
        // row.
        uint8_t* to = pixels + (height - 1 - y) * rowBytes;
        if (alpha) {
            std::memcpy(to, from, static_cast<size_t>(width) * 4);
        } else {
            for (int32_t x = 0; x < width; ++x, to += 3) {
                to[0] = from[x].b;
                to[1] = from[x].g;
                to[2] = from[x].r;
            }
        }
    }
    return dib;
}

}  // namespace

bool ReadGifFileInfo(const uint8_t* d, size_t n, GifFileInfo* info) {
    // 13 bytes are the signature and the logical screen descriptor, the least that the fixed reads
    // below need.
    if (d == nullptr || n < 13 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0))
        return false;
    GifFileInfo found;
    found.width = plat::LoadLe16(d + 6);
    found.height = plat::LoadLe16(d + 8);
    size_t at = 13;
    // The low three bits give the colour table's size: 7 means 3 << 8 = 768 bytes, 0 means 6.
    if ((d[10] & 0x80) != 0) at += size_t{3} << ((d[10] & 7) + 1);
    // Data sub-blocks up to their terminator; false when the file ends first.
    auto skipBlocks = [&]() {
        while (at < n) {
            const uint8_t length = d[at++];
            if (length == 0) return true;
            // This may step past the end; the loop condition then stops the walk and the file is
            // refused.
            at += length;
        }
        return false;
    };
    while (true) {
        if (at >= n) return false;  // no trailer: cut off
        const uint8_t block = d[at++];
        if (block == 0x3B) break;
        if (block == 0x21) {
            // A label missing at the end reads as 0, and skipBlocks then fails.
            const uint8_t label = at < n ? d[at] : 0;
            ++at;
            // The looping block: an application block "NETSCAPE2.0" (or
            // "ANIMEXTS1.0") whose sub-block 1 holds the repeat count.
            if (label == 0xFF && at + 16 <= n && d[at] == 11 &&
                (std::memcmp(d + at + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(d + at + 1, "ANIMEXTS1.0", 11) == 0) &&
                d[at + 12] >= 3 && d[at + 13] == 1)
                found.loopCount = plat::LoadLe16(d + at + 14);
            // The looping check above only peeks without moving `at`, so its sub-blocks are walked
            // here like those of other extensions.
            if (!skipBlocks()) return false;
        } else if (block == 0x2C) {
            if (at + 9 > n) return false;
            const uint8_t flags = d[at + 8];
            // Nine descriptor bytes follow the block mark, the flags being the last; a local
            // colour table may come next.
            at += 9;
            if ((flags & 0x80) != 0) at += size_t{3} << ((flags & 7) + 1);
            ++at;  // the code size
            if (at > n || !skipBlocks()) return false;
            if (found.pageCount == INT32_MAX) return false;
            ++found.pageCount;
        } else {
            return false;
        }
    }
    if (found.pageCount <= 0) return false;
    // The caller's record is written only on success, and null is accepted when just the answer
    // matters.
    if (info != nullptr) *info = found;
    return true;
}

bool ReadGifFileInfo(const char* path, GifFileInfo* info) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && ReadGifFileInfo(bytes.data(), bytes.size(), info);
}

bool CGIFFrameDecoder::Open(const char* path) {
    Close();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || !OpenBytes(bytes.data(), bytes.size())) return false;
    // Set last, because OpenBytes calls Close, which clears the name.
    fileName_ = path;
    return true;
}

bool CGIFFrameDecoder::OpenBytes(const uint8_t* data, size_t size) {
    Close();
    GifFileInfo info;
    if (!ReadGifFileInfo(data, size, &info)) return false;
    img::GifAnimation animation;
    img::LoadOptions options;
    // Every frame's pixels as indices stay within the bound of the pictures.
    options.max_pixels = kGifMaxPictureBytes / 3;
    if (img::DecodeGif(std::span<const uint8_t>(data, size), options, animation) != img::Status::Ok) return false;
    // The decoder must deliver as many pictures as the block walk counted, otherwise the file is
    // refused.
    if (animation.frames.size() != static_cast<size_t>(info.pageCount)) return false;

    int64_t width = 0, height = 0;
    bool alpha = false;
    for (const img::GifFrame& f : animation.frames) {
        // The canvas reaches to the farthest right and bottom edge: a frame 50 wide at left 80
        // makes it at least 130 wide.
        width = std::max<int64_t>(width, int64_t{f.left} + f.width);
        height = std::max<int64_t>(height, int64_t{f.top} + f.height);
        alpha = alpha || f.transparent;
    }
    // Frames may reach beyond the logical screen: the canvas actually made is
    // what is bounded.
    const uint64_t bytesPerFrame = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * (alpha ? 4 : 3);
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
        bytesPerFrame * animation.frames.size() > kGifMaxPictureBytes)
        return false;

    std::vector<GifFrameEntry> frames(animation.frames.size());
    std::vector<Bgra> canvas(static_cast<size_t>(width * height));
    std::vector<Bgra> before;
    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const img::GifFrame& f = animation.frames[i];
        if (i == 0 || f.disposal == 2) std::fill(canvas.begin(), canvas.end(), ClearColour(f));
        // The copy must be taken before Place and swapped back after PackCanvas, so that the
        // stored picture shows this frame while the next one builds on the earlier canvas.
        if (f.disposal == 3) before = canvas;
        Place(f, canvas, w);
        frames[i].dib = PackCanvas(canvas, w, h, alpha);
        // A delay of zero becomes 100 ms, so each frame occupies some time and can be found by
        // FindFrameAtTime.
        frames[i].delay = f.delay_ms > 0 ? f.delay_ms : 100;
        if (f.disposal == 3) canvas.swap(before);
    }

    frames_ = std::move(frames);
    canvasWidth_ = w;
    canvasHeight_ = h;
    hasAlpha_ = alpha;
    loopCount_ = animation.loop_count;
    totalDuration_ = 0;
    int32_t divisor = 0;
    for (const GifFrameEntry& e : frames_) {
        totalDuration_ += e.delay;
        // The greatest common divisor is the longest step that meets each frame change: delays of
        // 100 and 150 give 50 ms, hence 20 frames per second. The floor of 10 ms caps the rate at
        // 100.
        if (e.delay > 0) divisor = std::gcd(divisor, e.delay);
    }
    if (divisor > 0)
        frameRate_ = 1000.0 / std::max(divisor, 10);
    else
        frameRate_ = IsNtscCountry() ? 30000.0 / 1001.0 : 25.0;
    opened_ = true;
    return true;
}

void CGIFFrameDecoder::Close() {
    opened_ = false;
    frames_.clear();
    fileName_.clear();
    totalDuration_ = 0;
    canvasWidth_ = canvasHeight_ = 0;
    hasAlpha_ = false;
    // -1 stands for no looping block, since 0 means repeating for ever.
    loopCount_ = -1;
}

const GifFrameEntry* CGIFFrameDecoder::FindFrameAtTime(int64_t ms) const {
    if (!opened_ || frames_.empty()) return nullptr;
    int64_t end = 0;
    for (const GifFrameEntry& e : frames_) {
        if (e.dib.empty()) return &e;
        // `end` is the first moment after this frame. With delays 100 and 150, time 99 gives the
        // first frame and 100 the second; negative times give the first.
        end += e.delay;
        if (end > ms) return &e;
    }
    // Times at or past the total duration hold the last picture.
    return &frames_.back();
}

// The bitmap handed out points into the decoder's own frame list, so it must be neither freed nor
// used after Close or another open; *bitmap is untouched on failure.
HRESULT CGIFFrameDecoder::GetFrameAtTime(int32_t unit, const int64_t* time, BitmapInfoHeader** bitmap) const {
    if (unit != kTimeUnitMilliseconds) return VS_E_TIME_UNIT;
    if (time == nullptr || bitmap == nullptr) return E_POINTER;
    if (!opened_) return OLE_E_BLANK;
    const GifFrameEntry* entry = FindFrameAtTime(*time);
    if (entry == nullptr || entry->dib.empty()) return E_FAIL;
    *bitmap = reinterpret_cast<BitmapInfoHeader*>(const_cast<uint8_t*>(entry->dib.data()));
    return S_OK;
}

#include "engine/video/titles/title_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "engine/video/frames/trace_sink.h"
#include "core/memory/tracked_alloc.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "platform/gdi/gdi.h"
#include "platform/richtext/richedit.h"

using plat::richtext::CHARFORMAT2;
using plat::richtext::FORMATRANGE;
using plat::richtext::RichEdit;

namespace {

TraceSink g_trace;

void TitleTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TitleTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_trace.Print(format, args);
    va_end(args);
}

constexpr int32_t kTitleMemType = 17;
constexpr int32_t kAntiCroppingEffect = 84;  // keep the title inside the title-safe area

// Read access to rows of 3- or 1-byte pixels held elsewhere; a negative
// stride walks bottom-up storage from its top row.
struct View {
    const uint8_t* px;
    int32_t width, height, bytes;
    ptrdiff_t stride;
    const uint8_t* row(int32_t y) const { return px + y * stride; }
};

// A work image: 3 bytes (blue, green, red) or 1 byte per pixel, rows padded
// to 4 bytes and stored bottom-up behind room for a bitmap header, so the
// finished image becomes the frame's packed bitmap without a copy. Pixels
// start undefined unless a fill is given; the row padding is always 0. A plane whose memory could not be
// had is empty (0 x 0).
class Plane {
public:
    int32_t width = 0, height = 0, bytes = 1, stride = 0;

    Plane() = default;
    Plane(int32_t w, int32_t h, int32_t b) { Allocate(w, h, b); }
    Plane(int32_t w, int32_t h, int32_t b, uint8_t fill) {
        if (Allocate(w, h, b)) std::memset(data(), fill, size());
    }
    Plane(const Plane& o) {
        if (o.block_ != nullptr && Allocate(o.width, o.height, o.bytes)) std::memcpy(data(), o.data(), size());
    }
    Plane(Plane&& o) noexcept { Take(o); }
    Plane& operator=(const Plane& o) {
        if (this != &o) *this = Plane(o);
        return *this;
    }
    Plane& operator=(Plane&& o) noexcept {
        if (this != &o) {
            Free();
            Take(o);
        }
        return *this;
    }
    ~Plane() { Free(); }

    uint8_t* data() { return block_ + sizeof(BitmapInfoHeader); }
    const uint8_t* data() const { return block_ + sizeof(BitmapInfoHeader); }
    size_t size() const { return static_cast<size_t>(stride) * height; }
    uint8_t* row(int32_t y) { return data() + static_cast<size_t>(height - 1 - y) * stride; }
    const uint8_t* row(int32_t y) const { return data() + static_cast<size_t>(height - 1 - y) * stride; }
    operator View() const {
        if (block_ == nullptr) return {nullptr, 0, 0, bytes, 0};
        return {row(0), width, height, bytes, -static_cast<ptrdiff_t>(stride)};
    }
    // The packed bitmap (header, then the rows; 8-bit: no colour table) for
    // the caller to own; null for an empty plane.
    void* Release() {
        if (block_ == nullptr) return nullptr;
        std::memcpy(block_, &header_, sizeof header_);
        void* block = block_;
        block_ = nullptr;
        width = height = stride = 0;
        return block;
    }

private:
    bool Allocate(int32_t w, int32_t h, int32_t b) {
        bytes = b;
        if (w <= 0 || h <= 0 || !InitDIBHeader(&header_, w, h, b * 8, 0, false)) return false;
        blockBytes_ = GetPackedDIBSize(&header_);
        block_ = static_cast<uint8_t*>(TrackedAlloc(blockBytes_, kTitleMemType));
        if (block_ == nullptr) return false;
        width = w;
        height = h;
        stride = (w * b + 3) & ~3;
        // The bytes padding each row are 0, whatever the pixels start as.
        if (const int32_t used = w * b; used != stride)
            for (int32_t y = 0; y < h; ++y) std::memset(data() + static_cast<size_t>(y) * stride + used, 0, static_cast<size_t>(stride - used));
        return true;
    }
    void Free() {
        if (block_ != nullptr) TrackedFree(block_, blockBytes_, kTitleMemType);
        block_ = nullptr;
        width = height = stride = 0;
    }
    void Take(Plane& o) {
        width = o.width, height = o.height, bytes = o.bytes, stride = o.stride;
        header_ = o.header_;
        blockBytes_ = o.blockBytes_;
        block_ = std::exchange(o.block_, nullptr);
        o.width = o.height = o.stride = 0;
    }

    BitmapInfoHeader header_{};
    int64_t blockBytes_ = 0;
    uint8_t* block_ = nullptr;
};

void FillColour(Plane& p, uint32_t c) {
    if (p.height == 0 || p.width == 0) return;
    const uint8_t b = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), r = static_cast<uint8_t>(c);
    if (b == g && g == r) {
        std::memset(p.data(), b, p.size());
        return;
    }
    for (int32_t x = 0; x < p.width; ++x) {
        uint8_t* q = p.row(0) + 3 * x;
        q[0] = b;
        q[1] = g;
        q[2] = r;
    }
    for (int32_t y = 1; y < p.height; ++y) std::memcpy(p.row(y), p.row(0), static_cast<size_t>(p.stride));
}

int32_t RoundToInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

}  // namespace

void SetTitleTraceSink(std::function<void(const std::string&)> sink) { g_trace.Set(std::move(sink)); }

TitleRenderSize SquarePixelRenderSize(int32_t width, int32_t height, double aspect) {
    double f = 1.0;
    if (width > 0 && height > 0 && aspect >= 0.1 && aspect <= 10.0)
        f = aspect / (static_cast<double>(width) / height);
    if (std::fabs(f - 1.0) <= 1e-6) return {width, height};
    if (f > 1.0) return {RoundToInt(f * width), height};
    return {width, RoundToInt(height / f)};
}

TitleRenderSize TitleLayoutBox(TitleRenderSize render, const TitleRenderFlags& flags) {
    if (!flags.safeArea) return render;
    auto shrink = [](int32_t size, int32_t a, int32_t b) {
        const double sum = static_cast<double>(a) + b;
        if (sum <= 0) return size;
        return static_cast<int32_t>(std::clamp(std::trunc((1.0 - sum * 0.005) * size + 0.5), -2147483648.0, 2147483647.0));
    };
    return {shrink(render.width, flags.safeMargins[0], flags.safeMargins[2]),
            shrink(render.height, flags.safeMargins[1], flags.safeMargins[3])};
}

int32_t TitleReferenceHeight(int32_t dpi) {
    if (dpi <= 0) dpi = 96;
    const int64_t k = dpi <= 96 ? 259200 : 311040;
    return static_cast<int32_t>((k / dpi) * dpi / 1440);
}

void ApplyTitleHighResolution(TitleData& data, int32_t lineCount, int32_t& width, int32_t& height) {
    if ((data.td_Flags & kTitleHighResolution) == 0) return;
    const int64_t factor = lineCount >= 1 ? 1 : 2;
    const int64_t w = factor * width, h = factor * height;
    const int64_t bytes = ((3 * w + 3) & ~int64_t{3}) * h;
    constexpr int64_t kQuestionBytes = 41943040;  // 40 MiB
    if (w > 0 && bytes > kQuestionBytes && (data.td_Flags & kTitleHighResolutionAsk) &&
        !(data.td_Flags & kTitleHighResolutionAnswered)) {
        const std::string text = LoadStringLogged(3570);
        if (AskTwoButtonsRemembered(text.c_str(), 3572, 1089, "TitleHQRender", nullptr, 0) == 1) {
            data.td_Flags &= ~(kTitleHighResolution | kTitleHighResolutionAnswered);
            return;
        }
        data.td_Flags |= kTitleHighResolutionAnswered;
    }
    width = static_cast<int32_t>(std::min<int64_t>(w, kMaxDibSide));
    height = static_cast<int32_t>(std::min<int64_t>(h, kMaxDibSide));
}

// ---- Unpremultiplying --------------------------------------------------------

namespace {

uint8_t Unpremultiply(int v, int a, int g) {
    if (a == 0) return 0;
    const double r = std::round((255.0 * v - (255.0 - a) * g) / a);
    return static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
}

struct UnpremultiplyTable {
    std::atomic<int> grey{-1};
    std::unique_ptr<uint8_t[]> entries;
};

// Black and white are built once; the grey table follows the last grey used.
const uint8_t* TableFor(int g) {
    static std::mutex lock;
    static UnpremultiplyTable black, white, grey;
    UnpremultiplyTable& t = g == 0 ? black : g == 255 ? white : grey;
    std::lock_guard<std::mutex> hold(lock);
    if (t.grey.load() != g || !t.entries) {
        std::unique_ptr<uint8_t[]> entries(new (std::nothrow) uint8_t[65536]);
        if (!entries) return nullptr;  // the caller computes directly
        for (int v = 0; v < 256; ++v)
            for (int a = 0; a < 256; ++a) entries[v * 256 + a] = Unpremultiply(v, a, g);
        t.entries = std::move(entries);
        t.grey.store(g);
    }
    return t.entries.get();
}

// One channel of 24-bit pixels (every third byte from `from`), inverted
// when asked. Eight at a time in a word: a loop the compiler vectorises by
// itself reloads what it just stored and runs several times slower.
void TakeChannel(uint8_t* to, const uint8_t* from, int32_t n, bool invert) {
    int32_t x = 0;
    for (; x + 8 <= n; x += 8) {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | from[3 * (x + i)];
        if (invert) v = ~v;
        std::memcpy(to + x, &v, 8);
    }
    for (; x < n; ++x) to[x] = static_cast<uint8_t>(invert ? 255 - from[3 * x] : from[3 * x]);
}

// One row through a table. Entries for alpha 255 are the value itself and
// for alpha 0 are 0: most pixels of a title are one of the two, so eight at
// a time are checked for that first; the others go through the table
// without branches.
void UnpremultiplyRow(uint8_t* c, const uint8_t* a, int32_t w, const uint8_t* table) {
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        uint64_t eight;
        std::memcpy(&eight, a + x, 8);
        if (eight == ~uint64_t{0}) continue;
        if (eight == 0) {
            std::memset(c + 3 * x, 0, 24);
            continue;
        }
        for (int32_t i = x; i < x + 8; ++i) {
            uint8_t* p = c + 3 * i;
            const uint8_t* t = table + a[i];
            p[0] = t[p[0] * 256];
            p[1] = t[p[1] * 256];
            p[2] = t[p[2] * 256];
        }
    }
    for (; x < w; ++x) {
        uint8_t* p = c + 3 * x;
        const uint8_t* t = table + a[x];
        p[0] = t[p[0] * 256];
        p[1] = t[p[1] * 256];
        p[2] = t[p[2] * 256];
    }
}

bool MatchingPair(const BitmapInfoHeader* colour, const uint8_t* colourBits, const BitmapInfoHeader* alpha,
                  const uint8_t* alphaBits) {
    return colour && alpha && colourBits && alphaBits && colour->biWidth > 0 && colour->biHeight != 0 &&
           colour->biWidth == alpha->biWidth && std::abs(colour->biHeight) == std::abs(alpha->biHeight) &&
           colour->biBitCount == 24 && alpha->biBitCount == 8 && colour->biCompression == 0 &&
           alpha->biCompression == 0 && (colour->biHeight > 0) == (alpha->biHeight > 0);
}

template <typename F>
void ForEachPixel(BitmapInfoHeader* colour, uint8_t* colourBits, uint8_t* alphaBits, F&& f) {
    const int32_t w = colour->biWidth, h = std::abs(colour->biHeight);
    const int32_t cs = (w * 3 + 3) & ~3, as = (w + 3) & ~3;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* c = colourBits + static_cast<size_t>(y) * cs;
        const uint8_t* a = alphaBits + static_cast<size_t>(y) * as;
        for (int32_t x = 0; x < w; ++x) f(c + 3 * x, a[x]);
    }
}

bool Direct(BitmapInfoHeader* colour, uint8_t* colourBits, uint8_t* alphaBits, uint32_t background) {
    const int bg[3] = {static_cast<int>((background >> 16) & 0xFF), static_cast<int>((background >> 8) & 0xFF),
                       static_cast<int>(background & 0xFF)};
    int64_t under = 0, over = 0;
    ForEachPixel(colour, colourBits, alphaBits, [&](uint8_t* c, uint8_t a) {
        if (a == 0 || a == 255) return;
        for (int i = 0; i < 3; ++i) {
            const double r = std::round((255.0 * c[i] - (255.0 - a) * bg[i]) / a);
            if (r < 0) ++under;
            if (r > 255) ++over;
            c[i] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
        }
    });
    // One line per render with a count: a coloured title would otherwise
    // write thousands.
    if (under) TitleTrace("%s(%ld) RemovePremuliplication underflow (%lld values)\n", __FILE__, long{__LINE__}, static_cast<long long>(under));
    if (over) TitleTrace("%s(%ld) RemovePremuliplication overflow (%lld values)\n", __FILE__, long{__LINE__}, static_cast<long long>(over));
    return true;
}

}  // namespace

bool RemovePremultiplicationDirect(BitmapInfoHeader* colour, uint8_t* colourBits, BitmapInfoHeader* alpha,
                                   uint8_t* alphaBits, uint32_t background) {
    if (!MatchingPair(colour, colourBits, alpha, alphaBits)) return false;
    return Direct(colour, colourBits, alphaBits, background);
}

bool RemovePremultiplication(BitmapInfoHeader* colour, uint8_t* colourBits, BitmapInfoHeader* alpha,
                             uint8_t* alphaBits, uint32_t background) {
    if (!MatchingPair(colour, colourBits, alpha, alphaBits)) return false;
    background &= 0xFFFFFF;
    const int r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
    const uint8_t* table = nullptr;
    if (r != g || g != b) {
        TitleTrace("%s(%ld) RemovePremultiplication WARNING SLOW - look up table not implimented for color backgrounds\n",
                   __FILE__, long{__LINE__});
    } else if (r == 0 || r == 255 ||
               static_cast<int64_t>(colour->biWidth) * std::abs(colour->biHeight) > 65536) {
        table = TableFor(r);
    }
    if (table == nullptr) return Direct(colour, colourBits, alphaBits, background);
    const int32_t w = colour->biWidth, h = std::abs(colour->biHeight);
    const int32_t cs = (w * 3 + 3) & ~3, as = (w + 3) & ~3;
    for (int32_t y = 0; y < h; ++y)
        UnpremultiplyRow(colourBits + static_cast<size_t>(y) * cs, alphaBits + static_cast<size_t>(y) * as, w, table);
    return true;
}

// ---- Content rectangle, crop and masks ------------------------------------------

namespace {

bool SameAs(const uint8_t* p, uint32_t bg) {
    return p[0] == ((bg >> 16) & 0xFF) && p[1] == ((bg >> 8) & 0xFF) && p[2] == (bg & 0xFF);
}

bool BackgroundRow(const View& c, int32_t y, uint32_t bg, int32_t left, int32_t right) {
    for (int32_t x = left; x < right; ++x)
        if (!SameAs(c.row(y) + 3 * x, bg)) return false;
    return true;
}

bool BackgroundColumn(const View& c, int32_t x, uint32_t bg, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
        if (!SameAs(c.row(y) + 3 * x, bg)) return false;
    return true;
}

// Rows from the top and the bottom, then columns from the left and the right
// within the rows left: only the border of the content is looked at.
DibRect ContentRect(const View& c, uint32_t bg) {
    int32_t top = 0, bottom = c.height;
    while (top < bottom && BackgroundRow(c, top, bg, 0, c.width)) ++top;
    if (top == bottom) return {0, 0, 1, 1};
    while (BackgroundRow(c, bottom - 1, bg, 0, c.width)) --bottom;
    int32_t left = 0, right = c.width;
    while (BackgroundColumn(c, left, bg, top, bottom)) ++left;
    while (BackgroundColumn(c, right - 1, bg, top, bottom)) --right;
    return {left, top, right, bottom};
}

}  // namespace

DibRect FindTitleContentRect(const BitmapInfoHeader* colour, const uint8_t* bits, uint32_t background) {
    if (colour == nullptr || bits == nullptr || colour->biWidth <= 0 || colour->biBitCount != 24)
        return {0, 0, 1, 1};
    const int32_t h = std::abs(colour->biHeight);
    const View p{bits, colour->biWidth, h, 3, (colour->biWidth * 3 + 3) & ~3};
    DibRect r = ContentRect(p, background);
    if (colour->biHeight > 0 && !(r.right == 1 && r.bottom == 1 && r.left == 0 && r.top == 0 &&
                                   SameAs(bits, background))) {  // bottom-up rows: flip to top-down
        const int32_t top = p.height - r.bottom;
        r.bottom = p.height - r.top;
        r.top = top;
    }
    return r;
}

void GrowTitleMask(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t stride, bool lastStep) {
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t& out = dst[static_cast<size_t>(y) * stride + x];
            if (y == 0 || x == 0 || y == h - 1 || x == w - 1) {
                out = 0;
                continue;
            }
            if (src[static_cast<size_t>(y) * stride + x] != 0) {
                out = 255;
                continue;
            }
            int best = 0, sum = 0, count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dy) continue;
                    const int v = src[static_cast<size_t>(y + dy) * stride + x + dx];
                    best = std::max(best, v);
                    if (v) sum += v, ++count;
                }
            out = static_cast<uint8_t>(lastStep ? (count ? sum / count : 0) : best);
        }
}

namespace {

// Effects work on straight colour over a transparent background.
void MixOver(Plane& colour, Plane& alpha, const Plane& srcColour, const Plane& mask, int32_t dx, int32_t dy,
             const uint32_t* paint) {
    for (int32_t y = 0; y < colour.height; ++y) {
        const int32_t sy = y - dy;
        if (sy < 0 || sy >= mask.height) continue;
        for (int32_t x = 0; x < colour.width; ++x) {
            const int32_t sx = x - dx;
            if (sx < 0 || sx >= mask.width) continue;
            const int m = mask.row(sy)[sx];
            if (m == 0) continue;
            uint8_t* c = colour.row(y) + 3 * x;
            for (int i = 0; i < 3; ++i) {
                const int s = paint ? static_cast<int>((*paint >> (8 * (2 - i))) & 0xFF) : srcColour.row(sy)[3 * sx + i];
                c[i] = static_cast<uint8_t>(c[i] + (s - c[i]) * m / 255);
            }
            uint8_t& a = alpha.row(y)[x];
            a = static_cast<uint8_t>(std::min(255, a + m));
        }
    }
}

struct Effects {
    bool shadow, border, depth;
};

Effects ActiveEffects(const TitleData& d) {
    return {(d.td_Flags & kTitleShadow) && (d.td_ShadowX || d.td_ShadowY),
            (d.td_Flags & kTitleBorder) && d.td_BorderWidth > 0,
            (d.td_Flags & kTitleDepth) && (d.td_DepthX || d.td_DepthY)};
}

// False when memory for the work copies is short.
bool ApplyTitleEffects(const TitleData& d, int32_t shadowX, int32_t shadowY, int32_t depthX, int32_t depthY,
                       Plane& colour, Plane& alpha) {
    const Effects e = ActiveEffects(d);
    if (!e.shadow && !e.border && !e.depth) return true;
    auto same = [&](const Plane& p) { return p.width == colour.width && p.height == colour.height; };
    Plane text = colour, mask = alpha;
    if (!same(text) || !same(mask)) return false;
    if (e.border) {
        Plane a = alpha, b = alpha;
        if (!same(a) || !same(b)) return false;
        for (int32_t i = 0; i < d.td_BorderWidth; ++i) {
            GrowTitleMask(b.data(), a.data(), a.width, a.height, a.stride, i == d.td_BorderWidth - 1);
            std::swap(a, b);
        }
        alpha = std::move(a);
        FillColour(colour, d.td_BorderColor);
        if (d.td_BorderFilled) {
            MixOver(colour, alpha, text, mask, 0, 0, nullptr);
        } else {
            for (size_t i = 0; i < alpha.size(); ++i) alpha.data()[i] = static_cast<uint8_t>(alpha.data()[i] * (255 - mask.data()[i]) / 255);
        }
        if (!e.shadow && !e.depth) return true;
        text = colour;
        mask = alpha;
        if (!same(text) || !same(mask)) return false;
    }
    std::memset(colour.data(), 0, colour.size());
    std::memset(alpha.data(), 0, alpha.size());
    if (e.shadow) {
        const uint32_t c = d.td_ShadowColor & 0xFFFFFF;
        Plane none(c ? 0 : colour.width, c ? 0 : colour.height, 3, 0);
        MixOver(c ? colour : none, alpha, text, mask, shadowX, shadowY, &c);
    }
    if (e.depth) {
        const int32_t n = std::max(std::abs(depthX), std::abs(depthY));
        const uint32_t c = d.td_DepthColor & 0xFFFFFF;
        const bool paint = (d.td_ShadowColor & 0xFFFFFF) || c;
        Plane none(paint ? 0 : colour.width, paint ? 0 : colour.height, 3, 0);
        for (int32_t k = n; k >= 1; --k) {
            const auto dx = static_cast<int32_t>(std::trunc(static_cast<double>(k) * depthX / n + 0.5));
            const auto dy = static_cast<int32_t>(std::trunc(static_cast<double>(k) * depthY / n + 0.5));
            MixOver(paint ? colour : none, alpha, text, mask, dx, dy, &c);
        }
    }
    MixOver(colour, alpha, text, mask, 0, 0, nullptr);
    return true;
}

// ---- Layout and drawing ---------------------------------------------------------

struct Measured {
    int32_t width = 0, height = 0;
    int32_t left = 0;  // x of the leftmost line start in the control's lines
};

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Blank lines at either end take no room.
void TrimBlankTitleLines(RichEdit& re) {
    std::string text = re.GetText();
    while (!text.empty()) {
        const size_t last = text.find_last_of('\r', text.size() - 1);
        if (last == std::string::npos || !IsBlankText(text.substr(last + 1))) break;
        re.SetSel(static_cast<LONG>(last), -1);
        re.ReplaceSel("");
        text = re.GetText();
    }
    while (true) {
        const size_t first = text.find('\r');
        if (first == std::string::npos || !IsBlankText(text.substr(0, first))) break;
        re.SetSel(0, static_cast<LONG>(first + 1));
        re.ReplaceSel("");
        text = re.GetText();
    }
}

// The control's lines measured without changing the text, so the drawing
// uses the same lines: each line from its first character to its end, where
// a line ending in a break counts its trailing spaces, a wrapped line ends at
// its trailing space (which hangs and takes no room), and a word broken
// inside ends after its last character. The height is where a line added
// after the text would start.
Measured MeasureTitleText(RichEdit& re, HDC dc, int32_t boxWidth, uint32_t textFlags, int32_t dpi) {
    if ((textFlags & 0x10) == 0)
        re.SetTargetDevice(dc, static_cast<LONG>(static_cast<int64_t>(boxWidth) * 1440 / dpi));
    else
        re.SetTargetDevice(dc, plat::richtext::kNoWrapWidth);
    if (IsBlankText(re.GetText())) return {};
    TrimBlankTitleLines(re);
    const plat::richtext::Layout& layout = re.GetLayout();
    if (layout.lines.empty()) return {};
    const plat::richtext::Document& doc = re.GetDocument();
    const LONG length = doc.Length();
    const LONG rectLeft = re.GetRect().left;
    int32_t left = 0x7FFFFFFF, right = -0x7FFFFFFF;
    for (const plat::richtext::LayoutLine& line : layout.lines) {
        LONG end = line.last;
        while (end > line.first && (doc.At(end - 1) == plat::richtext::kParagraphBreak || doc.At(end - 1) == 0x0B))
            --end;
        const int32_t x0 = line.left;
        int32_t x1 = x0;
        if (end > line.first) {
            if (end >= length || doc.At(end) == plat::richtext::kParagraphBreak)
                x1 = re.PosFromChar(end).x - rectLeft;
            else if (doc.At(end - 1) == U' ')
                x1 = re.PosFromChar(end - 1).x - rectLeft;
            else
                x1 = line.left + line.width;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    const plat::richtext::ParaFormat& last = doc.Paragraph(doc.ParagraphCount() - 1);
    const int32_t height = layout.height + static_cast<int32_t>(std::lround(last.spaceBefore * dpi / 1440.0));
    int32_t width = right - left;
    if ((textFlags & 0x10) == 0) width = std::min(width, boxWidth);
    return {width, height, left};
}

// A top-down 24-bit section and a context drawing into it.
struct SectionStore {
    HBITMAP section = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    uint8_t* bits = nullptr;
    int32_t width = 0, height = 0, stride = 0;

    SectionStore() = default;
    SectionStore(const SectionStore&) = delete;
    SectionStore& operator=(const SectionStore&) = delete;
    ~SectionStore() { Free(); }
    void Free() {
        if (dc != nullptr) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (section != nullptr) DeleteObject(section);
        section = nullptr;
        dc = nullptr;
        old = nullptr;
        bits = nullptr;
        width = height = stride = 0;
    }
    // At least w x h; false when it cannot be made.
    bool Fit(int32_t w, int32_t h) {
        if (dc != nullptr && w <= width && h <= height) return true;
        w = std::max(w, width);
        h = std::max(h, height);
        Free();
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* px = nullptr;
        section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &px, nullptr, 0);
        bits = static_cast<uint8_t*>(px);
        if (section == nullptr || bits == nullptr) {
            Free();
            return false;
        }
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, section);
        width = w;
        height = h;
        stride = (w * 3 + 3) & ~3;
        return true;
    }
};

// A section up to this size stays with the rendering thread for its next
// renders (a full-HD title fits); larger ones are made per render.
constexpr int64_t kKeptSectionBytes = 16 << 20;

// The w x h top left of a section the control draws into; both drawings of
// a render use it.
class DrawingSection {
public:
    DrawingSection(int32_t w, int32_t h) : width_(w), height_(h) {
        thread_local SectionStore kept;
        const int64_t bytes = static_cast<int64_t>((std::max(w, kept.width) * 3 + 3) & ~3) * std::max(h, kept.height);
        store_ = bytes <= kKeptSectionBytes ? &kept : &own_;
        if (!store_->Fit(w, h)) store_ = nullptr;
    }
    DrawingSection(const DrawingSection&) = delete;
    DrawingSection& operator=(const DrawingSection&) = delete;

    bool Ok() const { return store_ != nullptr; }
    // The control's lines over the background, the leftmost line start at
    // the left edge; every character in `textColour` when given.
    void Draw(const RichEdit& re, int32_t left, uint32_t background, const uint32_t* textColour) {
        const auto bg = [&](int i) { return static_cast<uint8_t>(background >> (8 * (2 - i))); };
        const size_t rowBytes = static_cast<size_t>(width_) * 3;
        uint8_t* first = store_->bits;
        if (bg(0) == bg(1) && bg(1) == bg(2)) {
            for (int32_t y = 0; y < height_; ++y) std::memset(first + static_cast<size_t>(y) * store_->stride, bg(0), rowBytes);
        } else {
            for (int32_t x = 0; x < width_; ++x)
                for (int i = 0; i < 3; ++i) first[3 * x + i] = bg(i);
            for (int32_t y = 1; y < height_; ++y) std::memcpy(first + static_cast<size_t>(y) * store_->stride, first, rowBytes);
        }
        const COLORREF only = textColour ? *textColour : 0;
        const LONG next = re.DrawLines(store_->dc, -left, 0, height_, textColour ? &only : nullptr);
        if (next < re.GetTextLength() - re.GetLineCount() + 1) TitleTrace("Bitmap dont fit\n");
        GdiFlush();
    }
    // The drawing as it stands (no copy).
    View Pixels() const { return {store_->bits, width_, height_, 3, store_->stride}; }

private:
    int32_t width_, height_;
    SectionStore own_;
    SectionStore* store_ = nullptr;
};


// Every character drawn in one colour whose channel lies at the far end from
// the background (255 on black, 0 on white) was blended in that channel
// exactly as the mask drawing (white on black, or black on white) would be:
// the channel's byte index in the drawing (blue, green, red), else -1.
int32_t MaskChannel(RichEdit& re, bool onBlack) {
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    if ((re.GetCharFormat(plat::richtext::SCF_SELECTION, cf) & plat::richtext::CFM_COLOR) == 0) return -1;
    const COLORREF ink = (cf.dwEffects & plat::richtext::CFE_AUTOCOLOR) ? 0 : cf.crTextColor;
    const uint32_t far = onBlack ? 255 : 0;
    for (int32_t i = 0; i < 3; ++i)
        if (((ink >> (8 * (2 - i))) & 0xFF) == far) return i;
    return -1;
}

// Nearest-free box resize of a plane (area average when shrinking, linear when growing).
Plane Resize(const View& s, int32_t w, int32_t h) {
    Plane d(w, h, s.bytes);
    if (d.width == 0) return d;
    for (int32_t y = 0; y < h; ++y) {
        const double fy = (y + 0.5) * s.height / h - 0.5;
        const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(fy)), 0, s.height - 1);
        const int32_t y1 = std::min(y0 + 1, s.height - 1);
        const double ty = std::clamp(fy - y0, 0.0, 1.0);
        for (int32_t x = 0; x < w; ++x) {
            const double fx = (x + 0.5) * s.width / w - 0.5;
            const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(fx)), 0, s.width - 1);
            const int32_t x1 = std::min(x0 + 1, s.width - 1);
            const double tx = std::clamp(fx - x0, 0.0, 1.0);
            for (int32_t i = 0; i < s.bytes; ++i) {
                const double v = (1 - ty) * ((1 - tx) * s.row(y0)[x0 * s.bytes + i] + tx * s.row(y0)[x1 * s.bytes + i]) +
                                 ty * ((1 - tx) * s.row(y1)[x0 * s.bytes + i] + tx * s.row(y1)[x1 * s.bytes + i]);
                d.row(y)[x * s.bytes + i] = static_cast<uint8_t>(std::lround(v));
            }
        }
    }
    return d;
}

Plane CropPlane(const View& s, const DibRect& r, uint8_t fill, uint32_t colourFill) {
    Plane d(r.right - r.left, r.bottom - r.top, s.bytes);
    if (d.width == 0) return d;
    // Only a rectangle reaching past the image leaves room to fill.
    const bool inside = r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height;
    if (!inside) {
        if (s.bytes == 3) FillColour(d, colourFill);
        else std::memset(d.data(), fill, d.size());
    }
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, s.height); ++y) {
        const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, s.width);
        if (x1 > x0)
            std::memcpy(d.row(y - r.top) + (x0 - r.left) * s.bytes, s.row(y) + x0 * s.bytes,
                        static_cast<size_t>(x1 - x0) * s.bytes);
    }
    return d;
}

// The rectangle `r` of a drawing over black or white in which `channel`
// blended as the mask would: the colour copied, the alpha read from it and
// the colour made straight, row by row in one pass (the table path of
// RemovePremultiplication). False when memory is short.
bool CopyStraight(const View& s, const DibRect& r, int32_t channel, bool onBlack, Plane& colour, Plane& alpha) {
    const uint8_t* table = TableFor(onBlack ? 0 : 255);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    colour = Plane(w, h, 3);
    alpha = Plane(w, h, 1);
    if (table == nullptr || colour.width == 0 || alpha.width == 0) return false;
    if (r.left < 0 || r.top < 0 || r.right > s.width || r.bottom > s.height) FillColour(colour, onBlack ? 0 : 0xFFFFFF);
    const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, s.width);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* c = colour.row(y);
        const int32_t sy = r.top + y;
        if (sy >= 0 && sy < s.height && x1 > x0)
            std::memcpy(c + 3 * (x0 - r.left), s.row(sy) + 3 * x0, static_cast<size_t>(x1 - x0) * 3);
        uint8_t* a = alpha.row(y);
        TakeChannel(a, c + channel, w, !onBlack);
        UnpremultiplyRow(c, a, w, table);
    }
    return true;
}

}  // namespace

IQZVideoFrame* CreateBitmapFromRTF(const PlayListEntry* ple, int32_t width, int32_t height, double aspect,
                                   RichEdit* control, TitleRenderFlags flags) {
    if (ple == nullptr) {
        TitleTrace("%s(%ld) CreateBitmapFromRTF:  ERROR - PLE is NULL\n", __FILE__, long{__LINE__});
        return nullptr;
    }
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) {
        TitleTrace("%s(%ld) CreateBitmapFromRTF:  ERROR - PLE has no title data\n", __FILE__, long{__LINE__});
        return nullptr;
    }
    // The object's background and movement unless the caller chose them.
    if (flags.editFlags == 0) flags.editFlags = ple->ple_TitleEditFlags;
    if (flags.textFlags == 0) flags.textFlags = ple->ple_TitleTextFlags;
    // Margins of the arrangement the object lies in.
    const ProjektInfo* project = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(ple));
    if (project != nullptr && project->pi_AntiCropOn && SFXIsActive(ple, kAntiCroppingEffect)) {
        flags.safeArea = true;
        std::copy(std::begin(project->pi_AntiCrop), std::end(project->pi_AntiCrop), flags.safeMargins);
    }
    return CreateBitmapFromRTF(data, width, height, aspect, control, flags);
}

IQZVideoFrame* CreateBitmapFromRTF(TitleData* data, int32_t width, int32_t height, double aspect,
                                   RichEdit* control, TitleRenderFlags flags) {
    if (data == nullptr) {
        TitleTrace("%s(%ld) CreateBitmapFromRTF:  ERROR - PLE has no title data\n", __FILE__, long{__LINE__});
        return nullptr;
    }
    if (width < 1 || height < 1 || !(aspect >= 0.1 && aspect <= 10.0)) {
        TitleTrace("%s(%ld) CreateBitmapFromRTF:  ERROR - invalid render parameters (invalis res or aspect ratio)\n",
                   __FILE__, long{__LINE__});
        return nullptr;
    }
    // The lines are measured in a context of this call's own: fonts selected
    // into the shared screen context by another rendering thread would
    // change the widths and heights measured here.
    struct MeasureContext {
        HDC dc = CreateCompatibleDC(nullptr);
        RichEdit* control = nullptr;  // the caller's, reset to no target device after
        ~MeasureContext() {
            if (control != nullptr) control->SetTargetDevice(nullptr, 1);
            if (dc != nullptr) DeleteDC(dc);
        }
    } measure;
    if (measure.dc == nullptr) return nullptr;
    const int32_t dpi = std::max(1, GetDeviceCaps(measure.dc, LOGPIXELSY));
    const TitleRenderSize render = SquarePixelRenderSize(width, height, aspect);
    const double scaleX = static_cast<double>(render.width) / width;
    const double scaleY = static_cast<double>(render.height) / height;
    const double fontScale = static_cast<double>(render.height) / TitleReferenceHeight(dpi);

    // A document of this call's own: the caller's control is only used when handed in.
    RichEdit own;
    RichEdit& re = control ? *control : own;
    measure.control = control;  // a caller's control does not keep our context
    re.SetRtf(ScaleRtfFontSizes(data->Text(), fontScale));

    const bool onBlack = (flags.editFlags & kTitleEditOnBlack) != 0;
    const uint32_t background = onBlack ? 0x000000 : 0xFFFFFF;
    const uint32_t maskText = onBlack ? 0xFFFFFF : 0x000000;
    // Characters lose backgrounds of their own, and the lines are measured
    // with the fonts they are drawn with: the measured lines are drawn as
    // they are, without laying the text out again.
    re.SetSel(0, -1);
    CHARFORMAT2 noBackground{};
    noBackground.dwMask = plat::richtext::CFM_BACKCOLOR;
    noBackground.dwEffects = plat::richtext::CFE_AUTOBACKCOLOR;
    re.SetCharFormat(plat::richtext::SCF_SELECTION, noBackground);
    re.SetBackgroundColor(false, background);
    re.SetFontSmoothing((flags.editFlags & kTitleFontSmoothing) != 0);

    const TitleRenderSize box = TitleLayoutBox(render, flags);
    const Measured m = MeasureTitleText(re, measure.dc, box.width, flags.textFlags, dpi);
    if (m.width <= 0 || m.height <= 0) return nullptr;
    int32_t pw = m.width, ph = m.height;
    ApplyTitleHighResolution(*data, re.GetLineCount(), pw, ph);
    const int64_t image = static_cast<int64_t>(((3 * pw + 3) & ~3)) * ph;
    if (image > kMaxPackedDibBytes) return nullptr;

    DrawingSection drawing(pw, ph);
    if (!drawing.Ok()) return nullptr;
    drawing.Draw(re, m.left, background, nullptr);
    // The mask is a second drawing in the mask colours, unless one channel of
    // the colour drawing already went through the same blend.
    const int32_t sameChannel = MaskChannel(re, onBlack);
    // The alpha of the rectangle `r` of the mask drawing (0 outside it).
    auto alphaOf = [&](const DibRect& r, int32_t channel) {
        const View mask = drawing.Pixels();
        Plane alpha(r.right - r.left, r.bottom - r.top, 1);
        if (alpha.width == 0) return alpha;
        if (r.left < 0 || r.top < 0 || r.right > pw || r.bottom > ph) std::memset(alpha.data(), 0, alpha.size());
        const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, pw);
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, ph); ++y) {
            TakeChannel(alpha.row(y - r.top) + (x0 - r.left), mask.row(y) + channel + 3 * x0, x1 - x0, !onBlack);
        }
        return alpha;
    };
    // The alpha of `r`, from the colour drawing or after drawing the mask.
    auto maskOf = [&](const DibRect& r) {
        if (sameChannel >= 0) return alphaOf(r, sameChannel);
        drawing.Draw(re, m.left, background, &maskText);
        return alphaOf(r, 0);
    };

    // Effect offsets are in output pixels already; the crop keeps room for them.
    const Effects e = ActiveEffects(*data);
    const int32_t b = (data->td_Flags & kTitleBorder) ? data->td_BorderWidth + 1 : 0;
    const int32_t sx = e.shadow ? data->td_ShadowX : 0, sy = e.shadow ? data->td_ShadowY : 0;
    const int32_t dx = e.depth ? data->td_DepthX : 0, dy = e.depth ? data->td_DepthY : 0;
    const int32_t left = b + std::max({0, -sx, -dx}), right = b + std::max({0, sx, dx});
    const int32_t top = b + std::max({0, -sy, -dy}), bottom = b + std::max({0, sy, dy});
    // The kept rectangle of a colour image: the content, the effects' room,
    // and the same gap left and right.
    auto keep = [&](const View& colour) {
        DibRect r = ContentRect(colour, background);
        r = {r.left - left, r.top - top, r.right + right, r.bottom + bottom};
        const int32_t gap = std::min(r.left, colour.width - r.right);
        r.left = gap;
        r.right = colour.width - gap;
        const bool crop = r.right > r.left && r.bottom > r.top &&
                          !(r.left == 0 && r.top == 0 && r.right == colour.width && r.bottom == colour.height);
        return crop ? r : DibRect{0, 0, colour.width, colour.height};
    };

    Plane colour, alpha;
    bool straight = false;  // colour already made straight
    // Back to the output grid for non-square pixels.
    const int32_t outW = std::max(1, RoundToInt(m.width / scaleX));
    const int32_t outH = std::max(1, RoundToInt(m.height / scaleY));
    if (outW != pw || outH != ph) {
        colour = Resize(drawing.Pixels(), outW, outH);
        alpha = Resize(maskOf({0, 0, pw, ph}), outW, outH);
        const DibRect r = keep(colour);
        if (r.left != 0 || r.top != 0 || r.right != colour.width || r.bottom != colour.height) {
            alpha = CropPlane(alpha, r, 0, 0);
            colour = CropPlane(colour, r, 0, background);
        }
    } else {
        // Only the kept rectangle is copied out of the drawing.
        const DibRect r = keep(drawing.Pixels());
        straight = sameChannel >= 0 && CopyStraight(drawing.Pixels(), r, sameChannel, onBlack, colour, alpha);
        if (!straight) {
            colour = CropPlane(drawing.Pixels(), r, 0, background);
            alpha = maskOf(r);
        }
    }

    if (colour.width == 0 || alpha.width == 0) return nullptr;  // memory short
    // Pixels are rearranged in place, whichever way the rows run.
    BitmapInfoHeader ch{}, ah{};
    InitDIBHeader(&ch, colour.width, colour.height, 24, 0, false);
    InitDIBHeader(&ah, alpha.width, alpha.height, 8, 0, false);
    if (!straight) RemovePremultiplication(&ch, colour.data(), &ah, alpha.data(), background);
    if (!ApplyTitleEffects(*data, sx, sy, dx, dy, colour, alpha)) return nullptr;

    void* colourBlock = colour.Release();
    void* alphaBlock = alpha.Release();
    IQZVideoFrame* frame = colourBlock && alphaBlock
                               ? CreateVideoFrameFromDIB(colourBlock, alphaBlock, -1.0, 0, true, kTitleMemType)
                               : nullptr;
    if (frame == nullptr) {
        if (colourBlock) FreePackedDIB(colourBlock, GetPackedDIBSize(static_cast<BitmapInfoHeader*>(colourBlock)), kTitleMemType);
        if (alphaBlock) FreePackedDIB(alphaBlock, GetPackedDIBSize(static_cast<BitmapInfoHeader*>(alphaBlock)), kTitleMemType);
    }
    return frame;
}

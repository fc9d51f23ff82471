#include "engine/video/titles/title_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "engine/video/trace_sink.h"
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

// A top-down work image: 3 bytes (blue, green, red) or 1 byte per pixel,
// rows padded to 4 bytes like the bitmaps it ends up in.
struct Plane {
    int32_t width = 0, height = 0, bytes = 1, stride = 0;
    std::vector<uint8_t> px;
    Plane() = default;
    Plane(int32_t w, int32_t h, int32_t b, uint8_t fill = 0)
        : width(w), height(h), bytes(b), stride((w * b + 3) & ~3), px(static_cast<size_t>(stride) * h, fill) {}
    uint8_t* row(int32_t y) { return px.data() + static_cast<size_t>(y) * stride; }
    const uint8_t* row(int32_t y) const { return px.data() + static_cast<size_t>(y) * stride; }
};

void FillColour(Plane& p, uint32_t c) {
    if (p.height == 0 || p.width == 0) return;
    const uint8_t b = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), r = static_cast<uint8_t>(c);
    if (b == g && g == r) {
        std::fill(p.px.begin(), p.px.end(), b);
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
    // Entries for alpha 255 are the value itself and for alpha 0 are 0: most
    // pixels of a title are one of the two.
    ForEachPixel(colour, colourBits, alphaBits, [&](uint8_t* c, uint8_t a) {
        if (a == 255) return;
        if (a == 0) {
            c[0] = c[1] = c[2] = 0;
            return;
        }
        c[0] = table[c[0] * 256 + a];
        c[1] = table[c[1] * 256 + a];
        c[2] = table[c[2] * 256 + a];
    });
    return true;
}

// ---- Content rectangle, crop and masks ------------------------------------------

namespace {

bool SameAs(const uint8_t* p, uint32_t bg) {
    return p[0] == ((bg >> 16) & 0xFF) && p[1] == ((bg >> 8) & 0xFF) && p[2] == (bg & 0xFF);
}

bool BackgroundRow(const Plane& c, int32_t y, uint32_t bg, int32_t left, int32_t right) {
    for (int32_t x = left; x < right; ++x)
        if (!SameAs(c.row(y) + 3 * x, bg)) return false;
    return true;
}

bool BackgroundColumn(const Plane& c, int32_t x, uint32_t bg, int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
        if (!SameAs(c.row(y) + 3 * x, bg)) return false;
    return true;
}

// Rows from the top and the bottom, then columns from the left and the right
// within the rows left: only the border of the content is looked at.
DibRect ContentRect(const Plane& c, uint32_t bg) {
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
    Plane p;
    p.width = colour->biWidth;
    p.height = std::abs(colour->biHeight);
    p.bytes = 3;
    p.stride = (p.width * 3 + 3) & ~3;
    p.px.assign(bits, bits + static_cast<size_t>(p.stride) * p.height);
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

void ApplyTitleEffects(const TitleData& d, int32_t shadowX, int32_t shadowY, int32_t depthX, int32_t depthY,
                       Plane& colour, Plane& alpha) {
    const Effects e = ActiveEffects(d);
    if (!e.shadow && !e.border && !e.depth) return;
    Plane text = colour, mask = alpha;
    if (e.border) {
        Plane a = alpha, b = alpha;
        for (int32_t i = 0; i < d.td_BorderWidth; ++i) {
            GrowTitleMask(b.px.data(), a.px.data(), a.width, a.height, a.stride, i == d.td_BorderWidth - 1);
            std::swap(a, b);
        }
        alpha = a;
        FillColour(colour, d.td_BorderColor);
        if (d.td_BorderFilled) {
            MixOver(colour, alpha, text, mask, 0, 0, nullptr);
        } else {
            for (size_t i = 0; i < alpha.px.size(); ++i) alpha.px[i] = static_cast<uint8_t>(alpha.px[i] * (255 - mask.px[i]) / 255);
        }
        if (!e.shadow && !e.depth) return;
        text = colour;
        mask = alpha;
    }
    std::fill(colour.px.begin(), colour.px.end(), 0);
    std::fill(alpha.px.begin(), alpha.px.end(), 0);
    if (e.shadow) {
        const uint32_t c = d.td_ShadowColor & 0xFFFFFF;
        Plane none(colour.width, colour.height, 3);
        MixOver(c ? colour : none, alpha, text, mask, shadowX, shadowY, &c);
    }
    if (e.depth) {
        const int32_t n = std::max(std::abs(depthX), std::abs(depthY));
        const uint32_t c = d.td_DepthColor & 0xFFFFFF;
        const bool paint = (d.td_ShadowColor & 0xFFFFFF) || c;
        Plane none(colour.width, colour.height, 3);
        for (int32_t k = n; k >= 1; --k) {
            const auto dx = static_cast<int32_t>(std::trunc(static_cast<double>(k) * depthX / n + 0.5));
            const auto dy = static_cast<int32_t>(std::trunc(static_cast<double>(k) * depthY / n + 0.5));
            MixOver(paint ? colour : none, alpha, text, mask, dx, dy, &c);
        }
    }
    MixOver(colour, alpha, text, mask, 0, 0, nullptr);
}

// ---- Layout and drawing ---------------------------------------------------------

struct Measured {
    int32_t width = 0, height = 0;
};

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Where the ink of a line ending before `end` stops. A wrapped line ends at
// the first character of the next line: its trailing space (which hangs and
// takes no room) is measured instead, or, for a word broken inside, a space
// put in for the moment after its last character.
int32_t LineEndX(RichEdit& re, LONG end) {
    const LONG length = re.GetTextLength();
    if (end >= length || re.GetTextRange(end, end + 1) == "\r") return re.PosFromChar(end).x;
    if (re.GetTextRange(end - 1, end) == " ") return re.PosFromChar(end - 1).x;
    re.SetSel(end, end);
    re.ReplaceSel(" ");
    const int32_t x = re.PosFromChar(end).x;
    re.SetSel(end, end + 1);
    re.ReplaceSel("");
    return x;
}

Measured MeasureTitleText(RichEdit& re, HDC dc, int32_t boxWidth, uint32_t textFlags, int32_t dpi) {
    if ((textFlags & 0x10) == 0)
        re.SetTargetDevice(dc, static_cast<LONG>(static_cast<int64_t>(boxWidth) * 1440 / dpi));
    else
        re.SetTargetDevice(nullptr, 1);
    if (IsBlankText(re.GetText())) return {};
    // Blank lines at either end take no room.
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
    const LONG length = re.GetTextLength();
    re.SetSel(length, length);
    re.ReplaceSel("\n");
    const int32_t height = re.PosFromChar(length + 1).y;
    re.SetSel(length, -1);
    re.ReplaceSel("");
    int32_t left = 0x7FFFFFFF, right = -0x7FFFFFFF;
    for (LONG line = 0; line < re.GetLineCount(); ++line) {
        const LONG start = re.LineIndex(line);
        const LONG end = start + re.LineLength(start);
        const int32_t x0 = re.PosFromChar(start).x;
        int32_t x1 = x0;
        if (end > start) x1 = LineEndX(re, end);
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    int32_t width = right - left;
    if ((textFlags & 0x10) == 0) width = std::min(width, boxWidth);
    return {width, height};
}

// Draws the text over the background into a top-down 24-bit plane.
bool RenderPass(RichEdit& re, HDC screen, int32_t w, int32_t h, int32_t dpi, uint32_t background,
                const uint32_t* textColour, bool smoothing, Plane& out) {
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    re.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    CHARFORMAT2 set{};
    set.dwMask = plat::richtext::CFM_BACKCOLOR;
    set.dwEffects = plat::richtext::CFE_AUTOBACKCOLOR;
    if (textColour) {
        set.dwMask |= plat::richtext::CFM_COLOR;
        set.crTextColor = *textColour;
    }
    re.SetCharFormat(plat::richtext::SCF_SELECTION, set);
    re.SetBackgroundColor(false, background);
    re.SetFontSmoothing(smoothing);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    Plane fill(w, 1, 3);
    FillColour(fill, background);
    const size_t stride = static_cast<size_t>(fill.stride);
    for (int32_t y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(bits) + y * stride, fill.row(0), stride);
    re.SetTargetDevice(screen, static_cast<LONG>(static_cast<int64_t>(w + 1) * 1440 / dpi));
    FORMATRANGE fr{};
    fr.hdc = dc;
    fr.hdcTarget = screen;
    fr.rc = RECT{0, 0, static_cast<LONG>(static_cast<int64_t>(w + 1) * 1440 / dpi),
                 static_cast<LONG>(static_cast<int64_t>(h + 1) * 1440 / dpi)};
    fr.rcPage = fr.rc;
    fr.chrg = {0, -1};
    const LONG next = re.FormatRange(true, &fr);
    if (next < re.GetTextLength() - re.GetLineCount() + 1) TitleTrace("Bitmap dont fit\n");
    GdiFlush();
    out.width = w;
    out.height = h;
    out.bytes = 3;
    out.stride = static_cast<int32_t>(stride);
    out.px.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + stride * h);
    re.FormatRange(false, nullptr);
    re.SetTargetDevice(nullptr, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    return true;
}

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

// Packed bottom-up bitmap from a top-down plane (8-bit: no colour table).
void* PackPlane(const Plane& p) {
    BitmapInfoHeader header{};
    if (!InitDIBHeader(&header, p.width, p.height, p.bytes * 8, 0, false)) return nullptr;
    const int64_t bytes = GetPackedDIBSize(&header);
    void* block = TrackedAlloc(bytes, kTitleMemType);
    if (block == nullptr) return nullptr;
    std::memcpy(block, &header, sizeof header);
    // Colour count 0: the rows follow the header directly (also for the 8-bit alpha).
    uint8_t* px = static_cast<uint8_t*>(block) + sizeof header;
    for (int32_t y = 0; y < p.height; ++y)
        std::memcpy(px + static_cast<size_t>(p.height - 1 - y) * p.stride, p.row(y), static_cast<size_t>(p.stride));
    return block;
}

// Nearest-free box resize of a plane (area average when shrinking, linear when growing).
Plane Resize(const Plane& s, int32_t w, int32_t h) {
    Plane d(w, h, s.bytes);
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

Plane CropPlane(const Plane& s, const DibRect& r, uint8_t fill, uint32_t colourFill) {
    Plane d(r.right - r.left, r.bottom - r.top, s.bytes, fill);
    if (s.bytes == 3) FillColour(d, colourFill);
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, s.height); ++y) {
        const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, s.width);
        if (x1 > x0)
            std::memcpy(d.row(y - r.top) + (x0 - r.left) * s.bytes, s.row(y) + x0 * s.bytes,
                        static_cast<size_t>(x1 - x0) * s.bytes);
    }
    return d;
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
    HDC screen = GetScreenDC();
    const int32_t dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
    const TitleRenderSize render = SquarePixelRenderSize(width, height, aspect);
    const double scaleX = static_cast<double>(render.width) / width;
    const double scaleY = static_cast<double>(render.height) / height;
    const double fontScale = static_cast<double>(render.height) / TitleReferenceHeight(dpi);

    // A document of this call's own: the caller's control is only used when handed in.
    RichEdit own;
    RichEdit& re = control ? *control : own;
    re.SetRtf(ScaleRtfFontSizes(data->Text(), fontScale));

    const TitleRenderSize box = TitleLayoutBox(render, flags);
    const Measured m = MeasureTitleText(re, screen, box.width, flags.textFlags, dpi);
    if (m.width <= 0 || m.height <= 0) return nullptr;
    int32_t pw = m.width, ph = m.height;
    ApplyTitleHighResolution(*data, re.GetLineCount(), pw, ph);
    const int64_t image = static_cast<int64_t>(((3 * pw + 3) & ~3)) * ph;
    if (image > kMaxPackedDibBytes) return nullptr;

    const bool onBlack = (flags.editFlags & kTitleEditOnBlack) != 0;
    const uint32_t background = onBlack ? 0x000000 : 0xFFFFFF;
    const uint32_t maskText = onBlack ? 0xFFFFFF : 0x000000;
    const bool smoothing = (flags.editFlags & kTitleFontSmoothing) != 0;
    Plane colour;
    if (!RenderPass(re, screen, pw, ph, dpi, background, nullptr, smoothing, colour)) return nullptr;
    // The mask is a second drawing in the mask colours, unless one channel of
    // the colour drawing already went through the same blend.
    Plane maskPass;
    int32_t channel = MaskChannel(re, onBlack);
    if (channel < 0) {
        if (!RenderPass(re, screen, pw, ph, dpi, background, &maskText, smoothing, maskPass)) return nullptr;
        channel = 0;
    }
    const Plane& mask = maskPass.px.empty() ? colour : maskPass;
    // The alpha of the rectangle `r` of the drawing (0 outside it).
    auto alphaOf = [&](const DibRect& r) {
        Plane alpha(r.right - r.left, r.bottom - r.top, 1);
        const int32_t x0 = std::max(r.left, 0), x1 = std::min(r.right, pw);
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, ph); ++y) {
            const uint8_t* in = mask.row(y) + channel + 3 * x0;
            uint8_t* out = alpha.row(y - r.top) + (x0 - r.left);
            if (onBlack)
                for (int32_t x = 0; x < x1 - x0; ++x) out[x] = in[3 * x];
            else
                for (int32_t x = 0; x < x1 - x0; ++x) out[x] = static_cast<uint8_t>(255 - in[3 * x]);
        }
        return alpha;
    };
    const DibRect whole{0, 0, pw, ph};
    Plane alpha;

    // Back to the output grid for non-square pixels.
    const int32_t outW = std::max(1, RoundToInt(m.width / scaleX));
    const int32_t outH = std::max(1, RoundToInt(m.height / scaleY));
    const bool resized = outW != pw || outH != ph;
    if (resized) {
        alpha = Resize(alphaOf(whole), outW, outH);
        colour = Resize(colour, outW, outH);
    }

    // Effect offsets are in output pixels already; the crop keeps room for them.
    const Effects e = ActiveEffects(*data);
    const int32_t b = (data->td_Flags & kTitleBorder) ? data->td_BorderWidth + 1 : 0;
    const int32_t sx = e.shadow ? data->td_ShadowX : 0, sy = e.shadow ? data->td_ShadowY : 0;
    const int32_t dx = e.depth ? data->td_DepthX : 0, dy = e.depth ? data->td_DepthY : 0;
    const int32_t left = b + std::max({0, -sx, -dx}), right = b + std::max({0, sx, dx});
    const int32_t top = b + std::max({0, -sy, -dy}), bottom = b + std::max({0, sy, dy});
    DibRect r = ContentRect(colour, background);
    r = {r.left - left, r.top - top, r.right + right, r.bottom + bottom};
    const int32_t gap = std::min(r.left, colour.width - r.right);
    r.left = gap;
    r.right = colour.width - gap;
    const bool crop = r.right > r.left && r.bottom > r.top &&
                      !(r.left == 0 && r.top == 0 && r.right == colour.width && r.bottom == colour.height);
    // Unscaled, only the kept rectangle's alpha is made (before the colour
    // it may be read from is cropped).
    if (!resized) alpha = alphaOf(crop ? r : whole);
    if (crop) {
        if (resized) alpha = CropPlane(alpha, r, 0, 0);
        colour = CropPlane(colour, r, 0, background);
    }

    BitmapInfoHeader ch{}, ah{};
    InitDIBHeader(&ch, colour.width, -colour.height, 24, 0, false);
    InitDIBHeader(&ah, alpha.width, -alpha.height, 8, 0, false);
    RemovePremultiplication(&ch, colour.px.data(), &ah, alpha.px.data(), background);
    ApplyTitleEffects(*data, sx, sy, dx, dy, colour, alpha);

    void* colourBlock = PackPlane(colour);
    void* alphaBlock = PackPlane(alpha);
    IQZVideoFrame* frame = colourBlock && alphaBlock
                               ? CreateVideoFrameFromDIB(colourBlock, alphaBlock, -1.0, 0, true, kTitleMemType)
                               : nullptr;
    if (frame == nullptr) {
        if (colourBlock) FreePackedDIB(colourBlock, GetPackedDIBSize(static_cast<BitmapInfoHeader*>(colourBlock)), kTitleMemType);
        if (alphaBlock) FreePackedDIB(alphaBlock, GetPackedDIBSize(static_cast<BitmapInfoHeader*>(alphaBlock)), kTitleMemType);
    }
    return frame;
}

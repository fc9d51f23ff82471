#include "gui/text/bitmap_font.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/dib_loaders.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/library/skin_values.h"
#include "platform/afx/gdi_objects.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace {

// The description's name is a field of 256 bytes.
constexpr size_t kPathFieldSize = 256;
constexpr size_t kTitleMax = 127;
// Glyph lines are read in pieces of at most this many bytes.
constexpr size_t kLinePiece = 1023;
// A description of 256 glyphs is a few kilobytes; anything past this is not one.
constexpr std::streamoff kDescriptionMax = 4 << 20;
constexpr std::streamoff kBitmapMax = std::streamoff{1} << 30;
// No caption strip is larger than this.
constexpr int64_t kStripPixelsMax = int64_t{1} << 26;

int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t SkipSpace(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    return pos;
}

// A number in the forms of "%i": an optional sign, then 0x and hexadecimal
// digits, 0 and octal digits, or decimal digits. False when no digit is
// there or the value does not fit 32 bits.
bool ParseAnyBaseInteger(std::string_view text, size_t* pos, int32_t* value) {
    size_t end = *pos;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const size_t digits = end;
    while (end < text.size() && end - *pos < 4096 && (std::isxdigit(static_cast<unsigned char>(text[end])) ||
                                                    text[end] == 'x' || text[end] == 'X'))
        ++end;
    if (end == digits) return false;
    const std::string token(text.substr(*pos, end - *pos));
    char* stop = nullptr;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), &stop, 0);
    if (stop <= token.c_str() + (digits - *pos) || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *pos += static_cast<size_t>(stop - token.c_str());
    *value = static_cast<int32_t>(v);
    return true;
}

// The decimal number at pos, blanks before it skipped, saturated far beyond
// any glyph's code or width; 0 when no digit is there.
int64_t ParseDecimal(std::string_view text, size_t pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'), int64_t{1} << 40);
    return negative ? -value : value;
}

bool ReadFileBytes(const std::string& path, std::string* out, std::streamoff max = kDescriptionMax) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > max) return false;
    in.seekg(0);
    out->assign(static_cast<size_t>(size), '\0');
    return static_cast<bool>(in.read(out->data(), size));
}


uint64_t g_fontFileReads = 0;

}  // namespace


// A font's two files as a first load into an empty mapper parses them: the
// description and the glyph strip in 24 bits, kept with the files' bytes.
// Every dialog with a caption loads the same font; after the first, its
// files are read and compared, not parsed.
struct CQZTexFontMapper::ParsedFont {
    std::string fontPath;
    std::string bitmapBytes;
    std::string descriptionBytes;
    Description description;
    CQZ_DIB image;
};

namespace {

constexpr size_t kParsedFontLimit = 16;

}  // namespace

std::list<std::shared_ptr<const CQZTexFontMapper::ParsedFont>>& CQZTexFontMapper::ParsedFonts() {
    static std::list<std::shared_ptr<const ParsedFont>> fonts;
    return fonts;
}

void ClearBitmapFontCache() { CQZTexFontMapper::ParsedFonts().clear(); }

uint64_t GetBitmapFontFileReads() { return g_fontFileReads; }

CQZTexFontMapper::CQZTexFontMapper()
    : widths_(256, 0), backgroundLayer_(std::make_unique<CQZDCLayer>()) {}

CQZTexFontMapper::~CQZTexFontMapper() = default;

bool CQZTexFontMapper::ReadDescription(std::string_view text, Description* d) {
    // The title: the first line, cut at a character boundary; the rest of a
    // long line is not read.
    const size_t titleEnd = std::min(text.find('\n'), text.size());
    std::string_view title = text.substr(0, titleEnd);
    if (!title.empty() && title.back() == '\r') title.remove_suffix(1);
    title = title.substr(0, title.find('\0'));
    d->title.assign(title.substr(0, plat::Utf8CutPoint(title, kTitleMax)));
    size_t pos = titleEnd < text.size() ? titleEnd + 1 : text.size();

    // Four header numbers, white space around each skipped.
    for (int32_t& value : d->header) {
        pos = SkipSpace(text, pos);
        if (!ParseAnyBaseInteger(text, &pos, &value)) return false;
    }
    pos = SkipSpace(text, pos);

    // One glyph per line: the code two characters after the first full stop,
    // the width two characters after the first colon.
    while (pos < text.size()) {
        const size_t lineEnd = std::min(text.find('\n', pos), text.size());
        const size_t pieceEnd = std::min(lineEnd, pos + kLinePiece);
        std::string_view line = text.substr(pos, pieceEnd - pos);
        pos = pieceEnd < lineEnd ? pieceEnd : std::min(lineEnd + 1, text.size());
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, line.find('\0'));
        const size_t stop = line.find('.');
        if (stop == std::string_view::npos || stop + 2 >= line.size()) return false;
        const int64_t code = ParseDecimal(line, stop + 2);
        if (code == 0) return false;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon + 2 >= line.size()) return false;
        const int64_t width = ParseDecimal(line, colon + 2);
        if (code < 0 || code > 255) continue;
        if (width < 0 || width > INT32_MAX) return false;
        const auto c = static_cast<int32_t>(code);
        d->firstChar = std::min(d->firstChar, c);
        d->lastChar = std::max(d->lastChar, c);
        d->widths[static_cast<size_t>(c)] = static_cast<int32_t>(width);
    }
    return true;
}

bool CQZTexFontMapper::Load(const char* fontPath) {
    if (fontPath == nullptr) return false;
    const std::string bitmapPath = std::string(fontPath) + ".bmp";
    const std::string descriptionPath = std::string(fontPath) + ".bmp.description.txt";
    if (descriptionPath.size() >= kPathFieldSize || std::strlen(fontPath) == 0) return false;
    std::string bitmapBytes;
    std::string text;
    if (!ReadFileBytes(bitmapPath, &bitmapBytes, kBitmapMax) || !ReadFileBytes(descriptionPath, &text)) return false;
    // A mapper that has loaded before keeps what its earlier loads gave, so
    // only a first load can take the parsed files of another mapper.
    std::shared_ptr<const ParsedFont> parsed;
    auto& fonts = ParsedFonts();
    if (!loaded_) {
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            if ((*it)->fontPath != fontPath) continue;
            if ((*it)->bitmapBytes == bitmapBytes && (*it)->descriptionBytes == text) parsed = *it;
            else fonts.erase(it);
            break;
        }
    }
    Description d;
    CQZ_DIB read;
    const CQZ_DIB* image = &read;
    if (parsed != nullptr) {
        d = parsed->description;
        image = &parsed->image;
    } else {
        ++g_fontFileReads;
        d.widths = widths_;
        d.firstChar = firstChar_;
        d.lastChar = lastChar_;
        if (!ReadDescription(text, &d)) return false;
        if (!read.LoadFile(bitmapPath) || !read.IsUsable()) return false;
        // Glyph pixels are read as blue, green and red bytes.
        if (read.GetBitCount() != 24 && (!read.ConvertBitCount(24) || read.GetBitCount() != 24)) return false;
    }
    const int32_t height = std::abs(image->GetHeight());
    const int64_t imageWidth = image->GetWidth();

    std::array<std::unique_ptr<CQZ_DIB>, 256> glyphs;
    int64_t x = 0;
    for (int32_t ch = d.firstChar; ch <= d.lastChar; ++ch) {
        const int32_t w = d.widths[static_cast<size_t>(ch)];
        if (w == 0) continue;  // no glyph: it takes no room
        if (x + w > imageWidth) return false;
        auto glyph = std::make_unique<CQZ_DIB>();
        const RECT r{static_cast<LONG>(x), 0, static_cast<LONG>(x + w), height};
        if (!glyph->CopyFrom(*image, &r) || !glyph->IsUsable()) return false;
        glyphs[static_cast<size_t>(ch)] = std::move(glyph);
        x += w;
    }

    if (parsed == nullptr && !loaded_) {
        auto keep = std::make_shared<ParsedFont>();
        keep->fontPath = fontPath;
        keep->bitmapBytes = std::move(bitmapBytes);
        keep->descriptionBytes = text;
        keep->description = d;
        const RECT whole{0, 0, static_cast<LONG>(imageWidth), height};
        keep->image.CopyFrom(read, &whole);
        if (keep->image.IsUsable()) {
            fonts.push_front(std::move(keep));
            if (fonts.size() > kParsedFontLimit) fonts.pop_back();
        }
    }

    bitmapPath_ = bitmapPath;
    descriptionPath_ = descriptionPath;
    title_ = std::move(d.title);
    std::copy(std::begin(d.header), std::end(d.header), header_);
    header_[3] = height;
    widths_ = std::move(d.widths);
    firstChar_ = d.firstChar;
    lastChar_ = d.lastChar;
    glyphs_ = std::move(glyphs);
    glyphHeight_ = height;
    loaded_ = true;
    return true;
}

int CQZTexFontMapper::GetCharWidth(int code) const {
    return code >= 0 && code <= 255 ? widths_[static_cast<size_t>(code)] : 0;
}

int CQZTexFontMapper::GetHeaderValue(int number) const {
    return number >= 1 && number <= 4 ? header_[number - 1] : 0;
}

int CQZTexFontMapper::ScaledWidth(int code, int height) const {
    if (glyphHeight_ <= 0) return 0;
    return RoundToLong(static_cast<double>(height) / glyphHeight_ * widths_[static_cast<size_t>(code)]);
}

int CQZTexFontMapper::GetTextWidth(const char* text, unsigned length, int height) const {
    if (!loaded_ || text == nullptr) return 0;
    float total = 0;
    for (unsigned i = 0; i < length; ++i) {
        const int ch = static_cast<unsigned char>(text[i]);
        if (ch >= firstChar_ && ch <= lastChar_) total += static_cast<float>(ScaledWidth(ch, height));
    }
    return RoundToLong(total);
}

bool CQZTexFontMapper::DrawText(HDC dc, int x, int y, const char* text, unsigned length, int height) {
    if (!loaded_ || height <= 0 || (text == nullptr && length != 0)) return false;
    const int total = GetTextWidth(text, length, height);
    if (total <= 0) return true;  // nothing of the text is in the font
    if (int64_t{total} * height > kStripPixelsMax) return false;

    // The strip is a 32-bit surface of its own, rows from the top, so that
    // glyphs are blended straight into it.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = total;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP strip = memory != nullptr ? ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (strip == nullptr || bits == nullptr) {
        if (strip != nullptr) ::DeleteObject(strip);
        if (memory != nullptr) ::DeleteDC(memory);
        return false;
    }
    HGDIOBJ previous = ::SelectObject(memory, strip);
    Strip target{static_cast<uint8_t*>(bits), total, height};
    // Under the text: the background colour, and with flag bit 0 the
    // captured picture's pixels at the strip's place wherever it has them.
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < total; ++j) target.Set(j, i, backgroundColor_);
    }
    const RECT* area = backgroundLayer_->GetArea();
    const bool overPicture = (flags_ & 1) != 0 && area != nullptr;
    if (overPicture) {
        const int left = std::max(0, -x), top = std::max(0, -y);
        const int right = std::min(total, area->right - x), bottom = std::min(height, area->bottom - y);
        if (right > left && bottom > top)
            ::BitBlt(memory, left, top, right - left, bottom - top, backgroundLayer_->GetDC(), x + left, y + top,
                     SRCCOPY);
    }
    int pen = 0;
    for (unsigned i = 0; i < length; ++i) {
        const int ch = static_cast<unsigned char>(text[i]);
        if (ch < firstChar_ || ch > lastChar_) continue;
        const int w = ScaledWidth(ch, height);
        if (w > 0 && glyphs_[static_cast<size_t>(ch)] != nullptr)
            DrawGlyph(target, *glyphs_[static_cast<size_t>(ch)], pen, w, height, overPicture);
        pen += w;
    }
    ::BitBlt(dc, x, y, total, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteObject(strip);
    ::DeleteDC(memory);
    return true;
}

bool CQZTexFontMapper::DrawUtf8Text(HDC dc, int x, int y, std::string_view text, int height) {
    const std::string codes = plat::Utf8ToCp1252(text, '?');
    return DrawText(dc, x, y, codes.data(), static_cast<unsigned>(codes.size()), height);
}

namespace {

// Resamples a 24-bit picture into another by the mean of the source pixels
// each target pixel covers (at least one), for sizes the resampler refuses.
bool AverageInto(const CQZ_DIB& from, CQZ_DIB& to) {
    const int sw = from.GetWidth(), sh = std::abs(from.GetHeight());
    const int tw = to.GetWidth(), th = std::abs(to.GetHeight());
    if (from.GetBitCount() != 24 || to.GetBitCount() != 24 || sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return false;
    for (int i = 0; i < th; ++i) {
        const int y0 = static_cast<int>(int64_t{i} * sh / th);
        const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{i + 1} * sh / th));
        uint8_t* out = GetRowPointer(to.GetHeader(), to.GetBits(), i, to.GetHeight());
        if (out == nullptr) return false;
        for (int j = 0; j < tw; ++j) {
            const int x0 = static_cast<int>(int64_t{j} * sw / tw);
            const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{j + 1} * sw / tw));
            uint64_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const uint8_t* row = GetRowPointer(from.GetHeader(), from.GetBits(), y, from.GetHeight());
                if (row == nullptr) return false;
                for (int x = x0; x < x1; ++x)
                    for (int k = 0; k < 3; ++k) sum[k] += row[3 * static_cast<size_t>(x) + k];
            }
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            for (int k = 0; k < 3; ++k) out[3 * static_cast<size_t>(j) + k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
        }
    }
    return true;
}

}  // namespace

void CQZTexFontMapper::DrawGlyph(Strip& target, const CQZ_DIB& glyph, int gx, int w, int h,
                                 bool overPicture) const {
    // The glyph at the drawn size: itself, or the whole glyph resampled to
    // w x h by super-sampling (straight into an image of that size, so no
    // shortcut for an equal pixel count can leave it unscaled), or by the
    // mean of the pixels it covers where a side is a single pixel.
    const CQZ_DIB* source = &glyph;
    CQZ_DIB scaled;
    if (glyph.GetWidth() != w || std::abs(glyph.GetHeight()) != h) {
        if (!scaled.CreateFromParams(w, h, 24, 0)) return;
        // The bitmap resampler takes 24-bit pictures of at least 2 x 2 only:
        // a glyph scaled to (or from) one pixel's width or height is averaged here.
        const bool tiny = w < 2 || h < 2 || glyph.GetWidth() < 2 || std::abs(glyph.GetHeight()) < 2;
        if (tiny ? !AverageInto(glyph, scaled) : !glyph.Resize(scaled, 3)) return;
        source = &scaled;
    }
    if (source->GetWidth() != w || std::abs(source->GetHeight()) != h || source->GetBitCount() != 24) return;
    const int tr = RedOf(textColor_), tg = GreenOf(textColor_), tb = BlueOf(textColor_);
    const int br = RedOf(backgroundColor_), bg = GreenOf(backgroundColor_), bb = BlueOf(backgroundColor_);
    for (int i = 0; i < h; ++i) {
        const uint8_t* row = GetRowPointer(source->GetHeader(), source->GetBits(), i, source->GetHeight());
        if (row == nullptr) return;
        for (int j = 0; j < w && gx + j < target.width; ++j) {
            const uint8_t* p = row + 3 * static_cast<size_t>(j);
            uint8_t* out = target.At(gx + j, i);
            // Under the glyph: the captured picture's pixel already in the strip, else the colour.
            const int r = overPicture ? out[2] : br, g = overPicture ? out[1] : bg, b = overPicture ? out[0] : bb;
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
                out[0] = static_cast<uint8_t>(b);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(r);
                continue;
            }
            // Darkness is coverage: the weights are the luminance weights over 256.
            const float a = 1.0f - (0.001167578125f * p[2] + 0.00229140625f * p[1] + 0.000447265625f * p[0]);
            out[2] = static_cast<uint8_t>(static_cast<float>(tr) * a + (1.0f - a) * static_cast<float>(r));
            out[1] = static_cast<uint8_t>(static_cast<float>(tg) * a + (1.0f - a) * static_cast<float>(g));
            out[0] = static_cast<uint8_t>(static_cast<float>(tb) * a + (1.0f - a) * static_cast<float>(b));
        }
    }
}

void CQZTexFontMapper::SetTextColor(COLORREF color) {
    if (color != textColor_) textColor_ = color;
}

void CQZTexFontMapper::SetBackgroundColor(COLORREF color) {
    if (color != backgroundColor_) backgroundColor_ = color;
}

bool CQZTexFontMapper::SetBackground(CDC* dc, const RECT& area) {
    if (dc != nullptr) backgroundLayer_->RecreateWithBackground(dc->GetSafeHdc(), area);
    backgroundRect_ = area;
    return true;
}

void CQZTexFontMapper::SetFlags(int flags) { flags_ = flags; }

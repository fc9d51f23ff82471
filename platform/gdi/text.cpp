#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/fs/special_folders.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/paint.h"
#include "platform/text/utf8.h"

namespace plat::gdi {

// One font file opened at a pixel size, with its shaper.
struct SizedFace {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    std::string file;
    ~SizedFace() {
        if (hb != nullptr) hb_font_destroy(hb);
        if (ft != nullptr) FT_Done_Face(ft);
    }
};

// A face opened at the size a LOGFONT asks for, with the cell metrics the
// layout uses, and the faces that stand in for characters it lacks (CJK and
// other scripts). Glyphs load on demand; the table lock serialises all use.
// A rendered glyph: coverage 0-255, placed from the pen position on the baseline.
struct GlyphImage {
    int left = 0;
    int top = 0;  // rows above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

struct FontFace {
    std::vector<std::unique_ptr<SizedFace>> faces;  // [0] is the face the LOGFONT resolved to
    std::unordered_map<uint64_t, GlyphImage> glyphs;  // by face index and glyph id
    std::unordered_map<char32_t, int> standIn;       // character -> index into faces
    std::string file;
    int pixels = 0;
    int widthPixels = 0;
    std::string language;  // fontconfig language stand-in faces are chosen for
    int requestWeight = FC_WEIGHT_REGULAR;
    int requestSlant = FC_SLANT_ROMAN;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int emboldenExtra = 0;  // 26.6 advance a synthetic bold glyph gains
    bool mono = false;
    bool emboldenSynthetic = false;
    bool obliqueSynthetic = false;
    FT_Face Primary() const { return faces.front()->ft; }
};

// The tree's copy of the face aliases (generated in the build folder).
extern const char kTreeFontAliases[];

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

// The program's face aliases: installed in the program's data folder, or in
// the source tree for a build run where it was made.
std::string AliasFile() {
    std::error_code ec;
    const std::string installed = plat::ProgramDataFolder() + "/fonts/vidcraft-fonts.conf";
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    if (std::filesystem::is_regular_file(kTreeFontAliases, ec)) return kTreeFontAliases;
    return {};
}

struct FontConfig {
    FcConfig* config = nullptr;
    std::string aliases;  // the alias file loaded, "" when none was found
};

// The system's fontconfig setup with the program's aliases on top. It goes
// at exit, so that leak checks see only our own objects.
const FontConfig& Config() {
    static const FontConfig* state = [] {
        auto* s = new FontConfig;
        if (FcInit() == FcFalse) return s;
        s->config = FcInitLoadConfigAndFonts();
        const std::string file = AliasFile();
        if (s->config != nullptr && !file.empty() &&
            FcConfigParseAndLoad(s->config, reinterpret_cast<const FcChar8*>(file.c_str()), FcFalse) == FcTrue)
            s->aliases = file;
        std::atexit([] {
            if (state->config != nullptr) FcConfigDestroy(state->config);
            FcFini();
        });
        return s;
    }();
    return *state;
}

// The user's language for fontconfig ("zh-tw" from LANG=zh_TW.UTF-8), so a
// stand-in face for Han characters suits the reader; "" when unset.
std::string UserLanguage() {
    const char* lang = std::getenv("LC_ALL");
    if (lang == nullptr || *lang == '\0') lang = std::getenv("LANG");
    if (lang == nullptr) return {};
    std::string out;
    for (const char* p = lang; *p != '\0' && *p != '.' && *p != '@'; ++p)
        out.push_back(*p == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return out == "c" || out == "posix" ? std::string() : out;
}

// The language a LOGFONT's character set names, as a hint for the faces that
// stand in for characters the face lacks; "" for the others.
std::string CharSetLanguage(BYTE charSet) {
    switch (charSet) {
        case SHIFTJIS_CHARSET: return "ja";
        case HANGUL_CHARSET: return "ko";
        case GB2312_CHARSET: return "zh-cn";
        case CHINESEBIG5_CHARSET: return "zh-tw";
        default: return {};
    }
}

// Matches a pattern; the file of the best face, "" for none. With `need` the
// face must hold that character.
std::string Match(FcPattern* pattern, int* weight, int* slant, char32_t need = 0) {
    const FontConfig& fc = Config();
    std::string file;
    if (fc.config == nullptr) return file;
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fc.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fc.config, pattern, &result);
    FcChar8* path = nullptr;
    FcCharSet* chars = nullptr;
    const bool holds = need == 0 || (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                                     FcCharSetHasChar(chars, need));
    if (match != nullptr && holds && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (weight != nullptr) FcPatternGetInteger(match, FC_WEIGHT, 0, weight);
        if (slant != nullptr) FcPatternGetInteger(match, FC_SLANT, 0, slant);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

std::string Resolve(const LOGFONT& lf, int& weight, int& slant) {
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    // No name asks for the dialog face, or for the family's generic face.
    if (face.empty()) face = (lf.lfPitchAndFamily & 0xF0) == FF_SWISS ? "sans-serif" : "MS Shell Dlg";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return Match(pattern, &weight, &slant);
}

// The face that best shows `c`, of the same weight and slant, "" for none.
std::string StandInFile(const FontFace& f, char32_t c) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    if (!f.language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(f.language.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, f.requestWeight);
    FcPatternAddInteger(pattern, FC_SLANT, f.requestSlant);
    return Match(pattern, nullptr, nullptr, c);
}

FT_Int32 LoadFlags(const FontFace& f) { return FT_LOAD_DEFAULT | (f.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL); }

std::unique_ptr<SizedFace> OpenSized(const std::string& file, const FontFace& f) {
    auto s = std::make_unique<SizedFace>();
    s->file = file;
    if (FT_New_Face(Library(), file.c_str(), 0, &s->ft) != 0 || !FT_IS_SCALABLE(s->ft)) return nullptr;
    if (FT_Set_Pixel_Sizes(s->ft, static_cast<FT_UInt>(f.widthPixels), static_cast<FT_UInt>(f.pixels)) != 0)
        return nullptr;
    s->hb = hb_ft_font_create_referenced(s->ft);
    if (s->hb == nullptr) return nullptr;
    hb_ft_font_set_load_flags(s->hb, LoadFlags(f));
    return s;
}

std::shared_ptr<FontFace> Open(const LOGFONT& lf) {
    if (Library() == nullptr) return nullptr;
    auto f = std::make_shared<FontFace>();
    f->language = CharSetLanguage(lf.lfCharSet);
    if (f->language.empty()) f->language = UserLanguage();
    f->requestWeight = lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    f->requestSlant = lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    const std::string file = Resolve(lf, weight, slant);
    if (file.empty()) return nullptr;
    f->file = file;
    FT_Face probe = nullptr;
    if (FT_New_Face(Library(), file.c_str(), 0, &probe) != 0) return nullptr;
    // Cell metrics from the Windows ascent and descent where the face has them.
    double asc = probe->ascender;
    double desc = -probe->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    const double units = probe->units_per_EM;
    const double maxAdvance = probe->max_advance_width;
    FT_Done_Face(probe);
    if (units <= 0 || asc + desc <= 0) return nullptr;
    const LONG h = lf.lfHeight;
    double em = h < 0 ? -static_cast<double>(h) : h > 0 ? h * units / (asc + desc) : 16.0 * units / (asc + desc);
    em = std::clamp(em, 1.0, 2000.0);
    f->pixels = std::max(1, static_cast<int>(std::lround(em)));
    f->widthPixels = lf.lfWidth > 0 ? static_cast<int>(std::min<LONG>(lf.lfWidth, 1000)) * 2 : 0;
    f->mono = lf.lfQuality == NONANTIALIASED_QUALITY;
    auto primary = OpenSized(file, *f);
    if (primary == nullptr) return nullptr;
    f->faces.push_back(std::move(primary));
    if (h > 0) {
        // A cell height is met exactly.
        f->ascent = static_cast<int>(std::lround(h * asc / (asc + desc)));
        f->descent = h - f->ascent;
    } else {
        f->ascent = static_cast<int>(std::ceil(asc * f->pixels / units));
        f->descent = static_cast<int>(std::ceil(desc * f->pixels / units));
    }
    f->internalLeading = std::max(0, f->ascent + f->descent - f->pixels);
    f->emboldenSynthetic = lf.lfWeight >= 600 && weight < FC_WEIGHT_DEMIBOLD;
    f->obliqueSynthetic = lf.lfItalic && slant == FC_SLANT_ROMAN;
    if (f->emboldenSynthetic) {
        // What FT_GlyphSlot_Embolden adds to each advance.
        const FT_Face p = f->Primary();
        f->emboldenExtra = static_cast<int>(FT_MulFix(p->units_per_EM, p->size->metrics.y_scale) / 24);
    }
    f->maxCharWidth = static_cast<int>(std::lround(maxAdvance * double(f->pixels) / units));
    return f;
}

// Faces opened for a LOGFONT are shared by every font asking for the same
// face, size, style and quality, so a font made per layout or per render
// reuses the file, the shaper and the rendered glyphs instead of going
// through fontconfig and FreeType again. The cache has its own lock; a face
// itself is used only under the table lock. The least recently used faces
// beyond the bound are dropped (fonts holding one keep it alive).
struct FaceKey {
    std::string face;
    LONG height, width;
    bool bold, italic, mono;
    BYTE charSet;
    std::string language;
    bool operator==(const FaceKey&) const = default;
};

class SharedFaces {
public:
    static constexpr size_t kBound = 64;

    std::shared_ptr<FontFace> Get(const LOGFONT& lf) {
        std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
        if (name.empty() && (lf.lfPitchAndFamily & 0xF0) == FF_SWISS) name = "sans-serif";  // as Resolve asks
        FaceKey key{std::move(name),
                    lf.lfHeight,
                    lf.lfWidth,
                    lf.lfWeight >= 600,
                    lf.lfItalic != 0,
                    lf.lfQuality == NONANTIALIASED_QUALITY,
                    lf.lfCharSet,
                    UserLanguage()};
        std::lock_guard<std::mutex> hold(lock_);
        for (auto it = faces_.begin(); it != faces_.end(); ++it)
            if (it->first == key) {
                faces_.splice(faces_.begin(), faces_, it);
                return faces_.front().second;
            }
        std::shared_ptr<FontFace> face = Open(lf);
        if (face == nullptr) return nullptr;
        ++opened_;
        faces_.emplace_front(std::move(key), face);
        if (faces_.size() > kBound) faces_.pop_back();
        return face;
    }
    size_t Opened() {
        std::lock_guard<std::mutex> hold(lock_);
        return opened_;
    }

private:
    std::mutex lock_;
    std::list<std::pair<FaceKey, std::shared_ptr<FontFace>>> faces_;  // most recently used first
    size_t opened_ = 0;
};

// Lives to the end of the process: fonts may outlive static destruction.
SharedFaces& Faces() {
    static SharedFaces* faces = new SharedFaces;
    return *faces;
}

// Horizontal advance of one character of the primary face in whole pixels (hinted).
int Advance(FontFace& f, char32_t c) {
    if (FT_Load_Char(f.Primary(), c, LoadFlags(f)) != 0) return 0;
    return static_cast<int>((f.Primary()->glyph->advance.x + f.emboldenExtra + 32) >> 6);
}

// The face that draws `c`: the primary one when it has the character, else a
// stand-in found through fontconfig (once per character), else the primary
// face's missing-glyph box.
int FaceFor(FontFace& f, char32_t c) {
    if (c < 0x20 || FT_Get_Char_Index(f.Primary(), c) != 0) return 0;
    if (auto it = f.standIn.find(c); it != f.standIn.end()) return it->second;
    int index = 0;
    const std::string file = StandInFile(f, c);
    if (!file.empty() && file != f.file) {
        for (size_t i = 1; i < f.faces.size(); ++i)
            if (f.faces[i]->file == file) index = static_cast<int>(i);
        if (index == 0) {
            if (auto s = OpenSized(file, f)) {
                f.faces.push_back(std::move(s));
                index = static_cast<int>(f.faces.size() - 1);
            }
        }
    }
    f.standIn.emplace(c, index);
    return index;
}

// A shaped line: glyphs in visual order, positions in whole pixels from the
// line's start.
struct Glyph {
    int face = 0;
    unsigned id = 0;
    int x = 0;
    int y = 0;        // upward offset from the baseline
    int advance = 0;  // pixels to the next glyph's pen position
    size_t cluster = 0;  // index of the first character it shows
};
struct Shaped {
    std::vector<Glyph> glyphs;
    int width = 0;
};

// One HarfBuzz buffer per thread, kept: shaping a short text (a tooltip's
// position on every motion of a drag) then allocates nothing.
hb_buffer_t* KeptShapingBuffer() {
    struct Kept {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Kept() { hb_buffer_destroy(buffer); }
    };
    thread_local Kept kept;
    return kept.buffer;
}

// Shapes runs of one face each with HarfBuzz (kerning, ligatures, marks,
// complex scripts); positions add up in 26.6 and round once per glyph.
// Hands every glyph to `sink` and answers the pen's end in 26.6.
template <class Sink>
long ShapeRuns(FontFace& f, std::u32string_view s, Sink&& sink) {
    long pen = 0;
    hb_buffer_t* buffer = KeptShapingBuffer();
    for (size_t i = 0; i < s.size();) {
        const int face = FaceFor(f, s[i]);
        size_t j = i + 1;
        while (j < s.size() && FaceFor(f, s[j]) == face) ++j;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(s.data()), static_cast<int>(s.size()),
                            static_cast<unsigned>(i), static_cast<int>(j - i));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(f.faces[static_cast<size_t>(face)]->hb, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        for (unsigned k = 0; k < n; ++k) {
            Glyph g;
            g.face = face;
            g.id = info[k].codepoint;
            g.cluster = info[k].cluster;
            g.x = static_cast<int>((pen + pos[k].x_offset + 32) >> 6);
            g.y = static_cast<int>((pos[k].y_offset + 32) >> 6);
            const long advance = pos[k].x_advance + (pos[k].x_advance != 0 ? f.emboldenExtra : 0);
            g.advance = static_cast<int>((pen + advance + 32) >> 6) - static_cast<int>((pen + 32) >> 6);
            pen += advance;
            sink(g);
        }
        i = j;
    }
    hb_buffer_clear_contents(buffer);
    return pen;
}

// Into `out`, its glyphs' room kept.
void ShapeInto(FontFace& f, std::u32string_view s, Shaped& out) {
    out.glyphs.clear();
    const long pen = ShapeRuns(f, s, [&out](const Glyph& g) { out.glyphs.push_back(g); });
    out.width = static_cast<int>((pen + 32) >> 6);
}

Shaped Shape(FontFace& f, std::u32string_view s) {
    Shaped out;
    ShapeInto(f, s, out);
    return out;
}

FontFace* FaceOf(Dc* dc) {
    Font* font = Find<Font>(dc->font);
    if (font == nullptr) return nullptr;
    if (font->face == nullptr) font->face = Faces().Get(font->logFont);
    FontFace* f = font->face.get();
    if (f != nullptr && f->aveCharWidth == 0) {
        // The average width of the lower-case alphabet, as dialog units use it.
        const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        int sum = 0;
        for (const char* p = letters; *p; ++p) sum += Advance(*f, static_cast<char32_t>(*p));
        f->aveCharWidth = (sum / 26 + 1) / 2;
    }
    return f;
}

void DecodeInto(const char* text, int count, std::u32string& out) {
    out.clear();
    if (text == nullptr) return;
    const std::string_view s(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    for (size_t pos = 0; pos < s.size();) {
        char32_t cp = 0;
        pos += plat::DecodeUtf8Char(s, pos, cp);
        out.push_back(cp);
    }
}

std::u32string Decode(const char* text, int count) {
    std::u32string out;
    DecodeInto(text, count, out);
    return out;
}

// The width alone keeps no glyph.
int Width(FontFace& f, std::u32string_view s) {
    return static_cast<int>((ShapeRuns(f, s, [](const Glyph&) {}) + 32) >> 6);
}

// A glyph rendered once per font and kept; null when the face cannot render it.
const GlyphImage* Render(FontFace& f, int face, unsigned id) {
    const uint64_t key = (static_cast<uint64_t>(face) << 32) | id;
    if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return &it->second;
    // A bound on what one font keeps (a page of many CJK characters stays well below it).
    if (f.glyphs.size() >= 8192) f.glyphs.clear();
    FT_Face ft = f.faces[static_cast<size_t>(face)]->ft;
    if (FT_Load_Glyph(ft, id, LoadFlags(f)) != 0) return nullptr;
    FT_GlyphSlot g = ft->glyph;
    if (f.emboldenSynthetic) FT_GlyphSlot_Embolden(g);
    if (f.obliqueSynthetic) FT_GlyphSlot_Oblique(g);
    if (FT_Render_Glyph(g, f.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = g->bitmap;
    GlyphImage image;
    image.left = g->bitmap_left;
    image.top = g->bitmap_top;
    image.width = static_cast<int>(bm.width);
    image.rows = static_cast<int>(bm.rows);
    image.coverage.resize(static_cast<size_t>(bm.width) * bm.rows);
    for (unsigned row = 0; row < bm.rows; ++row) {
        const uint8_t* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col)
            image.coverage[static_cast<size_t>(row) * bm.width + col] =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((line[col >> 3] >> (7 - (col & 7))) & 1) ? 255 : 0)
                                                    : line[col];
    }
    return &f.glyphs.emplace(key, std::move(image)).first->second;
}

// Draws `s` with its cell's top left at (x, y), blending glyph coverage in
// the text colour; `limit` clips in addition to the context's clip.
void DrawLine(Dc* dc, Bitmap* surface, FontFace& f, int x, int y, const Shaped& shaped, const RECT* limit,
              int underlineIndex) {
    RECT area{x - f.maxCharWidth, y, x + shaped.width + f.maxCharWidth, y + f.ascent + f.descent};
    if (limit != nullptr) {
        area.left = std::max(area.left, limit->left);
        area.top = std::max(area.top, limit->top);
        area.right = std::min(area.right, limit->right);
        area.bottom = std::min(area.bottom, limit->bottom);
    }
    const RectList visible = VisibleRects(dc, surface, area);
    if (visible.empty()) return;
    auto inside = [&](int px, int py) {
        for (const RECT& r : visible)
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) return true;
        return false;
    };
    const uint32_t ink = ToPixel(dc->textColor);
    auto plot = [&](int px, int py, uint32_t coverage) {
        if (coverage == 0 || !inside(px, py)) return;
        if (surface->bpp == 1) {
            if (coverage >= 128) surface->Put(px, py, (dc->textColor & 0xFFFFFF) == 0xFFFFFF ? 1 : 0);
            return;
        }
        const uint32_t d = surface->Get(px, py);
        uint32_t out = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t dc8 = (d >> shift) & 0xFF;
            const uint32_t ic = (ink >> shift) & 0xFF;
            out |= ((dc8 * (255 - coverage) + ic * coverage + 127) / 255) << shift;
        }
        surface->Put(px, py, out);
    };
    const int baseline = y + f.ascent;
    const LOGFONT* lf = nullptr;
    if (Font* font = Find<Font>(dc->font)) lf = &font->logFont;
    for (const Glyph& glyph : shaped.glyphs) {
        const int penX = x + glyph.x;
        const bool underline = (lf != nullptr && lf->lfUnderline) || static_cast<int>(glyph.cluster) == underlineIndex;
        if (underline)
            for (int px = penX; px < penX + glyph.advance; ++px) plot(px, baseline + 1, 255);
        if (lf != nullptr && lf->lfStrikeOut)
            for (int px = penX; px < penX + glyph.advance; ++px) plot(px, baseline - f.ascent / 3, 255);
        const GlyphImage* image = Render(f, glyph.face, glyph.id);
        if (image == nullptr) continue;
        const int top = baseline - glyph.y - image->top;
        for (int row = 0; row < image->rows; ++row)
            for (int col = 0; col < image->width; ++col)
                plot(penX + image->left + col, top + row,
                     image->coverage[static_cast<size_t>(row) * static_cast<size_t>(image->width) + static_cast<size_t>(col)]);
    }
}

struct TextTarget {
    Dc* dc = nullptr;
    Bitmap* surface = nullptr;
    FontFace* face = nullptr;
};

bool Target(HDC hdc, TextTarget& t) {
    t.dc = FindDc(hdc);
    if (t.dc == nullptr) return false;
    t.surface = Surface(t.dc);
    t.face = FaceOf(t.dc);
    return t.face != nullptr;
}

void FillBackground(TextTarget& t, RECT r) {
    if (t.surface == nullptr) return;
    const uint32_t v = t.surface->Colour() ? ToPixel(t.dc->bkColor) : ((t.dc->bkColor & 0xFFFFFF) == 0xFFFFFF ? 1 : 0);
    for (const RECT& c : VisibleRects(t.dc, t.surface, r)) {
        for (int y = c.top; y < c.bottom; ++y) {
            if (t.surface->bpp == 32) {  // whole rows at once: opaque text and solid fills go through here
                FillRow32(t.surface->Row(y) + static_cast<size_t>(c.left) * 4, c.right - c.left, v);
            } else {
                for (int x = c.left; x < c.right; ++x) t.surface->Put(x, y, v);
            }
        }
    }
}

// Expands tabs to stops every eight average character widths.
std::u32string ExpandTabs(FontFace& f, const std::u32string& s) {
    std::u32string out;
    const int stop = std::max(1, 8 * f.aveCharWidth);
    const int space = std::max(1, Advance(f, U' '));
    int w = 0;
    for (char32_t c : s) {
        if (c != U'\t') {
            out.push_back(c);
            w += Advance(f, c);
            continue;
        }
        const int target = (w / stop + 1) * stop;
        while (w < target) out.push_back(U' '), w += space;
    }
    return out;
}

std::u32string Shorten(FontFace& f, std::u32string s, int width, bool path) {
    if (Width(f, s) <= width) return s;
    const std::u32string dots = U"...";
    size_t slash = path ? s.find_last_of(U"\\/") : std::u32string::npos;
    if (slash == std::u32string::npos || slash == 0) {
        while (!s.empty() && Width(f, s + dots) > width) s.pop_back();
        return s + dots;
    }
    // Keep the last path component; drop characters before it.
    std::u32string head = s.substr(0, slash);
    const std::u32string tail = s.substr(slash);
    while (!head.empty() && Width(f, head + dots + tail) > width) head.pop_back();
    return head + dots + tail;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) return nullptr;
    auto lock = LockTable();
    Font f;
    f.logFont = *font;
    f.logFont.lfFaceName[sizeof f.logFont.lfFaceName - 1] = '\0';
    f.face = Faces().Get(f.logFont);
    if (f.face == nullptr) return nullptr;
    return static_cast<HFONT>(AddObject(std::move(f)));
}

const char* GetFontFile(HFONT font) {
    auto lock = LockTable();
    Font* f = Find<Font>(font);
    if (f == nullptr) return "";
    if (f->face == nullptr) f->face = Faces().Get(f->logFont);
    return f->face != nullptr ? f->face->file.c_str() : "";
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
    auto lock = LockTable();
    TextTarget t;
    if (size == nullptr || text == nullptr || !Target(hdc, t)) return FALSE;
    // Measured again and again (a tooltip on every motion): the decoded text's room is kept.
    thread_local std::u32string decoded;
    DecodeInto(text, count, decoded);
    *size = SIZE{Width(*t.face, decoded), t.face->ascent + t.face->descent};
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    auto lock = LockTable();
    TextTarget t;
    if (metrics == nullptr || !Target(hdc, t)) return FALSE;
    const LOGFONT& lf = Find<Font>(t.dc->font)->logFont;
    const FontFace& f = *t.face;
    *metrics = TEXTMETRIC{f.ascent + f.descent, f.ascent, f.descent, f.internalLeading, 0, f.aveCharWidth,
                          f.maxCharWidth, lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut};
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count, const int* dx) {
    auto lock = LockTable();
    TextTarget t;
    if (!Target(hdc, t)) return FALSE;
    // Labels are drawn on every redraw: the decoded text and its glyphs keep their room.
    thread_local std::u32string decoded;
    thread_local Shaped shaped;
    DecodeInto(text, count, decoded);
    const std::u32string& s = decoded;
    if ((options & ETO_OPAQUE) != 0 && rect != nullptr) FillBackground(t, *rect);
    if (t.surface == nullptr || s.empty()) return TRUE;
    ShapeInto(*t.face, s, shaped);
    if (dx != nullptr) {
        // The caller's advances place each character; a glyph keeps its
        // offset from the first glyph of its character.
        std::vector<int> start(s.size() + 1, 0);
        for (size_t i = 0; i < s.size(); ++i) start[i + 1] = start[i] + dx[i];
        std::vector<int> shapedStart(s.size(), INT32_MIN);
        for (const Glyph& g : shaped.glyphs)
            if (shapedStart[g.cluster] == INT32_MIN) shapedStart[g.cluster] = g.x;
        for (Glyph& g : shaped.glyphs) g.x = start[g.cluster] + g.x - shapedStart[g.cluster];
        shaped.width = start.back();
    }
    // The alignment point to the cell's top left.
    const UINT align = t.dc->textAlign;
    if ((align & TA_UPDATECP) != 0) {
        x = t.dc->pos.x;
        y = t.dc->pos.y;
    }
    const int start = x;
    if ((align & TA_CENTER) == TA_CENTER) x -= shaped.width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT) x -= shaped.width;
    if ((align & TA_BASELINE) == TA_BASELINE) y -= t.face->ascent;
    else if ((align & TA_BASELINE) == TA_BOTTOM) y -= t.face->ascent + t.face->descent;
    if ((align & TA_UPDATECP) != 0) {
        // The current position moves past the text, away from the alignment side.
        t.dc->pos.x = (align & TA_CENTER) == TA_RIGHT ? start - shaped.width
                      : (align & TA_CENTER) == TA_CENTER ? start : start + shaped.width;
    }
    if (t.dc->bkMode == OPAQUE && (options & ETO_OPAQUE) == 0)
        FillBackground(t, RECT{x, y, x + shaped.width, y + t.face->ascent + t.face->descent});
    DrawLine(t.dc, t.surface, *t.face, x, y, shaped, (options & ETO_CLIPPED) != 0 ? rect : nullptr, -1);
    return TRUE;
}

LONG GdiGetCharDimensions(HDC hdc, TEXTMETRIC* metrics, LONG* height) {
    if (metrics != nullptr && GetTextMetrics(hdc, metrics) == FALSE) return 0;
    auto lock = LockTable();
    TextTarget t;
    if (!Target(hdc, t)) return 0;
    if (height != nullptr) *height = t.face->ascent + t.face->descent;
    return t.face->aveCharWidth;
}

LONG GetDialogBaseUnits() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    LONG height = 0;
    const LONG width = GdiGetCharDimensions(dc, nullptr, &height);
    DeleteDC(dc);
    return static_cast<LONG>((static_cast<uint32_t>(height) << 16) | (static_cast<uint32_t>(width) & 0xFFFFu));
}

namespace plat::gdi {
const char* FontAliasFile() { return Config().aliases.c_str(); }
size_t FontFacesOpened() { return Faces().Opened(); }
}  // namespace plat::gdi

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    return ExtTextOut(hdc, x, y, 0, nullptr, text, count, nullptr);
}

namespace {

// DrawText's work; `shortened` gets the text as drawn when ellipses cut it.
int LayOutText(HDC hdc, const char* text, int count, RECT* rect, UINT format, std::string* shortened) {
    auto lock = LockTable();
    TextTarget t;
    if (rect == nullptr || text == nullptr || !Target(hdc, t)) return 0;
    FontFace& f = *t.face;
    const std::u32string all = Decode(text, count);
    const int lineHeight = f.ascent + f.descent;
    const int width = rect->right - rect->left;

    // Lines with the index of the character to underline (prefix "&").
    struct Line {
        std::u32string text;
        int underline = -1;
    };
    std::vector<Line> lines(1);
    for (size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if ((format & DT_NOPREFIX) == 0 && c == U'&' && i + 1 < all.size()) {
            ++i;
            if (all[i] != U'&') lines.back().underline = static_cast<int>(lines.back().text.size());
            lines.back().text.push_back(all[i]);
            continue;
        }
        if (c == U'\r') continue;
        if (c == U'\n') {
            if ((format & DT_SINGLELINE) == 0) lines.emplace_back();
            continue;
        }
        lines.back().text.push_back(c);
    }
    if ((format & DT_EXPANDTABS) != 0)
        for (Line& l : lines) l.text = ExpandTabs(f, l.text);
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
        std::vector<Line> wrapped;
        for (const Line& l : lines) {
            std::u32string rest = l.text;
            int underline = l.underline;
            while (Width(f, rest) > width) {
                // The last space at which the head still fits; a word longer
                // than the width stays whole.
                size_t cut = std::u32string::npos;
                for (size_t sp = rest.find(U' '); sp != std::u32string::npos; sp = rest.find(U' ', sp + 1)) {
                    if (Width(f, std::u32string_view(rest).substr(0, sp)) > width) break;
                    cut = sp;
                }
                if (cut == std::u32string::npos && (format & DT_EDITCONTROL) != 0) {
                    // As an edit control does, a word wider than the line breaks between characters.
                    size_t n = 1;
                    while (n < rest.size() && Width(f, std::u32string_view(rest).substr(0, n + 1)) <= width) ++n;
                    const int cutAt = static_cast<int>(n);
                    wrapped.push_back(Line{rest.substr(0, n), underline < cutAt ? underline : -1});
                    underline = underline >= cutAt ? underline - cutAt : -1;
                    rest.erase(0, n);
                    continue;
                }
                if (cut == std::u32string::npos) {
                    cut = rest.find(U' ');
                    if (cut == std::u32string::npos) break;
                }
                wrapped.push_back(Line{rest.substr(0, cut), underline < static_cast<int>(cut) ? underline : -1});
                underline = underline > static_cast<int>(cut) ? underline - static_cast<int>(cut) - 1 : -1;
                rest.erase(0, cut + 1);
            }
            wrapped.push_back(Line{rest, underline});
        }
        lines = std::move(wrapped);
    }
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0) {
        for (Line& l : lines) {
            const std::u32string cut = Shorten(f, l.text, width, (format & DT_PATH_ELLIPSIS) != 0);
            if (cut == l.text) continue;
            l = Line{cut, -1};
            if (shortened != nullptr) {
                shortened->clear();
                for (char32_t c : cut) plat::AppendUtf8(*shortened, c);
            }
        }
    }

    std::vector<Shaped> shaped;
    int widest = 0;
    for (const Line& l : lines) {
        shaped.push_back(Shape(f, l.text));
        widest = std::max(widest, shaped.back().width);
    }
    const int height = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    if ((format & DT_SINGLELINE) != 0) {
        if ((format & DT_VCENTER) != 0) top = rect->top + (rect->bottom - rect->top - height) / 2;
        else if ((format & DT_BOTTOM) != 0) top = rect->bottom - height;
    }
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    const RECT* limit = (format & DT_NOCLIP) != 0 ? nullptr : rect;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int w = shaped[i].width;
        int x = rect->left;
        if ((format & DT_CENTER) != 0) x = rect->left + (width - w) / 2;
        else if ((format & DT_RIGHT) != 0) x = rect->right - w;
        const int y = top + static_cast<int>(i) * lineHeight;
        if (t.surface == nullptr) continue;
        if (t.dc->bkMode == OPAQUE) {
            RECT cell{x, y, x + w, y + lineHeight};
            if (limit != nullptr) {
                cell.left = std::max(cell.left, limit->left);
                cell.right = std::min(cell.right, limit->right);
                cell.top = std::max(cell.top, limit->top);
                cell.bottom = std::min(cell.bottom, limit->bottom);
            }
            FillBackground(t, cell);
        }
        DrawLine(t.dc, t.surface, f, x, y, shaped[i], limit, lines[i].underline);
    }
    return (format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0 ? top - rect->top + height
                                                                                         : height;
}

}  // namespace

int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    return LayOutText(hdc, text, count, rect, format, nullptr);
}

int DrawText(HDC hdc, char* text, int count, RECT* rect, UINT format) {
    if ((format & DT_MODIFYSTRING) == 0 || text == nullptr) return LayOutText(hdc, text, count, rect, format, nullptr);
    std::string shortened;
    const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    const int height = LayOutText(hdc, text, count, rect, format, &shortened);
    // The caller's buffer holds the text and four more bytes.
    if (height != 0 && !shortened.empty() && shortened.size() + 1 <= length + 4)
        std::memcpy(text, shortened.c_str(), shortened.size() + 1);
    return height;
}

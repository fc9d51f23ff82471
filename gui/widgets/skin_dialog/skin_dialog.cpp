/*
 * Draws a dialog from JPEG pictures and the values of one INI section. A key goes through
 * GetSkinValue, which falls back on wildcard keys, and the parsers turn the text into rectangles,
 * colors and fonts. WindowProc routes the frame messages to the methods that compute the client
 * area, paint and hit-test; these share the rectangles "dlg.nc.dib" (the whole window) and
 * "dlg.dib" (its client area), both in picture pixels. SetSkin must come first, since lookups and
 * message handling depend on the paths and flags it stores. A missing picture or value leads to a
 * default, not to an error.
 */
#include "gui/widgets/skin_dialog/skin_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/config/config_manager_paths.h"
#include "core/config/ini_file_reader.h"
#include "core/text/round_to_int.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/program/gui_app_services.h"
#include "platform/config/profile.h"
#include "platform/desktop/painting.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/special_folders.h"
#include "platform/image/jpeg.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CSkinDialog, CDialog)

namespace {

// The terminator counts, so a value holds at most 1023 characters; ReadRaw applies this limit
// whichever way it reads.
constexpr DWORD kValueBuffer = 1024;
// Indexed by TSkinDialogBitmap, so the order must follow that enum; GetStateBitmap builds keys
// such as "dlg.on_focus" from it.
constexpr const char* kStateNames[CSkinDialog::kStateCount] = {"back", "focus", "on", "on_focus", "disabled"};

ISkinDialogServices g_defaultServices;
// Not owned: an installed object must stay alive until it is replaced or taken out with a null
// pointer.
ISkinDialogServices* g_services = nullptr;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
// The right and bottom edges lie outside, so an empty rectangle holds no point; HitTest relies on
// this for areas a skin leaves out.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Reads up to `count` comma-separated decimal numbers the way "%d,%d,..."
// does: stops at the first field that is not a number; answers how many were read.
int ReadNumbers(const std::string& text, long* out, int count, size_t* end = nullptr) {
    const char* p = text.c_str();
    int read = 0;
    while (read < count) {
        if (read > 0) {
            // Blanks may stand before a number but not before a comma: "1, 2" gives two numbers,
            // "1 ,2" only one.
            if (*p != ',') break;
            ++p;
        }
        char* after = nullptr;
        errno = 0;
        long v = std::strtol(p, &after, 10);
        if (after == p) break;
        // A long may be wider than an int, and strtol answers the limit of long on overflow;
        // holding both to the int range keeps the callers' casts to LONG from wrapping.
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        out[read++] = v;
        p = after;
    }
    // After a full read this is the offset just past the last number. After an early stop it may
    // already lie behind a comma, so a caller must check the count before using it.
    if (end != nullptr) *end = static_cast<size_t>(p - text.c_str());
    return read;
}

// A name cut to the field at a UTF-8 character boundary.
void CopyFaceName(const std::string& name, char (&field)[32]) {
    // At most 31 bytes are kept, leaving one for the terminator. The loop then steps back while
    // the first byte dropped is a continuation byte: a two-byte character at offsets 30 and 31
    // goes as a whole and 30 bytes stay.
    size_t n = std::min(name.size(), sizeof field - 1);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, name.data(), n);
    field[n] = '\0';
}

// A JPEG file as a 24-bit picture; null when it cannot be read or decoded
// whole (a damaged or cut file is no picture).
std::unique_ptr<CDIB> LoadJpegPicture(const std::string& path) {
    // A name of the skin may stand for a folder: only what reads as a file counts.
    constexpr size_t kMaxPictureFile = 64u << 20;
    std::string bytes;
    if (!plat::ReadFileWhole(path, kMaxPictureFile, bytes)) return nullptr;
    vidcraft::image::Picture decoded;
    if (vidcraft::image::DecodeJpeg({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                                    vidcraft::image::LoadOptions{}, decoded) != vidcraft::image::Status::Ok)
        return nullptr;
    auto picture = std::make_unique<CDIB>();
    // The pixels are copied as one block, so the row lengths must be equal and the decoded buffer
    // must hold the whole image; otherwise the rows would shift or the copy would read past the
    // buffer.
    if (!picture->Create(decoded.width, decoded.height, 24, 0) ||
        static_cast<size_t>(picture->GetRowLength()) != decoded.stride ||
        static_cast<size_t>(picture->GetImageSize()) > decoded.pixels.size())
        return nullptr;
    // Both are bottom-up rows padded to 4 bytes.
    std::memcpy(picture->Pixels(), decoded.pixels.data(), static_cast<size_t>(picture->GetImageSize()));
    return picture;
}

}  // namespace

ISkinDialogServices& SkinDialogServices() { return g_services != nullptr ? *g_services : g_defaultServices; }
void SetSkinDialogServices(ISkinDialogServices* services) { g_services = services; }

// Splits the key at its dots and counts through the bit masks of its parts, a set bit putting "*"
// in that part's place. For "ok.color" the order is "ok.*", "*.color", "*.*", so a value for the
// control wins over one for the property.
std::vector<std::string> SkinWildcardKeys(const std::string& key) {
    std::vector<std::string> parts;
    const std::string text = key.substr(0, std::min(key.size(), kSkinMaxKeyLength));
    size_t start = 0;
    while (start <= text.size() && parts.size() < static_cast<size_t>(kSkinMaxKeyParts)) {
        const size_t dot = std::min(text.find('.', start), text.size());
        // Empty parts are dropped, so "a..b" gives the same candidates as "a.b".
        if (dot > start) parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    std::vector<std::string> keys;
    if (parts.empty()) return keys;
    const uint32_t n = static_cast<uint32_t>(parts.size());
    // The list doubles with each further part; the cap of 16 parts limits it to 65535 keys and
    // keeps the shift within 32 bits.
    keys.reserve((1u << n) - 1);
    // For "a.b.c" the candidates run a.*.c, *.b.c, *.*.c, a.b.*, a.*.*, *.b.*, *.*.*. The order
    // decides which value wins when a skin holds several that fit.
    for (uint32_t i = 1; i < (1u << n); ++i) {
        // The two lowest bits exchanged: the last-but-one part is replaced first.
        const uint32_t m = (i & ~3u) | ((i & 1u) << 1) | ((i >> 1) & 1u);
        std::string candidate;
        for (uint32_t j = 0; j < n; ++j) {
            if (j > 0) candidate += '.';
            candidate += (m & (1u << j)) != 0 ? std::string("*") : parts[j];
        }
        keys.push_back(std::move(candidate));
    }
    return keys;
}

// The caller fills the record with defaults first: "10,20" changes left and top and leaves right
// and bottom alone.
void ParseSkinRectValues(const std::string& value, RECT* record) {
    if (record == nullptr) return;
    long v[4];
    const int n = ReadNumbers(value, v, 4);
    LONG* fields[4] = {&record->left, &record->top, &record->right, &record->bottom};
    for (int i = 0; i < n; ++i) *fields[i] = static_cast<LONG>(v[i]);
}

// "10,20" gives red 10, green 20, blue 255; an empty value gives white. A part above 255 keeps its
// low byte, so 300 becomes 44.
COLORREF ParseSkinColor(const std::string& value) {
    long v[3] = {255, 255, 255};
    ReadNumbers(value, v, 3);
    return RGB(static_cast<BYTE>(v[0]), static_cast<BYTE>(v[1]), static_cast<BYTE>(v[2]));
}

bool ParseSkinFont(const std::string& value, LOGFONT* font) {
    if (font == nullptr) return false;
    *font = LOGFONT{};
    if (value.empty()) return false;
    long v[14] = {};
    size_t end = 0;
    const int n = ReadNumbers(value, v, 14, &end);
    // The first number has no field in LOGFONT; ReadSkinFont reads it again as its scaling switch.
    // A short list still succeeds, with zeros in the rest and no face name.
    font->lfHeight = static_cast<LONG>(v[1]);
    font->lfWidth = static_cast<LONG>(v[2]);
    font->lfEscapement = static_cast<LONG>(v[3]);
    font->lfOrientation = static_cast<LONG>(v[4]);
    font->lfWeight = static_cast<LONG>(v[5]);
    font->lfItalic = static_cast<BYTE>(v[6]);
    font->lfUnderline = static_cast<BYTE>(v[7]);
    font->lfStrikeOut = static_cast<BYTE>(v[8]);
    font->lfCharSet = static_cast<BYTE>(v[9]);
    font->lfOutPrecision = static_cast<BYTE>(v[10]);
    font->lfClipPrecision = static_cast<BYTE>(v[11]);
    font->lfQuality = static_cast<BYTE>(v[12]);
    font->lfPitchAndFamily = static_cast<BYTE>(v[13]);
    // The face name is the rest of the value; it may hold blanks ("Liberation Sans").
    if (n == 14 && end < value.size() && value[end] == ',') CopyFaceName(value.substr(end + 1), font->lfFaceName);
    return true;
}

CSkinDialog::~CSkinDialog() = default;

// Only stores the names; nothing is read yet. Pictures already in the cache stay there, so the
// skin must be set before the first one is asked for.
void CSkinDialog::SetSkin(const char* folder, uint32_t flags, const char* iniFile, const char* section) {
    folder_ = folder != nullptr ? folder : "";
    std::replace(folder_.begin(), folder_.end(), '\\', '/');
    iniFile_ = iniFile != nullptr ? iniFile : "";
    section_ = section != nullptr ? section : "";
    flags_ = flags;
}

std::string CSkinDialog::GetSkinIniPath() const {
    // Skins name their folders in any case ("bitmaps\\kfa" for "Bitmaps/kfa").
    return config_paths::FindInFolderNoCase(plat::ProgramDataFolder(), folder_ + "/" + iniFile_);
}

// The default handed to the reader serves as the mark for "not found", which tells a missing key
// from one that is present but empty. Both ways of reading must pass the same mark.
std::string CSkinDialog::ReadRaw(const std::string& key, bool* present) const {
    const std::string path = GetSkinIniPath();
    std::string value;
    if (HasIniReaderCache()) {
        const std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(path.c_str());
        if (reader != nullptr) {
            char buffer[kValueBuffer];
            reader->GetString(section_.c_str(), key.c_str(), kSkinMissingValue, buffer, kValueBuffer);
            value = buffer;
        } else {
            // Without a reader for the file, the key counts as missing and the callers' defaults
            // apply.
            value = kSkinMissingValue;
        }
    } else {
        value = plat::ProfileGetString(path, section_, key, kSkinMissingValue);
        if (value.size() >= kValueBuffer) value.resize(kValueBuffer - 1);
    }
    *present = value != kSkinMissingValue;
    return *present ? value : std::string();
}

// The exact key comes first, then the wildcard keys in order. A key that is present but empty ends
// the search, so a skin can switch off a wildcard value for one control; the caller sees "" in
// both cases.
std::string CSkinDialog::GetSkinValue(const std::string& key) const {
    bool present = false;
    std::string value = ReadRaw(key, &present);
    if (present) return value;
    for (const std::string& candidate : SkinWildcardKeys(key)) {
        value = ReadRaw(candidate, &present);
        if (present) return value;
    }
    return std::string();
}

void CSkinDialog::ReadSkinRectValues(const std::string& key, RECT* record) const {
    ParseSkinRectValues(GetSkinValue(key), record);
}

namespace {

// The far edge of a stored "position, extent less one", held to the range of a coordinate.
LONG FarEdge(LONG position, LONG extentLessOne) {
    // Added in 64 bits, because a position near the largest LONG plus an extent would overflow
    // before the clamp could act.
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{position} + extentLessOne + 1, INT32_MIN, INT32_MAX));
}

}  // namespace

// The default is first turned into the stored form so that a partial value can overwrite it. With
// a default of 0,0,200,100 the stored form is 0,0,199,99; a value "10,20" then gives
// 10,20,210,120, the default's size at a new place. A missing key gives the default back
// unchanged.
RECT CSkinDialog::GetSkinRect(const std::string& key, const RECT& def) const {
    RECT stored{def.left, def.top, def.right - def.left - 1, def.bottom - def.top - 1};
    ReadSkinRectValues(key, &stored);
    return RECT{stored.left, stored.top, FarEdge(stored.left, stored.right), FarEdge(stored.top, stored.bottom)};
}

COLORREF CSkinDialog::ReadSkinColor(const std::string& key) const { return ParseSkinColor(GetSkinValue(key)); }

bool CSkinDialog::ReadSkinFont(const std::string& key, LOGFONT* font) const {
    const std::string value = GetSkinValue(key);
    // This also fails for a null font, so the pointer can be used from here on.
    if (!ParseSkinFont(value, font)) return false;
    if (strcasecmp(font->lfFaceName, "TOVEK_FONT") == 0) {
        CopyFaceName(GuiAppServices().GetDefaultFontName(), font->lfFaceName);
        font->lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    }
    long scale[1] = {0};
    // A nonzero first number asks for scaling. It needs a window for its resolution, so a font
    // read before the window exists keeps its stored size.
    ReadNumbers(value, scale, 1);
    if (scale[0] != 0 && m_hWnd != nullptr) {
        HDC dc = ::GetDC(m_hWnd);
        const int dpiX = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 0;
        const int dpiY = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
        if (dc != nullptr) ::ReleaseDC(m_hWnd, dc);
        // Both must be known: a context without a resolution leaves the font as read.
        if (dpiX != 0 && dpiY != 0) {
            // A height of -24 at 144 dots per inch becomes -24 * 96 / 144 = -16; the sign is kept.
            font->lfHeight = RoundToInt(font->lfHeight * 96.0 / dpiY, kRoundNearest);
            font->lfWidth = RoundToInt(font->lfWidth * 96.0 / dpiX, kRoundNearest);
        }
    }
    return true;
}

// The dialog owns the picture and does not drop it from the cache, so the pointer holds for the
// dialog's life. An index out of range gives null without a cache entry.
CDIB* CSkinDialog::GetStateBitmap(int index) {
    if (index < 0 || index >= kStateCount) return nullptr;
    if (const auto it = pictures_.find(index); it != pictures_.end()) return it->second.get();
    std::string file = GetSkinValue(std::string("dlg.") + kStateNames[index]);
    // This fallback comes after the wildcard forms of the state's own key, so a "dlg.*" entry with
    // a value wins over "dlg.normal".
    if (file.empty()) file = GetSkinValue("dlg.normal");
    std::unique_ptr<CDIB> picture;
    if (!file.empty()) {
        std::replace(file.begin(), file.end(), '\\', '/');
        // Picture names are relative to the folder of the INI file, not to the program's data
        // folder.
        const std::string path = (std::filesystem::path(GetSkinIniPath()).parent_path() / file).string();
        ++pictureLoads_;
        picture = LoadJpegPicture(path);
    }
    // Taken before the move, which leaves the local pointer null. A null picture is stored too and
    // found by the lookup above on the next call.
    CDIB* result = picture.get();
    pictures_[index] = std::move(picture);
    return result;
}

RECT CSkinDialog::WholeBack() {
    CDIB* back = GetStateBitmap(kBack);
    return back != nullptr ? RECT{0, 0, back->GetWidth(), back->GetHeight()} : RECT{};
}

RECT CSkinDialog::SkinArea(const char* key, const RECT& def) const { return GetSkinRect(key, def); }

// Without a back picture the answer is empty even if "dlg.dib" has a value; ConvertPoint then
// takes (0, 0) as the skin's origin.
RECT CSkinDialog::SkinClientRect() {
    if (GetStateBitmap(kBack) == nullptr) return RECT{};
    return SkinArea("dlg.dib", WholeBack());
}

// Collects the current screen positions of the dialog and the control, then leaves the arithmetic
// to the skin logic. The positions are asked for anew on each call, so a moved window needs no
// update here.
POINT CSkinDialog::ConvertPoint(CWnd* control, POINT point, int from, int to) {
    if (from == to) return point;
    vidcraft::skin::SkinGeometry g;
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    g.dialogWindow = POINT{r.left, r.top};
    ::ClientToScreen(m_hWnd, &g.dialogClient);
    const HWND hwnd = control != nullptr ? control->m_hWnd : nullptr;
    if (hwnd != nullptr) {
        g.hasControl = true;
        ::GetWindowRect(hwnd, &r);
        g.controlWindow = POINT{r.left, r.top};
        ::ClientToScreen(hwnd, &g.controlClient);
    }
    // The skin's origin may cost INI reads and a picture load, so it is fetched only when the skin
    // space takes part. The cast gives null for no control or one that is not skinned, and the
    // offset stays (0, 0).
    if (from == SKIN_SPACE_SKIN || to == SKIN_SPACE_SKIN) {
        const RECT origin = SkinClientRect();
        g.skinOrigin = POINT{origin.left, origin.top};
        if (auto* skinned = dynamic_cast<ISkinControl*>(control)) g.shapeOffset = skinned->GetShapeOffset();
    }
    return vidcraft::skin::ConvertPoint(g, point, from, to);
}

RECT CSkinDialog::ConvertRect(CWnd* control, const RECT& rect, int from, int to) {
    const POINT a = ConvertPoint(control, POINT{rect.left, rect.top}, from, to);
    const POINT b = ConvertPoint(control, POINT{rect.right, rect.bottom}, from, to);
    return RECT{a.x, a.y, b.x, b.y};
}

// Moves the window only if it is visible, overlaps the dialog and stands above it, so a window
// already in order is left alone.
void CSkinDialog::KeepWindowBelow(HWND window) {
    if (window == nullptr || m_hWnd == nullptr || !::IsWindowVisible(window)) return;
    RECT mine{}, theirs{};
    ::GetWindowRect(m_hWnd, &mine);
    ::GetWindowRect(window, &theirs);
    // Windows that merely share an edge do not overlap: with one ending at 100 and the other
    // starting at 100, the comparison is equal and nothing moves.
    if (std::max(mine.left, theirs.left) >= std::min(mine.right, theirs.right) ||
        std::max(mine.top, theirs.top) >= std::min(mine.bottom, theirs.bottom))
        return;
    // Walks upward from the dialog; meeting the window here proves that it is above. It is then
    // placed directly beneath the dialog without being activated, moved or resized.
    for (HWND above = ::GetWindow(m_hWnd, GW_HWNDPREV); above != nullptr; above = ::GetWindow(above, GW_HWNDPREV)) {
        if (above == window) {
            ::SetWindowPos(window, m_hWnd, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
            return;
        }
    }
}

void CSkinDialog::KeepFloatingWindowsBelow() {
    ISkinDialogServices& services = SkinDialogServices();
    if ((services.GetLayoutOptions() & kLayoutOptionEmbedded) == 0) return;
    // Each window goes directly beneath the dialog, so when both are moved the second one ends up
    // above the first.
    if (const HWND preview = services.GetMainGraphicsWindow()) KeepWindowBelow(preview);
    if (const HWND explorer = services.GetExplorerLayoutWindow()) KeepWindowBelow(explorer);
}

BOOL CSkinDialog::OnInitDialog() {
    // The window was framed before this object saw its messages: the skin's
    // size and client area apply from here.
    UINT frame = (flags_ & kSkinClientFromSkin) != 0 ? SWP_FRAMECHANGED : 0;
    if ((flags_ & kSkinSizeToSkin) != 0 && GetStateBitmap(kBack) != nullptr) {
        // The window takes the size of the frame area in picture pixels: "0,0,399,299" gives 400
        // by 300.
        const RECT n = SkinArea("dlg.nc.dib", WholeBack());
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, Width(n), Height(n),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | frame);
        // The resize has already carried the frame change, so the second call is not needed. When
        // no back picture exists the flag stays set and that call is made.
        frame = 0;
    }
    if (frame != 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | frame);
    return CDialog::OnInitDialog();
}

// Stretches the "dlg.dib" part of the back picture over the whole client area. False tells
// WindowProc that nothing was erased.
bool CSkinDialog::OnEraseBackground(HDC dc) {
    CDIB* back = GetStateBitmap(kBack);
    if (back == nullptr) return false;
    const RECT source = SkinArea("dlg.dib", WholeBack());
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The drawing layer counts source rows from the picture's top row.
    back->StretchDraw(dc, 0, 0, Width(client), Height(client), source.left, source.top, Width(source),
                      Height(source));
    return true;
}

// Turns the proposed window rectangle into the client rectangle by scaling the margins between the
// two skin areas. With a frame of 0,0,400,300, a client area of 10,30,390,290 and a window at
// 100,100 of 800 by 600, both scales are 2 and the client area is 120,160,880,680.
void CSkinDialog::CalcClientArea(RECT* w) {
    const RECT def = GetStateBitmap(kBack) != nullptr ? WholeBack() : RECT{0, 0, 1024, 768};
    const RECT n = SkinArea("dlg.nc.dib", def);
    const RECT c = SkinArea("dlg.dib", def);
    // Guards the divisions below; the rectangle is left as it came, so the client area covers the
    // whole window.
    if (Width(n) == 0 || Height(n) == 0) return;
    // A copy, because the fields of the rectangle are overwritten one by one while its old edges
    // are still needed.
    const RECT window = *w;
    const double sx = static_cast<double>(Width(window)) / Width(n);
    const double sy = static_cast<double>(Height(window)) / Height(n);
    w->left = window.left + RoundToInt((c.left - n.left) * sx, kRoundNearest);
    w->right = window.left + RoundToInt((c.right - n.left) * sx, kRoundNearest);
    w->top = window.top + RoundToInt((c.top - n.top) * sy, kRoundNearest);
    w->bottom = window.top + RoundToInt((c.bottom - n.top) * sy, kRoundNearest);
}

// Stretches the state's picture over the whole window with the client area cut out of the clip
// region, so that the controls are not painted over. Both rectangles are in window coordinates, as
// the window's device context expects.
void CSkinDialog::DrawNonClientArea(int state, HDC dc) {
    CDIB* picture = GetStateBitmap(state);
    if (picture == nullptr || dc == nullptr) return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    window = ConvertRect(nullptr, window, SKIN_SPACE_SCREEN, SKIN_SPACE_DIALOG_WINDOW);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    client = ConvertRect(nullptr, client, SKIN_SPACE_DIALOG_CLIENT, SKIN_SPACE_DIALOG_WINDOW);
    // Restored at the end, so the changed clip region does not outlast this call.
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const RECT source = SkinArea("dlg.nc.dib", RECT{0, 0, picture->GetWidth(), picture->GetHeight()});
    picture->StretchDraw(dc, window.left, window.top, Width(window), Height(window), source.left, source.top,
                         Width(source), Height(source));
    ::RestoreDC(dc, saved);
}

// The close box is tested before the caption because it may lie inside it. A point in none of the
// areas is HTNOWHERE, so the skin's frame offers no sizing borders.
LRESULT CSkinDialog::HitTest(POINT screen) {
    const RECT empty{};
    const RECT close = ConvertRect(nullptr, GetSkinRect("dlg.nc.close", empty), SKIN_SPACE_SKIN, SKIN_SPACE_SCREEN);
    if (Inside(close, screen)) return HTSYSMENU;
    const RECT caption =
        ConvertRect(nullptr, GetSkinRect("dlg.nc.caption", empty), SKIN_SPACE_SKIN, SKIN_SPACE_SCREEN);
    if (Inside(caption, screen)) return HTCAPTION;
    RECT client{};
    if (GetSkinValue("dlg.dib").empty()) {
        // A skin without a client area keeps the window's own one usable.
        ::GetClientRect(m_hWnd, &client);
        client = ConvertRect(nullptr, client, SKIN_SPACE_DIALOG_CLIENT, SKIN_SPACE_SCREEN);
    } else {
        client = ConvertRect(nullptr, GetSkinRect("dlg.dib", empty), SKIN_SPACE_SKIN, SKIN_SPACE_SCREEN);
    }
    if (Inside(client, screen)) return HTCLIENT;
    return HTNOWHERE;
}

// The close is posted rather than sent, so the window is not torn down inside the mouse message
// being handled. A release can reach WindowProc as two messages; the second finds the first close
// still queued and adds none.
void CSkinDialog::PostClose() {
    MSG pending{};
    if (::PeekMessage(&pending, m_hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) return;  // one release, one close
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CSkinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            if ((flags_ & kSkinEraseBackground) == 0) break;
            // Without a back picture this answers 0 and the message does not go on to the base
            // class.
            return OnEraseBackground(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
        case WM_NCCALCSIZE: {
            if ((flags_ & kSkinClientFromSkin) == 0 || lParam == 0) break;
            // With a nonzero wParam the first rectangle of the structure is the proposed window;
            // otherwise lParam points to that rectangle itself. Either way the result is written
            // in place.
            RECT* w = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
            CalcClientArea(w);
            return 0;
        }
        case WM_NCPAINT: {
            HDC dc = ::GetWindowDC(m_hWnd);
            // This message does not carry the active state, so the dialog asks for the active
            // window; WM_NCACTIVATE below takes it from wParam.
            DrawNonClientArea(::GetActiveWindow() == m_hWnd ? kOn : kBack, dc);
            ::ReleaseDC(m_hWnd, dc);
            return 0;
        }
        case WM_NCACTIVATE: {
            HDC dc = ::GetWindowDC(m_hWnd);
            DrawNonClientArea(wParam != 0 ? kOn : kBack, dc);
            ::ReleaseDC(m_hWnd, dc);
            // TRUE lets the change of activation go on. The base class is not called, so its
            // default frame is not drawn over the skin.
            return TRUE;
        }
        case WM_NCHITTEST:
            // The halves are signed: on a screen left of or above the main one, 0xFFF6 must be
            // read as -10 and not as 65526.
            return HitTest(POINT{static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                                 static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))});
        case WM_NCLBUTTONDOWN:
            // The close box closes on release (below); a press there opens no window menu.
            if (wParam == HTSYSMENU) return 0;
            break;
        case WM_NCLBUTTONUP:
            // The release as this desktop delivers it (it asks for no cursor on a release).
            if (wParam == HTSYSMENU) {
                PostClose();
                return 0;
            }
            break;
        case WM_SETCURSOR:
            // The low word is the hit-test code and the high word the mouse message that caused
            // it, so this catches a release over the close box.
            if (static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))) == HTSYSMENU &&
                HIWORD(static_cast<uintptr_t>(lParam)) == WM_LBUTTONUP) {
                PostClose();
                return TRUE;
            }
            break;
        default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

CSkinDialog* SkinParentOf(HWND control) {
    if (control == nullptr) return nullptr;
    // Looks at the direct parent only. The permanent map creates no temporary object, and the cast
    // gives null for a parent that has no object there or is another kind of window.
    return dynamic_cast<CSkinDialog*>(CWnd::FromHandlePermanent(::GetParent(control)));
}

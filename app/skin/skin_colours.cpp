/*
 * Serves the skin's text and drawing colours, its fonts and the default font name. Colours and
 * fonts sit in two tables that are filled on first use, each entry starting from a built-in
 * default that the skin file may override. Font defaults come from the program font record, which
 * in turn asks the font library for a face name when no record was set. One mutex guards the
 * filling and the program font, and ForgetSkinTables makes the next request read the skin again.
 */
#include "app/skin/skin_colours.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/skin/skin_variants.h"
#include "core/log/logger.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/config/profile.h"
#include "platform/text/utf8.h"

namespace {

constexpr COLORREF kNone = kNoSkinColor;

// The position in this table is the index passed to GetSkinColor, so entries must not be reordered
// or inserted without changing the callers. Values hold red in the low byte: 0x0080FF is red 255,
// green 128, blue 0.
const SkinColorEntry kColorDefaults[kSkinColorCount] = {
    {"MAINFRAME", "COMMON_COLOR_TEXT_NORMAL", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_MENUBUTTON_ALTERNATE", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_MENUBUTTON_PULLDOWN_ACTIVE", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_MENUBUTTON_HIGHLIGHT", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_CPU_DISPLAY", 0xFFFFFF},
    {"MAINFRAME", "COMMON_COLOR_TEXT_BPM_DISPLAY", 0xF3DAB8},
    {"MAINFRAME", "COMMON_COLOR_TEXT_RASTER_DISPLAY", 0xF3DAB8},
    {"MAINFRAME", "COMMON_COLOR_TEXT_PLAY_POSITION", 0xF7D7B4},
    {"MAINFRAME", "COMMON_COLOR_TEXT_ZOOM_BUTTON", kNone},
    {"MAINFRAME", "COMMON_COLOR_TEXT_VIDEO_MONITOR_BUTTONS", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_TEXT", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_TRIANGLE", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_FRAME", kNone},
    {"MAINFRAME", "COMMON_COLOR_WORK_DISPLAY_PROGRESS_BAR", kNone},
    {"HELP_IMAGE", "TextColor", 0x000000},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_NORMAL", 0x0000FF},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_SELECTED", 0xFFFFFF},
    {"MENU_COLORS", "COMMON_COLOR_MENU_TEXT_DISABLED", 0x505050},
    {"MENU_COLORS", "COMMON_COLOR_MENU_BKG_NORMAL", 0x808080},
    {"MENU_COLORS", "COMMON_COLOR_MENU_BKG_SELECTED", 0x808080},
    {"ARRANGER", "EVEN_TRACK_COLOR", kNone},
    {"ARRANGER", "ODD_TRACK_COLOR", kNone},
    {"ARRANGER", "GADGET_UNSELECTED_TEXT_COLOR", 0xFFFFFF},
    {"ARRANGER", "GADGET_SELECTED_TEXT_COLOR", 0xDB9B90},
    {"ARRANGER", "GADGET_HIGHLIGHT_TEXT_COLOR", 0x0080FF},
    {"ARRANGER", "GADGET_DISABLED_TEXT_COLOR", kNone},
    {"ARRANGER", "COMMON_COLOR_GRID_TEXT_NORMAL", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TEXT_HIGHLIGHT", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TRACK_NORMAL", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_GRID_TRACK_HIGHLIGHT", 0xC0C0C0},
    {"ARRANGER", "COMMON_COLOR_TRACK_TOP", 0xB5B5B5},
    {"ARRANGER", "COMMON_COLOR_TRACK_BOTTOM", 0xFFFFFF},
    {"ARRANGER", "COMMON_COLOR_TRACK_CUT", kNone},
    {"ARRANGER", "COMMON_COLOR_MULTICAM_1", 0xD5A5B5},
    {"ARRANGER", "COMMON_COLOR_MULTICAM_2", 0x3977BB},
    {"ARRANGER", "COMMON_COLOR_MULTICAM_3", 0xE9B10C},
    {"ARRANGER", "COMMON_COLOR_MULTICAM_4", 0x419E45},
    {"ARRANGER", "COMMON_COLOR_MULTICAM_MASTERAUDIO", 0x960000},
    {"ARRANGEMENT_OBJECT", "NO_CONTENT_OBJECT", 0xEAEAEA},
    {"ARRANGEMENT_OBJECT", "OBJECT_BACKGROUND_COLOR_TTL", 0x5ED1FF},
    {"ARRANGEMENT_OBJECT", "OBJECT_WAVE_SHADOW", 0x939393},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_COLOR", 0xFFFFFF},
    {"ARRANGEMENT_OBJECT", "OBJECT_TITLE_FG", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_TITLE_BG", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_BORDER", 0x505050},
    {"ARRANGEMENT_OBJECT", "OBJECT_VOL_HANDLES", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_VOLUME_LINE", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_START_END_HANDLES", kNone},
    {"ARRANGEMENT_OBJECT", "OBJECT_FILMSTRIP", kNone},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_COLOR_SELECTED", 0xFFFFFF},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_TITLE_FG", 0x000000},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_TITLE_BG", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_BORDER", 0x0468FF},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_VOL_HANDLES", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_VOLUME_LINE", kNone},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_START_END_HANDLES", 0x3EACFE},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_BKG", kNone},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_FG", kNone},
    {"ARRANGEMENT_OBJECT", "SEL_OBJECT_FILMSTRIP", kNone},
    {"ARRANGER", "COMMON_COLOR_RUBBER_TRACK", 0xFFFFFF},
    {"ARRANGER", "COMMON_COLOR_RUBBER_OBJECT", 0x0000FF},
};

// Indexed by the number given to GetSkinFont; each row is a section followed by its key.
const char* const kFontKeys[kSkinFontCount][2] = {
    {"MAINFRAME", "COMMON_FONT_NORMAL"},
    {"ARRANGER", "GADGET_UNSELECTED_TEXT_FONT"},
    {"ARRANGER", "GADGET_SELECTED_TEXT_FONT"},
    {"ARRANGER", "TRACK_FRAMEBKG_FONT"},
    {"ARRANGEMENT_OBJECT", "SB_TEXT_FONT"},
    {"ARRANGEMENT_OBJECT", "TL_TITLE_FONT"},
};

// Filled once under the lock; read without it once the flag is set.
std::mutex g_tablesLock;
// Set only after the whole table is written, so a reader that sees true can use the table without
// the lock.
std::atomic<bool> g_colorsLoaded{false};
std::atomic<bool> g_fontsLoaded{false};
COLORREF g_colors[kSkinColorCount];
SkinFontEntry g_fonts[kSkinFontCount];
bool g_programFontSet = false;  // under g_tablesLock
// Meaningful only while g_programFontSet is true.
LOGFONT g_programFont{};

// Runs with g_tablesLock held. The default is put into the variable before the read, so a key the
// reader leaves alone keeps it.
void LoadColors() {
    for (int i = 0; i < kSkinColorCount; ++i) {
        const SkinColorEntry& entry = kColorDefaults[i];
        COLORREF color = entry.color;
        ReadSkinColor(entry.section, SkinVariantKey(entry.key).c_str(), &color);
        g_colors[i] = color;
    }
}

// Up to four comma-separated numbers; a number that is missing or not
// decimal keeps the default of its place. False when the key is missing.
bool ReadFourNumbers(const char* section, const char* key, long values[4]) {
    char text[kSkinNumbersText] = {};
    const std::string path = GetSkinIniPath();
    // An empty value also returns 0 characters and is treated like a missing key.
    if (GetPrivateProfileStringA(section, key, "", text, sizeof text, path.c_str()) == 0) return false;
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // make a good number look bad.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // With end equal to p no digits were read. For "-12,,1" the height becomes -12, the weight
        // keeps its default, the underline becomes 1 and the italic flag keeps its default. The
        // range check matters where long is wider than 32 bits.
        if (end != p && errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX) values[i] = v;
        // Searching for the comma from the start of the number skips trailing text, so "12abc,400"
        // still gives 12 and 400.
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) break;
        p = comma + 1;
    }
    return true;
}

// Runs with g_tablesLock held, so the program font arrives as an argument instead of being fetched
// here, which would lock again.
void LoadFonts(const LOGFONT& program) {
    for (int i = 0; i < kSkinFontCount; ++i) {
        SkinFontEntry& entry = g_fonts[i];
        entry.section = kFontKeys[i][0];
        entry.key = kFontKeys[i][1];
        entry.font = program;
        // This order is the order of the numbers in the skin file: height, weight, underline,
        // italic.
        long values[4] = {program.lfHeight, program.lfWeight, program.lfUnderline, program.lfItalic};
        // Without a key the entry stays a full copy of the program font.
        if (!ReadFourNumbers(entry.section, SkinVariantKey(entry.key).c_str(), values)) continue;
        entry.font.lfHeight = static_cast<LONG>(values[0]);
        entry.font.lfWeight = static_cast<LONG>(values[1]);
        // Reduced to 0 or 1 because the field is a single byte, in which a value such as 256 would
        // become 0.
        entry.font.lfUnderline = values[2] != 0 ? 1 : 0;
        entry.font.lfItalic = values[3] != 0 ? 1 : 0;
    }
}

// ---- the font library ----

class AbsentFontLibrary final : public ISkinFontLibrary {
public:
    bool IsFontAvailable() override { return false; }
    bool Init() override { return false; }
    std::string FontName() override { return {}; }
};
// Used when no library is set, so that callers of Library() need no null check.
AbsentFontLibrary g_absentLibrary;
// Not owned here: whoever sets a library must keep it alive until it is replaced.
std::atomic<ISkinFontLibrary*> g_library{nullptr};
ISkinFontLibrary& Library() {
    ISkinFontLibrary* library = g_library.load();
    return library != nullptr ? *library : g_absentLibrary;
}

// GetDefaultFontName returns a pointer to this buffer and rewrites it on the next call, so a
// caller that wants to keep the name copies it.
char g_defaultFontName[32] = "Arial";

void SetFaceName(char (&buffer)[32], const std::string& name) {
    // At most 31 bytes are taken, which leaves room for the closing zero.
    const size_t n = plat::Utf8CutPoint(name, sizeof buffer - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
}

}  // namespace

COLORREF GetSkinColor(int index) {
    // The first check avoids the lock once the table is ready; its acquire pairs with the release
    // store below, so the colours are visible with the flag. The second check, under the lock,
    // stops a thread that had to wait from loading again.
    if (!g_colorsLoaded.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> hold(g_tablesLock);
        if (!g_colorsLoaded.load(std::memory_order_relaxed)) {
            LoadColors();
            g_colorsLoaded.store(true, std::memory_order_release);
        }
    }
    // An index outside the table gives kNoSkinColor, the same value as an entry that has no
    // colour.
    return index >= 0 && index < kSkinColorCount ? g_colors[index] : kNoSkinColor;
}

const LOGFONT* GetSkinFont(int index) {
    if (!g_fontsLoaded.load(std::memory_order_acquire)) {
        // Must come before the lock: GetProgramFontRecord takes the same mutex, which is not
        // recursive, and would block on itself.
        const LOGFONT program = GetProgramFontRecord();
        std::lock_guard<std::mutex> hold(g_tablesLock);
        if (!g_fontsLoaded.load(std::memory_order_relaxed)) {
            LoadFonts(program);
            g_fontsLoaded.store(true, std::memory_order_release);
        }
    }
    // The pointer refers to the table itself, so its contents change when the fonts are loaded
    // again after ForgetSkinTables.
    return index >= 0 && index < kSkinFontCount ? &g_fonts[index].font : nullptr;
}

const SkinColorEntry& SkinColorDefault(int index) {
    // Unlike GetSkinColor, this clamps the index: -1 gives the first entry and a too large one
    // gives the last.
    return kColorDefaults[std::clamp(index, 0, kSkinColorCount - 1)];
}

const char* SkinFontKey(int index, const char** section) {
    const int i = std::clamp(index, 0, kSkinFontCount - 1);
    if (section != nullptr) *section = kFontKeys[i][0];
    return kFontKeys[i][1];
}

COLORREF GetRubberObjectColorHook(const void* /*object*/, bool load) {
    // Called just to have the colour table filled; entry 60 is COMMON_COLOR_RUBBER_OBJECT. Its
    // value is not passed on, and the answer is kNoSkinColor in both cases.
    if (load) GetSkinColor(60);
    return kNoSkinColor;
}

// The font table copies this record when it is filled, so it has to be set before the first
// GetSkinFont. ForgetSkinTables drops it, so it must be set again after that call.
void SetProgramFontRecord(const LOGFONT& font) {
    std::lock_guard<std::mutex> hold(g_tablesLock);
    g_programFont = font;
    g_programFontSet = true;
}

LOGFONT GetProgramFontRecord() {
    {
        // The inner block releases the lock before the default record is built, because that calls
        // into the font library.
        std::lock_guard<std::mutex> hold(g_tablesLock);
        if (g_programFontSet) return g_programFont;
    }
    return DefaultProgramFontRecord();
}

LOGFONT DefaultProgramFontRecord() {
    // Fields not set below stay zero, so the default is neither italic nor underlined.
    LOGFONT font{};
    font.lfHeight = 13;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 1;
    font.lfOutPrecision = 1;
    font.lfClipPrecision = 2;
    font.lfQuality = static_cast<BYTE>(GetFontQuality());
    font.lfPitchAndFamily = 34;
    SetFaceName(font.lfFaceName, GetDefaultFontName(0));
    return font;
}

void ForgetSkinTables() {
    std::lock_guard<std::mutex> hold(g_tablesLock);
    // Only the flags are cleared; the old values stay in the tables until the next request
    // overwrites them.
    g_colorsLoaded.store(false);
    g_fontsLoaded.store(false);
    g_programFontSet = false;
}

// Null goes back to the absent library. A font table that is already filled keeps the face name it
// was built with.
void SetSkinFontLibrary(ISkinFontLibrary* library) { g_library.store(library); }

const char* GetDefaultFontName(uint32_t flags) {
    // Written first so that the paths without a library name can return the buffer as it is.
    SetFaceName(g_defaultFontName, "Arial");
    ISkinFontLibrary& library = Library();
    bool available = false;
    try {
        available = library.IsFontAvailable();
        if (available) {
            // With bit 0 set the answer is a fixed literal, and the shared buffer is left at
            // "Arial".
            if ((flags & 1u) != 0) return "HELVETICA HEAVY EXTENDED OBLIQUE";
            SetFaceName(g_defaultFontName, library.FontName());
            return g_defaultFontName;
        }
    } catch (const std::exception& e) {
        TraceLine("GetDefaultFontName: the font library failed: %s\n", e.what());
        SetFaceName(g_defaultFontName, "Arial");
        return g_defaultFontName;
    }
    TraceLine("Error: No Tovek-Font availiable, setting Arial for Default.\n");
    return g_defaultFontName;
}

int GetFontQuality() { return CLEARTYPE_QUALITY; }

int InitFontLibrary() {
    ISkinFontLibrary& library = Library();
    bool available = false;
    try {
        available = library.IsFontAvailable();
        if (available) return 1;
        // Init is tried only when the font is not available yet. Its success alone is not enough,
        // so availability is asked again afterwards.
        if (!library.Init()) return 0;
        available = library.IsFontAvailable();
    } catch (const std::exception& e) {
        TraceLine("InitFontLibrary: the font library failed: %s\n", e.what());
    }
    // After an exception available is still false, so the answer is 0.
    return available ? 1 : 0;
}

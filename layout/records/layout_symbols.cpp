/*
 * Translates between the symbolic names used in layout files and their integer values, and builds
 * section names from them. Constant arrays pair values with names; each accessor hands one out as
 * a SymbolTable, and ParseSymbolList and FormatSymbolList work on whichever table they are given.
 * Row order matters, because formatting walks the rows from first to last. Window section names
 * combine a layout section with a name from the window table. Nothing here changes after start-up,
 * so the functions share no mutable state.
 */
#include "layout/records/layout_symbols.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace layout {
namespace {

// Each row is a single bit, so a set such as 0x3 matches no row in WindowIdName. A window without
// a row here can get no section name.
constexpr LayoutSymbol kWindowIds[] = {
    {LAYOUT_WINDOW_VISIBLE_MAINFRAME, "LAYOUT_WINDOW_VISIBLE_MAINFRAME"},
    {LAYOUT_WINDOW_VISIBLE_VIDEO, "LAYOUT_WINDOW_VISIBLE_VIDEO"},
    {LAYOUT_WINDOW_VISIBLE_EXPLORER, "LAYOUT_WINDOW_VISIBLE_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_PROJECT, "LAYOUT_WINDOW_VISIBLE_PROJECT"},
    {LAYOUT_WINDOW_VISIBLE_BURN, "LAYOUT_WINDOW_VISIBLE_BURN"},
    {LAYOUT_WINDOW_VISIBLE_CLIPHOLDER, "LAYOUT_WINDOW_VISIBLE_CLIPHOLDER"},
    {LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO, "LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO"},
    {LAYOUT_WINDOW_VISIBLE_IMPORT, "LAYOUT_WINDOW_VISIBLE_IMPORT"},
    {LAYOUT_WINDOW_VISIBLE_VIP_SELECT, "LAYOUT_WINDOW_VISIBLE_VIP_SELECT"},
    {LAYOUT_WINDOW_VISIBLE_SOUNDPOOL, "LAYOUT_WINDOW_VISIBLE_SOUNDPOOL"},
    {LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER, "LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER, "LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER"},
    {LAYOUT_WINDOW_VISIBLE_MDICLIENT, "LAYOUT_WINDOW_VISIBLE_MDICLIENT"},
    {LAYOUT_WINDOW_VISIBLE_PROJECT_FREE, "LAYOUT_WINDOW_VISIBLE_PROJECT_FREE"},
    {LAYOUT_WINDOW_VISIBLE_VIDEO2, "LAYOUT_WINDOW_VISIBLE_VIDEO2"},
    {LAYOUT_WINDOW_VISIBLE_BIN, "LAYOUT_WINDOW_VISIBLE_BIN"},
};

// LAYOUT_OPT_PRESET and LAYOUT_OPT_PRESET_IN_USER_FOLDER have no row, so formatting drops their
// bits silently and no text can set them; a value of just 0x100 is written as "0".
constexpr LayoutSymbol kOptions[] = {
    {LAYOUT_OPT_EMBEDDED, "LAYOUT_OPT_EMBEDDED"},
    {LAYOUT_OPT_FREE, "LAYOUT_OPT_FREE"},
    {LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN, "LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN"},
    {LAYOUT_OPT_CHECK_WINDOW_SIZES, "LAYOUT_OPT_CHECK_WINDOW_SIZES"},
    {LAYOUT_OPT_READ_ONLY, "LAYOUT_OPT_READ_ONLY"},
    {LAYOUT_OPT_ACTUAL_SET, "LAYOUT_OPT_ACTUAL_SET"},
    {LAYOUT_OPT_FORCE_FREE, "LAYOUT_OPT_FORCE_FREE"},
    {LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR, "LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR"},
    {LAYOUT_OPT_DOCKING, "LAYOUT_OPT_DOCKING"},
    {LAYOUT_OPT_INVISBLE, "LAYOUT_OPT_INVISBLE"},
};

// In the order the names are written back (0x80 after 0x2, as the files have them).
constexpr LayoutSymbol kWindowFlags[] = {
    {LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT, "LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT"},
    {LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER, "LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER"},
    {LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER, "LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER"},
    {LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE"},
    {LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE"},
    {LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE, "LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE"},
    {LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT, "LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT"},
    {LAYOUT_WND_FLAG_DESTROY_INVISIBLE, "LAYOUT_WND_FLAG_DESTROY_INVISIBLE"},
    {LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE"},
    {LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE, "LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE"},
    {LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED, "LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED"},
    {LAYOUT_WND_FLAG_TRY_MAX_SIZE, "LAYOUT_WND_FLAG_TRY_MAX_SIZE"},
    {LAYOUT_WND_FLAG_DONT_SAVE_POS, "LAYOUT_WND_FLAG_DONT_SAVE_POS"},
    {LAYOUT_WND_FLAG_CHANGE_DEFAULT_FOCUS, "LAYOUT_WND_FLAG_CHANGE_DEFAULT_FOCUS"},
    {LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR, "LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR"},
};

// LAYOUT_CENTERX and QZGUI_CENTERX are both 0x200, and the Y pair both 0x400. Either spelling
// parses, but exclusive formatting writes the LAYOUT_ one because its row comes first; swapping
// the rows would change the files.
constexpr LayoutSymbol kAnchors[] = {
    {QZGUI_SIZEX, "QZGUI_SIZEX"},
    {QZGUI_SIZEY, "QZGUI_SIZEY"},
    {QZGUI_LEFT, "QZGUI_LEFT"},
    {QZGUI_TOP, "QZGUI_TOP"},
    {QZGUI_RIGHT, "QZGUI_RIGHT"},
    {QZGUI_BOTTOM, "QZGUI_BOTTOM"},
    {LAYOUT_CENTERX, "LAYOUT_CENTERX"},
    {LAYOUT_CENTERY, "LAYOUT_CENTERY"},
    {QZGUI_CENTERX, "QZGUI_CENTERX"},
    {QZGUI_CENTERY, "QZGUI_CENTERY"},
    {LAYOUT_CENTER_SCREEN, "LAYOUT_CENTER_SCREEN"},
    {LAYOUT_OBSERVE_WORKAREA, "LAYOUT_OBSERVE_WORKAREA"},
    {LAYOUT_MAX_SCREEN, "LAYOUT_MAX_SCREEN"},
};

constexpr LayoutSymbol kPositionFlags[] = {
    {POS_VALUE_ALIGNMENT_PERCENT, "POS_VALUE_ALIGNMENT_PERCENT"},
    {POS_VALUE_MAX_SIZE_PERCENT, "POS_VALUE_MAX_SIZE_PERCENT"},
    {POS_VALUE_MIN_SIZE_PERCENT, "POS_VALUE_MIN_SIZE_PERCENT"},
    {POS_VALUE_MAX_SIZE_IS_WINDOW, "POS_VALUE_MAX_SIZE_IS_WINDOW"},
    {POS_VALUE_MIN_SIZE_IS_WINDOW, "POS_VALUE_MIN_SIZE_IS_WINDOW"},
};

// These are whole values, not bits: LAYOUT_NUM_EDIT is 0 and LAYOUT_NUM_DEFAULT is -16, which has
// nearly all bits set. The table therefore needs the exclusive mode; bit tests would never find
// the first and would find the second in most numbers.
constexpr LayoutSymbol kNumbers[] = {
    {LAYOUT_NUM_IMPORT, "LAYOUT_NUM_IMPORT"},
    {LAYOUT_NUM_EDIT, "LAYOUT_NUM_EDIT"},
    {LAYOUT_NUM_BURN, "LAYOUT_NUM_BURN"},
    {LAYOUT_NUM_BURN_DVDAUDIO, "LAYOUT_NUM_BURN_DVDAUDIO"},
    {LAYOUT_NUM_MAX_ARRANGER, "LAYOUT_NUM_MAX_ARRANGER"},
    {LAYOUT_NUM_DEFAULT, "LAYOUT_NUM_DEFAULT"},
    {LAYOUT_NUM_VCR, "LAYOUT_NUM_VCR"},
    {LAYOUT_NUM_SHOW_ARRANGER, "LAYOUT_NUM_SHOW_ARRANGER"},
    {LAYOUT_NUM_EDIT_ALTERNATIVE, "LAYOUT_NUM_EDIT_ALTERNATIVE"},
};

// N is deduced from the array, so the count follows when a row is added.
template <size_t N>
constexpr SymbolTable TableOf(const LayoutSymbol (&symbols)[N]) {
    return SymbolTable{symbols, N};
}

// Names and blanks are ASCII: folded and tested without the locale.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Names of a table share long prefixes ("LAYOUT_WINDOW_VISIBLE_"): compared
// from the end once the lengths agree.
bool SameName(std::string_view a, const char* b) {
    // The length test also keeps b[i] below inside the name. An empty part, as between the bars of
    // "A||B", fails here because no name is empty.
    if (std::strlen(b) != a.size()) return false;
    // The test comes before the decrement, so the unsigned index visits 0 and then stops instead
    // of wrapping.
    for (size_t i = a.size(); i-- > 0;)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// The cast to unsigned char is required: toupper is undefined for negative char values other than
// EOF. Unlike FoldAscii, this follows the C locale.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const SymbolTable& WindowIdSymbols() {
    // Static storage keeps the returned reference valid for the whole run.
    static constexpr SymbolTable t = TableOf(kWindowIds);
    return t;
}
const SymbolTable& LayoutOptionSymbols() {
    static constexpr SymbolTable t = TableOf(kOptions);
    return t;
}
const SymbolTable& WindowFlagSymbols() {
    static constexpr SymbolTable t = TableOf(kWindowFlags);
    return t;
}
const SymbolTable& AnchorSymbols() {
    static constexpr SymbolTable t = TableOf(kAnchors);
    return t;
}
const SymbolTable& PositionFlagSymbols() {
    static constexpr SymbolTable t = TableOf(kPositionFlags);
    return t;
}
const SymbolTable& LayoutNumberSymbols() {
    static constexpr SymbolTable t = TableOf(kNumbers);
    return t;
}

// The null test must come first, since a string_view cannot be built from a null pointer. The
// explicit string_view selects the other overload.
int32_t ParseSymbolList(const char* text, const SymbolTable& table, bool exclusive, int32_t def) {
    if (text == nullptr) return def;
    return ParseSymbolList(std::string_view(text), table, exclusive, def);
}

int32_t ParseSymbolList(std::string_view text, const SymbolTable& table, bool exclusive, int32_t def) {
    if (table.symbols == nullptr) return def;
    std::string compact;
    compact.reserve(text.size());
    // Blanks go before the split, even those inside a name, so "LAYOUT_OPT_ FREE" still matches.
    for (const char c : text)
        if (!IsBlank(c)) compact.push_back(c);
    int32_t result = def;
    bool matched = false;
    // This view points into compact, which must not change from here on.
    const std::string_view all(compact);
    size_t start = 0;
    for (;;) {
        const size_t bar = all.find('|', start);
        // Without a bar the part runs to the end; an empty text gives one empty part, which
        // matches nothing and leaves the default.
        const std::string_view part = all.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        for (size_t i = 0; i < table.count; ++i) {
            if (!SameName(part, table.symbols[i].name)) continue;
            if (exclusive) {
                result = table.symbols[i].value;  // a later part that matches wins
                matched = true;
            } else {
                // The default's bits stay set: a default of 0x1 with "LAYOUT_OPT_FREE" gives 0x3.
                result |= table.symbols[i].value;
            }
            break;
        }
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return exclusive && !matched ? def : result;
}

std::string FormatSymbolList(int32_t value, const SymbolTable& table, bool exclusive) {
    std::string out;
    for (size_t i = 0; i < table.count; ++i) {
        const LayoutSymbol& s = table.symbols[i];
        if (exclusive) {
            // Equality lets a row with value 0, such as LAYOUT_NUM_EDIT, be found.
            if (s.value == value) {
                out = s.name;
                break;
            }
            continue;
        }
        // One shared bit is enough, so a row with several bits would be written for a partial
        // match, and a row with value 0 never is.
        if ((s.value & value) == 0) continue;
        if (!out.empty()) out += '|';
        out += s.name;
    }
    // "0" is no name in these tables, so parsing it returns the caller's default.
    return out.empty() ? "0" : out;
}

const char* WindowIdName(_tLayoutWndID id) {
    const SymbolTable& t = WindowIdSymbols();
    for (size_t i = 0; i < t.count; ++i)
        if (t.symbols[i].value == id) return t.symbols[i].name;
    return nullptr;
}

std::string NormalizeNumberList(const char* text) {
    std::string out;
    if (text == nullptr) return out;
    for (const char* p = text; *p; ++p) {
        // Blanks are dropped, not kept as separators: "10,20 , 30" becomes "10 20 30", but "10 20"
        // becomes "1020".
        if (IsBlank(*p)) continue;
        out.push_back(*p == ',' ? ' ' : *p);
    }
    return out;
}

bool BuildLayoutSectionName(const char* name, std::string& out, int mode) {
    out.clear();
    // Bit 2 is tested before bit 4, so mode 6 gives the global section and needs no name.
    if (mode & 2) {
        out = "LAYOUT:GLOBAL";
    } else if (mode & 4) {
        if (name == nullptr || *name == '\0') return false;
        out = Upper(std::string("LAYOUT:") + name);
    } else {
        out = "LAYOUT";
    }
    return true;
}

bool BuildWindowSectionName(const char* name, _tLayoutWndID id, int mode, std::string& out) {
    const char* window = WindowIdName(id);
    // An unknown window returns before out is touched, while a missing layout name leaves it
    // cleared. Mode 0 and the video window give "LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO".
    if (window == nullptr || !BuildLayoutSectionName(name, out, mode)) return false;
    out += ':';
    out += window;
    return true;
}

}  // namespace layout

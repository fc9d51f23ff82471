// The vocabulary of window layouts: the tables of symbolic names that layout
// files write for window IDs, layout options, window flags, anchor codes,
// position value flags and layout numbers, and the text forms built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace layout {

struct LayoutSymbol {
    int32_t value;
    const char* name;
};
struct SymbolTable {
    const LayoutSymbol* symbols;
    size_t count;
};

// Window IDs (one bit per program window; also window sets).
enum : int32_t {
    LAYOUT_WINDOW_VISIBLE_MAINFRAME = 0x1,
    LAYOUT_WINDOW_VISIBLE_VIDEO = 0x2,
    LAYOUT_WINDOW_VISIBLE_EXPLORER = 0x4,
    LAYOUT_WINDOW_VISIBLE_PROJECT = 0x8,
    LAYOUT_WINDOW_VISIBLE_BURN = 0x10,
    LAYOUT_WINDOW_VISIBLE_CLIPHOLDER = 0x20,
    LAYOUT_WINDOW_VISIBLE_BURN_DVDAUDIO = 0x40,
    LAYOUT_WINDOW_VISIBLE_IMPORT = 0x80,
    LAYOUT_WINDOW_VISIBLE_VIP_SELECT = 0x100,
    LAYOUT_WINDOW_VISIBLE_SOUNDPOOL = 0x200,
    LAYOUT_WINDOW_VISIBLE_FTP_EXPLORER = 0x400,
    LAYOUT_WINDOW_VISIBLE_EFFECT_EXPLORER = 0x800,
    LAYOUT_WINDOW_VISIBLE_MDICLIENT = 0x1000,
    LAYOUT_WINDOW_VISIBLE_PROJECT_FREE = 0x2000,
    LAYOUT_WINDOW_VISIBLE_VIDEO2 = 0x4000,
    LAYOUT_WINDOW_VISIBLE_BIN = 0x8000,
};
using _tLayoutWndID = int32_t;

// Layout options; LAYOUT_OPT_PRESET and LAYOUT_OPT_PRESET_IN_USER_FOLDER are
// set by the engine and have no name in files.
enum : int32_t {
    LAYOUT_OPT_EMBEDDED = 0x1,
    LAYOUT_OPT_FREE = 0x2,
    LAYOUT_OPT_VIDEOSCREEN_FULLSCREEN = 0x8,
    LAYOUT_OPT_CHECK_WINDOW_SIZES = 0x20,
    LAYOUT_OPT_READ_ONLY = 0x40,
    LAYOUT_OPT_ACTUAL_SET = 0x80,
    LAYOUT_OPT_PRESET = 0x100,
    LAYOUT_OPT_FORCE_FREE = 0x200,
    LAYOUT_OPT_DONT_START_ON_PRIMARY_MONITOR = 0x400,
    LAYOUT_OPT_DOCKING = 0x800,
    LAYOUT_OPT_PRESET_IN_USER_FOLDER = 0x1000,
    LAYOUT_OPT_INVISBLE = 0x2000,
};

// Window flags; LAYOUT_WND_FLAG_CALCULATED lives in memory only.
enum : int32_t {
    LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT = 0x1,
    LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER = 0x2,
    LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE = 0x20,
    LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE = 0x40,
    LAYOUT_WND_FLAG_LINK_POS_SAME_NUMBER = 0x80,
    LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE = 0x100,
    LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT = 0x400,
    LAYOUT_WND_FLAG_DESTROY_INVISIBLE = 0x800,
    LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE = 0x1000,
    LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE = 0x2000,
    LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED = 0x4000,
    LAYOUT_WND_FLAG_TRY_MAX_SIZE = 0x8000,
    LAYOUT_WND_FLAG_DONT_SAVE_POS = 0x10000,
    LAYOUT_WND_FLAG_CHANGE_DEFAULT_FOCUS = 0x20000,
    LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR = 0x40000,
    LAYOUT_WND_FLAG_CALCULATED = 0x1000000,
};

// Anchor side codes (those of the GUI library's anchor layout) and options.
enum : int32_t {
    QZGUI_LEFT = 0x1,
    QZGUI_RIGHT = 0x2,
    QZGUI_TOP = 0x4,
    QZGUI_BOTTOM = 0x8,
    QZGUI_SIZEX = 0x80,
    QZGUI_SIZEY = 0x100,
    QZGUI_CENTERX = 0x200,
    QZGUI_CENTERY = 0x400,
    LAYOUT_CENTERX = 0x200,
    LAYOUT_CENTERY = 0x400,
    LAYOUT_CENTER_SCREEN = 0x10000000,
    LAYOUT_OBSERVE_WORKAREA = 0x20000000,
    LAYOUT_MAX_SCREEN = 0x40000000,
};

// Position value flags ("positionFlags").
enum : int32_t {
    POS_VALUE_ALIGNMENT_PERCENT = 0x1,
    POS_VALUE_MAX_SIZE_PERCENT = 0x2,
    POS_VALUE_MIN_SIZE_PERCENT = 0x4,
    POS_VALUE_MAX_SIZE_IS_WINDOW = 0x8,
    POS_VALUE_MIN_SIZE_IS_WINDOW = 0x10,
};

// Layout numbers; LAYOUT_NUM_DEFAULT also stands for no layout.
enum : int32_t {
    LAYOUT_NUM_EDIT = 0,
    LAYOUT_NUM_BURN = 1,
    LAYOUT_NUM_BURN_DVDAUDIO = 2,
    LAYOUT_NUM_IMPORT = 3,
    LAYOUT_NUM_MAX_ARRANGER = 0x101,
    LAYOUT_NUM_VCR = 0x102,
    LAYOUT_NUM_SHOW_ARRANGER = 0x103,
    LAYOUT_NUM_EDIT_ALTERNATIVE = 0x104,
    LAYOUT_NUM_DEFAULT = -16,
};
using _tLayoutNumber = int32_t;

// The tables in the order their names are written back.
const SymbolTable& WindowIdSymbols();
const SymbolTable& LayoutOptionSymbols();
const SymbolTable& WindowFlagSymbols();
const SymbolTable& AnchorSymbols();
const SymbolTable& PositionFlagSymbols();
const SymbolTable& LayoutNumberSymbols();

// The names of a text split at '|' (blanks removed, case ignored). Not
// exclusive: the default ORed with every matching name's value. Exclusive:
// the value of the first matching name of the last part that matches, the
// default when none does. Unknown names are skipped; a null text gives the default.
int32_t ParseSymbolList(const char* text, const SymbolTable& table, bool exclusive, int32_t def);
int32_t ParseSymbolList(std::string_view text, const SymbolTable& table, bool exclusive, int32_t def);
// Every name whose value shares a bit with `value`, in table order, joined
// by '|' (exclusive: the first name equal to the value); "0" when none is.
std::string FormatSymbolList(int32_t value, const SymbolTable& table, bool exclusive);
// The name of a window ID, or null for a value outside the table.
const char* WindowIdName(_tLayoutWndID id);
// Removes blanks and turns commas into blanks, so a list written with
// commas scans as a list separated by blanks.
std::string NormalizeNumberList(const char* text);
// The section of a layout: "LAYOUT", "LAYOUT:GLOBAL" (mode bit 2) or
// "LAYOUT:<name>" (only bit 4), upper-cased; false for a null or empty name
// where one is needed. A long name is kept whole, never cut, so two long
// names never share a section.
bool BuildLayoutSectionName(const char* name, std::string& out, int mode);
// A window's section: the layout section, ':', the window's name; false for
// a window outside the table.
bool BuildWindowSectionName(const char* name, _tLayoutWndID id, int mode, std::string& out);

}  // namespace layout

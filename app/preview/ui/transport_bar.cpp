/*
 * Builds a transport bar from a skin's ini entries and connects it to the playback driver. The
 * table names the possible controls; CreateControls loads four pictures and makes the controls
 * that the skin gives a rectangle, and LayoutControls fits them to the host window. After that,
 * OnCmdMsg is the way in for updates, presses and clicks: it runs the driver, changes the bar
 * itself or passes a command to the main frame. The wind buttons and the fader use one driver,
 * whose button mode tells which of them the current run belongs to. Skin values are cached, and
 * controls are kept as window handles because they delete themselves.
 */
#include "app/preview/ui/transport_bar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/preview/play_position_windows.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/band_pictures.h"
#include "app/preview/ui/shuttle_control.h"
#include "app/preview/ui/transport_value_fader.h"
#include "app/skin/program_data_lookup.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/rv_static.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "gui/Spindo/rv_uni_button.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/insert/insert_commands.h"
#include "model/insert/insert_mode.h"
#include "model/objects/object_queries.h"
#include "model/records/legacy_skin.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"
#include "model/views/ui_utilities_services.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/config/profile.h"

namespace {

// A value no skin file holds: a read that gives it back found nothing.
constexpr const char* kMissing = "\x01vidcraft-no-skin-value\x02";
// The longest skin value kept, without its terminator; longer entries are cut to this length.
constexpr size_t kSkinValueLimit = 2048;

std::string Trim(const std::string& text) {
    // Blank text moves b up to e and gives an empty string. The casts matter because isspace must
    // not be given a negative char.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Compares without regard to case, so "BAR.JPG" matches. A name ending in ".jpeg" does not and
// would be read as a bitmap.
bool EndsWithJpg(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".jpg";
}

// A missing skin rectangle comes back as 0,0,0,0 and counts as empty, which is how the code below
// recognises a control the skin does not have.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A control that deletes itself with its window, following the play position when asked.
template <typename Control>
Control* NewControl(bool followsPosition) {
    if (followsPosition) return new CAutoDeleteControl<CControlIsPlayPositionDependant<Control>>();
    return new CAutoDeleteControl<Control>();
}

// The monitor menu's commands a take may repeat.
constexpr UINT kMonitorMenuCommands[] = {33396, 33397, 33398, 33399, 33400, 33401, 34663};

}  // namespace

// Columns: skin key, control id, kind, flags, the main frame command behind the control, and a
// further command number. A row whose command is 0 has nothing to pass on, so OnCmdMsg must handle
// its id itself. The made controls keep pointers to these rows, so the table has to stay unchanged
// once built. Its order is also the order of creation.
const std::vector<TransportBarRow>& TransportBarTable() {
    using K = TransportBarKind;
    static const std::vector<TransportBarRow> table = {
        {"ctrl_scroll", 52402, K::Fader, 4, 0, 0},
        {"ctrl_enhanced", 52403, K::Button, 0, 0, 0},
        {"ctrl_enhanced_normal", 52434, K::Button, 0, 0, 0},
        {"ctrl_explorer", 52404, K::Button, 0, 0, 0},
        {"ctrl_explorer_arr", 52435, K::Button, 0, 0, 0},
        {"ctrl_vollbild", 52405, K::Button, 16, 34263, 0},
        {"ctrl_windpos1", 52406, K::Button, 0, 0, 0},
        {"ctrl_windreverse", 52407, K::Button, 8, 0, 0},
        {"ctrl_stop", 52408, K::Button, 16, 52374, 0},
        {"ctrl_play", 52409, K::Button, 16, 52373, 0},
        {"ctrl_windforward", 52410, K::Button, 8, 0, 0},
        {"ctrl_record", 52411, K::Button, 0, 0, 0},
        {"ctrl_scissors", 52412, K::Button, 0, 33482, 0},
        {"ctrl_scissorsmenu", 52413, K::Button, 0, 33489, 0},
        {"ctrl_setinpoint", 52414, K::Button, 17, 52378, 33396},
        {"ctrl_setoutpoint", 52417, K::Button, 17, 52379, 33397},
        {"ctrl_takebutton", 52415, K::Button, 3, 0, 0},
        {"ctrl_takemenu", 52416, K::Button, 1, 0, 0},
        {"ctrl_jogstatus", 52418, K::Button, 1, 0, 0},
        {"ctrl_jog", 52419, K::Jog, 9, 0, 0},
        {"ctrl_shuttlestatus", 52420, K::Button, 1, 0, 0},
        {"ctrl_shuttle", 52421, K::Shuttle, 9, 0, 0},
        {"ctrl_smptestatic", 52422, K::TimeDisplay, 4, 0, 0},
        {"ctrl_selreverse", 52423, K::Button, 0, 0, 0},
        {"ctrl_selforward", 52424, K::Button, 0, 0, 0},
        {"ctrl_overview", 52426, K::Button, 0, 33314, 0},
        {"ctrl_file2arr_append", 52427, K::Button, 17, 34559, 0},
        {"ctrl_file2arr_insert", 52428, K::Button, 17, 34560, 0},
        {"ctrl_file2arr_insert_track", 52429, K::Button, 17, 34561, 0},
        {"ctrl_file2arr_insert_range", 52430, K::Button, 17, 34562, 0},
        {"ctrl_file2arr_replace", 52431, K::Button, 17, 34563, 0},
        {"ctrl_file2arr_overwrite", 52432, K::Button, 17, 34564, 0},
        {"ctrl_file2arr", 52433, K::Button, 1, 0, 0},
        {"ctrl_gotoinpoint", 52436, K::Button, 16, 52380, 33398},
        {"ctrl_gotooutpoint", 52439, K::Button, 16, 52381, 33399},
        {"ctrl_playaroundframe", 52437, K::Button, 16, 52376, 0},
        {"ctrl_playall", 52438, K::Button, 16, 52377, 0},
    };
    return table;
}

// Null tells OnCmdMsg that the id is no bar control and may be a monitor menu command.
const TransportBarRow* FindTransportBarRow(UINT id) {
    for (const TransportBarRow& row : TransportBarTable())
        if (row.id == id) return &row;
    return nullptr;
}

// Skin rectangles are written as left, top, width less one and height less one: "10,5,99,19"
// becomes left 10, top 5, right 110, bottom 25, which is 100 by 20 pixels.
RECT ParseBarRect(const std::string& text, const RECT& def) {
    // The shortest text with four numbers, "0,0,0,0", has seven characters; anything shorter
    // cannot be a rectangle.
    if (text.size() <= 6) return def;
    // The default is turned into the written form first, so numbers missing from the text keep
    // their default. With an empty default, "10,20,30" leaves the height at -1, the bottom equals
    // the top, and the rectangle is empty.
    int v[4] = {def.left, def.top, static_cast<int>(def.right - def.left - 1), static_cast<int>(def.bottom - def.top - 1)};
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
    // Sizes far beyond any screen are cut so that the sums cannot overflow.
    for (int& n : v) n = std::clamp(n, -100000, 100000);
    return RECT{v[0], v[1], v[0] + v[2] + 1, v[1] + v[3] + 1};
}

// Maps one coordinate linearly from one range to another: 50 in 0 to 200 becomes 100 in 0 to 400.
// Values outside the range are carried on, not clamped. Edges are mapped one by one rather than as
// widths, so two controls that share an edge still touch after rounding.
int MapBarEdge(int value, int fromLow, int fromHigh, int toLow, int toHigh) {
    // A range without length would divide by zero.
    if (fromHigh == fromLow) return toLow;
    const double t = static_cast<double>(value - fromLow) / (fromHigh - fromLow);
    return toLow + static_cast<int>(std::lround(t * (toHigh - toLow)));
}

bool IsTransportBarExtended() {
    ProgramSettingsAccess settings;
    return settings->TrakoExtended != 0;
}

// Stores the setting without moving anything; the caller has to lay out the controls afterwards,
// as ToggleExtended does.
void SetTransportBarExtended(bool on) {
    ProgramSettingsAccess settings;
    settings->TrakoExtended = on ? 1 : 0;
}

CNewVovevWindowBase::CNewVovevWindowBase() { AddPreviewStateProvider(this); }

CNewVovevWindowBase::~CNewVovevWindowBase() {
    // Undoes the registration made in the constructor; otherwise the list of providers would keep
    // a pointer to a dead bar.
    RemovePreviewStateProvider(this);
    cache_.clear();
}

CTransportShuttleButtons& CNewVovevWindowBase::Driver() { return TransportShuttleButtons(); }

// ---- skin values -----------------------------------------------------------------

void CNewVovevWindowBase::IniLocation(const std::string** file, const std::string** section) {
    // The location is asked for once, on first use, and a later change of it goes unnoticed. The
    // pointers handed out refer to members and last as long as the bar.
    if (!iniKnown_) {
        GetIniLocation(&iniFile_, &iniSection_);
        iniKnown_ = true;
    }
    *file = &iniFile_;
    *section = &iniSection_;
}

// Reads one entry from exactly one section, trying the key for the current screen size before the
// plain one. The result goes into the cache, and *found tells a missing entry from an empty one.
std::string CNewVovevWindowBase::ReadSkinEntry(const std::string& section, const std::string& key, bool* found) {
    // The separator keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    const std::string cacheKey = section + '\x1f' + key;
    if (auto it = cache_.find(cacheKey); it != cache_.end()) {
        *found = it->second.first;
        return it->second.second;
    }
    const std::string *file = nullptr, *unused = nullptr;
    IniLocation(&file, &unused);
    std::vector<std::string> keys;
    const int sizeClass = UiUtilityServices().ScreenClass();
    // For "ctrl_play", class 2 tries "1280.ctrl_play" and then "ctrl_play"; class 1 tries
    // "800.ctrl_play" first. Other classes read the plain key alone.
    if (sizeClass == 2) keys.push_back("1280." + key);
    if (sizeClass == 1) keys.push_back("800." + key);
    keys.push_back(key);
    std::string value;
    *found = false;
    for (const std::string& k : keys) {
        ++skinReads_;
        std::string buffer(kSkinValueLimit + 1, '\0');
        const DWORD n = ::GetPrivateProfileString(section.c_str(), k.c_str(), kMissing, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file->c_str());
        // The count returned leaves out the terminator, so this cuts the buffer to the text
        // itself.
        buffer.resize(std::min<size_t>(n, kSkinValueLimit));
        // Getting the default back means that the key does not exist, so the next one is tried. An
        // entry that exists but is empty does count as found and hides the plain key.
        if (buffer == kMissing) continue;
        value = Trim(buffer);
        *found = true;
        break;
    }
    // Misses are stored as well, so a key the skin lacks does not go back to the file on later
    // calls.
    cache_[cacheKey] = {*found, value};
    return value;
}

// Looks in the numbered skin's section first and falls back to the common one key by key, so a
// numbered skin needs to list just what differs. The default is used when neither section has the
// entry; an empty entry is returned as empty.
std::string CNewVovevWindowBase::GetSkinValue(const std::string& key, const std::string& def) {
    const std::string *file = nullptr, *sectionName = nullptr;
    IniLocation(&file, &sectionName);
    const std::string& section = *sectionName;
    bool found = false;
    const int32_t skin = GetSkinNumber();
    if (skin != 0) {
        char numbered[512];
        // Skin 3 of a section "Bar" is read from "Bar_skin03".
        std::snprintf(numbered, sizeof numbered, "%s_skin%02d", section.c_str(), static_cast<int>(skin));
        std::string value = ReadSkinEntry(numbered, key, &found);
        if (found) return value;
    }
    std::string value = ReadSkinEntry(section, key, &found);
    return found ? value : def;
}

// Reads leading digits after an optional minus: "-12px" gives -12. The default stands for a
// missing or empty entry; text without a leading number, such as "abc", gives 0.
int CNewVovevWindowBase::GetSkinInt(const std::string& key, int def) {
    const std::string value = GetSkinValue(key, "");
    if (value.empty()) return def;
    long n = 0;
    size_t i = 0;
    bool negative = false;
    if (value[0] == '-') negative = true, i = 1;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) && n < 1000000000; ++i)
        n = n * 10 + (value[i] - '0');
    return static_cast<int>(negative ? -n : n);
}

RECT CNewVovevWindowBase::GetSkinRect(const std::string& key, const RECT& def) {
    return ParseBarRect(GetSkinValue(key, ""), def);
}

COLORREF CNewVovevWindowBase::GetSkinColor(const std::string& key, COLORREF def) {
    std::string name = key;
    // Colours carry the skin number in the key as well: with skin 3, "x.textcolor" is looked up as
    // "x.textcolor_SKIN03". If that is missing, the default is taken and the unnumbered key is not
    // tried.
    if (const int32_t skin = GetSkinNumber(); skin != 0) {
        char numbered[512];
        std::snprintf(numbered, sizeof numbered, "%s_SKIN%02d", key.c_str(), static_cast<int>(skin));
        name = numbered;
    }
    const std::string value = GetSkinValue(name, "");
    if (value.empty()) return def;
    int c[3] = {0, 0, 0};
    std::sscanf(value.c_str(), "%d,%d,%d", &c[0], &c[1], &c[2]);
    // "300,-5,20" becomes 255, 0, 20. Components left out of the text stay 0.
    for (int& v : c) v = std::clamp(v, 0, 255);
    return RGB(c[0], c[1], c[2]);
}

// ---- creation ----------------------------------------------------------------------

bool CNewVovevWindowBase::LoadPictures(std::string* error) {
    // The position in the array fixes a picture's use: 0 is the standard picture, which is also
    // the source of the backgrounds, 1 and 2 go to the buttons' setup, and 3 is their picture
    // under the mouse. All four must load; the first failure ends the loop with its reason in
    // *error.
    for (int i = 0; i < 4; ++i) {
        pictures_[i].reset();
        const std::string name = GetSkinValue(kBarPictureKeys[i], "");
        std::string path;
        // The order counts: a name has to pass IsPlainDataName before it is looked up, and path is
        // filled by the lookup.
        if (name.empty() || !IsPlainDataName(name) || FindInProgramFolder(name, &path) != DataFileLookup::Found) {
            *error = "The transport bar's picture \"" + name + "\" (" + kBarPictureKeys[i] + ") is missing.";
            return false;
        }
        auto picture = std::make_unique<CDIB>();
        bool loaded = false;
        // The ending alone picks the reader; anything but ".jpg" is taken for a bitmap. A file
        // that cannot be opened leaves loaded false and ends in the same error as a damaged one.
        if (EndsWithJpg(name)) {
            loaded = picture->LoadFromJpegFile(path.c_str());
        } else if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            loaded = picture->LoadFromBmpStream(f);
            std::fclose(f);
        }
        if (!loaded || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
            *error = "The transport bar's picture \"" + name + "\" cannot be read.";
            return false;
        }
        pictures_[i] = std::move(picture);
    }
    return true;
}

void CNewVovevWindowBase::ReportCreateFailure(const std::string& reason) {
    TraceAtLoggerLevel("Transport bar: %s", reason.c_str());
}

// Makes one control as a child of the host, with its pictures cut from the bar's, and returns null
// when its window cannot be made. The final places come later from LayoutControls; rect is the
// skin's own, unscaled rectangle.
CWnd* CNewVovevWindowBase::MakeControl(const TransportBarRow& row, const RECT& rect) {
    CWnd* host = GetHostWindow();
    const std::string key = row.key;
    // Without a ".dibrect" entry, a control takes its picture from the same place in the bar's
    // picture that it has in the bar.
    const RECT source = GetSkinRect(key + ".dibrect", rect);
    const RECT inner = GetSkinRect(key + ".inner", RECT{0, 0, 0, 0});
    if (GetSkinInt(key + ".dibfrommf", 0) != 0)
        TraceAtLoggerLevel("Transport bar: the main window's skin pictures are not available; %s takes the bar's",
                           row.key);
    const bool follows = (row.flags & kTransportFollowsPosition) != 0;
    CDIB* standard = pictures_[0].get();
    switch (row.kind) {
        case TransportBarKind::Button: {
            RV_UniButton* button = NewControl<RV_UniButton>(follows);
            if (!CreateKitWindow(*button, row.id, host, WS_VISIBLE | SS_NOTIFY)) {
                delete button;
                return nullptr;
            }
            button->Setup(static_cast<int>(row.id), standard, pictures_[1].get(), nullptr, kButtonExtendedNotify,
                          nullptr, nullptr, pictures_[2].get(), source.left, source.top, source.right,
                          source.bottom, 0);
            button->SetOverBitmap(pictures_[3].get(), source.left, source.top, source.right, source.bottom);
            if ((row.flags & kTransportSkinText) != 0) {
                button->SetTextColor(GetSkinColor(key + ".normcolor", ::GetSysColor(COLOR_BTNTEXT)));
                // A height of 0 or a missing entry leaves the button's font alone.
                if (const int height = GetSkinInt(key + ".textheight", 0); height > 0) button->SetFontHeight(height);
            }
            return button;
        }
        case TransportBarKind::Jog:
        case TransportBarKind::Shuttle: {
            const bool jog = row.kind == TransportBarKind::Jog;
            CShuttleControl_CButton* control = nullptr;
            if (jog)
                control = NewControl<CVovevJogControl_CButton>(follows);
            else
                control = NewControl<CVovevShuttleControl_CButton>(follows);
            control->SetBandImage(jog ? kJogBandFile : kShuttleBandFile, jog);
            // A skin without an ".inner" rectangle gets no borders around the band.
            if (!Empty(inner)) {
                vidcraft::image::Picture frame;
                // The frame comes from the standard picture at the control's source rectangle.
                if (standard != nullptr && standard->GetBitCount() == 24) {
                    // This copy is made for 24-bit pictures; with any other depth, or without a
                    // picture, SetBorders receives the rectangles and no frame.
                    frame.width = standard->GetWidth();
                    frame.height = standard->GetHeight();
                    frame.layout = vidcraft::image::Layout::Bgr24;
                    // The row length comes from the picture and is not worked out from the width,
                    // because DIB rows are padded to four bytes: 10 pixels of 24 bits take 32
                    // bytes, not 30.
                    frame.stride = static_cast<size_t>(standard->GetRowLength());
                    const uint8_t* pixels = standard->Pixels();
                    frame.pixels.assign(pixels, pixels + frame.stride * static_cast<size_t>(frame.height));
                }
                control->SetBorders(inner, rect, frame.width > 0 ? &frame : nullptr);
            }
            if (!control->Create("", WS_CHILD | WS_VISIBLE | BS_NOTIFY, rect, host, row.id)) {
                delete control;
                return nullptr;
            }
            return control;
        }
        case TransportBarKind::Fader: {
            CMyBigClickAreaThumbFader* fader = NewControl<CMyBigClickAreaThumbFader>(follows);
            if (!CreateKitWindow(*fader, row.id, host, WS_VISIBLE | SS_NOTIFY)) {
                delete fader;
                return nullptr;
            }
            // The thumb's size is limited by the window's: the window takes its size first.
            ::MoveWindow(fader->m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
            ::InvalidateRect(fader->m_hWnd, nullptr, FALSE);
            RV_FaderArea area;
            area.id = static_cast<int>(row.id);
            // The fader always runs from 0 to this fixed maximum, whatever the project's length;
            // GetPositionRange and FaderValueFor translate between the two.
            area.maximum = kBarFaderMaximum;
            area.owner = host->GetSafeHwnd();
            area.background = standard;
            area.flags = kFaderHorizontal;
            area.left = source.left, area.top = source.top, area.right = source.right, area.bottom = source.bottom;
            const RECT borders = GetSkinRect(key + ".borders", RECT{0, 0, 0, 0});
            // Null stands for a skin without a ".borders" entry.
            fader->CreateWithArea(area, Empty(borders) ? nullptr : &borders);
            fader->SetRange(0, kBarFaderMaximum);
            const RECT thumb = GetSkinRect(key + ".thumb", RECT{0, 0, 0, 0});
            if (!Empty(thumb)) fader->LoadThumbBitmaps(standard, thumb, thumb);
            fader->LoadAreaBackgroundBitmap(standard, source.left, source.top, source.right, source.bottom);
            return fader;
        }
        case TransportBarKind::TimeDisplay: {
            RV_Static* label = NewControl<RV_Static>(follows);
            if (!CreateKitWindow(*label, row.id, host, WS_VISIBLE)) {
                delete label;
                return nullptr;
            }
            // The text starts out empty; UpdateControl fills in the position.
            label->Setup(static_cast<int>(row.id), "", GetSkinInt(key + ".textheight", 14),
                         GetSkinColor(key + ".textcolor", ::GetSysColor(COLOR_WINDOWTEXT)), 0, standard, source.left,
                         source.top, source.right, source.bottom, host->GetSafeHwnd());
            return label;
        }
    }
    return nullptr;
}

// Returns false when the host has no window or a picture cannot be loaded. A missing rectangle or
// a control that fails is not an error for the bar as a whole.
bool CNewVovevWindowBase::CreateControls() {
    CWnd* host = GetHostWindow();
    if (host == nullptr || host->GetSafeHwnd() == nullptr) return false;
    // A skin without a bar: a host without transport controls, and no error.
    if (GetSkinValue("vovev_rect", "").empty()) return true;
    std::string error;
    if (!LoadPictures(&error)) {
        ReportCreateFailure(error);
        return false;
    }
    for (const TransportBarRow& row : TransportBarTable()) {
        // A control that already exists is kept, so a repeated call does not make it twice.
        if (Control(row.id) != nullptr) continue;
        const RECT rect = GetSkinRect(row.key, RECT{0, 0, 0, 0});
        // Leaving out a control's rectangle is how a skin does without that control.
        if (Empty(rect)) continue;
        CWnd* made = MakeControl(row, rect);
        if (made == nullptr || made->GetSafeHwnd() == nullptr) {
            // One failure costs one control; the rest of the bar is still made.
            TraceAtLoggerLevel("Transport bar: control %s (%u) could not be made", row.key, row.id);
            continue;
        }
        AddPlayPositionDependentWindow(made->GetSafeHwnd());
        controls_.push_back(MadeControl{&row, made->GetSafeHwnd()});
    }
    // The controls were made at the skin's coordinates; this fits them to the host's present size
    // and hides those that should not show.
    LayoutControls(nullptr);
    return true;
}

// Finds a control by its id, and gives null if the skin has none or its window is gone. The
// controls delete themselves with their windows, so the object is looked up from the handle on
// every call and should not be kept by the caller.
CWnd* CNewVovevWindowBase::Control(UINT id) const {
    for (const MadeControl& c : controls_)
        if (c.row->id == id) return ::IsWindow(c.window) ? CWnd::FromHandlePermanent(c.window) : nullptr;
    return nullptr;
}

// ---- layout ------------------------------------------------------------------------

void CNewVovevWindowBase::GetLayoutRects(RECT* design, RECT* current) {
    // Both rectangles are the host's client area here, and both are 0,0,0,0 without a host window.
    // PlaceControl uses the design rectangle for heights and plain controls, and the current one
    // for controls that stretch or keep to a side.
    RECT client{0, 0, 0, 0};
    if (CWnd* host = GetHostWindow(); host != nullptr && host->GetSafeHwnd() != nullptr)
        ::GetClientRect(host->GetSafeHwnd(), &client);
    if (design != nullptr) *design = client;
    if (current != nullptr) *current = client;
}

RECT CNewVovevWindowBase::GetLayoutRect() {
    RECT current{};
    GetLayoutRects(nullptr, &current);
    return current;
}

void CNewVovevWindowBase::SetVisible(bool visible) {
    // Laying out is skipped when nothing changes.
    if (visible == visible_) return;
    visible_ = visible;
    LayoutControls(nullptr);
}

bool CNewVovevWindowBase::ControlVisible(const TransportBarRow& row) {
    if (!visible_) return false;
    // Controls marked as extended-only need the extended bar; the others depend on the bar's
    // visibility alone.
    return (row.flags & kTransportExtendedOnly) == 0 || IsTransportBarExtended();
}

const CNewVovevWindowBase::BarValues& CNewVovevWindowBase::Values() {
    const int32_t skin = GetSkinNumber();
    // The values are kept until the skin number changes, since layout and painting ask for them
    // again and again.
    if (barValues_.known && barValues_.skin == skin) return barValues_;
    BarValues v;
    v.known = true;
    v.skin = skin;
    v.total = GetSkinRect("vovev_rect", RECT{0, 0, 0, 0});
    v.totalExtended = GetSkinRect("vovev_rect_extended", RECT{0, 0, 0, 0});
    // Without an entry no background is painted; a skin has to set "vovev_nobkgnd" to 0 to get
    // one.
    v.noBackground = GetSkinInt("vovev_nobkgnd", 1) != 0;
    v.transparent = GetSkinInt("vovev_transparent", 0) != 0;
    barValues_ = v;
    return barValues_;
}

// Works like Values(), but for a single control: its skin rectangle, offset and way of aligning
// are read once per skin number and kept with the control.
const CNewVovevWindowBase::SkinPlacement& CNewVovevWindowBase::Placement(MadeControl& control) {
    const int32_t skin = GetSkinNumber();
    SkinPlacement& p = control.placement;
    if (p.known && p.skin == skin) return p;
    p = SkinPlacement{};
    p.known = true;
    p.skin = skin;
    const std::string key = control.row->key;
    p.rect = GetSkinRect(key, RECT{0, 0, 0, 0});
    const std::string offset = GetSkinValue(key + ".offset", "");
    if (!offset.empty()) {
        // "5" alone moves the control 5 to the right and leaves dy at 0.
        std::sscanf(offset.c_str(), "%d,%d", &p.dx, &p.dy);
        p.dx = std::clamp(p.dx, -100000, 100000), p.dy = std::clamp(p.dy, -100000, 100000);
    }
    const std::string full = GetSkinValue(key + ".fullhoriz", "");
    if (!full.empty()) {
        // Stretching wins over both alignments, whose entries are then not read at all.
        p.full = true;
        std::sscanf(full.c_str(), "%d,%d", &p.fullLeft, &p.fullRight);
        // Held like ".offset": a skin's wild value cannot carry the edges past the bar's arithmetic.
        p.fullLeft = std::clamp(p.fullLeft, -100000, 100000);
        p.fullRight = std::clamp(p.fullRight, -100000, 100000);
    } else {
        p.alignRight = GetSkinInt(key + ".align_right", 0) != 0;
        // If a skin asks for both sides, the right one wins.
        p.alignLeft = !p.alignRight && GetSkinInt(key + ".align_left", 0) != 0;
    }
    return p;
}

// Turns the skin's rectangle into a place in the host. Top and bottom are scaled from the bar's
// skin rectangle to the design rectangle; left and right depend on whether the control stretches,
// keeps to a side or does neither. The window is touched just when the result differs from where
// it is.
void CNewVovevWindowBase::PlaceControl(MadeControl& control, const RECT& design, const RECT& current,
                                       const RECT& total) {
    const SkinPlacement& p = Placement(control);
    RECT r = p.rect;
    // A control made under one skin number may be missing from another; it then stays where it
    // was.
    if (Empty(r)) return;
    // The offset moves the rectangle without changing its size.
    r.left += p.dx, r.right += p.dx, r.top += p.dy, r.bottom += p.dy;
    const int totalWidth = total.right - total.left;
    const int currentWidth = current.right - current.left;
    // Fixed distances from the sides would make controls overlap in a host narrower than the
    // skin's bar, so below that width the stretching and aligned controls are scaled instead.
    const bool narrower = currentWidth < totalWidth;
    RECT placed{};
    placed.top = MapBarEdge(r.top, total.top, total.bottom, design.top, design.bottom);
    placed.bottom = MapBarEdge(r.bottom, total.top, total.bottom, design.top, design.bottom);
    auto scaled = [&](int x) { return MapBarEdge(x, total.left, total.right, current.left, current.right); };
    if (p.full) {
        if (narrower) {
            placed.left = scaled(total.left + p.fullLeft);
            placed.right = scaled(total.right - p.fullRight);
        } else {
            // With margins of 10 and 20, a host 1000 wide gives 10 to 980. In a host of 400 under
            // a bar of 800, the scaled branch gives 5 to 390.
            placed.left = current.left + p.fullLeft;
            placed.right = current.right - p.fullRight;
        }
    } else if (p.alignRight) {
        if (narrower) {
            placed.left = scaled(r.left), placed.right = scaled(r.right);
        } else {
            // Keeps the distance to the right edge: at 700 to 750 in a bar of 800, the control
            // goes to 900 to 950 in a host of 1000. In a host of 400 it is scaled to 350 to 375.
            placed.left = current.right - (total.right - r.left);
            placed.right = current.right - (total.right - r.right);
        }
    } else if (p.alignLeft) {
        if (narrower) {
            placed.left = scaled(r.left), placed.right = scaled(r.right);
        } else {
            placed.left = current.left + (r.left - total.left);
            placed.right = current.left + (r.right - total.left);
        }
    } else {
        // A control without any alignment is scaled to the design width, larger or smaller: 700 to
        // 750 of 800 becomes 1400 to 1500 of 1600.
        placed.left = MapBarEdge(r.left, total.left, total.right, design.left, design.right);
        placed.right = MapBarEdge(r.right, total.left, total.right, design.left, design.right);
    }
    HWND window = control.window;
    RECT now{};
    ::GetWindowRect(window, &now);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&now), 2);
    // The window's rectangle was brought into its parent's coordinates above, so the two can be
    // compared; an unchanged control is neither moved nor redrawn.
    if (!Same(now, placed)) {
        ::MoveWindow(window, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, FALSE);
        ::InvalidateRect(window, nullptr, FALSE);
    }
}

// Sets visibility and place of all controls, or of one when only is given. Buttons that take turns
// at one place, such as the explorer pair, are all shown here; the next run of UpdateControl hides
// the ones not wanted.
void CNewVovevWindowBase::LayoutControls(CWnd* only) {
    RECT design{}, current{};
    GetLayoutRects(&design, &current);
    const BarValues& values = Values();
    const RECT total = IsTransportBarExtended() ? values.totalExtended : values.total;
    // Without the bar's skin rectangle there is nothing to scale from, so the controls keep their
    // place and visibility.
    if (Empty(total)) return;
    for (MadeControl& c : controls_) {
        if (!::IsWindow(c.window)) continue;
        if (only != nullptr && only->GetSafeHwnd() != c.window) continue;
        const bool visible = ControlVisible(*c.row);
        const bool shown = ::IsWindowVisible(c.window) != FALSE;
        // ShowWindow is called on a difference alone; SW_SHOWNA shows a control without taking the
        // activation from another window.
        if (visible != shown) {
            ::ShowWindow(c.window, visible ? SW_SHOWNA : SW_HIDE);
            ::InvalidateRect(c.window, nullptr, FALSE);
        }
        PlaceControl(c, design, current, total);
    }
}

// Stretches the bar's part of the standard picture over the layout rectangle, leaving out the
// visible controls, and then takes the whole bar out of the caller's clipping region so that
// whatever the caller paints next does not cover it. An early return leaves the device context as
// it was.
void CNewVovevWindowBase::PaintBackground(HDC dc) {
    const BarValues& values = Values();
    if (values.noBackground || !visible_ || dc == nullptr || pictures_[0] == nullptr) return;
    const RECT bar = GetLayoutRect();
    const RECT total = IsTransportBarExtended() ? values.totalExtended : values.total;
    if (Empty(bar) || Empty(total)) return;
    // Saved before the clipping is narrowed for the controls; restoring it brings back the
    // caller's region, from which the bar is then cut as one piece.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    for (const MadeControl& c : controls_) {
        if (!::IsWindow(c.window) || !::IsWindowVisible(c.window)) continue;
        RECT r{};
        ::GetWindowRect(c.window, &r);
        ::MapWindowPoints(nullptr, ::GetParent(c.window), reinterpret_cast<POINT*>(&r), 2);
        ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    // A transparent bar draws nothing, yet its area is still cut from the caller's clipping below.
    if (!values.transparent)
        pictures_[0]->StretchDraw(dc, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, total.left, total.top,
                           total.right - total.left, total.bottom - total.top);
    ::RestoreDC(dc, saved);
    ::ExcludeClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
}

// ---- the driver's buttons -----------------------------------------------------------

void CNewVovevWindowBase::WindPressed(double direction, int buttonMode) {
    CTransportShuttleButtons& driver = Driver();
    // Ends whatever another button or the fader had begun before this run starts. If the driver
    // refuses to start, mode and direction stay unset, and the matching release then finds no run
    // of its own.
    driver.ReleaseButtonMode();
    driver.ClearShiftHeld();
    if (!driver.Start(0, 0)) return;
    driver.SetButtonMode(buttonMode);
    driver.SetKeyDirection(direction);
}

void CNewVovevWindowBase::WindReleased(int buttonMode) {
    CTransportShuttleButtons& driver = Driver();
    // A button that another control took the driver from leaves it alone.
    if (!driver.IsActive() || driver.ButtonMode() != buttonMode) return;
    driver.Stop();
    // Clearing the mode marks the driver as free, so a second release does nothing.
    driver.SetButtonMode(kShuttleButtonNone);
}

void CNewVovevWindowBase::GoToStart() {
    CTransportShuttleButtons& driver = Driver();
    driver.ReleaseButtonMode();
    driver.ClearShiftHeld();
    if (!driver.Start(0, 0)) return;
    // The speed is set to 0 for the jump and put back before Stop, so going to the start does not
    // change the speed the driver had.
    const double speed = driver.GetSpeed();
    driver.SetSpeed(0.0);
    driver.SetOffset(0.0);
    driver.SetPosition(0.0);
    driver.SetSpeed(speed);
    driver.Stop();
}

// ---- the position fader ------------------------------------------------------------

ProjektInfo* CNewVovevWindowBase::DisplayProject() {
    CTransportShuttleButtons& driver = Driver();
    // A running driver's project comes first, then the one it would run, then the current project.
    // The result may be null, and callers have to expect that.
    if (driver.IsActive() && driver.GetProject() != nullptr) return driver.GetProject();
    bool preview = false;
    if (ProjektInfo* target = driver.GetTargetProject(&preview)) return target;
    return ProjectServices().GetCurrentPI();
}

// Gives the end of a project's content for the fader's range, 0 without a project. For a movie it
// is the latest end among the tracks: last entries ending at 500, 900 and 700 give 900.
int32_t TransportBarContentEnd(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    // Other projects answer from their sizes without touching anything.
    if (pi->pi_Type != PI_TYPE_VIRTUAL) return GetEndOfLastObject(pi, 1);
    // A movie's objects are read, never brought up to date: the model's own
    // query refreshes every track's working bounds, and a display that ran it
    // on each published position would change what the arranger draws.
    int32_t end = 0;
    bool any = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Looks at the last entry of a track alone, so it relies on the list being in time order.
        // The cast needs the list node to be at the start of the entry.
        const auto* last = reinterpret_cast<const PlayListEntry*>(ListLast(&si->si_PlayListEntryList));
        if (last == nullptr) continue;
        // The flag lets the first track's end count whatever its value, instead of measuring it
        // against the starting 0.
        if (!any || last->ple_EndZeit > end) end = last->ple_EndZeit;
        any = true;
    }
    // A movie without objects falls back to its stored size.
    return any ? end : pi->pi_Size;
}

void CNewVovevWindowBase::GetPositionRange(double* minimum, double* maximum) {
    *minimum = 0.0;
    // An empty or missing project gets the range 0 to 1, so that dividing by its length stays
    // possible.
    const int32_t end = TransportBarContentEnd(DisplayProject());
    *maximum = end > 0 ? static_cast<double>(end) : 1.0;
}

namespace {
// Position 250 of a range 0 to 1000 gives a quarter of kBarFaderMaximum. Positions before or
// behind the range are held at the fader's ends.
int FaderValueFor(double position, double minimum, double maximum) {
    if (maximum <= minimum) return 0;
    const double v = std::lround((position - minimum) * kBarFaderMaximum / (maximum - minimum));
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(kBarFaderMaximum)));
}
}  // namespace

void CNewVovevWindowBase::FaderStart() {
    vidcraft::RecordFeatureUse("UseSliderVovev", "SESSION");
    CTransportShuttleButtons& driver = Driver();
    driver.ReleaseButtonMode();
    driver.ClearShiftHeld();
    if (driver.Start(0, 0)) {
        // The mode has to be set before the speed goes to 0; the other way round, the speed
        // remembered for the end of the drag would be 0.
        driver.SetButtonMode(kShuttleButtonSpeedDrag);  // keeps the speed it started with
        driver.SetSpeed(0.0);
    }
    // Set even when the driver did not start, so that updates leave the thumb alone while the user
    // holds it; FaderMove then changes nothing.
    faderDragging_ = true;
    if (auto* fader = dynamic_cast<RV_Fader*>(Control(kBarFader))) {
        double minimum = 0, maximum = 1;
        GetPositionRange(&minimum, &maximum);
        fader->SetPos(FaderValueFor(driver.GetPosition(), minimum, maximum), false, true);
    }
}

void CNewVovevWindowBase::FaderMove(int value) {
    CTransportShuttleButtons& driver = Driver();
    // If another control has taken the driver during the drag, the fader no longer moves the
    // position.
    if (!driver.IsActive() || driver.ButtonMode() != kShuttleButtonSpeedDrag) return;
    double minimum = 0, maximum = 1;
    GetPositionRange(&minimum, &maximum);
    // The reverse of FaderValueFor: half of the maximum in a range 0 to 1000 gives 500. The range
    // is a double and is multiplied first, so the division loses no fraction.
    driver.SetPosition(minimum + (maximum - minimum) * std::clamp(value, 0, kBarFaderMaximum) / kBarFaderMaximum);
}

void CNewVovevWindowBase::FaderEnd() {
    faderDragging_ = false;
    CTransportShuttleButtons& driver = Driver();
    if (auto* fader = dynamic_cast<RV_Fader*>(Control(kBarFader))) {
        double minimum = 0, maximum = 1;
        GetPositionRange(&minimum, &maximum);
        // The thumb is set to the position the driver really reached, which may differ from where
        // the mouse let go.
        fader->SetPos(FaderValueFor(driver.GetPosition(), minimum, maximum), false, true);
    }
    // ReleaseButtonMode puts the speed back and stops the drag's run.
    if (driver.IsActive() && driver.ButtonMode() == kShuttleButtonSpeedDrag) driver.ReleaseButtonMode();
}

bool CNewVovevWindowBase::OnFaderMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam carries the sender's id. False leaves a message from another fader to the host.
    if (static_cast<UINT>(wParam) != kBarFader || Control(kBarFader) == nullptr) return false;
    switch (message) {
        case kMsgFaderDragBegin: FaderStart(); return true;
        case kMsgFaderHorzPos: FaderMove(static_cast<int>(lParam)); return true;
        case kMsgFaderDragEnd: FaderEnd(); return true;
        default: return false;
    }
}

// ---- the displays -------------------------------------------------------------------

std::string CNewVovevWindowBase::PositionText() {
    char text[kPositionTextSize + 16];
    PositionText(text, sizeof text);
    return text;
}

// Writes the position for the time display. It answers false just for a buffer of size 0; without
// a project, or when the driver cannot shuttle, it answers true with an empty text, which clears
// the display.
bool CNewVovevWindowBase::PositionText(char* text, size_t size) {
    CTransportShuttleButtons& driver = Driver();
    ProjektInfo* pi = DisplayProject();
    if (size == 0) return false;
    text[0] = '\0';
    if (pi == nullptr || !driver.CanShuttle()) return true;
    auto position = static_cast<int32_t>(std::lround(driver.GetPosition()));
    // While the project plays without the driver, the position being heard replaces the driver's
    // own. A negative value means there is none, and the driver's position stands.
    if (!driver.IsActive() && IsPlaying(pi, 0)) {
        const int32_t heard = GetAudiblePlayPosition();
        if (heard >= 0) position = heard;
    }
    const uint32_t flags = pi->pi_TimeDisplayFormat == TDF_BARS_BEATS ? 0 : TIME_FULL;
    FormatPositionText(pi, position, text, size, flags, true);
    return true;
}

// ---- commands --------------------------------------------------------------------

void CNewVovevWindowBase::ToggleExtended() {
    SetTransportBarExtended(!IsTransportBarExtended());
    // The setting alone moves nothing; the layout shows or hides the extended controls and
    // switches to the other bar rectangle.
    LayoutControls(nullptr);
}

// Offers a command to the main window and tells whether it was handled there.
bool CNewVovevWindowBase::RouteToMainFrame(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    CWnd* main = AfxGetMainWnd();
    // A main window that hosts the bar itself must not get the command back from here, or the two
    // could pass it round without end.
    if (main == nullptr || main == GetHostWindow()) return false;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        const UINT saved = ui->m_nID;
        // The button's own id differs from the command it stands for: the play button is 52409,
        // its command 52373. The main frame's handlers have to see the command's id, and the
        // button's is put back afterwards for those who use the object next.
        ui->m_nID = id;
        const bool handled = main->OnCmdMsg(id, code, ui, handlerInfo) != FALSE;
        ui->m_nID = saved;
        return handled;
    }
    return main->OnCmdMsg(id, CN_COMMAND, extra, handlerInfo) != FALSE;
}

// Brings one visible control up to date. True means that it is done; false hands the row to
// UpdateOtherControl.
bool CNewVovevWindowBase::UpdateControl(const TransportBarRow& row, CCmdUI* ui) {
    if (row.command >= kCmdInsertModeFirst && row.command < kCmdInsertModeLast) {
        // Of the file-to-arrangement buttons only the current insert mode's shows.
        if (CWnd* w = Control(row.id)) {
            // The bar's own visibility needs no test here, since OnCmdMsg has already hidden and
            // left out controls that may not show.
            const bool show = ModeFromCommand(row.command) == GetInsertMode();
            if ((::IsWindowVisible(w->GetSafeHwnd()) != FALSE) != show)
                ::ShowWindow(w->GetSafeHwnd(), show ? SW_SHOWNA : SW_HIDE);
        }
        return true;
    }
    CTransportShuttleButtons& driver = Driver();
    const bool canShuttle = driver.CanShuttle();
    switch (row.id) {
        case kBarExtendedOn:
        case kBarExtendedOff: {
            const bool extended = IsTransportBarExtended();
            // Exactly one of the pair fits the setting: the "on" button shows while the bar is
            // extended, the "off" button while it is not, and neither in a hidden bar.
            if (CWnd* w = Control(row.id))
                ::ShowWindow(w->GetSafeHwnd(), visible_ && (row.id == kBarExtendedOn) == extended ? SW_SHOWNA : SW_HIDE);
            return true;
        }
        case kBarGoToStart:
        case kBarJog:
        case kBarShuttle:
            ui->Enable(canShuttle);
            return true;
        case kBarJogStatus:
        case kBarShuttleStatus:
        case kBarRewind:
        case kBarFastForward: {
            const int mode = row.id == kBarJogStatus      ? kShuttleButtonJogDrag
                             : row.id == kBarShuttleStatus ? kShuttleButtonKeyboard
                             : row.id == kBarRewind        ? kShuttleButtonBackward
                                                           : kShuttleButtonForward;
            ui->Enable(canShuttle);
            // The button looks pressed while the driver runs in that button's mode, and in the
            // active bar alone.
            ui->SetCheck(driver.IsActive() && driver.ButtonMode() == mode && IsActive() ? 1 : 0);
            return true;
        }
        case kBarRecord:
            ui->Enable(ProjectServices().GetCurrentPI() != nullptr);
            return true;
        case kBarTakeButton: {
            // The take button names the take command it repeats.
            ui->Enable(lastTakeCommand_ != 0);
            const std::string text = TakeButtonText();
            if (CWnd* w = Control(kBarTakeButton)) {
                CString shown;
                w->GetWindowText(shown);
                // The text is set on a difference alone, because updates come often and setting it
                // would redraw the button.
                if (shown.str() != text) ui->SetText(text.c_str());
            }
            return true;
        }
        case kBarTakeMenu:
            ui->Enable(IsSourcePreviewActive());
            return true;
        case kBarPreviousObject:
        case kBarNextObject:
            // With no object before or after, there is nowhere to step to, so the button is
            // disabled.
            ui->Enable(NeighbourObject(ProjectServices().GetCurrentPI(), row.id == kBarNextObject) != nullptr);
            return true;
        case kBarInsertMode:
            ui->Enable(ProjectServices().GetCurrentPI() != nullptr);
            return true;
        case kBarExplorer:
        case kBarExplorerArrangement: {
            // The two share a place: with no preview running, or the arrangement
            // playing, the arrangement's button shows. (The source monitor never
            // shows the smart pre-listening project: that object is not built.)
            const uint32_t state = GetPreviewState();
            const bool arrangement =
                state == PREVIEW_STATE_NONE || PreviewStateClass(state) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK;
            if (CWnd* w = Control(row.id)) {
                const bool show = visible_ && (row.id == kBarExplorerArrangement) == arrangement;
                if ((::IsWindowVisible(w->GetSafeHwnd()) != FALSE) != show)
                    ::ShowWindow(w->GetSafeHwnd(), show ? SW_SHOWNA : SW_HIDE);
            }
            ui->Enable(TRUE);
            return true;
        }
        case kBarFader: {
            // An inactive bar leaves its fader as it is, though the update still counts as done.
            if (!IsActive()) return true;
            ui->Enable(canShuttle);
            auto* fader = dynamic_cast<RV_Fader*>(Control(kBarFader));
            if (fader == nullptr) return true;
            double minimum = 0, maximum = 1;
            GetPositionRange(&minimum, &maximum);
            // Moved (and drawn again) only when the thumb goes to another pixel:
            // over a long project most published positions leave it where it is.
            const int value = FaderValueFor(driver.GetPosition(), minimum, maximum);
            // A held thumb belongs to the user. The flag covers this bar's drag, and the driver's
            // mode also covers a drag begun elsewhere.
            if (!faderDragging_ && driver.ButtonMode() != kShuttleButtonSpeedDrag &&
                fader->CentreOf(value) != fader->CentreOf(fader->GetPos()))
                fader->SetPos(value, false);
            return true;
        }
        case kBarTimeDisplay: {
            if (auto* label = dynamic_cast<RV_Static*>(Control(kBarTimeDisplay))) {
                // Every published position: formatted into a buffer, set only when it changed.
                char text[kPositionTextSize + 16];
                if (PositionText(text, sizeof text) && label->GetText() != text) label->SetText(text);
            }
            return true;
        }
        default: return false;
    }
}

// Takes updates, presses and clicks of the bar's controls, then the monitor menu's commands. An id
// for which this bar has no control is not treated as the bar's, so the host can try it elsewhere.
bool CNewVovevWindowBase::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    const TransportBarRow* row = FindTransportBarRow(id);
    if (row != nullptr && Control(id) != nullptr) {
        if (code == CN_UPDATE_COMMAND_UI) {
            // In MFC's routing, a caller that passes handlerInfo asks whether there is a handler
            // and wants nothing run. Answering true keeps the control from being disabled for lack
            // of one.
            if (handlerInfo != nullptr) return true;
            auto* ui = static_cast<CCmdUI*>(extra);
            // A control that may not show now is hidden and gets no further update, so
            // UpdateControl can take the bar to be visible for it.
            if (!ControlVisible(*row)) {
                if (CWnd* w = Control(id); w != nullptr && ::IsWindowVisible(w->GetSafeHwnd()))
                    ::ShowWindow(w->GetSafeHwnd(), SW_HIDE);
                return true;
            }
            RunRepeatToolTip(*row);
            if (UpdateControl(*row, ui)) return true;
            return UpdateOtherControl(*row, ui, handlerInfo);
        }
        if (handlerInfo != nullptr) return true;
        // The buttons the driver runs are pressed and released, not clicked.
        if (code == static_cast<int>(kMsgButtonDown) || code == static_cast<int>(kMsgButtonUp)) {
            const bool down = code == static_cast<int>(kMsgButtonDown);
            // The comma runs the chosen call and then returns true, since the calls' own results
            // are not used.
            if (id == kBarRewind) return down ? BackwardPressed() : BackwardReleased(), true;
            if (id == kBarFastForward) return down ? ForwardPressed() : ForwardReleased(), true;
            // Presses and releases of the other buttons are swallowed; these act on the click that
            // follows.
            return true;
        }
        if (code != CN_COMMAND) return false;
        switch (id) {
            case kBarExtendedOn:
            case kBarExtendedOff: ToggleExtended(); return true;
            case kBarGoToStart: GoToStart(); return true;
            case kBarRecord:
                // Recording from the preview waits for the capture's record command.
                TraceAtLoggerLevel("Transport bar: recording from the preview is not available");
                return true;
            // The press and the release have already done the work, so the click after them is
            // taken and dropped.
            case kBarRewind:
            case kBarFastForward: return true;
            case kBarTakeButton: RepeatTake(); return true;
            case kBarTakeMenu: OpenTakeMenu(); return true;
            case kBarInsertMode: OpenInsertModeMenu(); return true;
            case kBarPreviousObject:
            case kBarNextObject: StepObject(id == kBarNextObject); return true;
            case kBarExplorer:
            case kBarExplorerArrangement: PreviewExplorerFile(); return true;
            default: break;
        }
        if (row->command != 0) {
            // The main frame's answer is ignored: the button belongs to the bar, so the click
            // counts as handled either way.
            RouteToMainFrame(row->command, CN_COMMAND, extra, nullptr);
            return true;
        }
        return false;
    }
    for (UINT menu : kMonitorMenuCommands) {
        if (menu != id) continue;
        // Remembered just when the command is really carried out, not when it is updated or asked
        // about, so the take button repeats the user's last choice. It is enabled once this is no
        // longer 0.
        if (code == CN_COMMAND && handlerInfo == nullptr) lastTakeCommand_ = id;
        return RouteToMainFrame(id, code, extra, handlerInfo);
    }
    return false;
}

bool CNewVovevWindowBase::UpdateOtherControl(const TransportBarRow& row, CCmdUI* ui,
                                             AFX_CMDHANDLERINFO* handlerInfo) {
    // Lets the main frame enable or check the button as it would its own command. Rows marked
    // execute-only pass on clicks but not updates, and false then leaves their state to the
    // caller.
    if (row.command != 0 && (row.flags & kTransportExecuteOnly) == 0)
        return RouteToMainFrame(row.command, CN_UPDATE_COMMAND_UI, ui, handlerInfo);
    return false;
}

// The constructor registers every bar as a provider of the preview state; this one reports none
// and leaves the argument untouched.
bool CNewVovevWindowBase::QueryPreviewState(uint32_t*) { return false; }

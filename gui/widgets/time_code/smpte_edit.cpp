// The time code edit: its fields, keys, characters and remembered values.

#include "gui/widgets/time_code/smpte_edit.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <thread>

#include "core/messages/message_box.h"
#include "gui/widgets/time_code/time_code_edit_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/timecode/position_text.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resource_set.h"
#include "platform/resources/resources.h"
#include "platform/desktop/controls.h"
#include "platform/ui/beep.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool HasSign(const std::string& text) { return !text.empty() && (text[0] == '-' || text[0] == '+'); }
// Formats whose first group takes digits freely (counts rather than fields).
bool IsCountFormat(int format) {
    return format == TDF_SAMPLES || format == TDF_MILLISECONDS || format == TDF_FEET_FRAMES_40 ||
           format == TDF_FEET_FRAMES_16;
}
// The cell of the unit strip that shows a format.
int IconCell(int format) {
    // Index of the picture in the strip. DrawUnitIcon multiplies it by the icon width, so the
    // numbers must follow the order of the pictures in the bitmap. Formats without a case of their
    // own, TDF_SMPTE_25 among them, share cell 0.
    switch (format) {
    case TDF_SAMPLES: return 6;
    case TDF_MILLISECONDS: return 5;
    case TDF_BARS_BEATS: return 10;
    case TDF_CD_MSF: return 7;
    case TDF_SMPTE_MS: return 11;
    case TDF_FEET_FRAMES_40: return 8;
    case TDF_FEET_FRAMES_16: return 9;
    case TDF_SMPTE_24: return 1;
    case TDF_SMPTE_DROP: return 2;
    case TDF_SMPTE_2997: return 3;
    case TDF_SMPTE_30: return 4;
    case TDF_HMS: return 12;
    default: return 0;
    }
}

// Formats in which a field stepped past its limit may carry into its neighbours. For the others
// StepField leaves the field at the limit.
bool CarriesFormat(int format) {
    return format >= 1 && format <= 21 && format != 4 && format != 5 && format != 8 && format != TDF_VIDEO_FRAMES;
}

// Pairs a format with its menu command. The table is searched in both directions, so a format and
// a command may each stand in it once; 0 is the answer for "not found" both ways.
struct UnitCommand {
    int format;
    UINT command;
};
constexpr UnitCommand kUnitCommands[] = {
    {TDF_SAMPLES, 33041},       {TDF_MILLISECONDS, 33042},   {TDF_SMPTE_24, 33043}, {TDF_SMPTE_25, 33044},
    {TDF_SMPTE_30, 33045},      {TDF_BARS_BEATS, 33046},     {TDF_CD_MSF, 33159},   {TDF_SMPTE_MS, 33272},
    {TDF_FEET_FRAMES_40, 33304}, {TDF_FEET_FRAMES_16, 33305}, {TDF_HMS, 33306},      {TDF_SMPTE_2997, 33376},
    {TDF_SMPTE_DROP, 33377},
};

// Preset lengths of the units menu by group: command, text, what the amount counts.
enum class Preset { kSamples, kRate, kRateOver, kFrame, kBar };
struct PresetItem {
    UINT command;
    const char* text;
    Preset unit;
    // How it is used depends on the unit: kSamples takes it as the amount itself, kRateOver and
    // kBar divide by it, kFrame counts half frames and kRate ignores it.
    int64_t factor;  // samples, divisor or multiplier
};
constexpr PresetItem kSamplePresets[] = {{50000, "1 Sample", Preset::kSamples, 1},
                                         {50001, "10 Samples", Preset::kSamples, 10},
                                         {50002, "100 Samples", Preset::kSamples, 100},
                                         {50003, "1 Second", Preset::kRate, 1}};
constexpr PresetItem kMillisecondPresets[] = {{50010, "1 ms", Preset::kRateOver, 1000},
                                              {50011, "10 ms", Preset::kRateOver, 100},
                                              {50012, "100 ms", Preset::kRateOver, 10},
                                              {50013, "1 Second", Preset::kRate, 1}};
// Frames: the factor is half frames.
constexpr PresetItem kFramePresets[] = {{50020, "1/2 Frame", Preset::kFrame, 1},
                                        {50021, "1 Frame", Preset::kFrame, 2},
                                        {50022, "2 Frames", Preset::kFrame, 4},
                                        {50023, "10 Frames", Preset::kFrame, 20},
                                        {50024, "1 Second", Preset::kRate, 1}};
// Bar fractions: the factor is the divisor of the bar.
constexpr PresetItem kBarPresets[] = {{50030, "1/64", Preset::kBar, 64}, {50031, "1/32", Preset::kBar, 32},
                                      {50032, "1/16", Preset::kBar, 16}, {50033, "1/8", Preset::kBar, 8},
                                      {50034, "1 Beat", Preset::kBar, 4},  {50035, "2 Beat", Preset::kBar, 2},
                                      {50036, "1 Takt", Preset::kBar, 1}};

// Bundles a table with its length, so that PresetGroup can return tables of different sizes as one
// type.
template <size_t N>
constexpr std::pair<const PresetItem*, size_t> Group(const PresetItem (&items)[N]) {
    return {items, N};
}

// The group depends on the current format, and PresetAmount searches the same group. A preset
// command is therefore understood only while the edit is in a format whose menu offers it.
std::pair<const PresetItem*, size_t> PresetGroup(int format) {
    switch (format) {
    case TDF_SAMPLES: return Group(kSamplePresets);
    case TDF_BARS_BEATS: return Group(kBarPresets);
    case TDF_FEET_FRAMES_40:
    case TDF_FEET_FRAMES_16:
    case TDF_SMPTE_24:
    case TDF_SMPTE_25:
    case TDF_SMPTE_DROP:
    case TDF_SMPTE_2997:
    case TDF_SMPTE_30: return Group(kFramePresets);
    default: return Group(kMillisecondPresets);
    }
}

// A menu resource by its name in the resource descriptions.
HMENU LoadNamedMenu(const char* name) {
    // The id has to fit in 16 bits because MAKEINTRESOURCE takes a WORD; a larger one would be cut
    // down to a different resource. The callers treat nullptr as "no menu".
    int64_t id = 0;
    if (!plat::res::FindResourceName(nullptr, name, &id) || id <= 0 || id > 0xFFFF) return nullptr;
    return LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(id)));
}

}  // namespace

// Gives 0 for a format that the units menu does not list; CreateUnitsMenu then leaves every item
// unchecked.
UINT UnitsMenuCommand(int format) {
    for (const UnitCommand& u : kUnitCommands)
        if (u.format == format) return u.command;
    return 0;
}

// The 0 for a foreign command matters to HandleCommand, which goes on to its other kinds of
// command when it gets it.
int FormatOfUnitsCommand(UINT command) {
    for (const UnitCommand& u : kUnitCommands)
        if (u.command == command) return u.format;
    return 0;
}

// One list for all time code edits, without a lock. The first call fixes the owning thread, and
// the assertion stops a debug build when another thread asks for the list.
RecentTimeValueList& RecentTimeValues() {
    static const std::thread::id owner = std::this_thread::get_id();
    assert(std::this_thread::get_id() == owner && "time code edits run on the user-interface thread");
    (void)owner;
    static RecentTimeValueList list;
    return list;
}

CSmpteEdit::CSmpteEdit() : CQZ_Edit(nullptr, 0) {}

// A last chance to keep the typed value. RememberValue needs the window to read the text, so this
// does nothing once the handle is gone.
CSmpteEdit::~CSmpteEdit() { RememberValue(); }

// Format, flags and icon width are set before the value because the text is built from them.
// Without a window the edit just takes over the settings and the value.
void CSmpteEdit::Init(ProjektInfo* project, int64_t value, uint32_t flags, HFONT font) {
    if (project != nullptr) {
        boundProject_ = project;
        if (TimeFormatHasText(project->pi_TimeDisplayFormat)) format_ = project->pi_TimeDisplayFormat;
    }
    smpteFlags_ = flags;
    // This width is also the size of a strip cell and the border for mouse hits. With 0 the icon
    // is not drawn and the whole client area counts as text.
    iconWidth_ = Has(SMPTEEDIT_FLG_NO_ICON) ? 0 : 19;
    lastDown_ = POINT{-1, -1};
    if (m_hWnd != nullptr) {
        if (font != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        LimitText(kSmpteTextLimit);
        // The text keeps clear of the unit icon area.
        RECT text{};
        SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        text.right -= iconWidth_;
        SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
    }
    // SetValue returns early when the value equals the cached one, so ShowValue follows to write
    // the text in the format just chosen. Init is not an edit by the user, hence the cleared
    // userChanged_.
    SetValue(value);
    ShowValue(value);
    userChanged_ = false;
}

// The bound project is handed out only while it is still in the list of loaded projects, so a
// closed one gives nullptr. Callers must cope with that: ClampField and MenuRate have fallback
// numbers.
ProjektInfo* CSmpteEdit::GetRateProject() const {
    if (Has(SMPTEEDIT_FLG_PLAYING_PROJECT)) return TimeCodeEditServices().GetMixerPlayingProject();
    return boundProject_ != nullptr && IsLoadedProjekt(boundProject_) ? boundProject_ : nullptr;
}

// Worked out afresh on each call, because typing a sign switches relative_ and with it the way the
// text is written and read.
uint32_t CSmpteEdit::GetFormatterFlags() const {
    uint32_t flags = 0;
    if (Has(SMPTEEDIT_FLG_ZERO_BASED) || relative_ != 0) flags |= TIME_RELATIVE;
    if (!Has(SMPTEEDIT_FLG_SHORT)) flags |= TIME_FULL;
    return flags;
}

// Splits the text into fields. 0 means that the format has no separator, and the whole text is
// then one field. For the feet formats it is '+', which HandleChar must not take for a sign.
char CSmpteEdit::Separator() const {
    switch (format_) {
    case TDF_SAMPLES:
    case TDF_MILLISECONDS: return '.';
    case TDF_FEET_FRAMES_40:
    case TDF_FEET_FRAMES_16: return '+';
    case TDF_VIDEO_FRAMES: return 0;
    default: return TimeFormatHasText(format_) ? ':' : 0;
    }
}

// The counterpart of ReadAmount: both use the same format, project, flags and rate override, so a
// text written here can be read back. The marker for "no value" is sorted out first and gives an
// empty text instead of being formatted as an amount.
std::string CSmpteEdit::FormatValue(int64_t value, uint32_t formatterFlags, bool unitSuffix) const {
    if (value == kSmpteNoValue) return {};
    // Negative values are the magnitude's text after a minus sign.
    if (value < 0) {
        std::string text = FormatValue(-value, formatterFlags, unitSuffix);
        text.insert(text.begin(), '-');
        return text;
    }
    const ProjektInfo* project = GetRateProject();
    if (Has(SMPTEEDIT_FLG_BARS))
        return FormatBarsBeatsTicks(project, value, (formatterFlags & TIME_RELATIVE) != 0, rateOverride_);
    // The position formatter takes 32 bits, so larger values are shown as 2147483647 samples,
    // about 13.5 hours at 44100 Hz. The bars branch above passes the full 64 bits.
    const auto position = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    return FormatPositionTextAs(format_, project, position, formatterFlags, unitSuffix, rateOverride_);
}

// The parsers get the text without its sign; a minus is put back on the result. A plus changes
// nothing here, since GetValue is the one that adds the base value.
int64_t CSmpteEdit::ReadAmount(const std::string& text) const {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string amount = HasSign(text) ? text.substr(1) : text;
    int64_t v = 0;
    if (Has(SMPTEEDIT_FLG_BARS))
        v = ParseBarsBeatsTicks(GetRateProject(), amount, (GetFormatterFlags() & TIME_RELATIVE) != 0, rateOverride_);
    else
        v = ParsePositionTextAs(format_, GetRateProject(), amount, GetFormatterFlags(), rateOverride_);
    return negative ? -v : v;
}

// Cut to the length that Init sets for the control, so the field code works with texts within that
// limit even if a longer one was set from outside.
std::string CSmpteEdit::Text() const {
    std::string text = m_hWnd != nullptr ? WindowText() : std::string();
    if (text.size() > static_cast<size_t>(kSmpteTextLimit)) text.resize(kSmpteTextLimit);
    return text;
}

// ownChange_ is up while the text is replaced, so that OnChildNotify does not drop cachedValue_
// for the edit's own writing. Callers that make the cached value outdated must clear it
// themselves.
void CSmpteEdit::WriteText(const std::string& text) {
    if (m_hWnd == nullptr) return;
    ownChange_ = true;
    SetText(text.c_str());
    ownChange_ = false;
}

void CSmpteEdit::GetSelection(int& start, int& end) const {
    start = end = 0;
    if (m_hWnd != nullptr) GetSel(start, end);
}

// Asks the control for its real selection, unlike the member wholeSelected_, which remembers what
// was last intended. An empty text does not count as selected.
bool CSmpteEdit::WholeSelected() const {
    int start = 0, end = 0;
    GetSelection(start, end);
    return start == 0 && end == static_cast<int>(Text().size()) && end > 0;
}

// The cached value goes before the text because the text may be coarser than a sample. Only when
// an edit has cleared the cache is the text parsed. An unreadable text gives 0.
int64_t CSmpteEdit::GetValue() {
    const std::string text = Text();
    if (text.empty() && Has(SMPTEEDIT_FLG_EMPTY_OK)) return 0;
    // Once the sign is gone from the text, the amount is absolute again.
    if (!HasSign(text)) relative_ = 0;
    int64_t value = cachedValue_ != kSmpteNoValue ? cachedValue_ : ReadAmount(text);
    // A relative amount counts from the last value set. With a base of 1000, an amount of 200
    // after '+' gives 1200 and after '-' gives 800. A negative base is not added.
    if (relative_ != 0 && baseValue_ >= 0 && value != kSmpteNoValue) value += baseValue_;
    return value == kSmpteNoValue ? 0 : value;
}

// Sets the value from outside and makes it the base that Revert returns to and relative amounts
// count from. Negative values become 0 unless the flag allows them. The parent gets no
// NotifyParent call for it.
void CSmpteEdit::SetValue(int64_t value) {
    if (value < 0 && value != kSmpteNoValue && !Has(SMPTEEDIT_FLG_NEGATIVE)) value = 0;
    // After typing, the cache holds kSmpteNoValue, so setting the earlier value again does get
    // through and replaces the typed text.
    if (value == cachedValue_) return;
    cachedValue_ = baseValue_ = value;
    relative_ = 0;
    ShowValue(value);
    userChanged_ = false;
}

// Shows a value and caches it but leaves baseValue_ alone, so Revert can still go back. A fully
// selected text stays fully selected; otherwise the caret goes to the end.
void CSmpteEdit::ShowValue(int64_t value) {
    const bool whole = WholeSelected();
    const std::string text = FormatValue(value, GetFormatterFlags());
    WriteText(text);
    if (m_hWnd != nullptr) {
        if (whole) SetSel(0, -1);
        else SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
    }
    cachedValue_ = value;
}

void CSmpteEdit::SetUnit(int format) {
    if (format == 0 || format == format_ || !TimeFormatHasText(format)) return;
    if (m_hWnd == nullptr) {
        format_ = format;
        return;
    }
    // The value must be taken before format_ changes, because the text on screen can only be
    // parsed in the format it was written in.
    const int64_t value = cachedValue_ != kSmpteNoValue ? cachedValue_ : ReadAmount(Text());
    format_ = format;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ShowValue(value);
    // The parent hears of the change twice: as an ordinary text change, then with the new format
    // and this object in a message of its own.
    NotifyParent(EN_CHANGE);
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, kSmpteEditFormatChanged, static_cast<WPARAM>(format_), reinterpret_cast<LPARAM>(this));
}

void CSmpteEdit::SelectAll() {
    if (m_hWnd != nullptr) SetSel(0, -1);
    // Kept besides the real selection because a mouse click makes the control place its caret;
    // OnButtonDown uses this mark to select everything again.
    wholeSelected_ = true;
}

// Goes back to the last value given to SetValue. relative_ is cleared first because the formatter
// flags depend on it.
void CSmpteEdit::Revert() {
    relative_ = 0;
    ShowValue(baseValue_);
}

// Puts a value changed by the user at the front of the shared list. A value already in it keeps
// its place. In a list A, B a new C gives C, A, B, and when the list is full the oldest entry
// drops out.
void CSmpteEdit::RememberValue() {
    if (!userChanged_ || m_hWnd == nullptr) return;
    const int64_t value = GetValue();
    if (value == kSmpteNoValue) return;
    RecentTimeValueList& recent = RecentTimeValues();
    if (std::find(recent.values, recent.values + recent.count, value) != recent.values + recent.count) return;
    // Copied from the back because source and target overlap; from the front, the first entry
    // would overwrite all the others.
    std::copy_backward(recent.values, recent.values + RecentTimeValueList::kCapacity - 1,
                       recent.values + RecentTimeValueList::kCapacity);
    recent.values[0] = value;
    recent.count = std::min(recent.count + 1, RecentTimeValueList::kCapacity);
}

// SendMessage returns only after the parent has handled the notification, and the parent may read
// the value meanwhile. Text, cache and flags should therefore be up to date before this is called.
void CSmpteEdit::NotifyParent(UINT code) {
    if (m_hWnd == nullptr) return;
    // The parent may reflect it back: it is this edit's own change.
    ownChange_ = true;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(m_hWnd));
    ownChange_ = false;
}

// Fields.

CSmpteEdit::Field CSmpteEdit::FieldFromLeft(const std::string& text, int wanted) const {
    const char separator = Separator();
    Field field;
    int index = 0;
    size_t i = HasSign(text) ? 1 : 0;
    for (;;) {
        Field f;
        f.index = index;
        f.start = static_cast<int>(i);
        while (i < text.size() && text[i] != separator) {
            if (IsDigit(text[i])) {
                // The bound keeps a long row of digits from overflowing 64 bits. Digits beyond it
                // still count for the width.
                if (f.number < 100000000000LL) f.number = f.number * 10 + (text[i] - '0');
                ++f.width;
            }
            ++i;
        }
        f.end = static_cast<int>(i);
        if (index == wanted) return f;
        if (i >= text.size()) return field;
        ++i;
        ++index;
    }
}

// The field a caret position belongs to. The end is included, so a caret just before a separator
// belongs to the field on its left. A position before the sign is moved behind it. The loop ends
// because FieldFromLeft runs out of fields.
CSmpteEdit::Field CSmpteEdit::Locate(const std::string& text, int position) const {
    if (HasSign(text)) position = std::max(position, 1);
    for (int index = 0;; ++index) {
        const Field f = FieldFromLeft(text, index);
        if (f.index < 0) return f;
        if (position >= f.start && position <= f.end) return f;
    }
}

int CSmpteEdit::CountFields(const std::string& text) const {
    const char separator = Separator();
    if (separator == 0) return 1;
    int count = 1;
    // The first and last characters are left out, so a leading sign or a trailing separator adds
    // no field. With '+' as separator "+12+03" has two fields. Writing i + 1 also keeps an empty
    // text from wrapping the unsigned size.
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == separator) ++count;
    return count;
}

void CSmpteEdit::SelectField(const Field& field) {
    if (m_hWnd != nullptr && field.index >= 0) SetSel(field.start, field.end);
}

// Brings a field's number into its range and tells StepField which side it left: positive above,
// negative below, 0 if it fitted. Seconds of 60 become 59 with 1, and -1 becomes 0 with -1. Fields
// count from the right because the meaning of the last ones is fixed while leading ones may be
// absent.
int CSmpteEdit::ClampField(int fromRight, int64_t& value) const {
    const bool hundredths = Has(SMPTEEDIT_FLG_HUNDREDTHS) && format_ == TDF_MILLISECONDS;
    // The result is also the distance StepField goes back inside the range to measure one step,
    // which is five units in the hundredths field.
    const int step = hundredths && fromRight == 0 ? 5 : 1;
    if (value < 0) {
        value = 0;
        return -step;
    }
    int64_t low = 0;
    // A negative upper limit means the field may grow freely, as the leading count of feet does.
    int64_t high = -1;  // none
    const ProjektInfo* project = GetRateProject();
    const bool timeOfDay = Has(SMPTEEDIT_FLG_TIME_OF_DAY);
    switch (format_) {
    case TDF_SAMPLES: high = 999; break;
    case TDF_MILLISECONDS: high = hundredths ? (fromRight == 0 ? 99 : -1) : 999; break;
    case TDF_BARS_BEATS: {
        const bool zeroBased = (GetFormatterFlags() & TIME_RELATIVE) != 0;
        // Without usable project data a beat has 384 ticks and a bar 4 beats. Ticks then run from
        // 0 to 383 and beats from 1 to 4, or from 0 to 3 when counting from zero.
        const int64_t ticks = project != nullptr && project->pi_TickResolution > 0 ? project->pi_TickResolution : 384;
        const int64_t beats = project != nullptr && project->pi_BarMeasures[0] > 0 ? project->pi_BarMeasures[0] : 4;
        if (fromRight == 0) high = ticks - 1;
        else if (fromRight == 1) low = zeroBased ? 0 : 1, high = zeroBased ? beats - 1 : beats;
        else low = zeroBased ? 0 : 1;
        break;
    }
    // A CD second has 75 frames, so the last field runs from 0 to 74; the minutes have no limit.
    case TDF_CD_MSF: high = fromRight == 0 ? 74 : fromRight == 1 ? 59 : -1; break;
    case TDF_FEET_FRAMES_40: high = fromRight == 0 ? 39 : -1; break;
    case TDF_FEET_FRAMES_16: high = fromRight == 0 ? 15 : -1; break;
    case TDF_VIDEO_FRAMES: break;
    default: {
        if (!TimeFormatHasText(format_)) break;
        int64_t last = 59;
        switch (format_) {
        case TDF_SMPTE:
            last = boundProject_ != nullptr ? GetTimeUnitFrameRate(boundProject_, TDF_SMPTE) - 1 : -1;
            break;
        case TDF_SMPTE_MS: last = 999; break;
        case TDF_SMPTE_24: last = 23; break;
        case TDF_SMPTE_25: last = 24; break;
        case TDF_SMPTE_DROP:
        case TDF_SMPTE_2997:
        case TDF_SMPTE_30: last = 29; break;
        case TDF_SMPTE_HUNDREDTHS: last = 99; break;
        default: break;  // hours, minutes, seconds: every field 0..59
        }
        // TDF_HMS has no frame field, so its hours stand one place further right than in the other
        // time formats.
        const int hoursField = format_ == TDF_HMS ? 2 : 3;
        high = fromRight == 0 ? last : 59;
        if (timeOfDay && fromRight == hoursField) high = 23;
        break;
    }
    }
    if (value < low) {
        value = low;
        return -step;
    }
    if (high >= 0 && value > high) {
        value = high;
        return step;
    }
    return 0;
}

// Steps the field at the start of the selection, for keys, wheel and drag alike. The number is
// clamped and, where the format carries, the excess moves into the neighbouring fields. It returns
// true even when there is nothing to step, so the key counts as used.
bool CSmpteEdit::StepField(int delta, bool drag) {
    stepCarried_ = false;
    std::string text = Text();
    const std::string before = text;
    int start = 0, end = 0;
    GetSelection(start, end);
    Field field = Locate(text, start);
    if (field.index < 0 || field.width == 0) return true;
    const bool negative = !text.empty() && text[0] == '-';
    if (drag) {
        // The digits show the size of a negative value, so a larger number means a lower value.
        // Turning the step round makes upward movement raise it: "-5" becomes "-4".
        if (negative) delta = -delta;
    } else if (negative && (format_ == TDF_SAMPLES || format_ == TDF_MILLISECONDS)) {
        delta = -delta;
    }
    const int count = CountFields(text);
    const int fromRight = count - 1 - field.index;
    // A drag passes its steps counted from where it began, so they are added to the number of that
    // moment. Adding them to the current number would count earlier mouse moves again.
    int64_t number = (drag ? dragStartValue_ : field.number) + delta;
    const int limit = ClampField(fromRight, number);
    char digits[32];
    // Keeps leading zeros, so 07 steps to 08. The padding stops at four digits, but a longer
    // number is still written in full.
    const int width = field.width > 4 || field.width == 0 ? 4 : field.width;
    std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number));
    text.replace(static_cast<size_t>(field.start), static_cast<size_t>(field.end - field.start), digits);
    if (!Has(SMPTEEDIT_FLG_NO_CARRY) && limit != 0 && CarriesFormat(format_)) {
        // The carry is found by reading the text at the limit and one step inside it, then going
        // the same distance beyond. For seconds at 44100 Hz, 59 reads 2601900 and 58 reads
        // 2557800; twice the first less the second is 2646000, which is one minute. The overshoot
        // itself is not kept: 55 plus 10 also ends at 60.
        const int64_t atLimit = ReadAmount(text);
        std::string inside = text;
        std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number - limit));
        // The field is looked up again because the replacement above may have changed its length.
        const Field moved = FieldFromLeft(inside, field.index);
        inside.replace(static_cast<size_t>(moved.start), static_cast<size_t>(moved.end - moved.start), digits);
        int64_t value = 2 * atLimit - ReadAmount(inside);
        if (value < 0 && !Has(SMPTEEDIT_FLG_NEGATIVE)) value = 0;
        // FormatValue writes a minus by itself but knows nothing of the plus of a relative amount,
        // so that is put back here.
        const std::string sign = !text.empty() && text[0] == '+' ? "+" : "";
        text = sign + FormatValue(value, GetFormatterFlags());
        stepCarried_ = true;
    }
    // Mouse moves of less than a step arrive often; they must not rewrite the text or notify the
    // parent.
    if (drag && text == before) return true;
    // The stepped field keeps its place counted from the right.
    const int newCount = CountFields(text);
    field = FieldFromLeft(text, std::max(0, newCount - 1 - fromRight));
    if (!drag) wholeSelected_ = field.start == 0 && field.end == static_cast<int>(text.size());
    WriteText(text);
    SelectField(field);
    // From here on the text is the value, so GetValue has to parse it. Clearing typedDigits_ makes
    // the next typed digit start the field anew.
    cachedValue_ = kSmpteNoValue;
    userChanged_ = true;
    typedDigits_ = 0;
    NotifyParent(EN_CHANGE);
    return true;
}

// Moves the selection from field to field. With everything selected, Left goes to the last field
// and Right to the first. The value is read from the text afterwards, and a half-typed field
// counts as finished.
void CSmpteEdit::Navigate(UINT key) {
    const std::string text = Text();
    int start = 0, end = 0;
    GetSelection(start, end);
    const bool whole = WholeSelected();
    const int count = CountFields(text);
    Field field = Locate(text, start);
    // Left in the first field and Right in the last do nothing unless all is selected.
    if (!whole && ((key == VK_LEFT && field.index <= 0) || (key == VK_RIGHT && field.index >= count - 1))) return;
    int wanted = field.index;
    switch (key) {
    case VK_LEFT: wanted = whole ? count - 1 : std::max(0, field.index - 1); break;
    case VK_RIGHT: wanted = whole ? 0 : std::min(count - 1, field.index + 1); break;
    case VK_HOME: wanted = 0; break;
    case VK_END: wanted = count - 1; break;
    default: break;
    }
    SelectField(FieldFromLeft(text, wanted));
    wholeSelected_ = false;
    typedDigits_ = 0;
    cachedValue_ = kSmpteNoValue;
}

// True means the key is used up and PreTranslateMessage goes no further; false hands it to the
// base class and so to the dialog.
bool CSmpteEdit::HandleKey(UINT key) {
    switch (key) {
    case VK_UP: return StepField(1);
    case VK_DOWN: return StepField(-1);
    case VK_PRIOR: return StepField(10);
    case VK_NEXT: return StepField(-10);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: Navigate(key); return true;
    case VK_DELETE:
    case VK_BACK: {
        std::string text = Text();
        int start = 0, end = 0;
        GetSelection(start, end);
        // Both keys work on the selected digits and leave separators in place. Delete turns the
        // digits into zeros. Backspace moves them one place to the right with a zero coming in on
        // the left, so a selected "12:34" becomes "01:23".
        if (key == VK_DELETE) {
            for (int i = start; i < end && i < static_cast<int>(text.size()); ++i)
                if (IsDigit(text[static_cast<size_t>(i)])) text[static_cast<size_t>(i)] = '0';
        } else {
            char carried = '0';
            for (int i = start; i < end && i < static_cast<int>(text.size()); ++i)
                if (IsDigit(text[static_cast<size_t>(i)])) std::swap(carried, text[static_cast<size_t>(i)]);
        }
        WriteText(text);
        if (m_hWnd != nullptr) SetSel(start, end);
        cachedValue_ = kSmpteNoValue;
        userChanged_ = true;
        return true;
    }
    case VK_RETURN:
    case VK_ESCAPE: {
        // The flag stays set so that the owner can find out afterwards which key ended the entry.
        smpteFlags_ |= key == VK_RETURN ? SMPTEEDIT_FLG_ENTER_PRESSED : SMPTEEDIT_FLG_ESCAPE_PRESSED;
        // Enter as commit tells the parent the same as a loss of focus, while the focus stays
        // where it is.
        if (key == VK_RETURN && Has(SMPTEEDIT_FLG_ENTER_COMMITS)) {
            NotifyParent(EN_KILLFOCUS);
            return true;
        }
        if (Has(SMPTEEDIT_FLG_DIALOG_KEYS)) {
            // With dialog keys alone, the dialog gets Enter and Escape itself. With the notify
            // flag, the parent hears of them through EN_CHANGE and the dialog does not see them.
            if (!Has(SMPTEEDIT_FLG_NOTIFY_KEYS)) return false;
            NotifyParent(EN_CHANGE);
            return true;
        }
        // Escape must restore the value before the focus moves on, since OnFocusLost takes over
        // whatever the edit holds at that time.
        if (key == VK_ESCAPE) Revert();
        if (HWND parent = ::GetParent(m_hWnd)) {
            if (HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE)) ::SetFocus(next);
        }
        return true;
    }
    default: return false;
    }
}

// Switches the sign at the front of the text and keeps the selection on the same digits. Plus
// takes off an existing sign or starts a relative amount; minus takes itself off, replaces a plus
// or is put in front. False means that the sign was not accepted.
bool CSmpteEdit::TypeSign(char sign) {
    std::string text = Text();
    const bool whole = WholeSelected();
    int start = 0, end = 0;
    GetSelection(start, end);
    int shift = 0;
    if (sign == '+') {
        if (!text.empty() && text[0] == '-') {
            text.erase(0, 1), shift = -1, relative_ = 0;
            // The cached value goes before the text in GetValue, so its sign must turn together
            // with the text's.
            if (cachedValue_ != kSmpteNoValue) cachedValue_ = -cachedValue_;
        } else if (!text.empty() && text[0] == '+') {
            text.erase(0, 1), shift = -1, relative_ = 0;
        } else {
            text.insert(0, 1, '+'), shift = 1, relative_ = 1;
        }
    } else {
        if (!Has(SMPTEEDIT_FLG_NEGATIVE) && !Has(SMPTEEDIT_FLG_RELATIVE)) return false;
        bool putIn = false;
        if (!text.empty() && text[0] == '-') {
            text.erase(0, 1), shift = -1, relative_ = 0, negativeMark_ = false;
        } else if (!text.empty() && text[0] == '+') {
            text[0] = '-', putIn = true;
        } else {
            text.insert(0, 1, '-'), shift = 1, putIn = true;
            // In relative mode a minus means "less than the base": with a base of 1000, an amount
            // of 200 gives 800.
            if (Has(SMPTEEDIT_FLG_RELATIVE)) relative_ = 1;
        }
        // A digit typed over the fully selected text replaces the sign too. This mark lets
        // TypeDigit put the minus back.
        if (putIn) negativeMark_ = true;
        if (cachedValue_ != kSmpteNoValue) cachedValue_ = -cachedValue_;
    }
    if (text.size() > static_cast<size_t>(kSmpteTextLimit)) return false;
    WriteText(text);
    if (m_hWnd != nullptr) {
        if (whole) SetSel(0, -1);
        else SetSel(std::max(0, start + shift), std::max(0, end + shift));
    }
    userChanged_ = true;
    NotifyParent(EN_CHANGE);
    return true;
}

// Works in three ways: over a fully selected count it starts a new number, over other selected or
// empty texts it enters digits from the right, and otherwise it fills the field at the caret.
// False leaves the digit to the edit control.
bool CSmpteEdit::TypeDigit(char digit) {
    userChanged_ = true;
    std::string text = Text();
    if (WholeSelected() || text.empty()) {
        if (IsCountFormat(format_)) {
            const bool hadValue = cachedValue_ != kSmpteNoValue;
            cachedValue_ = kSmpteNoValue;
            text = negativeMark_ && hadValue ? std::string{'-', digit} : std::string(1, digit);
            negativeMark_ = false;
            WriteText(text);
            // With the caret at the end, the next digits fall into the first group and are
            // inserted by the control itself.
            if (m_hWnd != nullptr) SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
            NotifyParent(EN_CHANGE);
            return true;
        }
        // A cached value means this is the first digit of a new entry, which starts from zero.
        // Later digits find the cache empty and push on what is there. From a zero text 00:00:00,
        // typing 1, 2, 3 gives 00:00:01, 00:00:12 and 00:01:23.
        if (cachedValue_ != kSmpteNoValue || text.empty()) {
            const std::string sign = negativeMark_ ? "-" : relative_ != 0 ? "+" : "";
            text = sign + FormatValue(0, GetFormatterFlags() | TIME_RELATIVE);
        }
        // Calculator entry: the digit enters at the right end, every digit
        // moves one place to the left across the separators.
        char carried = digit;
        for (size_t i = text.size(); i-- > 0;)
            if (IsDigit(text[i])) std::swap(carried, text[i]);
        // These formats may grow at the front, so a digit pushed out on the left is inserted
        // there. In the others it is lost.
        const bool widens = format_ == TDF_BARS_BEATS || format_ == TDF_CD_MSF;
        if (widens && carried != '0') {
            const size_t first = HasSign(text) ? 1 : 0;
            if (text.size() < static_cast<size_t>(kSmpteTextLimit)) text.insert(first, 1, carried);
        }
        WriteText(text);
        // Everything is selected again so that the next digit comes back to this branch.
        if (m_hWnd != nullptr) SetSel(0, -1);
        wholeSelected_ = true;
        cachedValue_ = kSmpteNoValue;
        negativeMark_ = false;
        NotifyParent(EN_CHANGE);
        return true;
    }
    cachedValue_ = kSmpteNoValue;
    negativeMark_ = false;
    int start = 0, end = 0;
    GetSelection(start, end);
    Field field = Locate(text, start);
    if (field.index < 0) return true;
    if (field.index == 0 && IsCountFormat(format_)) return false;  // the edit inserts it
    // Digits are counted per field; moving to a different one starts a fresh count.
    if (field.index != typedField_) typedDigits_ = 0;
    std::string body = text.substr(static_cast<size_t>(field.start), static_cast<size_t>(field.end - field.start));
    // The first digit clears the old number and the next ones push it left: over 45, typing 1
    // gives 01 and then 2 gives 12.
    if (typedDigits_ == 0)
        for (char& c : body)
            if (IsDigit(c)) c = '0';
    char carried = digit;
    for (size_t i = body.size(); i-- > 0;)
        if (IsDigit(body[i])) std::swap(carried, body[i]);
    text.replace(static_cast<size_t>(field.start), body.size(), body);
    ++typedDigits_;
    typedField_ = field.index;
    // A full field passes the entry on to the next. The last field has none, so further digits
    // keep pushing through it: 12 becomes 23 after a 3.
    if (typedDigits_ >= field.width && field.index + 1 < CountFields(text)) {
        field = FieldFromLeft(text, field.index + 1);
        typedDigits_ = 0;
        typedField_ = field.index;
    }
    wholeSelected_ = field.start == 0 && field.end == static_cast<int>(text.size());
    if (text != Text()) WriteText(text);
    SelectField(field);
    NotifyParent(EN_CHANGE);
    return true;
}

// Decides on each typed character. Signs and digits go to their own methods, and anything
// unsuitable is swallowed with a beep so that the control does not insert it.
bool CSmpteEdit::HandleChar(UINT ch) {
    char c = static_cast<char>(ch);
    const char separator = Separator();
    if (c == '+' && separator != '+') return TypeSign('+');
    if (c == '-') {
        if (TypeSign('-')) return true;
        MessageBeep(MB_OK);
        negativeMark_ = false;
        return true;
    }
    if (IsDigit(c)) return TypeDigit(c);
    // Comma, point and colon all work in every format that has a separator, whichever one the text
    // shows.
    if (separator != 0 && (c == ',' || c == '.' || c == ':' || c == separator)) {
        // The separator moves on to the next field.
        const std::string text = Text();
        int start = 0, end = 0;
        GetSelection(start, end);
        const Field field = Locate(text, start);
        if (field.index >= 0 && field.index + 1 < CountFields(text)) SelectField(FieldFromLeft(text, field.index + 1));
        typedDigits_ = 0;
        return true;
    }
    MessageBeep(MB_OK);
    negativeMark_ = false;
    return true;
}

// Runs after the base class has handled the focus message, so the control cannot undo the
// selection. firstClick_ makes the next click in the text select everything instead of starting a
// drag.
void CSmpteEdit::OnFocus() {
    SelectAll();
    hasFocus_ = true;
    firstClick_ = true;
}

void CSmpteEdit::OnFocusLost() {
    hasFocus_ = false;
    // An empty text stays empty where the flag permits it; writing the value back would turn it
    // into a zero.
    if (!(Text().empty() && Has(SMPTEEDIT_FLG_EMPTY_OK))) {
        // The value is read before relative_ is cleared, because only then is the base added. With
        // a base of 1000 and an amount of 200 after '+', the edit now shows 1200 as a plain value.
        const int64_t value = GetValue();
        relative_ = 0;
        ShowValue(value);
    }
    RememberValue();
}

BOOL CSmpteEdit::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == m_hWnd) {
        if (msg->message == WM_COMMAND) HandleCommand(LOWORD(static_cast<DWORD>(msg->wParam)));
        if (msg->message == WM_KEYDOWN || (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_RETURN)) {
            // Returning TRUE also keeps the key from being translated, so a handled Backspace does
            // not arrive a second time as a character.
            if (HandleKey(static_cast<UINT>(msg->wParam))) return TRUE;
        } else if (msg->message == WM_CHAR && msg->wParam != '\r' && msg->wParam != '\t') {
            if (HandleChar(static_cast<UINT>(msg->wParam))) return TRUE;
        }
    }
    return CQZ_Edit::PreTranslateMessage(msg);
}

// Menus.

int32_t CSmpteEdit::MenuRate() const {
    // The sample rate for preset lengths and the 24-hour limit: first the override, then the
    // project's rate, then 44100.
    if (rateOverride_ > 0) return rateOverride_;
    const ProjektInfo* project = GetRateProject();
    return project != nullptr && project->pi_Periods >= 1 ? project->pi_Periods : 44100;
}

// The length in samples of a preset command, or 0 if the command is not in the current format's
// group.
int64_t CSmpteEdit::PresetAmount(UINT command) const {
    const auto [items, count] = PresetGroup(format_);
    const ProjektInfo* project = GetRateProject();
    const int64_t rate = MenuRate();
    for (size_t i = 0; i < count; ++i) {
        const PresetItem& item = items[i];
        if (item.command != command) continue;
        switch (item.unit) {
        case Preset::kSamples: return item.factor;
        case Preset::kRate: return rate;
        case Preset::kRateOver: return rate / item.factor;
        case Preset::kFrame: {
            const int64_t fps = std::max<int64_t>(1, GetTimeUnitFrameRate(project, format_));
            // Multiplying before dividing loses less to rounding: at 44100 Hz and 24 frames, two
            // frames give 3675 samples, while twice a rounded single frame would be 3674. The half
            // frame has its own path because factor / 2 would be 0.
            return item.factor == 1 ? rate / fps / 2 : rate * (item.factor / 2) / fps;
        }
        case Preset::kBar: {
            const int64_t bar =
                project != nullptr
                    ? static_cast<int64_t>(GetSamplesPerBar(1.0, project->pi_BPM, project->pi_Periods,
                                                            project->pi_BarMeasures[0]))
                    : 22050;
            // Whole samples only, the remainder is dropped: a quarter of the 22050 used without a
            // project is 5512.
            return bar / item.factor;
        }
        }
    }
    return 0;
}

// The caller owns the menu and must destroy it. The entries are in its first submenu, which is
// what TrackMenu shows. Edits for time of day or bars have a fixed unit and get no menu.
HMENU CSmpteEdit::CreateUnitsMenu() const {
    if (Has(SMPTEEDIT_FLG_TIME_OF_DAY) || Has(SMPTEEDIT_FLG_BARS)) return nullptr;
    HMENU menu = LoadNamedMenu("POPUP_UNITS");
    HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    if (popup == nullptr) {
        if (menu != nullptr) DestroyMenu(menu);
        return nullptr;
    }
    if (const UINT current = UnitsMenuCommand(format_)) CheckMenuItem(popup, current, MF_BYCOMMAND | MF_CHECKED);
    if (Has(SMPTEEDIT_FLG_PLAYING_PROJECT)) {
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        const auto [items, count] = PresetGroup(format_);
        for (size_t i = 0; i < count; ++i) AppendMenu(popup, MF_STRING, items[i].command, items[i].text);
    }
    return menu;
}

HMENU CSmpteEdit::CreateEditMenu() const {
    HMENU menu = LoadNamedMenu("POPUP_SMPTEEDIT");
    HMENU popup = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    if (popup == nullptr) {
        if (menu != nullptr) DestroyMenu(menu);
        return nullptr;
    }
    const RecentTimeValueList& recent = RecentTimeValues();
    if (recent.count > 0) AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    // Computed in 64 bits, as a day at 44100 Hz is 3810240000 samples, more than a signed 32-bit
    // number holds.
    const int64_t day = 86400LL * MenuRate();
    for (int i = 0; i < recent.count; ++i) {
        const int64_t value = recent.values[i];
        if (value == cachedValue_) continue;
        if (Has(SMPTEEDIT_FLG_TIME_OF_DAY) && value >= day) continue;
        // The id comes from the place in the list and not in the menu, so entries skipped above do
        // not shift the values HandleCommand looks up.
        AppendMenu(popup, MF_STRING, kSmpteCmdRecentFirst + static_cast<UINT>(i),
                   FormatValue(value, GetFormatterFlags(), true).c_str());
    }
    return menu;
}

// Takes over the menu and destroys it. TPM_RETURNCMD hands back the chosen id directly instead of
// posting a command, with 0 for a menu closed without a choice.
void CSmpteEdit::TrackMenu(HMENU menu, POINT screen) {
    if (menu == nullptr) return;
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr));
    DestroyMenu(menu);
    if (chosen != 0) HandleCommand(chosen);
}

void CSmpteEdit::OpenUnitsMenu(POINT screen) { TrackMenu(CreateUnitsMenu(), screen); }

void CSmpteEdit::OpenEditMenu(POINT screen) { TrackMenu(CreateEditMenu(), screen); }

// Carries out commands from both menus. Unknown ones fall through to PresetAmount, which answers
// 0, and nothing happens.
void CSmpteEdit::HandleCommand(UINT command) {
    if (const int format = FormatOfUnitsCommand(command)) {
        SetUnit(format);
    } else if (command == kSmpteCmdUndo) {
        Revert();
    } else if (command == kSmpteCmdSelectAll) {
        SelectAll();
    } else if (command >= kSmpteCmdRecentFirst &&
               command < kSmpteCmdRecentFirst + static_cast<UINT>(RecentTimeValueList::kCapacity)) {
        const int index = static_cast<int>(command - kSmpteCmdRecentFirst);
        // A remembered value is only shown, so undo still returns to the old base; a preset below
        // goes through SetValue and becomes the new base.
        if (index < RecentTimeValues().count) ShowValue(RecentTimeValues().values[index]);
    } else if (const int64_t amount = PresetAmount(command); amount != 0) {
        SetValue(amount);
        // Set after SetValue, which clears it; otherwise the chosen length would not be
        // remembered.
        userChanged_ = true;
    }
}

// The mouse: a click in the text area after the first starts a drag on the
// field under the caret; moving up counts it up, 8 pixels a step.

void CSmpteEdit::OnButtonDown(POINT point) {
    // Kept even for a read-only edit. WindowProc compares later mouse moves with it to tell a real
    // movement from a repeated message at the same spot.
    lastDown_ = point;
    if ((GetStyle() & ES_READONLY) != 0) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (point.x >= client.right - iconWidth_) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        OpenUnitsMenu(screen);
    } else if (firstClick_) {
        firstClick_ = false;
        SelectAll();
    } else {
        BeginDrag(point.y);
    }
    // The base class has already placed the caret for this click, so a selection meant to be whole
    // is made again.
    if (wholeSelected_) SetSel(0, -1);
}

void CSmpteEdit::DrawUnitIcon(HDC dc) {
    if (iconWidth_ <= 0 || dc == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT area{client.right - iconWidth_, client.top, client.right, client.bottom};
    HBRUSH fill = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    FillRect(dc, &area, fill);
    DeleteObject(fill);
    HBITMAP strip = TimeCodeEditServices().GetUnitStripBitmap();
    BITMAP info{};
    // The area is filled before this, so without a strip the icon place is still painted. The
    // bitmap comes from the services and is not deleted here.
    if (strip == nullptr || GetObject(strip, sizeof info, &info) == 0) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip);
    const int y = area.top + (area.bottom - area.top - info.bmHeight) / 2;
    BitBlt(dc, area.left, y, iconWidth_, info.bmHeight, source, IconCell(format_) * iconWidth_, 0, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so the strip is released
    // before the context goes.
    SelectObject(source, old);
    DeleteDC(source);
}

void CSmpteEdit::OnSetCursor() {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int start = 0, end = 0;
    GetSelection(start, end);
    // Over a selected field the program's up-down cursor says that a drag counts it.
    const bool counts = start != end && point.x < client.right - iconWidth_ && hasFocus_ && !WholeSelected();
    HCURSOR cursor = counts ? LoadCursor(nullptr, MAKEINTRESOURCE(kSmpteUpDownCursor)) : nullptr;
    if (cursor == nullptr) cursor = LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(cursor);
}

// Fixes the starting point of a drag: the field at the caret, its number and the mouse height. The
// capture keeps moves coming when the mouse leaves the edit.
void CSmpteEdit::BeginDrag(int y) {
    if ((GetStyle() & ES_READONLY) != 0) return;
    const std::string text = Text();
    int start = 0, end = 0;
    GetSelection(start, end);
    const Field field = Locate(text, start);
    if (field.index < 0 || field.width == 0) return;
    dragStartValue_ = field.number;
    SelectField(field);
    wholeSelected_ = false;
    dragY_ = y;
    ::SetCapture(m_hWnd);
    dragging_ = true;
}

void CSmpteEdit::OnDragMove(int y, bool ctrl) {
    if (dragY_ == -1) {
        BeginDrag(y);
        return;
    }
    // Steps count from the start of the drag and round towards it: 20 pixels up are 2 steps, 7
    // pixels are none.
    int steps = (dragY_ - y) / 8;
    if (ctrl && !Has(SMPTEEDIT_FLG_NO_CARRY)) steps *= 10;
    StepField(steps, true);
    // After a carry the drag counts on from the carried value.
    if (stepCarried_) BeginDrag(y);
}

// A reflected change that the edit did not make itself comes from the control, for example a digit
// it inserted. The cached value no longer fits the text and is dropped.
BOOL CSmpteEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE && !ownChange_)
        cachedValue_ = kSmpteNoValue;
    return CQZ_Edit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CSmpteEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of the base class, so the text is already final when the control tells its
    // parent about the lost focus.
    if (message == WM_KILLFOCUS) OnFocusLost();
    if (message == WM_RBUTTONDOWN) {
        // The unit icon area opens the units menu, the text the edit menu.
        POINT point{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                    static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        if (point.x >= client.right - iconWidth_) {
            OpenUnitsMenu(screen);
        } else {
            ::SetFocus(m_hWnd);
            OpenEditMenu(screen);
        }
        return 0;
    }
    if (message == WM_SETCURSOR) {
        OnSetCursor();
        return TRUE;
    }
    if (message == WM_MOUSEWHEEL || message == kEditForwardedWheel) {
        // Up or down like the arrow keys, with Ctrl like the page keys.
        const DWORD word = static_cast<DWORD>(wParam);
        // The delta is signed, and the forwarded message carries it in the low word instead of the
        // high one. Only its direction is used, so a fast turn in one message is still one step.
        const int delta = static_cast<int16_t>(message == WM_MOUSEWHEEL ? HIWORD(word) : LOWORD(word));
        const bool ctrl = message == WM_MOUSEWHEEL ? (LOWORD(word) & MK_CONTROL) != 0
                                                   : (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        if (delta != 0) StepField((delta > 0 ? 1 : -1) * (ctrl ? 10 : 1));
        return 1;
    }
    // Coordinates are signed: during a drag the mouse may be above or left of the edit, and -8
    // must not turn into 65528.
    const POINT point{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                      static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
    if (message == WM_MOUSEMOVE && dragging_) {
        OnDragMove(point.y, (LOWORD(static_cast<DWORD>(wParam)) & MK_CONTROL) != 0);
        return 0;
    }
    if (message == WM_MOUSEMOVE && (LOWORD(static_cast<DWORD>(wParam)) & MK_LBUTTON) != 0 && WholeSelected() &&
        (point.x != lastDown_.x || point.y != lastDown_.y)) {
        // Moving away from the press that selected everything drags the field under the mouse.
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        if (point.x < client.right - iconWidth_) {
            // The caret is put at the character under the mouse first, because BeginDrag takes its
            // field from the selection.
            const auto at = static_cast<int>(LOWORD(static_cast<DWORD>(SendMessage(EM_CHARFROMPOS, 0, lParam))));
            SetSel(at, at);
            BeginDrag(point.y);
            return 0;
        }
    }
    // The parent sees the press before the edit acts on it, with the position still relative to
    // the edit.
    if (message == WM_LBUTTONDOWN && Has(SMPTEEDIT_FLG_PARENT_MOUSE)) {
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, message, wParam, lParam);
    }
    const LRESULT result = CQZ_Edit::WindowProc(message, wParam, lParam);
    // These follow the base class on purpose: its own handling would otherwise replace the
    // selection or paint over the icon.
    if (message == WM_SETFOCUS) OnFocus();
    if (message == WM_ERASEBKGND) DrawUnitIcon(reinterpret_cast<HDC>(wParam));
    if (message == WM_LBUTTONDOWN) OnButtonDown(point);
    if (message == WM_LBUTTONUP) {
        if (dragging_) {
            dragging_ = false;
            // The capture is given back only if this window still holds it, and not at all when
            // the parent shares the mouse.
            if (!Has(SMPTEEDIT_FLG_PARENT_MOUSE) && ::GetCapture() == m_hWnd) ::ReleaseCapture();
        }
        if (Has(SMPTEEDIT_FLG_NOTIFY_BUTTONUP)) NotifyParent(EN_KILLFOCUS);
    }
    if (message == WM_LBUTTONDBLCLK && (GetStyle() & ES_READONLY) == 0) {
        // Focus loss then shows 0 unless the user types a new value.
        wholeSelected_ = true;
        cachedValue_ = 0;
    }
    return result;
}

#pragma once
// The time code edit: a one-line skinned edit holding a 64-bit sample
// position, shown in one of the project's time display formats. The user
// changes it field by field: digits shift into a field from the right (into
// the whole text when it is all selected), the arrow and page keys step the
// field under the caret with carry into its neighbour, '+' and '-' make the
// input relative or negative. Every value the user changed is remembered
// program-wide (the last ten). The parent hears of changes by EN_CHANGE and of
// a format change by kSmpteEditFormatChanged.

#include <cstdint>
#include <string>

#include "gui/controls/edit/edit_control.h"

struct ProjektInfo;

inline constexpr uint32_t SMPTEEDIT_FLG_ZERO_BASED = 0x1;
inline constexpr uint32_t SMPTEEDIT_FLG_DIALOG_KEYS = 0x2;
inline constexpr uint32_t SMPTEEDIT_FLG_EMPTY_OK = 0x4;
inline constexpr uint32_t SMPTEEDIT_FLG_NO_ICON = 0x8;
inline constexpr uint32_t SMPTEEDIT_FLG_NEGATIVE = 0x10;
inline constexpr uint32_t SMPTEEDIT_FLG_NOTIFY_KEYS = 0x20;
inline constexpr uint32_t SMPTEEDIT_FLG_SHORT = 0x80;
inline constexpr uint32_t SMPTEEDIT_FLG_PLAYING_PROJECT = 0x100;
inline constexpr uint32_t SMPTEEDIT_FLG_TIME_OF_DAY = 0x200;
inline constexpr uint32_t SMPTEEDIT_FLG_RELATIVE = 0x400;
inline constexpr uint32_t SMPTEEDIT_FLG_HUNDREDTHS = 0x800;
inline constexpr uint32_t SMPTEEDIT_FLG_NOTIFY_BUTTONUP = 0x2000;
inline constexpr uint32_t SMPTEEDIT_FLG_BARS = 0x4000;
inline constexpr uint32_t SMPTEEDIT_FLG_ENTER_PRESSED = 0x10000;
inline constexpr uint32_t SMPTEEDIT_FLG_ESCAPE_PRESSED = 0x20000;
inline constexpr uint32_t SMPTEEDIT_FLG_PARENT_MOUSE = 0x40000;
inline constexpr uint32_t SMPTEEDIT_FLG_ENTER_COMMITS = 0x80000;
inline constexpr uint32_t SMPTEEDIT_FLG_NO_CARRY = 0x100000;

// To the parent after a format change: wParam the new format, lParam the edit.
inline constexpr UINT kSmpteEditFormatChanged = 0x49E;
// The program's up-down cursor, shown over a field a drag counts.
inline constexpr int kSmpteUpDownCursor = 288;
// The value that stands for "no value": an empty text.
inline constexpr int64_t kSmpteNoValue = INT64_MIN;
// Texts hold at most this many characters.
inline constexpr int kSmpteTextLimit = 31;

// Commands of the edit's menus.
inline constexpr UINT kSmpteCmdUndo = 33392;
inline constexpr UINT kSmpteCmdSelectAll = 33393;
inline constexpr UINT kSmpteCmdRecentFirst = 2928;  // 2928 + index of a remembered value
// The units menu's command of a format (0: not offered) and back (0: none).
UINT UnitsMenuCommand(int format);
int FormatOfUnitsCommand(UINT command);

// The values users changed last, most recent first; shared by every time code
// edit for the life of the process. User-interface thread only (asserted).
struct RecentTimeValueList {
    static constexpr int kCapacity = 10;
    int64_t values[kCapacity] = {};
    int count = 0;
};
RecentTimeValueList& RecentTimeValues();

class CSmpteEdit : public CQZ_Edit {
public:
    CSmpteEdit();
    ~CSmpteEdit() override;

    // Binds the edit to a project (null keeps the bound project and the
    // format), replaces the flags, sets the font and shows the value.
    void Init(ProjektInfo* project, int64_t value, uint32_t flags, HFONT font = nullptr);
    int64_t GetValue();
    void SetValue(int64_t value);
    // Writes the value's text (empty for kSmpteNoValue) without making it the base value.
    void ShowValue(int64_t value);
    // Switches the time display format, keeping the position; 0, the current
    // format and formats without a text form (17, 21) keep the current one.
    void SetUnit(int format);
    int GetUnit() const { return format_; }
    void SetRateOverride(int32_t sampleRate) { rateOverride_ = sampleRate; }
    uint32_t GetSmpteFlags() const { return smpteFlags_; }
    bool IsUserChanged() const { return userChanged_; }
    bool IsRelative() const { return relative_ != 0; }

    // True when the key or character was consumed.
    bool HandleKey(UINT key);
    bool HandleChar(UINT ch);
    void SelectAll();
    // Shows the base value again.
    void Revert();
    // Hands a user-changed value to RecentTimeValues.
    void RememberValue();

    // The project whose rates the edit uses, or null.
    ProjektInfo* GetRateProject() const;
    // The formatter's flag word: zero-based for lengths and relative input,
    // the full time code form unless SMPTEEDIT_FLG_SHORT.
    uint32_t GetFormatterFlags() const;
    // The separator of the format's fields ('.', ':', '+'), 0 for none.
    char Separator() const;
    // Limits a field (counted from the right) to the format's range: -1 when
    // it was raised, +1 when lowered (-5 and +5 with SMPTEEDIT_FLG_HUNDREDTHS
    // on the hundredths), 0 when it was inside.
    int ClampField(int fieldFromRight, int64_t& value) const;

    // The menus as they are shown, from the resources "POPUP_UNITS" and
    // "POPUP_SMPTEEDIT": the first popup is the one tracked. Null when the
    // resource does not load, or (units) with SMPTEEDIT_FLG_TIME_OF_DAY or
    // SMPTEEDIT_FLG_BARS. The caller destroys the menu.
    HMENU CreateUnitsMenu() const;
    HMENU CreateEditMenu() const;
    // Tracks a menu at a screen point and carries out the choice.
    void OpenUnitsMenu(POINT screen);
    void OpenEditMenu(POINT screen);
    // A command of the menus; other commands are left alone.
    void HandleCommand(UINT command);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A change of the text that the edit did not write itself (a paste, the
    // control's own typing) makes the value be read from the text again.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    struct Field {
        int index = -1;  // from the left
        int start = 0;
        int end = 0;
        int64_t number = 0;
        int width = 0;
    };
    bool Has(uint32_t flag) const { return (smpteFlags_ & flag) != 0; }
    std::string Text() const;
    void WriteText(const std::string& text);
    void GetSelection(int& start, int& end) const;
    std::string FormatValue(int64_t value, uint32_t formatterFlags, bool unitSuffix = false) const;
    // The length a preset command of the units menu stands for, 0 for none.
    int64_t PresetAmount(UINT command) const;
    int32_t MenuRate() const;
    // Tracks the menu's first popup, destroys the menu and carries out the choice.
    void TrackMenu(HMENU menu, POINT screen);
    int64_t ReadAmount(const std::string& text) const;  // signed, a leading '+' or '-' read
    Field Locate(const std::string& text, int position) const;
    Field FieldFromLeft(const std::string& text, int index) const;
    int CountFields(const std::string& text) const;
    // Keys step the field by delta; a drag sets it to its value at the drag's
    // start plus delta. True: the input was consumed.
    bool StepField(int delta, bool drag = false);
    void OnButtonDown(POINT point);
    void BeginDrag(int y);
    // Fills the unit icon area and draws the format's cell of the unit strip.
    void DrawUnitIcon(HDC dc);
    void OnSetCursor();
    void OnDragMove(int y, bool ctrl);
    bool TypeDigit(char digit);
    bool TypeSign(char sign);
    void Navigate(UINT key);
    void SelectField(const Field& field);
    void NotifyParent(UINT code);
    bool WholeSelected() const;
    void OnFocus();
    void OnFocusLost();

    int32_t rateOverride_ = 0;
    int format_ = 18;
    uint32_t smpteFlags_ = 0;
    int64_t baseValue_ = kSmpteNoValue;
    ProjektInfo* boundProject_ = nullptr;
    int64_t cachedValue_ = kSmpteNoValue;
    bool userChanged_ = false;
    bool wholeSelected_ = false;
    bool hasFocus_ = false;
    bool firstClick_ = false;
    bool negativeMark_ = false;
    int relative_ = 0;
    int typedDigits_ = 0;
    int typedField_ = -1;
    int iconWidth_ = 19;
    bool ownChange_ = false;
    bool dragging_ = false;
    bool stepCarried_ = false;
    int64_t dragStartValue_ = 0;
    int dragY_ = -1;
    POINT lastDown_{-1, -1};  // client point of the last left button press  // the edit writes its text or tells its parent
};

/*
 * Keeps the state of the advanced title settings in maps keyed by control id and carries it to and
 * from the title data of the edited object. OnInitDialog loads the values and takes a backup, so
 * it has to run before the handlers. Switches, colours and the background change the title at
 * once, while typed or spun numbers stay in the spins until OnOK stores them. OnCancel writes the
 * backup over the changes. Two tables tie each effect to its controls and each edit to its spin.
 */
#include "engine/video/title_ui/title_advanced_dialog.h"

#include <algorithm>
#include <climits>

#include "engine/video/titles/title_data.h"
#include "model/arrangement/play_list_entry.h"

using namespace advanced_title;

// Reads an optional sign and the digits after it, and stops at the first other character: "12abc"
// gives 12, while "abc" and an empty text give 0. Leading spaces are not skipped.
int32_t ParseIntText(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    // The limit is one above INT32_MAX so that -2147483648 can still be reached. Cutting the value
    // at every digit also keeps the 64-bit sum from overflowing on long input.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Beyond the 32-bit range the value stays at the limit.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) return static_cast<int32_t>(-value);
    // A positive number has one value less to use, so "2147483648" becomes 2147483647.
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

// Drops stray characters, limits the number and rewrites the text only if one of the two changed
// it. An empty text returns the fallback and stays empty, so the user can clear the field before
// typing.
int32_t ClampEditNumber(EditText* edit, int32_t minimum, int32_t maximum, int32_t fallback) {
    if (edit == nullptr || edit->text.empty()) return fallback;
    std::string cleaned;
    for (char c : edit->text) {
        // A sign counts only before the first kept character: "a-5" becomes "-5" and "5-3" becomes
        // "53". A lone "-" is kept and reads as 0, which lets a negative number be typed.
        if ((c >= '0' && c <= '9') || ((c == '+' || c == '-') && cleaned.empty())) cleaned += c;
    }
    int32_t value = ParseIntText(cleaned);
    std::string text = cleaned;
    if (value < minimum) {
        value = minimum;
        text = std::to_string(value);
    } else if (value > maximum) {
        value = maximum;
        text = std::to_string(value);
    } else if (cleaned.size() == edit->text.size()) {
        // Nothing was dropped or limited, so text and caret stay untouched, and "005" is not
        // shortened to "5".
        return value;
    }
    // The caret moves by the change in length: "150" limited to 99 loses one character, so a caret
    // at 3 goes to 2. The clamp keeps it inside the new text.
    const int32_t change = static_cast<int32_t>(text.size()) - static_cast<int32_t>(edit->text.size());
    edit->selectionEnd = std::clamp(edit->selectionEnd + change, 0, static_cast<int32_t>(text.size()));
    edit->text = std::move(text);
    return value;
}

// Gives an effect that has just been switched on values that can be seen. Only a colour equal to
// the usual one and offsets or widths of 0 are replaced; other choices stay.
void InitTitleEffectDefaults(PlayListEntry* ple, int kind) {
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) return;
    // White with kTitleEditOnBlack, black otherwise. On black, a stored shadow colour of 0xFFFFFF
    // therefore becomes 0.
    const uint32_t usual = (ple->ple_TitleEditFlags & kTitleEditOnBlack) != 0 ? 0xFFFFFFu : 0u;
    const uint32_t opposite = 0xFFFFFFu - usual;
    switch (kind) {
    case 0:
        if (data->td_ShadowColor == usual) data->td_ShadowColor = opposite;
        if (data->td_ShadowX == 0) data->td_ShadowX = 3;
        if (data->td_ShadowY == 0) data->td_ShadowY = 3;
        break;
    case 1:
        if (data->td_BorderColor == usual) data->td_BorderColor = opposite;
        if (data->td_BorderWidth == 0) data->td_BorderWidth = 2;
        break;
    case 2:
        if (data->td_DepthColor == usual) data->td_DepthColor = opposite;
        if (data->td_DepthX == 0) data->td_DepthX = 3;
        if (data->td_DepthY == 0) data->td_DepthY = 3;
        break;
    default: break;
    }
}

namespace {

// The controls that follow an effect's switch.
struct EffectControls {
    // Id of the switch, by which EffectOf finds the entry.
    int check;
    // Bit in td_Flags that turns the effect on.
    uint32_t flag;
    // Case number for InitTitleEffectDefaults; the two must agree.
    int kind;
    int colour;
    // Ids enabled and disabled with the switch; 0 marks an unused place, as in the border's entry,
    // and is skipped.
    int controls[5];
};
constexpr EffectControls kEffects[] = {
    {kShadow, kTitleShadow, 0, kShadowColour, {kShadowColour, 849, 850, kShadowXEdit, kShadowYEdit}},
    {kBorder, kTitleBorder, 1, kBorderColour, {853, kBorderWidthEdit, kFilled, kBorderColour, 0}},
    {kDepth, kTitleDepth, 2, kDepthColour, {851, 852, kDepthXEdit, kDepthYEdit, kDepthColour}},
};
// Returns null for an id that is not an effect switch, which the callers use to ignore it.
const EffectControls* EffectOf(int check) {
    for (const auto& e : kEffects)
        if (e.check == check) return &e;
    return nullptr;
}
// Each edit and its spin.
constexpr int kEditSpins[][2] = {{kShadowXEdit, kShadowXSpin},
                                 {kShadowYEdit, kShadowYSpin},
                                 {kBorderWidthEdit, kBorderWidthSpin},
                                 {kDepthXEdit, kDepthXSpin},
                                 {kDepthYEdit, kDepthYSpin}};
// 0 means that the edit has no spin; OnEditChanged then ignores the change.
int SpinOfEdit(int edit) {
    for (const auto& p : kEditSpins)
        if (p[0] == edit) return p[1];
    return 0;
}
// SetSpin uses the result as a map key without checking it, so a spin needs its row in the table.
int EditOfSpin(int spin) {
    for (const auto& p : kEditSpins)
        if (p[1] == spin) return p[0];
    return 0;
}

}  // namespace

void CVideoTitleAdvancedDlg::OnInitDialog() {
    Load();
    if (object_ != nullptr) {
        const uint32_t edit = object_->ple_TitleEditFlags;
        checks_[kSmoothEdges] = (edit & kTitleFontSmoothing) != 0;
        // With neither flag set, the background keeps its earlier value; with both, white (0)
        // wins.
        if ((edit & (kTitleEditOnWhite | kTitleEditOnBlack)) != 0) background_ = (edit & kTitleEditOnWhite) != 0 ? 0 : 1;
        if (const TitleData* d = GetTitleData(object_)) {
            // The values are assigned by position, so their order must follow the fields of the
            // backup.
            backup_ = {true,
                       edit,
                       d->td_Flags,
                       d->td_ShadowColor,
                       d->td_BorderColor,
                       d->td_DepthColor,
                       d->td_ShadowX,
                       d->td_ShadowY,
                       d->td_BorderWidth,
                       d->td_BorderFilled,
                       d->td_DepthX,
                       d->td_DepthY};
        }
    }
    enabled_[kHighResolution] = false;  // shown, not changed here
}

// Copies the title into the controls without changing the title. Without title data, the controls
// stay as they are.
void CVideoTitleAdvancedDlg::Load() {
    const TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    checks_[kShadow] = (d->td_Flags & kTitleShadow) != 0;
    EnableEffect(kShadow, checks_[kShadow]);
    // The range has to come before the position, because SetSpin clamps to it: a stored offset of
    // 250 shows as 99.
    SetSpinRange(kShadowXSpin, -99, 99);
    SetSpin(kShadowXSpin, static_cast<int16_t>(d->td_ShadowX));
    SetSpinRange(kShadowYSpin, -99, 99);
    SetSpin(kShadowYSpin, static_cast<int16_t>(d->td_ShadowY));
    colours_[kShadowColour] = d->td_ShadowColor;

    checks_[kBorder] = (d->td_Flags & kTitleBorder) != 0;
    checks_[kHighResolution] = (d->td_Flags & kTitleHighResolution) != 0;
    EnableEffect(kBorder, checks_[kBorder]);
    checks_[kFilled] = d->td_BorderFilled != 0;
    SetSpinRange(kBorderWidthSpin, 0, 9);
    SetSpin(kBorderWidthSpin, d->td_BorderWidth);
    colours_[kBorderColour] = d->td_BorderColor;

    checks_[kDepth] = (d->td_Flags & kTitleDepth) != 0;
    EnableEffect(kDepth, checks_[kDepth]);
    SetSpinRange(kDepthXSpin, -99, 99);
    SetSpin(kDepthXSpin, d->td_DepthX);
    SetSpinRange(kDepthYSpin, -99, 99);
    SetSpin(kDepthYSpin, d->td_DepthY);
    colours_[kDepthColour] = d->td_DepthColor;
}

void CVideoTitleAdvancedDlg::EnableEffect(int effectId, bool on) {
    if (const EffectControls* e = EffectOf(effectId)) {
        for (int id : e->controls)
            if (id != 0) enabled_[id] = on;
    }
}

void CVideoTitleAdvancedDlg::SetSpinRange(int spinId, int32_t minimum, int32_t maximum) {
    Spin& s = spins_[spinId];
    s.minimum = minimum;
    s.maximum = maximum;
    // Moves the old position into the new range and brings the edit's text into line.
    SetSpin(spinId, s.position);
}

// Sets position and text together so that they agree, and puts the caret at the end. OnEditChanged
// does not come through here, as that would rewrite the text under the user's typing.
void CVideoTitleAdvancedDlg::SetSpin(int spinId, int32_t position) {
    Spin& s = spins_[spinId];
    s.position = std::clamp(position, s.minimum, s.maximum);
    EditText& edit = edits_[EditOfSpin(spinId)];
    edit.text = std::to_string(s.position);
    edit.selectionEnd = static_cast<int32_t>(edit.text.size());
}

// Brings one effect's controls up to date after the defaults were filled in. Without it, a spin
// would still show 0, and OnOK would write that 0 over the new default.
void CVideoTitleAdvancedDlg::ShowEffectValues(int effectId) {
    const TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    if (effectId == kShadow) {
        colours_[kShadowColour] = d->td_ShadowColor;
        SetSpin(kShadowXSpin, d->td_ShadowX);
        SetSpin(kShadowYSpin, d->td_ShadowY);
    } else if (effectId == kBorder) {
        colours_[kBorderColour] = d->td_BorderColor;
        SetSpin(kBorderWidthSpin, d->td_BorderWidth);
    } else if (effectId == kDepth) {
        colours_[kDepthColour] = d->td_DepthColor;
        SetSpin(kDepthXSpin, d->td_DepthX);
        SetSpin(kDepthYSpin, d->td_DepthY);
    }
}

void CVideoTitleAdvancedDlg::OnEffectCheck(int id, bool checked) {
    const EffectControls* e = EffectOf(id);
    TitleData* d = GetTitleData(object_);
    if (e == nullptr || d == nullptr) return;
    checks_[id] = checked;
    EnableEffect(id, checked);
    if (!checked) {
        // Only the flag goes; colours and sizes stay in the title for the next time the effect is
        // switched on.
        d->td_Flags &= ~e->flag;
        return;
    }
    d->td_Flags |= e->flag;
    // The defaults must be in the title before ShowEffectValues reads them back.
    InitTitleEffectDefaults(object_, e->kind);
    ShowEffectValues(id);
}

void CVideoTitleAdvancedDlg::OnHighResolution(bool checked) {
    TitleData* d = GetTitleData(object_);
    // OnInitDialog disables this control, so the call ends here unless it has been enabled again.
    if (d == nullptr || !Enabled(kHighResolution)) return;
    checks_[kHighResolution] = checked;
    // A change lets the size question be asked again.
    if (checked != ((d->td_Flags & kTitleHighResolution) != 0)) d->td_Flags &= ~kTitleHighResolutionAnswered;
    d->td_Flags = checked ? (d->td_Flags | kTitleHighResolution) : (d->td_Flags & ~kTitleHighResolution);
}

void CVideoTitleAdvancedDlg::OnFilled(bool checked) {
    checks_[kFilled] = checked;
    if (TitleData* d = GetTitleData(object_)) d->td_BorderFilled = checked ? 1 : 0;
}

// Flips the flag and reads the check back from it, so the control follows the object rather than a
// passed state.
void CVideoTitleAdvancedDlg::OnSmoothEdges() {
    if (object_ == nullptr) return;
    object_->ple_TitleEditFlags ^= kTitleFontSmoothing;
    checks_[kSmoothEdges] = (object_->ple_TitleEditFlags & kTitleFontSmoothing) != 0;
}

void CVideoTitleAdvancedDlg::OnColour(int id, uint32_t colour) {
    TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    colours_[id] = colour;
    if (id == kShadowColour) d->td_ShadowColor = colour;
    if (id == kBorderColour) d->td_BorderColor = colour;
    if (id == kDepthColour) d->td_DepthColor = colour;
}

// Index 0 is white and any other is black. Setting one flag clears the other, so both are never
// left set here.
void CVideoTitleAdvancedDlg::OnBackground(int index) {
    if (object_ == nullptr) return;
    background_ = index == 0 ? 0 : 1;
    uint32_t& flags = object_->ple_TitleEditFlags;
    flags = index == 0 ? ((flags | kTitleEditOnWhite) & ~kTitleEditOnBlack)
                       : ((flags | kTitleEditOnBlack) & ~kTitleEditOnWhite);
}

void CVideoTitleAdvancedDlg::OnEditChanged(int editId, std::string_view text, int32_t caret) {
    const int spin = SpinOfEdit(editId);
    if (spin == 0) return;
    EditText& edit = edits_[editId];
    edit.text = std::string(text);
    edit.selectionEnd = caret;
    // The limits of -99 to 99 apply to every edit. An empty text returns the current position, so
    // clearing the field does not move the spin.
    const int32_t value = ClampEditNumber(&edit, -99, 99, spins_[spin].position);
    if (value != spins_[spin].position) {
        Spin& s = spins_[spin];
        s.position = std::clamp(value, s.minimum, s.maximum);  // the spin keeps to its own range
    }
}

void CVideoTitleAdvancedDlg::OnSpin(int spinId, int32_t position) {
    // A spin gets its entry when Load sets its range; before that, there is nothing to clamp to
    // and the call is ignored.
    if (spins_.count(spinId) != 0) SetSpin(spinId, position);
}

// Stores only the five numbers, since the rest is already in the title. They come from the spins,
// not the texts, so a cleared edit keeps its last position.
void CVideoTitleAdvancedDlg::OnOK() {
    TitleData* d = GetTitleData(object_);
    if (d == nullptr) return;
    d->td_ShadowX = static_cast<int16_t>(SpinPosition(kShadowXSpin));
    d->td_ShadowY = static_cast<int16_t>(SpinPosition(kShadowYSpin));
    d->td_BorderWidth = static_cast<int16_t>(SpinPosition(kBorderWidthSpin));
    d->td_DepthX = static_cast<int16_t>(SpinPosition(kDepthXSpin));
    d->td_DepthY = static_cast<int16_t>(SpinPosition(kDepthYSpin));
}

void CVideoTitleAdvancedDlg::OnCancel() {
    TitleData* d = GetTitleData(object_);
    // The backup exists only if OnInitDialog found title data; without this check, empty values
    // would overwrite the title.
    if (d == nullptr || !backup_.taken) return;
    object_->ple_TitleEditFlags = backup_.editFlags;
    // Restores the whole flag word, so the effect switches and the high-resolution bits go back
    // together.
    d->td_Flags = backup_.flags;
    d->td_ShadowColor = backup_.shadowColour;
    d->td_ShadowX = backup_.shadowX;
    d->td_ShadowY = backup_.shadowY;
    d->td_BorderColor = backup_.borderColour;
    d->td_BorderWidth = backup_.borderWidth;
    d->td_BorderFilled = backup_.borderFilled;
    d->td_DepthColor = backup_.depthColour;
    d->td_DepthX = backup_.depthX;
    d->td_DepthY = backup_.depthY;
}

bool CVideoTitleAdvancedDlg::Checked(int id) const {
    auto it = checks_.find(id);
    return it != checks_.end() && it->second;
}
// An id without an entry counts as enabled, unlike in Checked, where it counts as off. Only
// controls that were switched off explicitly are disabled.
bool CVideoTitleAdvancedDlg::Enabled(int id) const {
    auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}
int32_t CVideoTitleAdvancedDlg::SpinPosition(int spinId) const {
    auto it = spins_.find(spinId);
    return it != spins_.end() ? it->second.position : 0;
}
const EditText& CVideoTitleAdvancedDlg::Edit(int editId) const {
    // A static object, so the returned reference stays valid when the edit has no entry.
    static const EditText kNone;
    auto it = edits_.find(editId);
    return it != edits_.end() ? it->second : kNone;
}
uint32_t CVideoTitleAdvancedDlg::ButtonColour(int id) const {
    auto it = colours_.find(id);
    return it != colours_.end() ? it->second : 0;
}

#pragma once
// The "ADVANCED SETTINGS" dialog of the title editor as logic: the title's
// high-resolution and smooth-edge switches, its editing background and the
// switch, colour and numbers of shadow, border and 3D depth, written into
// the object at once. Cancel puts back what the object had at the start; the
// numbers typed into the edits reach the object only on OK. The skinned
// window comes with the window layer; it drives this class.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct PlayListEntry;

// Control ids.
namespace advanced_title {
inline constexpr int kHighResolution = 2220;
inline constexpr int kSmoothEdges = 832;
inline constexpr int kWhiteBackground = 814;
inline constexpr int kBlackBackground = 815;
inline constexpr int kShadow = 833;
inline constexpr int kBorder = 834;
inline constexpr int kDepth = 835;
inline constexpr int kFilled = 854;
inline constexpr int kShadowColour = 840;
inline constexpr int kBorderColour = 841;
inline constexpr int kDepthColour = 842;
inline constexpr int kShadowXEdit = 844, kShadowXSpin = 957;
inline constexpr int kShadowYEdit = 846, kShadowYSpin = 958;
inline constexpr int kBorderWidthEdit = 843, kBorderWidthSpin = 959;
inline constexpr int kDepthXEdit = 847, kDepthXSpin = 960;
inline constexpr int kDepthYEdit = 848, kDepthYSpin = 961;
}  // namespace advanced_title

// The text of an edit control and the end of its selection (the caret).
struct EditText {
    std::string text;
    int32_t selectionEnd = 0;
};

// Digits accumulate; a '-' as first character makes the value negative, a
// '+' there is skipped; the number ends at any other character ('.', ','
// included). Long digit strings saturate at the 32-bit limits.
int32_t ParseIntText(std::string_view text);
// The typed number held to minimum..maximum: digits are kept, a sign only as
// the first character, everything else is dropped. A value outside the range
// is rewritten as the limit; a text that lost characters is rewritten
// cleaned, the caret moved by the change of length. Without an edit, or for
// an empty text, the fallback.
int32_t ClampEditNumber(EditText* edit, int32_t minimum, int32_t maximum, int32_t fallback);

// Switch-on defaults of a text effect (0 shadow, 1 border, 2 3D depth): an
// effect colour equal to the usual text colour of the editing background
// (black on white, white on black) turns to the opposite one, offsets and
// widths of 0 get visible values (shadow 3/3, border 2, depth 3/3).
void InitTitleEffectDefaults(PlayListEntry* ple, int kind);

class CVideoTitleAdvancedDlg {
public:
    explicit CVideoTitleAdvancedDlg(PlayListEntry* object) : object_(object) {}

    // Loads the controls from the object and takes the backup Cancel restores.
    void OnInitDialog();
    // Check boxes 833, 834, 835 (the effects).
    void OnEffectCheck(int id, bool checked);
    void OnHighResolution(bool checked);
    void OnFilled(bool checked);
    void OnSmoothEdges();
    // Colour buttons 840, 841, 842.
    void OnColour(int id, uint32_t colour);
    // 0 white, 1 black.
    void OnBackground(int index);
    // The user typed into a number edit: its new text and caret.
    void OnEditChanged(int editId, std::string_view text, int32_t caret);
    // A spin was moved (its edit follows).
    void OnSpin(int spinId, int32_t position);
    // OK stores the spins' positions; Cancel the backup.
    void OnOK();
    void OnCancel();

    bool Checked(int id) const;
    bool Enabled(int id) const;
    int32_t SpinPosition(int spinId) const;
    const EditText& Edit(int editId) const;
    uint32_t ButtonColour(int id) const;
    int BackgroundIndex() const { return background_; }

private:
    struct Spin {
        int32_t position = 0, minimum = 0, maximum = 100;
    };
    void Load();
    void EnableEffect(int effectId, bool on);
    void SetSpin(int spinId, int32_t position);
    void SetSpinRange(int spinId, int32_t minimum, int32_t maximum);
    void ShowEffectValues(int effectId);

    PlayListEntry* object_;
    int background_ = 1;
    std::map<int, bool> checks_;
    std::map<int, bool> enabled_;
    std::map<int, Spin> spins_;
    std::map<int, EditText> edits_;
    std::map<int, uint32_t> colours_;
    struct Backup {
        bool taken = false;
        uint32_t editFlags = 0, flags = 0, shadowColour = 0, borderColour = 0, depthColour = 0;
        int32_t shadowX = 0, shadowY = 0, borderWidth = 0, borderFilled = 0, depthX = 0, depthY = 0;
    } backup_;
};

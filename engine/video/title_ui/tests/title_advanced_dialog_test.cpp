// The advanced title dialog: typed numbers, effect defaults, OK and Cancel.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/video/title_ui/title_advanced_dialog.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/play_list_entry.h"

namespace advanced_dialog_test {

using namespace advanced_title;

// Keeps one title object alive for a test. The entry is value-initialised, so fields a test does
// not set start at zero; the title data is made in the constructor and given back in the
// destructor.
struct TitleObject {
    TitleObject() {
        ple.ple_pTitleData = NewTitleData();
    }
    ~TitleObject() { DeleteTitleData(Data()); }
    TitleData* Data() { return static_cast<TitleData*>(ple.ple_pTitleData); }
    PlayListEntry ple{};
};

}  // namespace advanced_dialog_test

using advanced_dialog_test::TitleObject;
using namespace advanced_title;

// The rows show the order of the work: stray characters are dropped, the rest is parsed and
// clamped, and the text is rewritten to match. The caret moves left by what was removed before it:
// in "1a2" with the caret at 2, one letter goes and the caret lands on 1. After a clamp it cannot
// lie past the new end, so "-150" with caret 4 becomes "-99" with caret 3.
TEST(ClampEditNumber, TypedTextIsCleanedClampedAndTheCaretFollows) {
    struct Case {
        const char* typed;
        int32_t caret;
        int32_t value;
        const char* text;
        int32_t caretAfter;
    };
    const Case cases[] = {
        {"12", 2, 12, "12", 2},           // nothing to rewrite
        {"1a2", 2, 12, "12", 1},          // a letter between digits goes
        {"7.5", 3, 75, "75", 2},          // so does a decimal point
        {"-150", 4, -99, "-99", 3},       // below the range: the minimum
        {"150", 3, 99, "99", 2},          // above: the maximum
        {"+5", 2, 5, "+5", 2},            // a sign first is kept
        {"5-", 2, 5, "5", 1},             // a sign later is not
        {"--3", 3, -3, "-3", 2},
        {"x", 1, 0, "", 0},
        // Long digit strings saturate instead of overflowing, then clamp.
        {"99999999999999999999", 20, 99, "99", 2},
        {"-99999999999999999999", 21, -99, "-99", 3},
    };
    for (const Case& c : cases) {
        EditText edit{c.typed, c.caret};
        EXPECT_EQ(ClampEditNumber(&edit, -99, 99, 42), c.value) << c.typed;
        EXPECT_EQ(edit.text, c.text) << c.typed;
        EXPECT_EQ(edit.selectionEnd, c.caretAfter) << c.typed;
    }
    // An empty field and a null pointer return the fallback, the fourth argument. That differs
    // from "x" above, which had text, lost it in cleaning and counts as 0.
    EditText empty;
    EXPECT_EQ(ClampEditNumber(&empty, -99, 99, 42), 42);
    EXPECT_EQ(ClampEditNumber(nullptr, -99, 99, 42), 42);
    // ParseIntText stops at the first character that is no digit, so "12,5" gives 12.
    // ClampEditNumber drops such characters and joins the digits, as "7.5" giving 75 shows.
    EXPECT_EQ(ParseIntText("12,5"), 12);
    EXPECT_EQ(ParseIntText("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseIntText("-99999999999"), INT32_MIN);
}

TEST(InitTitleEffectDefaults, TheUsualTextColourTurnsAndZeroesGetVisibleValues) {
    TitleObject t;
    TitleData& d = *t.Data();
    // Editing on black: white is the usual text colour.
    t.ple.ple_TitleEditFlags = kTitleEditOnBlack;
    // A white shadow would vanish against white text, so it turns black, and the zero offsets
    // become 3.
    d.td_ShadowColor = 0xFFFFFF;
    InitTitleEffectDefaults(&t.ple, 0);
    EXPECT_EQ(d.td_ShadowColor, 0u);
    EXPECT_EQ(d.td_ShadowX, 3);
    EXPECT_EQ(d.td_ShadowY, 3);
    // On white black turns white; values already set stay.
    t.ple.ple_TitleEditFlags = kTitleEditOnWhite;
    // Colour and size are judged separately: the black border flips to white while its width of 5
    // stays.
    d.td_BorderColor = 0;
    d.td_BorderWidth = 5;
    InitTitleEffectDefaults(&t.ple, 1);
    EXPECT_EQ(d.td_BorderColor, 0xFFFFFFu);
    EXPECT_EQ(d.td_BorderWidth, 5);
    // This colour is neither black nor white, so it is kept although both depth offsets still get
    // their default.
    d.td_DepthColor = 0x123456;
    InitTitleEffectDefaults(&t.ple, 2);
    EXPECT_EQ(d.td_DepthColor, 0x123456u);
    EXPECT_EQ(d.td_DepthX, 3);
    EXPECT_EQ(d.td_DepthY, 3);
    PlayListEntry plain{};
    InitTitleEffectDefaults(&plain, 0);  // no title data: nothing
    InitTitleEffectDefaults(nullptr, 0);
}

TEST(AdvancedTitleDialog, SwitchingAnEffectOnShowsItsDefaultsAndCancelRestoresEverything) {
    TitleObject t;
    TitleData& d = *t.Data();
    t.ple.ple_TitleEditFlags = kTitleEditOnWhite;
    d.td_BorderColor = 0x000000;
    d.td_BorderWidth = 0;
    d.td_BorderFilled = 0;
    d.td_Flags = kTitleHighResolution;
    CVideoTitleAdvancedDlg dialog(&t.ple);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.BackgroundIndex(), 0);
    EXPECT_FALSE(dialog.Enabled(kHighResolution));
    EXPECT_TRUE(dialog.Checked(kHighResolution));
    EXPECT_FALSE(dialog.Enabled(kBorderWidthEdit));

    // Switching the effect on sets its flag, frees its controls and fills in defaults at once:
    // black on the white background becomes white, and width 0 becomes 2.
    dialog.OnEffectCheck(kBorder, true);
    EXPECT_TRUE(dialog.Enabled(kBorderWidthEdit));
    EXPECT_TRUE(dialog.Enabled(kFilled));
    EXPECT_EQ(d.td_Flags & kTitleBorder, kTitleBorder);
    EXPECT_EQ(dialog.ButtonColour(kBorderColour), 0xFFFFFFu);
    EXPECT_EQ(dialog.SpinPosition(kBorderWidthSpin), 2);
    EXPECT_EQ(dialog.Edit(kBorderWidthEdit).text, "2");
    // From here the changes go straight into the object, before any OK, which is why Cancel has to
    // put them back.
    dialog.OnColour(kBorderColour, 0x00FF00);
    dialog.OnFilled(true);
    dialog.OnBackground(1);
    dialog.OnSmoothEdges();
    EXPECT_EQ(d.td_BorderColor, 0x00FF00u);
    EXPECT_EQ(d.td_BorderFilled, 1);
    // The comparison is exact: the black background flag must replace the white one, not join it.
    EXPECT_EQ(t.ple.ple_TitleEditFlags, kTitleEditOnBlack | kTitleFontSmoothing);

    dialog.OnCancel();
    EXPECT_EQ(d.td_Flags, kTitleHighResolution);
    EXPECT_EQ(d.td_BorderColor, 0u);
    EXPECT_EQ(d.td_BorderWidth, 0);
    EXPECT_EQ(d.td_BorderFilled, 0);
    EXPECT_EQ(t.ple.ple_TitleEditFlags, kTitleEditOnWhite);
}

TEST(AdvancedTitleDialog, TypedNumbersReachTheObjectOnlyOnOK) {
    TitleObject t;
    TitleData& d = *t.Data();
    // A negative value checks the sign on the way back: -4 is 0xFFFC in 16 bits and would read as
    // 65532 without sign extension.
    d.td_ShadowX = -4;  // stored as 16 bits in the spin
    d.td_DepthY = 7;
    {
        CVideoTitleAdvancedDlg dialog(&t.ple);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.SpinPosition(kShadowXSpin), -4);
        // Clamping updates both the edit text and the spin, but the title data keeps -4, as the
        // check after Cancel shows.
        dialog.OnEditChanged(kShadowXEdit, "-150", 4);
        EXPECT_EQ(dialog.Edit(kShadowXEdit).text, "-99");
        EXPECT_EQ(dialog.SpinPosition(kShadowXSpin), -99);
        dialog.OnEditChanged(kBorderWidthEdit, "42", 2);  // the spin alone keeps to 0..9
        EXPECT_EQ(dialog.SpinPosition(kBorderWidthSpin), 9);
        dialog.OnCancel();
        EXPECT_EQ(d.td_ShadowX, -4);
        EXPECT_EQ(d.td_BorderWidth, 0);
    }
    // A second dialog on the same object starts from the values that Cancel left unchanged.
    CVideoTitleAdvancedDlg dialog(&t.ple);
    dialog.OnInitDialog();
    dialog.OnEditChanged(kShadowXEdit, "1x2", 3);
    dialog.OnSpin(kDepthYSpin, -20);
    dialog.OnOK();
    EXPECT_EQ(d.td_ShadowX, 12);
    EXPECT_EQ(d.td_DepthY, -20);
    // The border, shadow and depth effects were not switched on here, so OK writes the plain 0 and
    // not the default offset of 3.
    EXPECT_EQ(d.td_DepthX, 0);
}

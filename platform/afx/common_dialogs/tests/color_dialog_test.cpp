/*
 * Drives the colour dialog through its modal loop and checks the controls and the colour it hands
 * back. A scripted subclass runs a test's lambda at the end of OnInitDialog; the lambda either
 * sends messages, which act at once, or queues keys and mouse input, which the loop takes later.
 * Values read from controls go into locals and are checked after DoModal returns. The conversion
 * between RGB and hue, luminosity and saturation is tested without a dialog.
 */
#include "platform/afx/common_dialogs/color_dialog.h"

#include "platform/afx/common_dialogs/tests/common_dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace {

class CScriptedColorDialog : public CColorDialog {
public:
    using CColorDialog::CColorDialog;
    // Has to be set before DoModal. It runs after the base class has set up the controls, so it
    // can read their starting values; an empty one is skipped.
    std::function<void(CScriptedColorDialog&)> script;
    BOOL OnInitDialog() override {
        const BOOL result = CColorDialog::OnInitDialog();
        if (script) script(*this);
        return result;
    }
    int Value(int id) const {
        char text[16] = {};
        ::GetWindowText(::GetDlgItem(m_hWnd, id), text, sizeof text);
        return std::atoi(text);
    }
    // Reads the control's own style bit. IsWindowVisible also asks whether the parents are
    // visible, and the dialog is not shown yet while the script runs.
    bool Shown(int id) const {
        return ::GetWindowLongPtr(::GetDlgItem(m_hWnd, id), GWL_STYLE) & WS_VISIBLE;
    }
    void Click(int id) { ::SendMessage(::GetDlgItem(m_hWnd, id), BM_CLICK, 0, 0); }
};

using AfxColorDialogTest = CommonDialogTest;

}  // namespace

TEST_F(AfxColorDialogTest, FullyOpenedItStartsWithTheGivenColourAndEnterKeepsIt) {
    CScriptedColorDialog dlg(RGB(10, 200, 30), CC_FULLOPEN | CC_ANYCOLOR, &owner_);
    // No edit should hold -1, so a script that never ran fails the comparison below.
    int red = -1, green = -1, blue = -1, lum = -1;
    bool editsShown = false, defineEnabled = true;
    dlg.script = [&](CScriptedColorDialog& d) {
        red = d.Value(CColorDialog::IDC_RED), green = d.Value(CColorDialog::IDC_GREEN);
        blue = d.Value(CColorDialog::IDC_BLUE), lum = d.Value(CColorDialog::IDC_LUM);
        editsShown = d.Shown(CColorDialog::IDC_RED) && d.Shown(CColorDialog::IDC_HUE) &&
                     d.Shown(CColorDialog::IDC_ADDCUSTOM);
        defineEnabled = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, CColorDialog::IDC_DEFINE));
    };
    // Queued before the dialog exists; the modal loop takes the keys once OnInitDialog, and with
    // it the script, is done.
    PressEnter();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 200, 30));
    // A colour given to the constructor adds CC_RGBINIT to the caller's flags.
    EXPECT_EQ(dlg.m_cc.Flags, CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT);
    // Luminosity runs from 0 to 240 and comes from the largest and smallest channel: (200 + 10) *
    // 240 / 510 is 98.8, rounded to 99.
    EXPECT_EQ((std::vector<int>{red, green, blue, lum}), (std::vector<int>{10, 200, 30, 99}));
    EXPECT_TRUE(editsShown);
    EXPECT_FALSE(defineEnabled);
    EXPECT_TRUE(owner_.IsWindowEnabled());
}

TEST_F(AfxColorDialogTest, SwatchesAndEditsSetTheColourAndFollowEachOther) {
    CScriptedColorDialog dlg(RGB(1, 2, 3), 0, &owner_);
    bool hiddenAtFirst = false, shownAfterDefine = false;
    int hueOfRed = -1, satOfRed = -1, lumOfRed = -1, blueAfterHsl = -1, redAfterHsl = -1;
    dlg.script = [&](CScriptedColorDialog& d) {
        hiddenAtFirst = !d.Shown(CColorDialog::IDC_RED);
        d.Click(CColorDialog::IDC_DEFINE);
        shownAfterDefine = d.Shown(CColorDialog::IDC_RED) && d.Shown(CColorDialog::IDC_LUM);
        d.Click(CColorDialog::IDC_BASIC0 + 8);  // pure red
        hueOfRed = d.Value(CColorDialog::IDC_HUE), satOfRed = d.Value(CColorDialog::IDC_SAT);
        lumOfRed = d.Value(CColorDialog::IDC_LUM);
        // Setting the text makes the dialog recompute the colour at once. Saturation 240 and
        // luminosity 120 stay from the red, so hue 160 gives RGB(0, 0, 255).
        d.SetDlgItemText(CColorDialog::IDC_HUE, "160");  // blue
        blueAfterHsl = d.Value(CColorDialog::IDC_BLUE), redAfterHsl = d.Value(CColorDialog::IDC_RED);
        // 999 becomes 255. Blue is still 255 from the hue step and red becomes 12 next, which
        // gives the RGB(12, 255, 255) expected at the end.
        d.SetDlgItemText(CColorDialog::IDC_GREEN, "999");  // clamped
        d.SetDlgItemText(CColorDialog::IDC_RED, "12");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(shownAfterDefine);
    EXPECT_EQ((std::vector<int>{hueOfRed, satOfRed, lumOfRed}), (std::vector<int>{0, 240, 120}));
    EXPECT_EQ(blueAfterHsl, 255);
    EXPECT_EQ(redAfterHsl, 0);
    EXPECT_EQ(dlg.GetColor(), RGB(12, 255, 255));
}

TEST_F(AfxColorDialogTest, CustomColoursFillInTurnAndOnlyOkHandsThemBack) {
    for (const int end : {IDCANCEL, IDOK}) {
        COLORREF custom[16] = {};
        // A slot filled beforehand shows that adding colours leaves the slots it has not reached
        // alone.
        custom[5] = RGB(9, 9, 9);
        CScriptedColorDialog dlg(RGB(5, 6, 7), CC_FULLOPEN | CC_PREVENTFULLOPEN, &owner_);
        dlg.m_cc.lpCustColors = custom;
        COLORREF afterCustomClick = 0;
        dlg.script = [&](CScriptedColorDialog& d) {
            // The start colour goes into slot 0 and white into slot 1. Clicking slot 0 then makes
            // it the target of the next add, so basic colour 28 replaces the start colour there
            // and slot 2 stays 0.
            d.Click(CColorDialog::IDC_ADDCUSTOM);
            d.Click(CColorDialog::IDC_BASIC0 + 47);  // white
            d.Click(CColorDialog::IDC_ADDCUSTOM);
            d.Click(CColorDialog::IDC_CUSTOM0);  // takes the first slot's colour
            afterCustomClick = RGB(static_cast<uint8_t>(d.Value(CColorDialog::IDC_RED)),
                                   static_cast<uint8_t>(d.Value(CColorDialog::IDC_GREEN)),
                                   static_cast<uint8_t>(d.Value(CColorDialog::IDC_BLUE)));
            d.Click(CColorDialog::IDC_BASIC0 + 28);
            d.Click(CColorDialog::IDC_ADDCUSTOM);  // into the clicked slot
            if (end == IDOK)
                d.SendMessage(WM_COMMAND, IDOK, 0);
            else
                d.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), end);
        EXPECT_EQ(afterCustomClick, RGB(5, 6, 7));
        if (end == IDCANCEL) {
            // Cancel leaves the caller's colour and every custom slot as they were.
            EXPECT_EQ(dlg.GetColor(), RGB(5, 6, 7));
            // The script has added colours by now, so an unchanged array shows that they reach the
            // caller's list on OK and not while the dialog is open.
            COLORREF before[16] = {};
            before[5] = RGB(9, 9, 9);
            EXPECT_TRUE(std::equal(custom, custom + 16, before));
        } else {
            EXPECT_EQ(dlg.GetColor(), CColorDialog::BasicColor(28));
            EXPECT_EQ(custom[0], CColorDialog::BasicColor(28));
            EXPECT_EQ(custom[1], RGB(255, 255, 255));
            EXPECT_EQ(custom[2], 0u);
            EXPECT_EQ(custom[5], RGB(9, 9, 9));
        }
    }
    // Without a list of its own a dialog shares the saved one.
    CColorDialog plain;
    EXPECT_EQ(plain.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    EXPECT_EQ(plain.m_cc.Flags, 0u);
}

TEST(AfxColorConversion, HueLuminositySaturationRoundTrips) {
    struct Case {
        COLORREF color;
        int hue, lum, sat;
    } const cases[] = {
        {RGB(255, 0, 0), 0, 120, 240},     {RGB(0, 255, 0), 80, 120, 240}, {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 255, 255), 0, 240, 0},   {RGB(0, 0, 0), 0, 0, 0},        {RGB(128, 128, 128), 0, 120, 0},
        {RGB(255, 128, 128), 0, 180, 240},
    };
    // Greys have hue 0 and saturation 0. For RGB(255, 128, 128) the luminosity is 383 * 240 / 510,
    // about 180, and the saturation above the middle is 127 * 240 / (510 - 383) = 240.
    for (const Case& c : cases) {
        int h, l, s;
        ColorToHls(c.color, h, l, s);
        EXPECT_EQ((std::vector<int>{h, l, s}), (std::vector<int>{c.hue, c.lum, c.sat})) << std::hex << c.color;
    }
    for (int i = 0; i < 48; ++i) {
        const COLORREF c = CColorDialog::BasicColor(i);
        int h, l, s;
        ColorToHls(c, h, l, s);
        const COLORREF back = ColorFromHls(h, l, s);
        // Hue, luminosity and saturation are rounded to whole steps on a coarser scale than the
        // 256 levels of a channel, so the way back may miss by a little.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((back >> shift) & 0xFF), static_cast<int>((c >> shift) & 0xFF), 3) << i;
    }
    // The basic colours are numbered 0 to 47; 48 is the first index past them.
    EXPECT_EQ(CColorDialog::BasicColor(48), CLR_INVALID);
}

TEST_F(AfxColorDialogTest, ClicksOnASwatchAndOkChooseItsColour) {
    CScriptedColorDialog dlg(RGB(1, 2, 3), 0, &owner_);
    // The clicks are queued while the dialog is made and land once it shows.
    const auto click = [](HWND control) {
        RECT r;
        ::GetWindowRect(control, &r);
        // The middle of the control, in screen coordinates as GetWindowRect gives them.
        plat::desktop::MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    };
    dlg.script = [&](CScriptedColorDialog& d) {
        click(::GetDlgItem(d.m_hWnd, CColorDialog::IDC_BASIC0 + 8));
        click(::GetDlgItem(d.m_hWnd, IDOK));
        // If a click misses, Escape ends the dialog with IDCANCEL and the test fails in place of
        // waiting.
        Press(VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
}

TEST_F(AfxColorDialogTest, PressesInTheFieldAndTheBarPickHueSaturationAndLuminosity) {
    CScriptedColorDialog dlg(RGB(0, 0, 0), CC_FULLOPEN, &owner_);
    // Queued while the dialog is made: a press at the field's left edge half
    // way up, a drag to its top, then a press at the bar's bottom quarter.
    dlg.script = [&](CScriptedColorDialog& d) {
        RECT field, bar;
        ::GetWindowRect(::GetDlgItem(d.m_hWnd, CColorDialog::IDC_FIELD), &field);
        ::GetWindowRect(::GetDlgItem(d.m_hWnd, CColorDialog::IDC_LUMBAR), &bar);
        plat::desktop::MouseMove(field.left, field.bottom - 1);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        // The button is still down here, so the field has to follow moves during a press for the
        // saturation to reach 240.
        plat::desktop::MouseMove(field.left, field.top);  // dragged to full saturation
        plat::desktop::MouseButton(VK_LBUTTON, false);
        // Luminosity falls from top to bottom: three quarters of the way down leaves a quarter of
        // 240, which is 60. The tolerance in the check covers the rounding to pixels.
        plat::desktop::MouseMove((bar.left + bar.right) / 2, bar.top + (bar.bottom - bar.top) * 3 / 4);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Press(VK_RETURN);
        Press(VK_ESCAPE);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    int h, l, s;
    ColorToHls(dlg.GetColor(), h, l, s);
    EXPECT_EQ(h, 0);
    EXPECT_NEAR(s, 240, 2);
    EXPECT_NEAR(l, 60, 6);  // a dark red
}

/*
 * Drives a real CFontDialog through DoModal and checks what it shows at the start, what it returns
 * and which inputs it refuses. A test hands the dialog a script, which runs at the end of
 * OnInitDialog and works the controls by window messages, as a user would. The start state is read
 * before the script touches anything, and the results are read from the dialog object once DoModal
 * has returned. Message texts gather in the fixture's boxes, so an empty list means that nothing
 * was refused.
 */
#include "platform/afx/common_dialogs/font_dialog.h"

#include "platform/afx/common_dialogs/tests/common_dialog_fixture.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace {

class CScriptedFontDialog : public CFontDialog {
public:
    using CFontDialog::CFontDialog;
    std::function<void(CScriptedFontDialog&)> script;
    std::string startFace, startSize;
    int startStyle = -1;
    BOOL OnInitDialog() override {
        const BOOL result = CFontDialog::OnInitDialog();
        const HWND faces = ::GetDlgItem(m_hWnd, IDC_FACES);
        // The result is negative when no row is selected; text then stays empty, and so does
        // startFace.
        const LRESULT row = ::SendMessage(faces, LB_GETCURSEL, 0, 0);
        char text[64] = {};
        if (row >= 0) ::SendMessage(faces, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        startFace = text;
        ::GetWindowText(::GetDlgItem(m_hWnd, IDC_SIZE), text, sizeof text);
        startSize = text;
        startStyle = static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, IDC_STYLES), LB_GETCURSEL, 0, 0));
        if (script) script(*this);
        return result;
    }
    void Pick(int listId, const char* text) {
        const HWND list = ::GetDlgItem(m_hWnd, listId);
        ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        // In Win32, selecting a row by message does not notify the parent, so the notification is
        // sent by hand for the dialog to react to the pick.
        SendMessage(WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    void Ok() { SendMessage(WM_COMMAND, IDOK, 0); }
};

class AfxFontDialogTest : public CommonDialogTest {
protected:
    void SetUp() override {
        faces_ = CFontDialog::ListFaces();
        // The tests index faces_[0] and faces_[1], so with fewer faces the skip leaves SetUp
        // before the base fixture is set up.
        if (faces_.size() < 2) GTEST_SKIP() << "fontconfig lists fewer than two faces";
        CommonDialogTest::SetUp();
    }
    static LOGFONT Font(const std::string& face, LONG height, LONG weight, BYTE italic) {
        LOGFONT lf{};
        // Copies at most one byte less than the array holds; the zeroed struct supplies the
        // terminator.
        std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        return lf;
    }
    std::vector<std::string> faces_;
};

}  // namespace

TEST_F(AfxFontDialogTest, StartsFromTheLogFontAndHandsBackTheChoice) {
    EXPECT_TRUE(std::is_sorted(faces_.begin(), faces_.end(),
                               [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }));
    const LOGFONT initial = Font(faces_[0], -16, FW_BOLD, 1);  // 12 points at 96 pixels per inch
    CScriptedFontDialog dlg(&initial, CF_EFFECTS | CF_SCREENFONTS, nullptr, &owner_);
    LOGFONT sample{};
    dlg.script = [&](CScriptedFontDialog& d) {
        d.Pick(CFontDialog::IDC_FACES, faces_[1].c_str());
        d.Pick(CFontDialog::IDC_STYLES, "Italic");
        d.Pick(CFontDialog::IDC_SIZES, "24");
        ::CheckDlgButton(d.m_hWnd, CFontDialog::IDC_UNDERLINE, BST_CHECKED);
        // CheckDlgButton changes the mark without a click notification, so this sends the one a
        // user's click would cause.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFontDialog::IDC_UNDERLINE, BN_CLICKED), 0);
        const auto font = reinterpret_cast<HGDIOBJ>(
            ::SendMessage(::GetDlgItem(d.m_hWnd, CFontDialog::IDC_SAMPLE), WM_GETFONT, 0, 0));
        // A failed ASSERT here leaves only the lambda, not the test body. The sample's font is
        // read while the dialog still exists.
        ASSERT_EQ(::GetObject(font, sizeof sample, &sample), static_cast<int>(sizeof sample));
    };
    // Must come before DoModal, which returns only after the dialog has closed; this script does
    // not press OK itself.
    PressEnter();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.startFace, faces_[0]);
    EXPECT_EQ(dlg.startSize, "12");
    EXPECT_EQ(dlg.startStyle, 3);  // bold italic
    EXPECT_EQ(dlg.GetFaceName(), faces_[1].c_str());
    // Sizes come back in tenths of a point: 24 points give 240.
    EXPECT_EQ(dlg.GetSize(), 240);
    EXPECT_EQ(dlg.GetStyleName(), "Italic");
    EXPECT_TRUE(dlg.IsItalic());
    EXPECT_FALSE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsUnderline());
    EXPECT_FALSE(dlg.IsStrikeOut());
    LOGFONT out{};
    dlg.GetCurrentFont(&out);
    // 24 points at 96 pixels per inch are 24 * 96 / 72 = 32 pixels, negative because it is a
    // character height.
    EXPECT_EQ(out.lfHeight, -32);
    EXPECT_EQ(out.lfWeight, FW_NORMAL);
    // The sample showed the same font before OK.
    EXPECT_STREQ(sample.lfFaceName, out.lfFaceName);
    EXPECT_EQ((std::vector<LONG>{sample.lfHeight, sample.lfItalic, sample.lfUnderline}),
              (std::vector<LONG>{-32, 1, 1}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AfxFontDialogTest, BadSizesAndUnknownFacesKeepTheDialogOpen) {
    struct Case {
        const char* what;
        DWORD flags;
        const char* face;  // null: the first listed face
        const char* size;
        INT_PTR result;
        const char* box;
    } const cases[] = {
        {"not a number", 0, nullptr, "12pt", IDCANCEL, "Size must be a number."},
        {"zero", 0, nullptr, "0", IDCANCEL, "Size must be a number."},
        {"below the limit", CF_LIMITSIZE, nullptr, "6", IDCANCEL, "Size must be between 8 and 20 points."},
        {"above the limit", CF_LIMITSIZE, nullptr, "21", IDCANCEL, "Size must be between 8 and 20 points."},
        {"within the limit", CF_LIMITSIZE, nullptr, "10.5", IDOK, nullptr},
        {"unknown face kept", 0, "No Such Face 17", "10", IDOK, nullptr},
        {"unknown face refused", CF_FORCEFONTEXIST, "No Such Face 17", "10", IDCANCEL,
         "There is no font with that name.\nChoose a font from the list of fonts."},
    };
    for (const Case& c : cases) {
        // The list is shared by all rows of the table, so messages of the previous case must go
        // first.
        boxes.clear();
        const LOGFONT initial = Font(c.face ? c.face : faces_[0], -13, FW_NORMAL, 0);
        CScriptedFontDialog dlg(&initial, c.flags, nullptr, &owner_);
        dlg.m_cf.nSizeMin = 8;
        dlg.m_cf.nSizeMax = 20;
        dlg.script = [&](CScriptedFontDialog& d) {
            d.SetDlgItemText(CFontDialog::IDC_SIZE, c.size);
            d.Ok();
            // A size of zero shows that OK was refused. The script then cancels, or DoModal would
            // go on waiting: "12pt" leaves zero and ends with IDCANCEL, while "10.5" is accepted
            // and ends with IDOK.
            if (!d.GetSize()) d.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        if (c.box) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
        if (c.result == IDOK) {
            EXPECT_EQ(dlg.GetFaceName(), initial.lfFaceName) << c.what;
        }
    }
}

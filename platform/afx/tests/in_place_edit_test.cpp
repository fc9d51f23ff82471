// A borderless one-line edit opened exactly over a rectangle of the screen
// (a pop-up dialog without caption holding one edit that fills it), as the
// program edits a name in place: Enter keeps the typed text, Escape the old.
#include <gtest/gtest.h>

#include <string>

#include "platform/afx/common_dialogs/template_writer.h"
#include "platform/afx/common_dialogs/tests/common_dialog_fixture.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"
#include "platform/desktop/controls.h"

namespace {

class CInPlaceEdit : public CDialog {
public:
    CInPlaceEdit(std::string text, RECT where, CWnd* parent) : m_text(std::move(text)), m_where(where) {
        m_pParentWnd = parent;
        // The size here is in dialog units and only provisional; OnInitDialog replaces it with the
        // pixel size of the wanted rectangle.
        m_template.Item(afx_dialogs::kEditClass, WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, 0, 0, 106, 13,
                        577, "");
        m_lpDialogTemplate = m_template.Get();
    }
    std::string m_text;
    RECT m_where;
    // Measured in OnInitDialog, because the windows no longer exist once DoModal has returned.
    RECT m_editRect{}, m_windowRect{}, m_clientRect{};
    DWORD m_editStyle = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Ties m_edit to the control made from the template; the calls on m_edit below need its
        // window.
        m_edit.SubclassDlgItem(577, this);
        const int w = m_where.right - m_where.left, h = m_where.bottom - m_where.top;
        SetWindowPos(nullptr, m_where.left, m_where.top, w, h, SWP_NOZORDER | SWP_NOREDRAW);
        // A child's position is relative to the dialog's client area, so 0, 0 puts the edit on the
        // corner of the rectangle as long as the dialog has no border.
        m_edit.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOZORDER);
        m_edit.SetWindowText(m_text.c_str());
        // Selects the whole text, so the first typed character replaces the old name.
        m_edit.SetSel(0, -1);
        m_edit.SetFocus();
        ::GetWindowRect(m_hWnd, &m_windowRect);
        ::GetClientRect(m_hWnd, &m_clientRect);
        ::GetWindowRect(m_edit.m_hWnd, &m_editRect);
        m_editStyle = static_cast<DWORD>(::GetWindowLongPtr(m_edit.m_hWnd, GWL_STYLE));
        // FALSE tells the dialog manager that the focus has already been set, so it leaves it
        // alone.
        return FALSE;
    }
    void OnOK() override {
        CString typed;
        // The text must be read before the base class ends the dialog. Cancelling does not come
        // through here, which is why m_text then keeps the old name.
        m_edit.GetWindowText(typed);
        m_text = typed.str();
        CDialog::OnOK();
    }

private:
    afx_dialogs::TemplateWriter m_template{WS_POPUP, 106, 13, ""};
    CEdit m_edit;
};

using AfxInPlaceEditTest = CommonDialogTest;

}  // namespace

TEST_F(AfxInPlaceEditTest, TheEditCoversTheRectangleAndEnterKeepsTheTypedText) {
    const RECT where{130, 85, 290, 103};
    CInPlaceEdit dlg("Track 1", where, &owner_);
    // The keys are queued beforehand because DoModal blocks; its message loop reads them. Without
    // Shift the letters arrive in lower case.
    for (const char* key : {"N", "E", "W"}) Press(key[0]);
    Press(VK_RETURN);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_text, "new");  // typing replaced the selected old name
    // No caption and no border: the client area is the rectangle, and the edit fills it.
    EXPECT_EQ((std::vector<LONG>{dlg.m_windowRect.left, dlg.m_windowRect.top, dlg.m_windowRect.right,
                                 dlg.m_windowRect.bottom}),
              (std::vector<LONG>{where.left, where.top, where.right, where.bottom}));
    EXPECT_EQ(dlg.m_clientRect.right, where.right - where.left);
    EXPECT_EQ(dlg.m_clientRect.bottom, where.bottom - where.top);
    EXPECT_EQ((std::vector<LONG>{dlg.m_editRect.left, dlg.m_editRect.top, dlg.m_editRect.right,
                                 dlg.m_editRect.bottom}),
              (std::vector<LONG>{where.left, where.top, where.right, where.bottom}));
    EXPECT_EQ(dlg.m_editStyle & (ES_CENTER | ES_AUTOHSCROLL), ES_CENTER | ES_AUTOHSCROLL);
    // The owner is disabled while the modal dialog runs and must be usable again afterwards.
    EXPECT_TRUE(owner_.IsWindowEnabled());
}

TEST_F(AfxInPlaceEditTest, EscapeKeepsTheOldTextAndAnEmptyTextIsAnAnswer) {
    CInPlaceEdit cancelled("Track 1", RECT{10, 10, 110, 30}, &owner_);
    Press('X');
    Press(VK_ESCAPE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_text, "Track 1");
    CInPlaceEdit emptied("Track 1", RECT{10, 10, 110, 30}, &owner_);
    // With everything selected, one Delete empties the edit; IDOK tells this empty answer from a
    // cancelled one.
    Press(VK_DELETE);
    Press(VK_RETURN);
    EXPECT_EQ(emptied.DoModal(), IDOK);
    EXPECT_EQ(emptied.m_text, "");
}

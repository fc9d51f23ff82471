// The "Delete workspace" dialog on the headless window back-end with the
// shipped skin: the list of workspaces, Delete and Cancel, the refusal of the
// current layout, and a missing skin layout ending the dialog; saving a
// workspace through the skinned rename window and deleting it again.
#include "layout/workspaces/ui/layout_delete_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/program/program_small_dialogs.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/workspaces/workspace_commands.h"
#include "platform/desktop/controls.h"

namespace layout_delete_dialog_test {

using namespace layout;
using namespace layout_test;

// Answers both kinds of message box with IDOK at once and keeps the text, so a test can check what
// was shown, or that nothing was, without waiting for a user.
class Boxes : public IMessageBoxUi {
public:
    std::vector<std::string> texts;
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
};

// The layout services the fixture installs; they give out the manager set in the field, null until
// then.
struct Services : ILayoutServices {
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    ILayoutWndManager* manager = nullptr;
};

// A click in the middle of a button as the queue delivers it, and a Cancel
// after it so that a lost click cannot leave the dialog open.
void Click(CWnd& window, int id) {
    HWND button = ::GetDlgItem(window.m_hWnd, id);
    ASSERT_NE(button, nullptr);
    RECT r{};
    ::GetClientRect(button, &r);
    // Mouse messages carry client coordinates, so half the width and height is the centre: a
    // client area of 56 by 14 gives (28, 7).
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(button, WM_LBUTTONUP, 0, at);
    ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    const auto count = ::SendMessage(list, CB_GETCOUNT, 0, 0);
    // A count of -1 (CB_ERR) runs the loop zero times and gives an empty vector, as an empty list
    // does.
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// Sets up a manager with a single edit-screen layout and recorded message boxes. The pointers it
// installs globally refer to its own members, so the destructor takes them out before those
// members are destroyed.
class LayoutDeleteDialogTest : public LayoutScreenTest {
protected:
    LayoutDeleteDialogTest() {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        // Cuts the skin part off the end, so that "root/Bitmaps/qzgui.4.0" leaves "root". Only the
        // length of the suffix is used, so the macro's value has to end with exactly that text.
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        InitGuiLibraryObject();
        SetMessageBoxUi(&boxes);
        _tLayoutDescription d;
        d.name = "Edit";
        d.number = LAYOUT_NUM_EDIT;
        d.options = LAYOUT_OPT_EMBEDDED;
        d.visibleWindows = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
        d.allowedWindows = 0xFFFF;
        manager.Init({d}, LAYOUT_NUM_EDIT);
        services.manager = &manager;
        InstallLayoutServices(&services);
    }
    ~LayoutDeleteDialogTest() override {
        // The hook is a static that outlives the test; left set, it would run in the next test's
        // dialog with references to locals that are gone.
        CLayoutDeleteDlg::OnShown() = nullptr;
        InstallLayoutServices(nullptr);
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    // Searches by the plain name, not by the display name the list shows: "Two" finds the layout
    // listed as "Second one". Null when no layout has the name.
    CLayout* Named(const std::string& name) const {
        for (CLayout* l : manager.GetLayouts())
            if (l->GetName() == name) return l;
        return nullptr;
    }

    CLayoutWndManager manager;
    Services services;
    Boxes boxes;
};

TEST_F(LayoutDeleteDialogTest, ListsTheWorkspacesOldestFirstAndDeletesTheChosenOne) {
    CLayout* current = manager.GetCurrentLayout();
    ASSERT_NE(current, nullptr);
    ASSERT_NE(manager.CreateLayoutCopy(current, "One", "First one"), nullptr);
    ASSERT_NE(manager.CreateLayoutCopy(current, "Two", "Second one"), nullptr);
    std::vector<std::string> shown;
    CLayoutDeleteDlg::OnShown() = [&shown](CLayoutDeleteDlg& dialog) {
        HWND list = ::GetDlgItem(dialog.m_hWnd, kLayoutDeleteListId);
        ASSERT_NE(list, nullptr);
        shown = ListTexts(list);
        EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 0);
        ::SendMessage(list, CB_SETCURSEL, 1, 0);
        // Index 1 is "Second one", so "Two" has to go and "One" has to stay. The click is only
        // posted here; it is handled once the hook has returned and the dialog takes messages from
        // the queue.
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DeleteLayoutWithDialog());
    EXPECT_EQ(shown, (std::vector<std::string>{"First one", "Second one"}));
    EXPECT_EQ(Named("Two"), nullptr);
    EXPECT_NE(Named("One"), nullptr);
    EXPECT_TRUE(boxes.texts.empty());

    // Cancel deletes nothing.
    CLayoutDeleteDlg::OnShown() = [](CLayoutDeleteDlg& dialog) { Click(dialog, IDCANCEL); };
    EXPECT_FALSE(DeleteLayoutWithDialog());
    EXPECT_NE(Named("One"), nullptr);
}

TEST_F(LayoutDeleteDialogTest, OkWithoutWorkspacesHandsNothingBackAndTheCurrentLayoutIsRefused) {
    CLayoutDeleteDlg::OnShown() = [](CLayoutDeleteDlg& dialog) {
        // The manager does hold the edit layout, but without the workspace option it is filtered
        // out, so the list is empty.
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog.m_hWnd, kLayoutDeleteListId), CB_GETCOUNT, 0, 0), 0);
        Click(dialog, IDOK);
    };
    CLayoutDeleteDlg empty;
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(empty.m_layout, nullptr);
    // The same hook is still set, so this dialog also ends with IDOK and a null choice, which the
    // function turns into false.
    EXPECT_FALSE(DeleteLayoutWithDialog());

    // The workspace is made the current layout: the dialog closes, the manager refuses.
    CLayout* workspace = manager.CreateLayoutCopy(manager.GetCurrentLayout(), "Busy", nullptr);
    ASSERT_NE(workspace, nullptr);
    // Makes the workspace itself the current layout, which choosing it from the menu would not do.
    // It is still listed, so OK hands it to the manager.
    manager.SetActualLayout(workspace, LAYOUT_NUM_EDIT);
    ASSERT_EQ(manager.GetCurrentLayout(), workspace);
    int opened = 0;
    CLayoutDeleteDlg::OnShown() = [&opened](CLayoutDeleteDlg& dialog) {
        ++opened;
        Click(dialog, IDOK);
    };
    EXPECT_FALSE(DeleteLayoutWithDialog());
    // Shows that the dialog did come up, so the false above does not come from a skin layout that
    // failed to load.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Named("Busy"), workspace);
}

TEST_F(LayoutDeleteDialogTest, WithoutItsSkinLayoutTheDialogShowsTheMessageAndEnds) {
    ASSERT_NE(manager.CreateLayoutCopy(manager.GetCurrentLayout(), "Kept", nullptr), nullptr);
    ::setenv("VIDCRAFT_DATA_DIR", "/nonexistent-vidcraft-data", 1);
    int opened = 0;
    CLayoutDeleteDlg::OnShown() = [&opened](CLayoutDeleteDlg&) { ++opened; };
    EXPECT_FALSE(DeleteLayoutWithDialog());
    // OnInitDialog returns before it reaches the hook when LoadDialogLayout fails, so the counter
    // stays at 0. The dialog then ends without IDOK, and the workspace is kept.
    EXPECT_EQ(opened, 0);
    EXPECT_NE(Named("Kept"), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Bitmaps/qzgui.4.0/CLayoutDeleteDlg.ini"), std::string::npos) << boxes.texts[0];
}

TEST_F(LayoutDeleteDialogTest, AWorkspaceSavedThroughTheRenameWindowIsDeletedWithItsFile) {
    ProgramSmallDialogsUi ui;
    SetSmallDialogsUi(&ui);
    // This hook plays the user in the rename window: it types a name with two characters that are
    // not allowed in a file name and presses OK.
    ui.onRenameShown = [](CRenameDialogWindow& window) {
        window.SetDlgItemText(kRenameEditId, "a/b:c");
        Click(window, IDOK);
    };
    CLayout* saved = SaveLayoutAs();
    // Taken out before the ASSERT lines, which can leave the test early, because ui is a local
    // object.
    SetSmallDialogsUi(nullptr);
    ASSERT_NE(saved, nullptr);
    // Cleaning drops "/" and ":" from "a/b:c", which leaves "abc" for the file and the layout's
    // name, while the list below still shows the text as typed.
    const std::string path = GetLayoutFilePath(LayoutLocationUser, "abc.pmly");
    EXPECT_EQ(saved->GetPath(), path);
    EXPECT_TRUE(std::filesystem::exists(path));

    std::vector<std::string> shown;
    CLayoutDeleteDlg::OnShown() = [&shown](CLayoutDeleteDlg& dialog) {
        shown = ListTexts(::GetDlgItem(dialog.m_hWnd, kLayoutDeleteListId));
        Click(dialog, IDOK);
    };
    EXPECT_TRUE(DeleteLayoutWithDialog());
    EXPECT_EQ(shown, (std::vector<std::string>{"a/b:c"}));
    EXPECT_EQ(Named("abc"), nullptr);
    // Deleting the workspace through the dialog removes its file from the user folder too, not
    // just the layout from the manager's list.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace layout_delete_dialog_test

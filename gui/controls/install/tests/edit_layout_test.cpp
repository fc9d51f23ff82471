// A skinned dialog builds a real numeric edit from a layout file and a control
// template written by the test; its owner gives the bounds and the number
// format while the designer builds it, and attaches a value-name table. Typed by keys through the
// program's message loop: a name is committed by Enter as its value and shown
// by its name again, numbers are clamped, an unknown word keeps the value, and
// every Enter is told to the edit's listeners and to the dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/edit/edit_control.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "gui/values/value_name_formatter.h"
#include "gui/values/value_name_table.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace edit_layout_test {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// An empty 200 × 100 dialog template.
std::vector<uint16_t> DialogTemplate() {
    std::vector<uint16_t> words;
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    words.push_back(0);
    for (short v : {short(0), short(0), short(200), short(100)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // standard class
    words.push_back(0);  // no title
    return words;
}

// The dialog's owner: it gives the edit its bounds and number format while
// the designer builds it, and hears the edit's EN_CHANGE.
class GainDialog : public CQZ_BeautyDialog, public CQZ_BeautyDialogDesignerListener {
public:
    std::string folder;
    bool loaded = false;
    Log commands;
    void qzbddBeforeEditTemplate(CQZ_Sender*, QZEditDesign* design, int*, const std::string& name) override {
        if (name != "Gain") return;
        design->step = 1.0f;
        design->minimum = -1.0f;
        design->maximum = 10.0f;
        std::snprintf(design->text, sizeof design->text, "%%.1f");
    }
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE)
            commands.push_back("EN_CHANGE " + std::to_string(LOWORD(static_cast<DWORD>(wParam))));
        return CQZ_BeautyDialog::OnCommand(wParam, lParam);
    }
    bool Open(const std::string& f) {
        folder = f;
        AddListenerForEvents(this, kDesignerEventBeforeEditTemplate);
        words_ = DialogTemplate();
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

class ChangeListener : public CQZ_EditListener {
public:
    Log log;
    CQZ_Edit* edit = nullptr;
    void OnEditChange(CQZ_Sender* s) override {
        if (edit->lastChangeReason == kEditReasonEnter)
            log.push_back("enter " + std::to_string(s->id) + " " + std::to_string(edit->GetStoredValue()));
    }
};

class EditLayout : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        root_ = (fs::temp_directory_path() / ("vidcraft_edit_layout_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        Write("templates/controls.ini",
              "[Number]\ncontrolClass=CQZ_Edit\noptions=QZE_OPT_INIT|QZE_OPT_FORMATSTRING\n"
              "flags=QZE_FLOAT_EDIT|QZE_NOTIFY_ENTER\n");
        Write("layout.ini",
              "[DIALOG]\nname=EditLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Gain]\ntype=CQZ_Edit\ntemplate=Number\ncreate=create\nstyle=WS_VISIBLE|WS_TABSTOP\n"
              "position=10, 10, 110, 30\n");
    }
    void TearDown() override {
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::desktop::ResetInput();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    // The program's loop: PreTranslateMessage first, then translated and dispatched.
    static void Pump(HWND top) {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (CWnd::WalkPreTranslateTree(top, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Selects all, types the letters and digits by keys, then Enter.
    static void TypeAndEnter(CQZ_Edit& edit, HWND top, const std::string& text) {
        edit.SendMessage(EM_SETSEL, 0, -1);
        for (const char c : text) {
            const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
        plat::desktop::Key(VK_RETURN, true);
        plat::desktop::Key(VK_RETURN, false);
        Pump(top);
    }
    std::string root_;
};

TEST_F(EditLayout, ANamedValueIsTypedCommittedByEnterAndToldToTheDialog) {
    GainDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Gain", &entry), 0);
    auto* edit = dynamic_cast<CQZ_Edit*>(entry.control);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->m_hWnd, nullptr);
    EXPECT_EQ(edit->GetFormat(), "%.1f") << "the owner's number format";
    EXPECT_EQ(edit->GetMaxValue(), 10.0f) << "the owner's bounds";
    const int id = edit->GetDlgCtrlID();

    CQZValueNameTable table;
    table.AddValueName(-1.0, "Auto");
    ASSERT_TRUE(table.SetNumberFormat("%.1f"));
    CQZValueNameFormatter names(table);
    edit->SetValueFormatter(&names);
    ChangeListener listener;
    listener.edit = edit;
    edit->AddListenerForEvents(&listener, CQZ_EditListener::kChange);
    edit->SetValue(2.0);
    EXPECT_EQ(edit->WindowText(), "2.0");
    ::SetFocus(edit->m_hWnd);
    Pump(dialog.m_hWnd);
    listener.log.clear();
    dialog.commands.clear();

    struct Case {
        const char* typed;
        double value;     // committed
        const char* shown;  // afterwards
    } cases[] = {
        {"auto", -1.0, "Auto"},  // a name reads back as its value and is shown by it
        {"7", 7.0, "7.0"},
        {"12", 10.0, "10.0"},  // clamped to the owner's maximum
        {"loud", 10.0, "loud"},  // neither a name nor a number: the value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndEnter(*edit, dialog.m_hWnd, c.typed);
        EXPECT_EQ(edit->GetStoredValue(), c.value);
        EXPECT_EQ(edit->GetValue(), c.value);
        EXPECT_EQ(edit->WindowText(), c.shown);
        EXPECT_EQ(edit->lastChangeReason, kEditReasonEnter);
        EXPECT_EQ(listener.log, (Log{"enter " + std::to_string(id) + " " + std::to_string(c.value)}));
        const Log told = dialog.commands;
        EXPECT_FALSE(told.empty());
        EXPECT_EQ(told.back(), "EN_CHANGE " + std::to_string(id)) << "Enter is told to the dialog last";
        listener.log.clear();
        dialog.commands.clear();
    }
    EXPECT_EQ(std::string(edit->GetText()), "loud");
    TypeAndEnter(*edit, dialog.m_hWnd, "AUTO");
    EXPECT_EQ(std::string(edit->GetText()), "-1.0") << "read through the table";
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "Enter stayed with the edit";
    edit->SetValueFormatter(nullptr);
    dialog.DestroyWindow();
}

}  // namespace edit_layout_test

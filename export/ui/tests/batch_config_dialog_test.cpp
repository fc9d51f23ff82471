// "Batch conversion" as a window on the headless screen in the shipped skin:
// an empty batch asks for a file at once and, cancelled, leaves only "Add
// files..." and "Import configuration..." usable; added files become lines,
// several from one dialog; two tasks of different types show "(more than
// one target format selected)"; removing asks first; a configuration file
// that is not there asks to retry; saving over one asks first and keeps it
// on Cancel; "Start processing" closes with OK and Cancel runs nothing.

#include "export/ui/batch_config_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "core/messages/tests/message_box_test_support.h"
#include "export/batch_export.h"
#include "export_ui_resource_ids.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_save_services.h"

namespace batch_config_dialog_test {

namespace ids = export_ui_ids;
using batch_export::CBatchExporter;

// The file dialog: the next chosen path of a list, or cancelled when the list is empty.
class ChosenFiles : public IProjektSaveServices {
public:
    int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string&, long, int) override {
        titles.push_back(titleId);
        if (choices.empty()) return 0;
        path = choices.front();
        choices.pop_front();
        return 1;
    }
    // Several files in one dialog, when the test gives them; else the one-file dialog.
    int ShowMultiFileDialogById(std::vector<std::string>& paths, long titleId, const std::string& folder,
                                long filterId) override {
        if (several.empty()) return IProjektSaveServices::ShowMultiFileDialogById(paths, titleId, folder, filterId);
        titles.push_back(titleId);
        paths = several;
        several.clear();
        return 1;
    }
    std::deque<std::string> choices;
    std::vector<std::string> several;
    std::vector<long> titles;
};

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
std::string Text(HWND dialog, int id) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}
int Rows(HWND dialog) {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, ids::IDC_BATCH_TASKS), LB_GETCOUNT, 0, 0));
}

class BatchConfigDialog : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        InMemoryAppServices().Reset();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        SetProjektSaveServices(&files_);
        SetMessageBoxUi(&boxes_);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
        batch_export::RegisterBatchExportType({7001, "Second type", "mkv", nullptr});
    }
    void TearDown() override {
        batch_export::UnregisterBatchExportType(7001);
        owner_.DestroyWindow();
        SetMessageBoxUi(nullptr);
        SetProjektSaveServices(nullptr);
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        InMemoryAppServices().Reset();
        ProjektFixture::TearDown();
    }
    std::string Source(const std::string& name) {
        const std::string path = TempPath(name);
        std::ofstream(path) << "source";
        return path;
    }
    HRESULT Run(CBatchExporter& batch, std::function<void(HWND)> user) {
        modal_script::Later later;
        modal_script::Script script({std::move(user)});
        return ShowBatchConfigDialog(batch, &owner_);
    }

    // One click of the dialog's button, then Cancel.
    void ClickAndCancel(CBatchExporter& batch, int id) {
        Run(batch, [id](HWND d) {
            modal_script::Later::Post([id, d] {
                ::SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            });
        });
    }

    CWnd owner_;
    ChosenFiles files_;
    message_box_test::RecordingMessageBoxUi boxes_;
};

TEST_F(BatchConfigDialog, AnEmptyBatchAsksForAFileAtOnceAndCancelledLeavesOnlyTheAddButtons) {
    CBatchExporter batch;
    std::vector<bool> states;
    const HRESULT hr = Run(batch, [&](HWND d) {
        // The posted "Add files..." runs after the dialog came up.
        modal_script::Later::Post([d, &states] {
            states = {Enabled(d, ids::IDC_BATCH_ADD_FILES), Enabled(d, ids::IDC_BATCH_IMPORT_CONFIG),
                      Enabled(d, ids::IDC_BATCH_REMOVE), Enabled(d, ids::IDC_BATCH_DUPLICATE),
                      Enabled(d, ids::IDC_BATCH_TYPE), Enabled(d, ids::IDC_BATCH_ADVANCED),
                      Enabled(d, ids::IDC_BATCH_EXPORT_CONFIG), Enabled(d, IDOK)};
            ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(files_.titles, std::vector<long>{8467});
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(batch.Entries().empty());
}

TEST_F(BatchConfigDialog, AddedFilesBecomeLinesAndTwoTypesShowThatMoreThanOneIsSelected) {
    CBatchExporter batch;
    files_.choices = {Source("first.wav"), TempPath("notes.txt"), Source("second.wav")};
    std::string combo, bothSelected, removedRows;
    std::vector<std::string> said;
    const HRESULT hr = Run(batch, [&](HWND d) {
        modal_script::Later::Post([&, d] {
            // The first file came from the dialog at opening; two more are asked for.
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_ADD_FILES, BN_CLICKED), 0);
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_ADD_FILES, BN_CLICKED), 0);
            combo = Text(d, ids::IDC_BATCH_TYPE);
            // The second task gets the other type; then both are selected.
            const HWND type = ::GetDlgItem(d, ids::IDC_BATCH_TYPE);
            ::SendMessage(type, CB_SETCURSEL, 1, 0);
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(type));
            ::SendMessage(::GetDlgItem(d, ids::IDC_BATCH_TASKS), LB_SETSEL, TRUE, -1);
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_TASKS, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(::GetDlgItem(d, ids::IDC_BATCH_TASKS)));
            bothSelected = Text(d, ids::IDC_BATCH_TYPE);
            // Remove asks; "No" keeps both.
            boxes_.answer = IDNO;
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_REMOVE, BN_CLICKED), 0);
            removedRows = std::to_string(Rows(d));
            said.clear();
            for (const auto& box : boxes_.shown) said.push_back(box.text);
            ::SendMessage(d, WM_COMMAND, IDOK, 0);
        });
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(combo, "MPEG-4 video (H.264/AAC)");
    EXPECT_EQ(bothSelected, "(more than one target format selected)");
    EXPECT_EQ(removedRows, "2");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "The file " + TempPath("notes.txt") + " could not be added because it is not a supported format.");
    EXPECT_EQ(said[1], "Would you like to remove the selected entries from the batch conversion list?");
    ASSERT_EQ(batch.Entries().size(), 2u);
    EXPECT_EQ(batch.Entries().back().typeId, 7001);
    EXPECT_EQ(batch.Entries().front().typeId, batch_export::kDefaultExportType);
}

TEST_F(BatchConfigDialog, RemovingWithYesTakesTheSelectedTasksAndRenumbers) {
    CBatchExporter batch;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_EQ(batch.AddEntry(batch_export::kEntryFile, Source(name), nullptr, nullptr, -1, nullptr, -1, nullptr), S_OK);
    std::vector<std::string> rows;
    const HRESULT hr = Run(batch, [&](HWND d) {
        modal_script::Later::Post([&, d] {
            const HWND list = ::GetDlgItem(d, ids::IDC_BATCH_TASKS);
            // All three start selected; keep only the middle one selected and remove it.
            ::SendMessage(list, LB_SETSEL, FALSE, -1);
            ::SendMessage(list, LB_SETSEL, TRUE, 1);
            boxes_.answer = IDYES;
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_REMOVE, BN_CLICKED), 0);
            for (int i = 0; i < Rows(d); ++i) {
                char row[256] = {};
                ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                rows.emplace_back(row);
            }
            ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(hr, E_FAIL);
    // No file dialog: the batch was not empty.
    EXPECT_TRUE(files_.titles.empty());
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(batch.Entries().size(), 2u);
    EXPECT_EQ(rows[0].rfind("1. a.wav -> ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("2. c.wav -> ", 0), 0u) << rows[1];
}

TEST_F(BatchConfigDialog, SeveralFilesComeFromOneDialog) {
    CBatchExporter batch;
    ASSERT_EQ(batch.AddEntry(batch_export::kEntryFile, Source("first.wav"), nullptr, nullptr, -1, nullptr, -1, nullptr),
              S_OK);
    files_.several = {Source("a.wav"), TempPath("notes.txt"), Source("b.wav")};
    int rows = 0, selected = 0;
    Run(batch, [&](HWND d) {
        modal_script::Later::Post([&, d] {
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_ADD_FILES, BN_CLICKED), 0);
            rows = Rows(d);
            selected = static_cast<int>(::SendMessage(::GetDlgItem(d, ids::IDC_BATCH_TASKS), LB_GETSELCOUNT, 0, 0));
            ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(files_.titles, std::vector<long>{8467});
    // The two sound files joined the first task and are the selection; the text file was refused.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(selected, 2);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].text.find("notes.txt"), std::string::npos);
}

TEST_F(BatchConfigDialog, AMissingConfigurationAsksToRetryAndSavingOverOneAsksFirst) {
    CBatchExporter batch;
    ASSERT_EQ(batch.AddEntry(batch_export::kEntryFile, Source("one.wav"), nullptr, nullptr, -1, nullptr, -1, nullptr),
              S_OK);
    const std::string saved = TempPath("queue.bcf");
    std::ofstream(saved) << "[input]\ncount=1\nfilename1=" << TempPath("one.wav") << "\n[filename1]\ncount=1\nformat1=42\n";
    // Import: a missing file, Retry, then the file.
    files_.choices = {TempPath("missing.bcf"), saved};
    boxes_.answer = IDRETRY;
    int rowsAfterImport = 0;
    Run(batch, [&](HWND d) {
        modal_script::Later::Post([&, d] {
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(ids::IDC_BATCH_IMPORT_CONFIG, BN_CLICKED), 0);
            rowsAfterImport = Rows(d);
            ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
    });
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "File not found\n" + TempPath("missing.bcf"));
    EXPECT_EQ(rowsAfterImport, 2);

    // Export over the file: Cancel asks for another name (none given: nothing written), the file stays.
    std::ifstream before(saved);
    const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    files_.choices = {saved};
    requesters_.Script(RequesterAction::Press(2));
    ClickAndCancel(batch, ids::IDC_BATCH_EXPORT_CONFIG);
    std::ifstream after(saved);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text, "The file\n '" + saved + "'  already exists!\nOverwrite?");
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"Overwrite", "Cancel"}));

    // Overwrite writes the queue of two tasks.
    files_.choices = {saved};
    requesters_.Script(RequesterAction::Press(1));
    ClickAndCancel(batch, ids::IDC_BATCH_EXPORT_CONFIG);
    CBatchExporter reread;
    EXPECT_EQ(reread.LoadBatchFile(saved), 2);
}

}  // namespace batch_config_dialog_test

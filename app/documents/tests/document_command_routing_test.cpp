// The road of a command through the real headless MDI frame with a project
// shown in its real document: the document's table answers the ids it holds
// (ahead of the main frame, which has an entry for the same id), and every
// other id goes on to the main frame's own map; without a document the main
// frame answers alone. Menu updates take the same road.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/documents/project_document.h"
#include "app/documents/project_windows.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/afx/app.h"

namespace document_command_routing_test {

using document_command_test::RecordingCommandServices;
using MenuItemState = document_command_test::RecordingCmdUI;

// Undo is the document's; the screen command is the main frame's alone.
constexpr UINT kDocumentsUndo = 33070;
constexpr UINT kFramesScreen = 1074;

// A main frame with entries of its own for both ids.
class CRecordingMainFrame : public CMDIFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<UINT> commands;
    std::vector<UINT> updates;
    void OnUndo() { commands.push_back(kDocumentsUndo); }
    void OnScreen() { commands.push_back(kFramesScreen); }
    void OnUpdateUndo(CCmdUI* ui) {
        updates.push_back(kDocumentsUndo);
        ui->Enable(TRUE);
    }
    void OnUpdateScreen(CCmdUI* ui) {
        updates.push_back(kFramesScreen);
        ui->SetCheck(1);
    }
};

BEGIN_MESSAGE_MAP(CRecordingMainFrame, CMDIFrameWnd)
    ON_COMMAND(kDocumentsUndo, OnUndo)
    ON_COMMAND(kFramesScreen, OnScreen)
    ON_UPDATE_COMMAND_UI(kDocumentsUndo, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(kFramesScreen, OnUpdateScreen)
END_MESSAGE_MAP()

class RoutingApp : public CWinApp {
public:
    RoutingApp() : CWinApp("routing") {}
};

class DocumentCommandRouting : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        SetDocumentCommandServices(&services);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        app.AddDocTemplate(new CWemMultiDocTemplate);
    }
    void TearDown() override {
        if (main.m_hWnd) main.DestroyWindow();
        app.m_pMainWnd = nullptr;
        CWnd::DeleteTempMap();
        SetDocumentCommandServices(nullptr);
        GlobalNewProjektPI = nullptr;
        ProjektFixture::TearDown();
    }
    CWem4Doc* Show(const char* name) {
        ProjektParams p = VirtualParams(name);
        GlobalNewProjektPI = CreateProjekt(&p, 0);
        main.SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        CWem4Doc* doc = FindProjectDocument(GlobalNewProjektPI);
        GlobalNewProjektPI = nullptr;
        return doc;
    }
    void Command(UINT id) { main.SendMessage(WM_COMMAND, id, 0); }
    MenuItemState Update(UINT id) {
        MenuItemState ui(id);
        ui.DoUpdate(&main, true);
        return ui;
    }

    RecordingCommandServices services;
    RoutingApp app;
    CRecordingMainFrame main;
};

TEST_F(DocumentCommandRouting, TheDocumentAnswersItsIdsAndTheRestReachTheMainFrame) {
    // No document: the main frame's entries answer.
    Command(kDocumentsUndo);
    EXPECT_EQ(main.commands, std::vector<UINT>{kDocumentsUndo});
    EXPECT_EQ(Update(kDocumentsUndo).enabled, 1);
    main.commands.clear();

    ASSERT_NE(Show("Holiday"), nullptr);
    ASSERT_NE(main.MDIGetActive(), nullptr);

    // The document's row runs instead of the main frame's entry: a new movie
    // has no step to undo, so it says so, and its item stays enabled.
    boxes_.texts.clear();
    Command(kDocumentsUndo);
    EXPECT_TRUE(main.commands.empty());
    EXPECT_TRUE(services.notAvailable.empty());
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{"\"Undo\" is no longer possible!"});
    main.updates.clear();
    EXPECT_EQ(Update(kDocumentsUndo).enabled, 1);
    EXPECT_TRUE(main.updates.empty());

    // An id the table does not hold goes through the view, the document and
    // the child frame on to the main frame.
    Command(kFramesScreen);
    EXPECT_EQ(main.commands, std::vector<UINT>{kFramesScreen});
    EXPECT_EQ(Update(kFramesScreen).checked, 1);
    EXPECT_EQ(main.updates, std::vector<UINT>{kFramesScreen});
    EXPECT_TRUE(services.notAvailable.empty());
}

TEST_F(DocumentCommandRouting, AcceptedAndIgnoredCommandsStopAtTheDocument) {
    ASSERT_NE(Show("Trip"), nullptr);
    Command(32783);
    Command(36770);
    EXPECT_TRUE(main.commands.empty());
    EXPECT_TRUE(services.notAvailable.empty());
    EXPECT_EQ(Update(32783).enabled, 1);  // the framework enables a command with a handler
    const MenuItemState off = Update(36770);
    EXPECT_EQ(off.enabled, 0);
    EXPECT_EQ(off.checked, 0);
}

}  // namespace document_command_routing_test

// The framework's document commands on a real headless MDI frame: File New,
// File Open, File Close and App Exit through WM_COMMAND, the save question on
// closing, the recent-file commands and their menu, the context-help mode,
// tiling, registered messages and the loop's end with the main window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/archive.h"
#include "platform/afx/doctemplate.h"
#include "platform/afx/mdi.h"
#include "platform/afx/menu.h"
#include "platform/afx/recent_files.h"
#include "platform/base/dialog_results.h"
#include "platform/ui/registered_messages.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

std::vector<std::string> g_commandLog;

class CTakeDoc : public CDocument {
    DECLARE_DYNCREATE(CTakeDoc)
public:
    ~CTakeDoc() override { g_commandLog.push_back("document gone"); }
    int32_t m_value = 7;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
};

class CTakeView : public CView {
    DECLARE_DYNCREATE(CTakeView)
public:
    void OnDraw(CDC*) override {}
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override {
        g_commandLog.push_back(activate ? "view active" : "view inactive");
        CView::OnActivateView(activate, activateView, deactiveView);
    }
};

class CTakeFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTakeFrame)
};

// An application whose File Open dialog answers from the test.
class CTakeApp : public CWinApp {
public:
    CTakeApp() : CWinApp("takes") {}
    CString chosen;
    CString filterSeen;
    bool PromptOpenFileName(CString& path, const CString& filter) override {
        filterSeen = filter;
        path = chosen;
        return !chosen.IsEmpty();
    }
};

// The message boxes answer in turn from a script and are counted.
struct ScriptedBoxes {
    std::vector<int> answers;
    std::vector<std::string> asked;
    ScriptedBoxes() {
        AfxSetMessageBoxHandler([this](const char* text, UINT, UINT) {
            asked.emplace_back(text);
            if (answers.empty()) return 0;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    ~ScriptedBoxes() { AfxSetMessageBoxHandler(nullptr); }
};

struct Fixture {
    CTakeApp app;
    CMDIFrameWnd main;
    CMultiDocTemplate* takes = nullptr;
    Fixture() {
        g_commandLog.clear();
        EXPECT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        takes = new CMultiDocTemplate(IDR_CLIP, RUNTIME_CLASS(CTakeDoc), RUNTIME_CLASS(CTakeFrame),
                                      RUNTIME_CLASS(CTakeView));
        app.AddDocTemplate(takes);
    }
    ~Fixture() {
        if (main.m_hWnd) main.DestroyWindow();
        app.m_pMainWnd = nullptr;
        CWnd::DeleteTempMap();
    }
    void Command(UINT id) { main.SendMessage(WM_COMMAND, id, 0); }
    CTakeDoc* Active() const {
        auto* child = static_cast<CFrameWnd*>(main.MDIGetActive());
        return child ? static_cast<CTakeDoc*>(child->GetActiveDocument()) : nullptr;
    }
};

std::string TempPath(const char* name) {
    return testing::TempDir() + "afx_take_" + std::to_string(getpid()) + "_" + name + ".vcc";
}

}  // namespace

IMPLEMENT_DYNCREATE(CTakeDoc, CDocument)
IMPLEMENT_DYNCREATE(CTakeView, CView)
IMPLEMENT_DYNCREATE(CTakeFrame, CMDIChildWnd)

TEST(AfxDocumentCommands, FileNewAndFileCloseAskAboutChangesFirst) {
    Fixture f;
    ScriptedBoxes boxes;
    f.Command(ID_FILE_NEW);
    CTakeDoc* doc = f.Active();
    ASSERT_NE(doc, nullptr);
    // The view hears it when its frame makes it the active view, and when the frame becomes the active child.
    EXPECT_EQ(g_commandLog, (std::vector<std::string>{"view active", "view active"}));
    EXPECT_TRUE(boxes.asked.empty());

    // Unchanged: closes without a question.
    f.Command(ID_FILE_CLOSE);
    EXPECT_EQ(f.Active(), nullptr);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(f.takes->Documents().empty());

    // Changed: Cancel keeps it, no message box at all keeps it, No lets it go.
    f.Command(ID_FILE_NEW);
    doc = f.Active();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    boxes.answers = {IDCANCEL};
    f.Command(ID_FILE_CLOSE);
    EXPECT_EQ(f.Active(), doc);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0], "Save changes to Clip2?");
    f.Command(ID_FILE_CLOSE);  // the script has no answer left: 0
    EXPECT_EQ(f.Active(), doc);
    boxes.answers = {IDNO};
    f.Command(ID_FILE_CLOSE);
    EXPECT_EQ(f.Active(), nullptr);
    EXPECT_TRUE(f.takes->Documents().empty());
}

TEST(AfxDocumentCommands, YesSavesUnderThePathAndAFailedSaveKeepsTheDocument) {
    Fixture f;
    ScriptedBoxes boxes;
    const std::string path = TempPath("yes");
    {
        CFile out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&out, CArchive::store);
        ar << int32_t{41};
        ar.Close();
    }
    f.app.chosen = path.c_str();
    f.Command(ID_FILE_OPEN);
    EXPECT_EQ(f.app.filterSeen, "Clips (*.vcc)|*.vcc|All files (*.*)|*.*||");
    CTakeDoc* doc = f.Active();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_value, 41);
    // Opening it again brings the same document.
    EXPECT_EQ(f.app.OpenDocumentFile(path.c_str()), doc);
    EXPECT_EQ(f.takes->Documents().size(), 1u);

    doc->m_value = 42;
    doc->SetModifiedFlag();
    boxes.answers = {IDYES};
    f.Command(ID_FILE_CLOSE);
    EXPECT_EQ(f.Active(), nullptr);
    {
        CFile in;
        ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead));
        CArchive ar(&in, CArchive::load);
        int32_t value = 0;
        ar >> value;
        EXPECT_EQ(value, 42);
    }

    // A new document has no path: Yes cannot save it, so it stays.
    f.Command(ID_FILE_NEW);
    doc = f.Active();
    doc->SetModifiedFlag();
    boxes.answers = {IDYES};
    f.Command(ID_FILE_CLOSE);
    EXPECT_EQ(f.Active(), doc);
    // File Open with nothing chosen changes nothing.
    f.app.chosen.Empty();
    f.Command(ID_FILE_OPEN);
    EXPECT_EQ(f.takes->Documents().size(), 1u);
    doc->SetModifiedFlag(false);
    std::remove(path.c_str());
}

TEST(AfxDocumentCommands, AppExitClosesTheMainWindowAfterTheQuestionsAndEndsTheLoop) {
    Fixture f;
    ScriptedBoxes boxes;
    f.Command(ID_FILE_NEW);
    f.Command(ID_FILE_NEW);
    ASSERT_EQ(f.takes->Documents().size(), 2u);
    f.takes->Documents()[1]->SetModifiedFlag();

    // Cancel: the window stays, and so do both documents.
    boxes.answers = {IDCANCEL};
    f.Command(ID_APP_EXIT);
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    ::DispatchMessage(&msg);
    EXPECT_TRUE(::IsWindow(f.main.m_hWnd));
    EXPECT_EQ(f.takes->Documents().size(), 2u);
    EXPECT_EQ(boxes.asked.size(), 1u);

    // Don't save: the documents close, the window goes, the loop ends with 0.
    boxes.answers = {IDNO};
    f.Command(ID_APP_EXIT);
    EXPECT_EQ(f.app.Run(), 0);
    EXPECT_EQ(f.main.m_hWnd, nullptr);
    EXPECT_EQ(f.app.m_pMainWnd, nullptr);
    EXPECT_TRUE(f.takes->Documents().empty());
    EXPECT_EQ(boxes.asked.size(), 2u);
}

TEST(AfxDocumentCommands, ClosingAChildFrameAsksAndTheLastFrameClosesTheDocument) {
    Fixture f;
    ScriptedBoxes boxes;
    f.Command(ID_FILE_NEW);
    CTakeDoc* doc = f.Active();
    CWnd* child = f.main.MDIGetActive();
    doc->SetModifiedFlag();
    boxes.answers = {IDCANCEL};
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(f.main.MDIGetActive(), child);
    boxes.answers = {IDNO};
    g_commandLog.clear();
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(f.main.MDIGetActive(), nullptr);
    EXPECT_EQ(g_commandLog, (std::vector<std::string>{"view inactive", "document gone"}));
}

TEST(AfxDocumentCommands, RecentFilesOpenByNumberDropWhatCannotOpenAndFillTheMenu) {
    Fixture f;
    const std::string a = TempPath("recent_a");
    const std::string b = TempPath("recent_b");
    for (const std::string* p : {&a, &b}) {
        CFile out;
        ASSERT_TRUE(out.Open(p->c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&out, CArchive::store);
        ar << int32_t{5};
        ar.Close();
    }
    // Without a list the command is not taken and its menu item is greyed.
    EXPECT_FALSE(f.app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    f.app.m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", 4);
    f.app.AddToRecentFileList("/no/such/folder/gone.vcc");
    f.app.AddToRecentFileList(b.c_str());
    f.app.AddToRecentFileList(a.c_str());  // a is entry 1, b entry 2, the missing file 3

    // The menu: one item per entry after the items before it.
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(popup, MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenu(popup, MF_STRING, ID_APP_EXIT, "E&xit");
    AfxUpdateMenuItems(popup, &f.main, true);
    ASSERT_EQ(::GetMenuItemCount(popup), 5);
    EXPECT_EQ(::GetMenuItemID(popup, 1), ID_FILE_MRU_FILE1);
    EXPECT_EQ(::GetMenuItemID(popup, 3), ID_FILE_MRU_FILE1 + 2);
    EXPECT_EQ(::GetMenuItemID(popup, 4), ID_APP_EXIT);
    ::DestroyMenu(popup);

    f.Command(ID_FILE_MRU_FILE1 + 1);  // b
    ASSERT_NE(f.Active(), nullptr);
    EXPECT_EQ(f.Active()->GetPathName(), b.c_str());
    EXPECT_EQ((*f.app.m_pRecentFileList)[0], b.c_str());  // opened: moved up
    f.Command(ID_FILE_MRU_FILE1 + 2);                      // the missing file: dropped
    EXPECT_EQ(f.takes->Documents().size(), 1u);
    EXPECT_EQ((*f.app.m_pRecentFileList)[2], "");
    EXPECT_EQ((*f.app.m_pRecentFileList)[1], a.c_str());
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(AfxDocumentCommands, ContextHelpModeTurnsTheNextCommandIntoItsHelp) {
    Fixture f;
    std::vector<DWORD_PTR> helped;
    AfxSetHelpHandler([&](DWORD_PTR data, UINT) { helped.push_back(data); });
    f.Command(ID_CONTEXT_HELP);
    EXPECT_TRUE(f.app.m_bHelpMode);
    f.Command(ID_FILE_NEW);
    EXPECT_FALSE(f.app.m_bHelpMode);
    EXPECT_EQ(helped, std::vector<DWORD_PTR>{HID_BASE_COMMAND + ID_FILE_NEW});
    EXPECT_TRUE(f.takes->Documents().empty());  // the command did not run
    f.Command(ID_FILE_NEW);
    EXPECT_EQ(f.takes->Documents().size(), 1u);
    AfxSetHelpHandler(nullptr);
}

TEST(AfxDocumentCommands, TilingPlacesEveryShownChildWithoutOverlap) {
    Fixture f;
    for (int i = 0; i < 3; ++i) f.Command(ID_FILE_NEW);
    CWnd* active = f.main.MDIGetActive();
    active->ShowWindow(SW_SHOWMAXIMIZED);
    for (UINT command : {ID_WINDOW_TILE_VERT, ID_WINDOW_TILE_HORZ}) {
        f.Command(command);
        CRect area;
        ::GetClientRect(f.main.m_hWndMDIClient, &area);
        std::vector<CRect> placed;
        long covered = 0;
        for (HWND c = ::GetWindow(f.main.m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            EXPECT_FALSE(::IsZoomed(c));
            CRect r;
            ::GetWindowRect(c, &r);
            ::MapWindowPoints(nullptr, f.main.m_hWndMDIClient, reinterpret_cast<POINT*>(&r), 2);
            for (const CRect& other : placed) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(r, other)) << command;
            }
            covered += static_cast<long>(r.Width()) * r.Height();
            placed.push_back(r);
        }
        EXPECT_EQ(placed.size(), 3u);
        EXPECT_EQ(covered, static_cast<long>(area.Width()) * area.Height()) << command;
    }
}

namespace {
UINT g_takeMessage = 0;
class CRegisteredWnd : public CWnd {
public:
    int heard = 0;
    LRESULT OnTake(WPARAM w, LPARAM) {
        heard += static_cast<int>(w);
        return 77;
    }
    DECLARE_MESSAGE_MAP()
};
}  // namespace

BEGIN_MESSAGE_MAP(CRegisteredWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_takeMessage, OnTake)
END_MESSAGE_MAP()

TEST(AfxDocumentCommands, RegisteredMessagesReachTheirHandlerAndNoOther) {
    g_takeMessage = ::RegisterWindowMessage("vidcraft.afx.take");
    const UINT other = ::RegisterWindowMessage("vidcraft.afx.other");
    ASSERT_GE(g_takeMessage, 0xC000u);
    CRegisteredWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "registered", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(w.SendMessage(g_takeMessage, 3), 77);
    EXPECT_EQ(w.SendMessage(other, 5), 0);
    EXPECT_EQ(w.heard, 3);
    w.DestroyWindow();
}

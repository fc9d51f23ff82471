#include "platform/afx/doctemplate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/archive.h"
#include "platform/afx/mdi.h"
#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

std::vector<std::string> g_docLog;

class CClipDoc : public CDocument {
    DECLARE_DYNCREATE(CClipDoc)
public:
    ~CClipDoc() override { g_docLog.push_back("document gone"); }
    int32_t m_length = 25;
    CString m_name = "new clip";
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_length << m_name;
        else
            ar >> m_length >> m_name;
    }
};

class CClipView : public CView {
    DECLARE_DYNCREATE(CClipView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { g_docLog.push_back("initial update"); }
};

class CClipFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CClipFrame)
};

}  // namespace

IMPLEMENT_DYNCREATE(CClipDoc, CDocument)
IMPLEMENT_DYNCREATE(CClipView, CView)
IMPLEMENT_DYNCREATE(CClipFrame, CMDIChildWnd)

TEST(AfxDocTemplate, MakesDocumentFrameAndViewTogetherAndTakesThemDownAgain) {
    g_docLog.clear();
    CWinApp app("clips");
    CMDIFrameWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    app.m_pMainWnd = &main;
    auto* clips = new CMultiDocTemplate(IDR_CLIP, RUNTIME_CLASS(CClipDoc), RUNTIME_CLASS(CClipFrame),
                                        RUNTIME_CLASS(CClipView));
    app.AddDocTemplate(clips);
    CString ext;
    EXPECT_TRUE(clips->GetDocString(ext, CDocTemplate::filterExt));
    EXPECT_EQ(ext, ".vcc");
    EXPECT_FALSE(clips->GetDocString(ext, CDocTemplate::regFileTypeName));  // not in the string

    auto* first = static_cast<CClipDoc*>(app.OnFileNew());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTitle(), "Clip1");
    ASSERT_EQ(first->Views().size(), 1u);
    CView* view = first->Views().front();
    CWnd* frame = main.MDIGetActive();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CClipFrame)));
    EXPECT_EQ(::GetParent(view->m_hWnd), frame->m_hWnd);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(static_cast<CFrameWnd*>(frame)->GetActiveDocument(), first);
    EXPECT_EQ(g_docLog, std::vector<std::string>{"initial update"});

    // Saved, then opened again in a second frame.
    const std::string path = testing::TempDir() + "afx_clip_" + std::to_string(getpid()) + ".vcc";
    first->m_length = 90;
    first->m_name = "Strand – Abend";
    ASSERT_TRUE(first->OnSaveDocument(path.c_str()));
    auto* second = static_cast<CClipDoc*>(clips->OpenDocumentFile(path.c_str()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_length, 90);
    EXPECT_EQ(second->m_name, "Strand – Abend");
    EXPECT_EQ(second->GetTitle(), ("afx_clip_" + std::to_string(getpid()) + ".vcc").c_str());
    EXPECT_NE(main.MDIGetActive(), frame);
    EXPECT_EQ(clips->Documents().size(), 2u);

    // A file cut short: nothing is left behind.
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("\x5A\x00", f);
        std::fclose(f);
    }
    g_docLog.clear();
    EXPECT_EQ(clips->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(g_docLog, std::vector<std::string>{"document gone"});
    EXPECT_EQ(clips->Documents().size(), 2u);
    std::remove(path.c_str());
    EXPECT_EQ(clips->OpenDocumentFile(path.c_str()), nullptr);  // no such file
    EXPECT_EQ(clips->Documents().size(), 2u);

    // Closing a document takes its frame and view along, and the document itself.
    g_docLog.clear();
    second->OnCloseDocument();
    EXPECT_EQ(g_docLog, std::vector<std::string>{"document gone"});
    EXPECT_EQ(clips->Documents().size(), 1u);
    EXPECT_EQ(main.MDIGetActive(), frame);
    main.DestroyWindow();  // the rest goes with the main window
    EXPECT_TRUE(clips->Documents().empty());
    app.m_pMainWnd = nullptr;
    CWnd::DeleteTempMap();
}

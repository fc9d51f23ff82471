// A scroll view inside a skinned holder dialog, both loaded from layout files
// written by the test: the view's layout makes the viewport (a control of the
// type "unknown"), a skinned vertical and a plain horizontal scroll bar. The content is a skinned dialog
// reparented into the viewport; its size changes switch the bars and the
// holder's anchor sets, the bars' position reports scroll it, and it cannot
// be moved past its edges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/scrollview/scroll_view.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace scroll_view_test {

namespace fs = std::filesystem;

// Builds the dialog template in memory in the order Windows reads it: style, extended style, item
// count, x, y, width, height, then menu, class and title. That makes 2 + 2 + 1 + 4 + 3 = 12 words,
// or 24 bytes.
std::vector<uint16_t> DialogTemplate(uint32_t style, short cx, short cy) {
    std::vector<uint16_t> words;
    // A 32-bit field is stored low word first: 0x12345678 goes in as 0x5678, then 0x1234.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    dword(style);
    dword(0);
    // An item count of zero: the template brings no controls, so whatever a dialog shows comes
    // from its layout file.
    words.push_back(0);
    for (short v : {short(0), short(0), cx, cy}) words.push_back(static_cast<uint16_t>(v));
    // These three words follow the fixed part and may not be left out: no menu, the default dialog
    // class and an empty title.
    words.push_back(0);
    words.push_back(0);
    words.push_back(0);
    return words;
}

// A skinned dialog made from an empty template, loading a layout when given one.
class Skinned : public CQZ_BeautyDialog {
public:
    std::string folder, file;
    bool loaded = false;
    // Creation has no way to hand back the outcome of the layout, so it is kept in loaded. A
    // dialog without a file name leaves loaded false, which is no failure.
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        if (!file.empty()) loaded = LoadLayout(folder.c_str(), file.c_str(), this);
        return TRUE;
    }
    // Set folder and file before this call, because OnInitDialog runs while the window is being
    // created. The template is held in a member, so its memory outlives the call.
    bool Open(CWnd* parent, uint32_t style, short cx, short cy) {
        words_ = DialogTemplate(style, cx, cy);
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()), parent) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

// Maps the two corners of the screen rectangle into the parent's client area in one call, treating
// the RECT as two points. The tests compare these values with the scroll offsets.
RECT InParent(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
bool Shown(const CQZ_ScrollBar* bar) { return bar->IsVisible(); }

class ScrollView : public ::testing::Test {
protected:
    // The order matters: the layout files must be on disk before the holder opens and loads one,
    // and the holder must have its window before the view and the content are created in it.
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        // The process id keeps test programs running at the same time out of each other's files.
        // The closing slash lets names be appended directly.
        root_ = (fs::temp_directory_path() / ("vidcraft_scroll_view_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        // VBar names VFader as its fader template, so a test can drive it through GetFader. HBar
        // has no fader, which is why its position report is made by hand in the scrolling test.
        Write("templates/controls.ini",
              "[VBar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT|QZSB_OPT_CREATEQZCONTROLS|QZSB_OPT_FADERSCROLL\n"
              "flags=QZSB_FLAG_VERTICAL|QZSB_FLAG_USEQZCONTROLS\nfaderScroll.template=VFader\nfaderScroll.style=WS_CHILD|WS_VISIBLE\n"
              "[VFader]\ncontrolClass=CQZ_Fader\noptions=QZF_OPT_INIT\n"
              "[HBar]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT\nflags=QZSB_FLAG_HORIZONTAL\n");
        Write("holder.ini", "[DIALOG]\nname=Holder\nposition=0, 0, 300, 200\ncontrolTemplateFile=templates/controls.ini\n");
        // The tests' numbers derive from the 100 by 80 viewport here. The bars lie outside it, to
        // the right and below, and are created without WS_VISIBLE, so they start out hidden.
        Write("view.ini",
              "[DIALOG]\nname=View\nposition=0, 0, 200, 150\ncontrolTemplateFile=templates/controls.ini\n"
              "[Viewport]\ntype=unknown\ncreate=create\nposition=0, 0, 100, 80\nstyle=WS_VISIBLE\n"
              "[Down]\ntype=CQZ_ScrollBar\ntemplate=VBar\ncreate=create\nstyle=WS_CHILD|SBS_VERT\n"
              "position=100, 0, 115, 80\n"
              "[Across]\ntype=CQZ_ScrollBar\ntemplate=HBar\ncreate=create\nstyle=WS_CHILD\n"
              "position=0, 80, 100, 95\n");
        holder_.folder = root_;
        holder_.file = "holder.ini";
        ASSERT_TRUE(holder_.Open(nullptr, WS_POPUP | WS_VISIBLE, 300, 200));
        ASSERT_TRUE(holder_.loaded);
        // The holder's four anchor sets, one anchor each.
        CQZLayoutManager* layout = holder_.GetLayoutManager();
        ASSERT_NE(layout, nullptr);
        view_ = std::make_unique<CQZ_ScrollView>(&holder_);
        ASSERT_NE(view_->m_hWnd, nullptr);
        ::MoveWindow(view_->m_hWnd, 0, 0, 200, 150, TRUE);
        for (uint32_t set = 0; set < 4; ++set)
            ASSERT_TRUE(layout->AddAnchor(set, nullptr, view_.get(), 1, 4, 0, 0, 0, 0, 0, 0, 0));
        layout->SelectLayoutSet(0);
        // The content begins as a child of the holder, not of the view, so that a failed attach
        // can be recognised by the unchanged parent. At 100 by 80 it fits the viewport exactly and
        // needs no bar.
        ASSERT_TRUE(content_.Open(&holder_, WS_CHILD | WS_VISIBLE, 100, 80));
        ::MoveWindow(content_.m_hWnd, 0, 0, 100, 80, TRUE);
    }
    // Undoes SetUp from the inside out: the view goes before the windows it works with, and the
    // library goes last. After an attach the content's window lies below the view's and may
    // already be gone, hence the null checks.
    void TearDown() override {
        view_.reset();
        if (content_.m_hWnd != nullptr) content_.DestroyWindow();
        if (holder_.m_hWnd != nullptr) holder_.DestroyWindow();
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::desktop::ResetInput();
        fs::remove_all(root_);
    }
    // Binary mode writes the line ends exactly as they stand in the text. The target folder must
    // exist already.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    bool Attach() { return view_->Attach((root_ + "view.ini").c_str(), &content_); }
    uint32_t CurrentSet() { return holder_.GetLayoutManager()->GetCurrentSet(); }
    // The structure's size has to be filled in before the query, as usual for Windows structures.
    SCROLLINFO Info(CQZ_ScrollBar* bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        bar->GetScrollInfo(&info, SIF_ALL);
        return info;
    }
    // The position arguments are ignored because of SWP_NOMOVE, so a scrolled content keeps its
    // offset while its size changes.
    void Resize(CWnd& w, int cx, int cy) {
        ::SetWindowPos(w.m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::string root_;
    Skinned holder_;
    Skinned content_;
    // Declared last and so destroyed first, ahead of the holder and the content it was given.
    std::unique_ptr<CQZ_ScrollView> view_;
};

TEST_F(ScrollView, AttachFindsItsBarsAndViewportAndTakesTheContent) {
    ASSERT_TRUE(Attach());
    CQZ_ScrollView::Viewport* viewport = view_->GetViewport();
    ASSERT_NE(viewport->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(viewport->m_hWnd), view_->m_hWnd);
    EXPECT_EQ(static_cast<UINT>(::GetDlgCtrlID(viewport->m_hWnd)), viewport->viewportId);
    const RECT v = InParent(viewport->m_hWnd);
    EXPECT_EQ(v.right - v.left, 100);
    EXPECT_EQ(v.bottom - v.top, 80);
    ASSERT_NE(view_->GetVerticalBar(), nullptr);
    ASSERT_NE(view_->GetHorizontalBar(), nullptr);
    EXPECT_NE(view_->GetVerticalBar(), view_->GetHorizontalBar());
    EXPECT_EQ(::GetParent(content_.m_hWnd), viewport->m_hWnd) << "the content lives in the viewport";
    EXPECT_EQ(view_->GetContent(), &content_);
    EXPECT_EQ(::GetParent(view_->m_hWnd), holder_.m_hWnd);
}

// A null path, an empty path and a missing file each fail without side effects, and the same view
// can still attach afterwards. A missing content is accepted by Attach but refused by SetContent.
TEST_F(ScrollView, BadArgumentsAndLayoutsAnswerFalse) {
    EXPECT_FALSE(view_->Attach(nullptr, &content_));
    EXPECT_FALSE(view_->Attach("", &content_));
    EXPECT_FALSE(view_->Attach((root_ + "missing.ini").c_str(), &content_));
    EXPECT_EQ(view_->GetContent(), nullptr);
    EXPECT_EQ(::GetParent(content_.m_hWnd), holder_.m_hWnd) << "a failed attach leaves the content where it was";
    ASSERT_TRUE(view_->Attach((root_ + "view.ini").c_str(), nullptr)) << "a layout without content";
    EXPECT_FALSE(view_->SetContent(nullptr));
    EXPECT_EQ(view_->GetContent(), nullptr);
}

// The holder's anchor set and the bars follow the content's size.
TEST_F(ScrollView, ContentSizeSwitchesBarsAndAnchorSets) {
    ASSERT_TRUE(Attach());
    CQZ_ScrollBar* down = view_->GetVerticalBar();
    CQZ_ScrollBar* across = view_->GetHorizontalBar();
    struct Case {
        int cx, cy;
        uint32_t set;
        bool vertical, horizontal;
    };
    // Measured against the 100 by 80 viewport: a height of 300 calls for the vertical bar, a width
    // of 250 for the horizontal one. The last case shrinks below both limits after both bars were
    // shown, so it checks that they are hidden again.
    const Case cases[] = {
        {100, 80, kScrollViewSetNoBars, false, false},
        {100, 300, kScrollViewSetVerticalBar, true, false},
        {250, 80, kScrollViewSetHorizontalBar, false, true},
        {250, 300, kScrollViewSetBothBars, true, true},
        {60, 40, kScrollViewSetNoBars, false, false},
    };
    for (const Case& c : cases) {
        Resize(content_, c.cx, c.cy);
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        EXPECT_EQ(CurrentSet(), c.set);
        EXPECT_EQ(Shown(down), c.vertical);
        EXPECT_EQ(Shown(across), c.horizontal);
        if (c.vertical) {
            const SCROLLINFO info = Info(down);
            EXPECT_EQ(info.nMin, 0);
            // The range is the full content height, not the height less the page: with 300 and a
            // page of 80 the largest offset is 220.
            EXPECT_EQ(info.nMax, c.cy);
            EXPECT_EQ(info.nPage, 80u) << "the page is the viewport's height";
            EXPECT_EQ(info.nPos, 0);
        }
        if (c.horizontal) {
            const SCROLLINFO info = Info(across);
            EXPECT_EQ(info.nMax, c.cx);
            // The page stays at the full 100 even when both bars show, so a visible bar takes
            // nothing from the viewport.
            EXPECT_EQ(info.nPage, 100u);
        }
    }
}

// The skinned vertical bar's fader moved as a drag moves it scrolls the
// content up by the bar's new position; the horizontal bar's position report
// moves it left; neither resizes it.
TEST_F(ScrollView, TheBarsPositionsScrollTheContent) {
    ASSERT_TRUE(Attach());
    Resize(content_, 250, 300);
    CQZ_ScrollBar* down = view_->GetVerticalBar();
    CQZ_ScrollBar* across = view_->GetHorizontalBar();
    ASSERT_TRUE(down->IsSkinned());
    CQZ_Fader* fader = down->GetFader();
    ASSERT_NE(fader, nullptr);
    // The resulting offset depends on the fader's own range, so the test reads it back from the
    // bar and compares the content with it.
    fader->SetPos(fader->GetMax() / 2, false, true);
    const int position = Info(down).nPos;
    EXPECT_GT(position, 0);
    RECT k = InParent(content_.m_hWnd);
    EXPECT_EQ(k.top, -position);
    EXPECT_EQ(k.left, 0);
    EXPECT_EQ(k.bottom - k.top, 300) << "moved, not resized";
    SCROLLINFO info = Info(across);
    info.nPos = 70;
    // The sender carries the bar's own address, by which the view recognises the report.
    // OtherSendersAndEventsChangeNothing sends one from a foreign address.
    CQZ_Sender fromAcross(static_cast<void*>(across), ::GetDlgCtrlID(across->m_hWnd));
    view_->OnScrollBarPosition(&fromAcross, &info);
    k = InParent(content_.m_hWnd);
    EXPECT_EQ(k.left, -70);
    // The horizontal report must leave the vertical offset as the fader set it.
    EXPECT_EQ(k.top, -position);
    EXPECT_EQ(k.right - k.left, 250);
}

// The moves are made directly on the content's window and not through a bar, so the limits have to
// hold for whoever moves it.
TEST_F(ScrollView, ASkinnedContentCannotLeaveItsEdges) {
    ASSERT_TRUE(Attach());
    Resize(content_, 250, 300);
    struct Case {
        int x, y, wantX, wantY;
    };
    // Viewport 100 × 80, content 250 × 300: x in [-150, 0], y in [-220, 0].
    const Case cases[] = {{20, 30, 0, 0}, {-400, -500, -150, -220}, {-40, -60, -40, -60}};
    // The limits are 100 - 250 = -150 and 80 - 300 = -220. The first case is pulled back to the
    // origin, the second stops at both limits, and the third lies between them and is kept.
    for (const Case& c : cases) {
        ::SetWindowPos(content_.m_hWnd, nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT k = InParent(content_.m_hWnd);
        EXPECT_EQ(k.left, c.wantX) << c.x;
        EXPECT_EQ(k.top, c.wantY) << c.y;
    }
    // Without a horizontal need the bar still exists: a content as wide as
    // the viewport still moves only within its own width difference (none).
    Resize(content_, 100, 300);
    ::SetWindowPos(content_.m_hWnd, nullptr, -30, -10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The width difference is 100 - 100 = 0, so -30 becomes 0, while -10 lies within -220 to 0 and
    // stays.
    EXPECT_EQ(InParent(content_.m_hWnd).left, 0);
    EXPECT_EQ(InParent(content_.m_hWnd).top, -10);
}

// Growing the viewport while the content is scrolled to its end moves the
// content down so that no gap opens below it.
TEST_F(ScrollView, AGrowingViewportPullsAScrolledContentDown) {
    ASSERT_TRUE(Attach());
    Resize(content_, 100, 300);
    ::SetWindowPos(content_.m_hWnd, nullptr, 0, -220, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Scrolled to the end: -220 + 300 = 80, the viewport's lower edge.
    ASSERT_EQ(InParent(content_.m_hWnd).bottom, 80);
    Resize(*view_->GetViewport(), 100, 120);
    // At a height of 120 the lowest allowed top is 120 - 300 = -180. Left at -220 the content
    // would end at 80, with 40 pixels empty below it. The bar's page and position must follow.
    const RECT k = InParent(content_.m_hWnd);
    EXPECT_EQ(k.top, -180);
    EXPECT_EQ(k.bottom, 120) << "no gap below the content";
    EXPECT_EQ(Info(view_->GetVerticalBar()).nPage, 120u);
    EXPECT_EQ(Info(view_->GetVerticalBar()).nPos, 180);
}

TEST_F(ScrollView, OtherSendersAndEventsChangeNothing) {
    ASSERT_TRUE(Attach());
    Resize(content_, 100, 300);
    ASSERT_EQ(CurrentSet(), kScrollViewSetVerticalBar);
    // Deliberately not the set this content calls for: if one of the calls below made the view
    // choose again, it would return to the vertical set and the check at the end would fail.
    holder_.GetLayoutManager()->SelectLayoutSet(kScrollViewSetBothBars);
    int stranger = 0;
    CQZ_Sender other(&stranger, 0);
    view_->OnPropertyChanged(&other, 8);
    // Each notice is wrong in one respect: the stranger sends the resize event 8, while the
    // viewport, a valid sender, sends events 7 and 13, which are not resizes.
    CQZ_Sender viewport(static_cast<CQZ_ControlBase*>(view_->GetViewport()), 0);
    view_->OnPropertyChanged(&viewport, 7);
    view_->OnPropertyChanged(&viewport, 13);
    SCROLLINFO info{};
    info.nPos = 50;
    // If the view accepted this report, the content's top would become -50.
    view_->OnScrollBarPosition(&other, &info);
    EXPECT_EQ(CurrentSet(), kScrollViewSetBothBars);
    EXPECT_EQ(InParent(content_.m_hWnd).top, 0);
}

}  // namespace scroll_view_test

/*
 * Builds the surroundings in which view code runs without the program's real draw-mode windows.
 * The fixture installs a factory, so when a view asks for a window by class id it gets a fake that
 * owns a plain child window and writes selected calls to a shared log. ShowMovie ties a project, a
 * document and a view together and keeps the latter two until the end of the test. The log and the
 * factory's choices are shared by the whole test program, so SetUp resets both. TearDown closes
 * the windows first and then checks that no fake is left alive.
 */
#pragma once
// What the views' tests share: draw-mode windows of their own that record
// what the views ask of them (each a real child window of the headless
// window tree), a document that hands its view a project, and a fixture
// with a parent window, views and projects.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/program_settings.h"
#include "platform/ui/window_tree.h"

namespace view_test {

// What every fake window was told, in order, as "<name> <call>".
inline std::vector<std::string>& Log() {
    // A static inside an inline function is one object for the whole program, so all test files
    // that include this header share the log.
    static std::vector<std::string> log;
    return log;
}

// One object answers for four interfaces and lives by its reference count alone, as a COM object
// does. Tests hold plain pointers to it, which stay valid only while someone else holds a
// reference.
class FakeDrawModeWindow final : public IDrawModeWindow,
                                 public IDrawModeWindowNotification,
                                 public IDrawModeWindowStatic,
                                 public IDrawModeWindowHandler {
public:
    // `paneHandler` decides whether QueryInterface admits to IDrawModeWindowHandler, which lets a
    // test have a window that cannot draw tracks although the class has the methods.
    FakeDrawModeWindow(std::string name, bool paneHandler) : name_(std::move(name)), paneHandler_(paneHandler) {
        ++Alive();
    }

    // The number of fakes not yet deleted. The fixture expects 0 at the end, so a missing Release
    // in the view code fails the test.
    static int& Alive() {
        static int alive = 0;
        return alive;
    }

    // Each interface needs its own static_cast, because the base classes lie at different
    // addresses within the object. `*out` is null whenever the call fails, and a reference is
    // added only on success, which the caller must release.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDrawModeWindow)
            *out = static_cast<IDrawModeWindow*>(this);
        else if (iid == IID_IDrawModeWindowNotification)
            *out = static_cast<IDrawModeWindowNotification*>(this);
        else if (iid == IID_IDrawModeWindowStatic)
            *out = static_cast<IDrawModeWindowStatic*>(this);
        else if (iid == IID_IDrawModeWindowHandler && paneHandler_)
            *out = static_cast<IDrawModeWindowHandler*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    // The count is copied to a local first, because after `delete this` no member may be read. The
    // log entry is also written before the deletion, as it needs the name.
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            Log().push_back(name_ + " deleted");
            window_.DestroyWindow();
            delete this;
        }
        return left;
    }

    // The attempt is logged even when the test asked for a failure. In that case the mode stays -1
    // and no window is made.
    HRESULT Create(ProjektInfo*, HWND parent, int32_t mode) override {
        Log().push_back(name_ + " create " + std::to_string(mode));
        if (failCreate) return E_FAIL;
        mode_ = mode;
        return window_.CreateEx(0, nullptr, name_.c_str(), WS_CHILD, 0, 0, 100, 100, parent, nullptr) ? S_OK
                                                                                                      : E_FAIL;
    }
    HRESULT Destroy() override { return window_.DestroyWindow() ? S_OK : E_FAIL; }
    HRESULT Show(int command) override {
        ::ShowWindow(window_.m_hWnd, command);
        return S_OK;
    }
    // Keeps the rectangle exactly as passed for the tests, then turns its right and bottom edges
    // into the width and height that SetWindowPos takes.
    HRESULT Move(const RECT& r) override {
        moves.push_back(r);
        ::SetWindowPos(window_.m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        return S_OK;
    }
    BOOL IsVisible() override { return window_.m_hWnd != nullptr && ::IsWindowVisible(window_.m_hWnd); }
    // True for the window itself as well as its descendants; the null check keeps a missing handle
    // from matching a fake whose own window is not yet created.
    BOOL ContainsWindow(HWND w) override {
        return w != nullptr && (w == window_.m_hWnd || ::IsChild(window_.m_hWnd, w));
    }
    HWND GetHwnd() override { return window_.m_hWnd; }
    HRESULT EnableToolTips(BOOL) override { return S_OK; }
    int32_t GetMode() override { return mode_; }
    HRESULT SetOwnerView(HWND view) override {
        owner = view;
        return S_OK;
    }
    HWND GetOwnerView() override { return owner; }
    HRESULT RegisterDragDrop() override {
        Log().push_back(name_ + " register drop");
        return S_OK;
    }
    HRESULT RevokeDragDrop() override {
        Log().push_back(name_ + " revoke drop");
        return S_OK;
    }
    // Writes, for example, "storyboard told storyboard after arranger", so a test can check both
    // who was told and what the switch was.
    HRESULT OnActiveWindowChanged(IDrawModeWindow* now, IDrawModeWindow* before) override {
        Log().push_back(name_ + " told " + Name(now) + " after " + Name(before));
        return S_OK;
    }
    HRESULT OnParentChanged(HWND, HWND) override {
        Log().push_back(name_ + " parent changed");
        return S_OK;
    }
    HRESULT ForgetParent(HWND) override {
        Log().push_back(name_ + " forget parent");
        return S_OK;
    }
    // Pane i starts at 10 * i and is 5 wide, so pane 2 is {20, 0, 25, 50}. The gaps and distinct
    // positions make a mixed-up index visible. The caller's array must have room for `count`
    // rectangles.
    HRESULT GetPaneRects(const RECT*, RECT* panes, int count) override {
        for (int i = 0; i < count; ++i) panes[i] = RECT{10 * i, 0, 10 * i + 5, 50};
        return S_OK;
    }
    HRESULT ScrollToPosition(void*, int32_t, BOOL) override { return E_NOTIMPL; }
    // Stores the record's address, not a copy, so a test can check which record was meant; the
    // pointer must not be followed after the track is gone.
    HRESULT RedrawObject(SampleInfo*, ViewRect* rect, BOOL, int32_t, int32_t) override {
        drawnRects.push_back(rect);
        return drawAnswer;
    }
    HRESULT RedrawObjectIfNeeded(SampleInfo*, ViewRect* rect, BOOL, int32_t, int32_t) override {
        drawnIfNeededRects.push_back(rect);
        return drawAnswer;
    }
    HRESULT OnObjectsChanged(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return E_NOTIMPL;
    }
    HRESULT TrackFromPoint(int, int, HWND, UINT, int32_t*) override { return E_NOTIMPL; }
    HRESULT ObjectIndexFromPoint(SampleInfo*, int, int, HWND, intptr_t, int64_t*) override { return E_NOTIMPL; }
    HRESULT NoOp(intptr_t, intptr_t) override { return S_OK; }
    HRESULT ZoomIn() override { return E_NOTIMPL; }
    HRESULT ZoomOut() override { return E_NOTIMPL; }
    HRESULT SelectAll() override { return E_FAIL; }
    HRESULT OnPlayPosition(int64_t, intptr_t) override { return S_OK; }
    HRESULT OnProjectEvent(int32_t, intptr_t) override { return S_OK; }

    ULONG Refs() const { return refs_; }
    // The cast is unchecked, so it holds only for windows made by FakeFactory, which is the one
    // the fixture installs.
    static std::string Name(IDrawModeWindow* w) {
        return w == nullptr ? "none" : static_cast<FakeDrawModeWindow*>(w)->name_;
    }

    bool failCreate = false;
    HWND owner = nullptr;
    std::vector<RECT> moves;
    // What the pane handler's track drawing answers, and the records it was asked for.
    HRESULT drawAnswer = E_NOTIMPL;
    std::vector<ViewRect*> drawnRects, drawnIfNeededRects;

private:
    // Private, so that a fake cannot be put on the stack or in a unique_ptr; Release is the one
    // way to end it.
    ~FakeDrawModeWindow() { --Alive(); }
    std::string name_;
    bool paneHandler_;
    // Starts at 0 rather than 1: the factory's QueryInterface adds the first reference, which then
    // belongs to the caller.
    std::atomic<ULONG> refs_{0};
    int32_t mode_ = -1;
    CWnd window_;
};

// The factory the tests hand the map: the arranger, and the storyboard
// only when a test asks for it (the program's factory cannot make it).
struct FactoryChoice {
    bool storyboard = false;
    bool failArrangerCreate = false;
    bool arrangerDrawsTracks = false;  // the arranger gets a pane handler that draws
    // Counts the windows handed out, not the requests: a refused class does not raise it.
    int made = 0;
};
// Set the choices before the first view is shown, because the factory reads them at the moment it
// makes a window.
inline FactoryChoice& Choice() {
    static FactoryChoice choice;
    return choice;
}
// The storyboard is refused unless the test chose it, which lets tests follow the path where a
// mode's window is not available. `failArrangerCreate` fails later, in Create, after the factory
// itself has succeeded.
inline HRESULT FakeFactory(REFCLSID clsid, IDrawModeWindow** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    FakeDrawModeWindow* made = nullptr;
    if (clsid == CLSID_ArrangerDrawModeWindow) {
        made = new FakeDrawModeWindow("arranger", Choice().arrangerDrawsTracks);
        made->failCreate = Choice().failArrangerCreate;
        if (Choice().arrangerDrawsTracks) made->drawAnswer = S_OK;
    } else if (clsid == CLSID_MultiLineStoryboardDrawModeWindow && Choice().storyboard) {
        made = new FakeDrawModeWindow("storyboard", true);
    }
    if (made == nullptr) return E_OUTOFMEMORY;
    ++Choice().made;
    return made->QueryInterface(IID_IDrawModeWindow, reinterpret_cast<void**>(out));
}

// Hands the view its project through IViewProjectSource. It does not own the project; ShowMovie
// fills the pointer in before the view's window is created.
class ProjectDocument : public CDocument, public IViewProjectSource {
public:
    ProjektInfo* project = nullptr;
    ProjektInfo* GetViewProject() const override { return project; }
};

// A view that never makes a free project window.
class TestView : public CWem4View {
protected:
    bool MayCreateFreeProjectWindow() override { return false; }
};

// Common ground for tests with real views: it saves the global settings, installs the fake
// factory, and puts both back afterwards.
class ViewFixture : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        Log().clear();
        Choice() = FactoryChoice{};
        settings_ = ProgramSettingsSnapshot();
        SetDrawModeWindowFactoryForTests(&FakeFactory);
        // The parent is made visible because a child counts as visible only if its ancestors are
        // too. If this fails, the test body is not run.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
    }
    // The order matters: windows are destroyed while their view objects still exist, the views go
    // before the documents they were added to, and the parent goes last. Only then can the two
    // counts below be expected to be 0.
    void TearDown() override {
        // A view already closed by CloseView has no window any more but is still in the list.
        for (auto& v : views)
            if (v->m_hWnd != nullptr) v->DestroyWindow();
        views.clear();
        docs.clear();
        parent.DestroyWindow();
        SetDrawModeWindowFactoryForTests(nullptr);
        {
            // The braces end this access object before the checks below run.
            ProgramSettingsAccess settings;
            *settings = settings_;
        }
        EXPECT_EQ(DrawModeWindowCount(), 0);
        EXPECT_EQ(FakeDrawModeWindow::Alive(), 0);
        CWnd::DeleteTempMap();
        ProjektFixture::TearDown();
    }

    // A movie with `tracks` tracks shown by a new (visible) view of the parent.
    CWem4View* ShowMovie(const char* name, int tracks = 1) {
        ProjektParams p = VirtualParams(name);
        p.pp_TrackCount = tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        // EXPECT is used because ASSERT returns without a value and this method has to return a
        // view.
        EXPECT_NE(pi, nullptr);
        auto doc = std::make_unique<ProjectDocument>();
        doc->project = pi;
        auto view = std::make_unique<TestView>();
        // The view joins the document before its window is created, so code that runs during
        // creation can already find the project.
        doc->AddView(view.get());
        EXPECT_TRUE(view->CreateEx(0, nullptr, name, WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, parent.m_hWnd, nullptr));
        pi->pi_View = static_cast<CView*>(view.get());
        // Taken before the move, which empties `view`. The fixture keeps the ownership, so the
        // returned pointer is good until TearDown.
        CWem4View* shown = view.get();
        docs.push_back(std::move(doc));
        // Both lists grow together, so `docs[i]` belongs to `views[i]` in the order of the
        // ShowMovie calls.
        views.push_back(std::move(view));
        return shown;
    }
    // Closes a view as its window's destruction does.
    void CloseView(CWem4View* view) {
        // The project is fetched while the view still has its window. Afterwards its back pointer
        // is cleared, so nothing reaches the closed view through the project; the view object
        // itself stays in `views` until TearDown.
        ProjektInfo* pi = view->GetProject();
        view->DestroyWindow();
        if (pi != nullptr) pi->pi_View = nullptr;
    }
    // Looks in slot 0 of the window map, and is null when no window has been made there. Creates
    // nothing.
    FakeDrawModeWindow* Arranger() { return static_cast<FakeDrawModeWindow*>(PeekDrawModeWindow(0)); }

    ProgramSettings settings_;
    CWnd parent;
    std::vector<std::unique_ptr<ProjectDocument>> docs;
    std::vector<std::unique_ptr<CWem4View>> views;
};

}  // namespace view_test

#pragma once
// The fixture of the main frame's tests: a fresh model root with this thread
// as the user-interface thread, arrangements made by the model and shown in
// views of their own (or not), and a real MDI frame with one child frame and
// view per shown arrangement, registered as the program's main frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/main_frame_access.h"
#include "core/memory/list_access.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace frame_test {

class PlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class ModelRoot : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateSampleBase());
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
    }
    void TearDown() override {
        ClearMainFrame();
        views_.clear();
        children_.clear();
        if (frame_) frame_->DestroyWindow();
        frame_.reset();
        while (ProjektInfo* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList)) {
            pi->pi_View = nullptr;
            DeleteProjekt(pi);
        }
        ReleaseSampleBase();
        CWnd::DeleteTempMap();
    }
    // An arrangement of the model named `name`; `view` null: not shown.
    ProjektInfo* Arrangement(const char* name, void* view) {
        ProjektInfo* pi = CreateProjektLike(name, nullptr);
        EXPECT_NE(pi, nullptr) << name;
        if (pi != nullptr) pi->pi_View = view;
        return pi;
    }
    // A stand-in view pointer for projects shown without a frame.
    void* SomeView(size_t n) { return &viewTokens_[n % sizeof viewTokens_]; }

    // The main frame: a real MDI frame registered as the program's.
    CMDIFrameWnd& MakeFrame() {
        frame_ = std::make_unique<CMDIFrameWnd>();
        EXPECT_TRUE(frame_->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                     nullptr));
        EXPECT_TRUE(SetMainFrame(MainFrameParts{nullptr, frame_.get(), nullptr, nullptr}));
        return *frame_;
    }
    // A child frame with a view of the project, made active.
    CView& ShowInChild(ProjektInfo* pi) {
        auto child = std::make_unique<CMDIChildWnd>();
        EXPECT_TRUE(child->Create(nullptr, pi->pi_FileName, WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                                  frame_.get()));
        auto view = std::make_unique<PlainView>();
        EXPECT_TRUE(view->Create(nullptr, "view", WS_VISIBLE | WS_CHILD, CRect(0, 0, 100, 100), child.get(),
                                 AFX_IDW_PANE_FIRST));
        child->SetActiveView(view.get());
        pi->pi_View = static_cast<CView*>(view.get());
        CView& shown = *view;
        views_.push_back(std::move(view));
        children_.push_back(std::move(child));
        return shown;
    }
    CMDIChildWnd& Child(size_t n) { return *children_.at(n); }

    // The answer of a call on another thread (which takes the locked walk).
    template <class F>
    static auto OnWorker(F f) {
        decltype(f()) result{};
        std::thread worker([&] { result = f(); });
        worker.join();
        return result;
    }

private:
    char viewTokens_[8] = {};
    std::unique_ptr<CMDIFrameWnd> frame_;
    std::vector<std::unique_ptr<CMDIChildWnd>> children_;
    std::vector<std::unique_ptr<PlainView>> views_;
};

}  // namespace frame_test

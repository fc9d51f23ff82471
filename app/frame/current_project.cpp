#include "app/frame/current_project.h"

#include "app/frame/frame_services.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_layout.h"
#include "app/frame/new_project_track_counts.h"
#include "core/memory/list_access.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/records/ntsc_country.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace {

// The application stores the thread's id at start-up; before that no thread
// counts as the user-interface thread, and every caller takes the locked walk.
bool OnUserInterfaceThread(const SampleBase& root) {
    return root.sb_UiThreadId != 0 && root.sb_UiThreadId == plat::ui::CurrentThreadId();
}

// The list's elements, at most its count of them, and the first that `match` takes.
template <class Match>
ProjektInfo* FindArrangement(SampleBase& root, Match match) {
    int32_t left = root.sb_PLProjektCount;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root.sb_PLProjektList); pi != nullptr && left > 0;
         pi = ListNextAs(pi), --left)
        if (match(pi)) return pi;
    return nullptr;
}

ProjektInfo* FirstShown(SampleBase& root) { return FindArrangement(root, &IsShownProjekt); }

// `read` of the current project (null when none): lock-free on the
// user-interface thread, under the list lock elsewhere, so that what is read
// belongs to a project still in the list.
template <class Read>
auto ReadCurrent(Read read) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return read(nullptr);
    if (OnUserInterfaceThread(*root)) return read(GetCurrentPI());
    CListAccess lock;
    return read(FirstShown(*root));
}

}  // namespace

ProjektInfo* GetCurrentPI() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    if (!OnUserInterfaceThread(*root)) {
        CListAccess lock;
        return FirstShown(*root);
    }
    if (HasMainFrame())
        if (ProjektInfo* active = GetActiveProjectOf(GetMainFrameWindow())) return active;
    return FirstShown(*root);
}

ProjektInfo* GetActiveProjectOf(const CMDIFrameWnd* frame) {
    SampleBase* root = GetSampleBase();
    if (frame == nullptr || root == nullptr || root->sb_PLProjektCount <= 0) return nullptr;
    const CFrameWnd* active = dynamic_cast<const CFrameWnd*>(frame->MDIGetActive());
    if (active == nullptr) active = frame;
    const void* view = active->GetActiveView();
    if (view == nullptr) return FirstShown(*root);
    return FindArrangement(*root, [view](const ProjektInfo* pi) { return IsShownProjekt(pi) && pi->pi_View == view; });
}

ProjektInfo* FindProjectOfView(const CView* view) {
    SampleBase* root = GetSampleBase();
    if (view == nullptr || root == nullptr) return nullptr;
    const void* shown = view;
    return FindArrangement(*root, [shown](const ProjektInfo* pi) { return IsShownProjekt(pi) && pi->pi_View == shown; });
}

double GetCurrentProjectFrameRate() {
    const double rate = ReadCurrent([](const ProjektInfo* pi) { return pi != nullptr ? pi->pi_FrameRate : 0.0; });
    if (rate > 0.0) return rate;
    // Asked outside the list lock: the country lookup has a lock of its own.
    return IsNtscCountry() ? 30000.0 / 1001.0 : 25.0;
}

int32_t GetCurrentProjectSampleRate() {
    const int32_t rate = ReadCurrent([](const ProjektInfo* pi) { return pi != nullptr ? pi->pi_Periods : 0; });
    return rate > 0 ? rate : GetDefaultSampleRate();
}

ProjektInfo* GetMainPreviewProject() { return FrameServices().GetGraphicsProject(); }

ProjektInfo* FrameProjectServices::GetCurrentPI() { return ::GetCurrentPI(); }

const void* FrameProjectServices::GetStyleTableEntry(uint32_t index) { return ::GetStyleTableEntry(index); }

void FrameProjectServices::UpdateMainFrameTitle() { RefreshMainFrameTitle(); }

void RefreshMainFrameTitle() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->m_hWnd == nullptr ||
        ::GetWindowThreadProcessId(frame->m_hWnd, nullptr) != plat::ui::CurrentThreadId())
        return;
    frame->OnUpdateFrameTitle(TRUE);
    if (auto* layout = dynamic_cast<CMainFrameLayoutWnd*>(frame)) layout->UpdateTitle();
}

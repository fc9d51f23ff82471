// Closing projects one by one and all together.

#include "model/projects/project_close.h"

#include <atomic>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/track_object_lists.h"
#include "model/projects/project_close_services.h"
#include "model/records/sample_memory_playback.h"

namespace {

std::atomic<int> g_waveClosingBlocks{0};

// Playback stop options when a window-less project being played is closed.
constexpr uint32_t kStopForClose = 65;

// The projects of a list as they are now: closing one may change the list.
std::vector<ProjektInfo*> Snapshot(NodeList* list) {
    std::vector<ProjektInfo*> projects;
    for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi)) projects.push_back(pi);
    return projects;
}

// Address comparison only: a project closed meanwhile is never dereferenced.
bool IsInList(NodeList* list, const ProjektInfo* pi) {
    for (auto* p = ListFirstAs<ProjektInfo>(list); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    return false;
}

void ClearVirtualStateBits(SampleBase* root, uint32_t bits) {
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        pi->pi_State &= ~bits;
}

// Closes the wave projects (those with pi_State `state` only, when given)
// except the one being played.
void CloseWaveProjekte(uint32_t state) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || IsWaveProjektClosingBlocked()) return;
    ProjektInfo* played = GetPlayingProject();
    for (ProjektInfo* pi : Snapshot(&root->sb_ProjektList)) {
        if (pi == played || !IsInList(&root->sb_ProjektList, pi)) continue;
        if (state != 0 && (pi->pi_State & state) == 0) continue;
        CloseProjekt(pi);
    }
}

}  // namespace

void BeginBlockWaveProjektClosing() { g_waveClosingBlocks.fetch_add(1); }

void EndBlockWaveProjektClosing() {
    int blocks = g_waveClosingBlocks.load();
    while (blocks > 0 && !g_waveClosingBlocks.compare_exchange_weak(blocks, blocks - 1)) {
    }
}

bool IsWaveProjektClosingBlocked() { return g_waveClosingBlocks.load() > 0; }

void CloseProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return;
    IProjektCloseServices& services = ProjektCloseServices();
    if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        if (pi->pi_FrameWnd != nullptr && services.CloseFrameWindow(pi, pi->pi_FrameWnd)) return;
        // The engine still reads a project it plays: it is stopped, not freed.
        if (IsPlaying(pi, 0) && pi->pi_View == nullptr) {
            StopPlayback(kStopForClose);
            return;
        }
        DeleteProjekt(pi);
    } else if (pi->pi_Type == PI_TYPE_WAVE || pi->pi_Type == PI_TYPE_TITLE) {
        if (services.GetPreviewSourceProject() == pi || IsAnyTrackInUse(pi)) return;
        DeleteProjekt(pi);
    }
}

void CloseMarkedVirtualProjekte() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (ProjektInfo* pi : Snapshot(&root->sb_PLProjektList)) {
        if (IsInList(&root->sb_PLProjektList, pi) && (pi->pi_State & PI_STATE_CLOSE_WITH_MARKED) != 0)
            CloseProjekt(pi);
    }
}

void CloseMarkedWaveProjekte() { CloseWaveProjekte(PI_STATE_CLOSE_WITH_MARKED); }

void CloseUnusedWaveProjekte() { CloseWaveProjekte(0); }

void ResetPreviewAndCloseWaveProjekte() {
    IProjektCloseServices& services = ProjektCloseServices();
    services.ResetSourcePreview();
    services.ClearPreviewSourceProject();
    AbortPlayback();
    CloseUnusedWaveProjekte();
}

bool CloseAllProjekte() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return true;
    IProjektCloseServices& services = ProjektCloseServices();
    services.StopMusicWork();
    services.FreeEngineListEntries(&root->sb_EngineList, &root->sb_EngineCount);
    ClearVirtualStateBits(root, PI_STATE_KEEP_OPEN);

    bool keptOpen = false;
    ProjektInfo* previous = nullptr;
    int attempts = 0;
    while (ProjektInfo* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) {
        if ((pi->pi_State & PI_STATE_KEEP_OPEN) != 0) {
            keptOpen = true;
            break;
        }
        // A second try lets a stopped playback release the project; a
        // window that leaves the project loaded without marking it kept
        // open would otherwise turn this into an endless loop.
        if (pi == previous) {
            if (++attempts > 2) {
                keptOpen = true;
                break;
            }
        } else {
            previous = pi;
            attempts = 1;
        }
        pi->pi_VideoFlags &= ~PI_VIDEO_KEEP_CHANGE_COUNT;
        CloseProjekt(pi);
    }

    CloseUnusedWaveProjekte();
    ClearVirtualStateBits(root, PI_STATE_KEEP_OPEN);
    if (keptOpen) return false;
    services.DeleteTempReplayFiles();
    return ListIsEmpty(&root->sb_ProjektList) && ListIsEmpty(&root->sb_PLProjektList);
}

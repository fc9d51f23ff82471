/*
 * Keeps the mixer's project and its display in two atomic pointers and answers questions about
 * tracks, peaks and surround settings from the project model. The project is checked against the
 * loaded ones at each read, whereas the display is used as stored, so a display has to be
 * uninstalled before it is destroyed.
 */
#include "engine/audio/services/mixer_services.h"

#include <algorithm>
#include <atomic>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/window_tree.h"

namespace {

// Set and read on the user-interface thread; atomic because the audio
// services read it while the mixer may change it.
std::atomic<ProjektInfo*> g_mixerProject{nullptr};
std::atomic<IMixerDisplay*> g_display{nullptr};

}  // namespace

RECT* GetDesktopWorkRect(RECT* rect) {
    if (rect == nullptr) return nullptr;
    rect->left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    rect->top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    rect->right = rect->left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    rect->bottom = rect->top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT work{};
    // The rectangle already holds the virtual screen, so a failed query still leaves a usable
    // answer.
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) == 0) return rect;
    // Only an edge that coincides with the primary screen's is pulled in. On a 1920 x 1080 screen
    // with a work area ending at 1040, bottom 1080 becomes 1040; where a second monitor makes
    // right 3840, right stays 3840.
    if (rect->right == GetSystemMetrics(SM_CXSCREEN)) rect->right = work.right;
    if (rect->bottom == GetSystemMetrics(SM_CYSCREEN)) rect->bottom = work.bottom;
    return rect;
}

ProjektInfo* GetMixerProject() {
    ProjektInfo* pi = g_mixerProject.load(std::memory_order_acquire);
    // A project closed behind the mixer's back is no answer.
    return pi != nullptr && IsLoadedProjekt(pi) ? pi : nullptr;
}

void SetMixerProject(ProjektInfo* pi) { g_mixerProject.store(pi, std::memory_order_release); }

ProjektInfo* GetMixerPlayingProject() { return GetPlayingProject(); }

SampleInfo* GetProjectTrack(ProjektInfo* pi, int32_t index) { return GetTrack(pi, index); }

int32_t GetTrackNumber(SampleInfo* track) {
    if (track == nullptr) return -1;
    // An index has a meaning only within one arrangement, so that is looked up first; a wave
    // project's track has none and gives -1.
    ProjektInfo* pi = FindVirtualProjektOfTrack(track);
    return pi != nullptr ? FindTrackIndex(pi, track) : -1;
}

void TakeMixerTrackPeaks(ProjektInfo* pi, int32_t index, int32_t* left, int32_t* right) {
    int32_t peaks[2] = {0, 0};
    if (SampleInfo* track = pi != nullptr ? GetTrack(pi, index) : nullptr) {
        // The mixer raises the slots from its thread; each is taken whole.
        for (auto& slot : track->si_Mix.tms_Peaks)
            for (int c = 0; c < 2; ++c)
                peaks[c] = std::max(peaks[c], std::atomic_ref<int32_t>(slot[c]).exchange(0, std::memory_order_relaxed));
    }
    // The slots are cleared by now, even when the caller passes null for both results.
    if (left != nullptr) *left = std::min(peaks[0], 32767);
    if (right != nullptr) *right = std::min(peaks[1], 32767);
}

SurroundRecord* GetSurroundSettings(ProjektInfo* pi, int32_t /*unused1*/, int32_t /*unused2*/) {
    if (pi == nullptr) return nullptr;
    ProjectFileSettings& settings = GetProjectFileSettings(pi);
    // Points into the stored settings, not at a copy: writes change the project, and the pointer
    // ends with the record.
    return settings.surround.has_value() ? &*settings.surround : nullptr;
}

void SetMixerDisplay(IMixerDisplay* display) { g_display.store(display, std::memory_order_release); }

void RefreshMixerTrackEffectDisplay(ProjektInfo* pi, SampleInfo* track) {
    if (IMixerDisplay* display = g_display.load(std::memory_order_acquire))
        display->RefreshTrackEffectDisplay(pi, track);
}

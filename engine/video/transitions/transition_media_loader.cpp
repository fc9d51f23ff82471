/*
 * Opens a transition's file through the project loader and measures it by that same load. The
 * length question notes whether the file was already open, loads it, rescales its size and hands
 * both projects to the closing step.
 */
#include "engine/video/transitions/transition_media_loader.h"

#include <cmath>
#include <limits>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_loader.h"

ProjektInfo* ProjectLoaderTransitionMedia::LoadTransitionMedia(const char* path, ProjektInfo* parent) {
    if (path == nullptr || *path == '\0' || parent == nullptr) return nullptr;
    // A parent without a positive tempo lends 120 instead.
    const float tempo = parent->pi_BPM > 0 ? static_cast<float>(parent->pi_BPM) : 120.0f;
    ProjektInfo* media = LoadProject(path, kLoadModeObject, parent, 0, 0, -1, tempo, nullptr);
    if (media == nullptr) return nullptr;
    if (SampleBase* root = GetSampleBase()) root->sb_CurrentWaveProjekt = media;
    return media;
}

int32_t ProjectLoaderTransitionMedia::GetVideoFileLength(ProjektInfo* pi, const char* path) {
    if (pi == nullptr || path == nullptr || pi->pi_Periods <= 0) return -1;
    // Looked up before the load, because afterwards a project that was already open could not be
    // told from one opened here.
    ProjektInfo* before = FindWaveProjektBySource(path, nullptr);
    ProjektInfo* media = LoadTransitionMedia(path, pi);
    if (media == nullptr) return -1;
    int32_t length = -1;
    if (media->pi_Periods > 0 && media->pi_Size > 0) {
        // 441000 samples at 44100 become 480000 in a project at 48000.
        const double scaled = static_cast<double>(media->pi_Size) * pi->pi_Periods / media->pi_Periods;
        // A length too large for 32 bits leaves the -1 standing.
        if (scaled < std::numeric_limits<int32_t>::max()) length = static_cast<int32_t>(std::llround(scaled));
    }
    CloseUnusedMedia(media, before);
    return length;
}

ProjectLoaderTransitionMedia& TransitionMediaLoader() {
    static ProjectLoaderTransitionMedia loader;
    return loader;
}

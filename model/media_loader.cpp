// The project loader for media files: wave files become wave projects over
// the file itself; every other kind goes to the media import.

#include "model/media_loader.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "core/logger.h"
#include "core/message_box.h"
#include "core/node_list.h"
#include "core/path_helpers.h"
#include "core/requester_questions.h"
#include "model/file_access.h"
#include "model/file_kinds.h"
#include "model/media_loader_services.h"
#include "model/media_loader_wave.h"
#include "model/project_lookup.h"
#include "model/projekt_info.h"
#include "model/sample_info.h"

namespace {

struct LoaderState {
    double tempoFactor = 1.0;
    double pitch = 0.0;
    int32_t transpose = 0;
};

std::mutex g_stateLock;  // guards g_states
std::map<const ProjektInfo*, LoaderState> g_states;

bool IsWaveCandidate(int32_t kind, const char* path) {
    if (kind == kFileKindWave) return true;
    // Empty or unrecognisable files named as wave files get the wave
    // loader's own message rather than silence.
    return (kind == kFileKindEmpty || kind == kFileKindUnknown) && HasExtension(path, ".wav");
}

// A wave project with one sample info over the file. The project keeps
// files it did not make, and the file is never fixed up on closing: it is
// the user's recording, opened in place.
ProjektInfo* CreateWaveFileProjekt(const char* path, const WaveFileHeader& h) {
    const std::string folder = GetFolderOfPath(path);
    const std::string name = GetFileNameOfPath(path);
    if (name.empty() || folder.size() >= kProjektPathSize || name.size() >= kProjektPathSize) return nullptr;

    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 0;  // the sample info is made below, over the file's own name
    p.pp_Rate = h.rate;
    p.sp_Size = static_cast<int32_t>(h.frames);
    p.sp_Bits = h.bits;
    p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE | (h.channels == 2 ? SI_FLAG_STEREO : 0u);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    if (pi == nullptr) return nullptr;
    pi->pi_State |= PI_STATE_NO_FIXUP;
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;

    SampleInfo* si = CreateSample(pi, &p, path, 1);
    if (si == nullptr) {
        DeleteProjekt(pi);
        return nullptr;
    }
    ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
    si->si_Rate = pi->pi_Periods;
    SetTrackNumber(si, 0);
    si->si_ProjectValue = -1;
    for (int32_t v = 0; v < kProjektViewCount; ++v) pi->pi_ViewEndTrack[v] = 1;
    std::memcpy(pi->pi_SourceFileName, path, std::strlen(path) + 1);
    std::memcpy(pi->pi_OriginalFileNameForHDP, path, std::strlen(path) + 1);
    return pi;
}

}  // namespace

ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t frameRange, float tempo, const CFileType* type) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // A path that does not fit the project's fields would name another file once cut.
    if (std::strlen(path) >= static_cast<size_t>(kProjektPathSize)) {
        TraceLevel(4, "LoadProject: path too long (%zu characters)\n", std::strlen(path));
        return nullptr;
    }
    const int32_t kind = type != nullptr ? type->kind : GetFileKind(path, __FILE__, __LINE__);
    if (kind == kFileKindMissing) {
        // The open shows why the file cannot be had.
        if (HMMIO probe = FileOpen(path, MMIO_READ, 1)) FileClose(probe);
        return nullptr;
    }
    if (!IsWaveCandidate(kind, path))
        return MediaLoaderServices().LoadOtherMedia(path, kind, mode, parent, optionsLow, optionsHigh, frameRange,
                                                    tempo);

    if (ProjektInfo* loaded = FindWaveProjektBySource(path, nullptr)) return loaded;

    WaveFileHeader header;
    const long problem = ReadWaveFileHeader(path, &header);
    if (problem > 0) {
        ShowMessageID(problem, MB_OK);
        return nullptr;
    }
    if (problem < 0) return nullptr;
    // More than two channels are split into stereo pair projects by the media import.
    if (header.channels > 2)
        return MediaLoaderServices().LoadOtherMedia(path, kind, mode, parent, optionsLow, optionsHigh, frameRange,
                                                    tempo);

    ProjektInfo* pi = CreateWaveFileProjekt(path, header);
    if (pi == nullptr) return nullptr;
    ForgetLoaderState(pi);
    if (parent == nullptr) return pi;
    ProjektInfo* adapted = AdaptWaveProjektToTempo(parent, pi, tempo);
    return adapted != nullptr ? adapted : pi;
}

void SetLoaderTempoPitch(ProjektInfo* pi, double tempoFactor, double pitch) {
    if (pi == nullptr) return;
    std::lock_guard<std::mutex> hold(g_stateLock);
    LoaderState& state = g_states[pi];
    state.tempoFactor = tempoFactor;
    state.pitch = pitch;
}

void GetLoaderTempoPitch(const ProjektInfo* pi, double* tempoFactor, double* pitch) {
    LoaderState state;
    {
        std::lock_guard<std::mutex> hold(g_stateLock);
        auto it = g_states.find(pi);
        if (it != g_states.end()) state = it->second;
    }
    if (tempoFactor != nullptr) *tempoFactor = state.tempoFactor;
    if (pitch != nullptr) *pitch = state.pitch;
}

void SetMediaTranspose(ProjektInfo* pi, int32_t semitones) {
    if (pi == nullptr) return;
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states[pi].transpose = semitones;
}

int32_t GetMediaTranspose(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    auto it = g_states.find(pi);
    return it != g_states.end() ? it->second.transpose : 0;
}

void ResetLoaderTempoPitch(ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    auto it = g_states.find(pi);
    if (it == g_states.end()) return;
    it->second.tempoFactor = 1.0;
    it->second.pitch = 0.0;
    if (it->second.transpose == 0) g_states.erase(it);
}

void ForgetLoaderState(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> hold(g_stateLock);
    g_states.erase(pi);
}

#include "app/views/view_project_ops.h"

#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/numeric_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/fs/volume.h"

namespace {

constexpr double kTempoTolerance = 1e-6;
// A wave medium whose creation flags carry this bit keeps the project's tempo.
constexpr uint32_t kKeepProjectTempo = 0x8;

// The volume of a path, when it is an optical one.
bool OnOpticalVolume(const char* path, plat::VolumeInfo& volume) {
    if (path == nullptr || *path == '\0') return false;
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return plat::GetVolumeInfo(p, volume) && volume.kind == plat::VolumeKind::Optical;
}

struct TempoGuess {
    double tempo;
    double gridStep;
    int32_t division;
};

// The tempo and grid a medium's length suggests (f: the tempo at which the
// whole medium lasts one beat); `kept` when no row of the table applies.
TempoGuess GuessTempoFromLength(double f, int32_t rate, const TempoGuess& kept) {
    struct Row {
        double low, high;  // low < f <= high
        double factor;
        int32_t division;
    };
    static constexpr Row kRows[] = {
        {160.0, 320.0, 0.5, 8}, {80.0, 160.0, 1.0, 4}, {41.0, 80.0, 2.0, 4},
        {20.0, 41.0, 4.0, 4},   {10.0, 20.0, 8.0, 4},  {5.0, 10.0, 16.0, 4},
    };
    for (const Row& row : kRows) {
        if (!(f > row.low && f <= row.high)) continue;
        const double t = SnapTempoToStandard(f * row.factor);
        if (t < 0.0) return kept;
        const double m = std::trunc(rate * 240.0 / (t * row.division));
        return TempoGuess{t, m, row.division};
    }
    return kept;
}

}  // namespace

double SnapTempoToStandard(double tempo) {
    for (int v = 80; v <= 180; v += 10) {
        if (tempo * 0.99 < v && v < tempo * 1.01) return v;
    }
    return -1.0;
}

void AdoptTempoFromObject(ProjektInfo* project, ProjektInfo* medium) {
    if (project == nullptr || medium == nullptr) return;
    if (medium->pi_Type == PI_TYPE_WAVE && (medium->pi_CreateFlags & kKeepProjectTempo) != 0) return;
    const double tempo = GetTempoInfoBPM(medium, 0);
    if (tempo == 120.0 || !IsValidBPM(tempo)) return;
    project->pi_BPM = tempo;
    project->pi_BPMInitial = tempo;
    medium->pi_BPM = tempo;
}

void AdoptTempoFromMedia(ProjektInfo* project, ProjektInfo* medium) {
    if (project == nullptr || medium == nullptr) return;
    const double a = GetTempoInfoBPM(medium, 0);
    if (IsNearlyEqual(a, 1.0, kTempoTolerance)) return;
    // A base of 120 is what a medium without a tempo of its own carries,
    // unless its kind-1 value confirms it.
    const bool real = !IsNearlyEqual(a, 120.0, kTempoTolerance) ||
                      IsNearlyEqual(GetTempoInfoBPM(medium, 1), 120.0, kTempoTolerance);
    if (real && IsValidBPM(a)) {
        // The medium takes the tempo first, so that the grid step is the
        // beat at that tempo rather than at whatever the medium held before.
        medium->pi_BPM = a;
        project->pi_BPM = a;
        project->pi_BPMInitial = a;
        project->pi_SamplesPerUnit = GetBeatLengthSamples(medium, -1);
        return;
    }
    const TempoGuess kept{std::trunc(project->pi_BPM), std::trunc(project->pi_SamplesPerUnit),
                          project->pi_GridDivision};
    // A medium without length has no beat to guess from: the project keeps its values.
    const TempoGuess guess = medium->pi_Size > 0
                                 ? GuessTempoFromLength(medium->pi_Periods * 60.0 / medium->pi_Size,
                                                        medium->pi_Periods, kept)
                                 : kept;
    project->pi_GridDivision = guess.division;
    project->pi_SamplesPerUnit = guess.gridStep;
    project->pi_BPM = guess.tempo;
    project->pi_BPMInitial = guess.tempo;
}

void ReadCDVolumeName(ProjektInfo* medium, const std::string& labelLinkFolder) {
    if (medium == nullptr) return;
    plat::VolumeInfo volume;
    if (!OnOpticalVolume(medium->pi_DirName, volume)) {
        const auto* first = ListFirstAs<SampleInfo>(&medium->pi_SampleInfoList);
        if (first == nullptr || (first->si_Flags & SI_FLAG_DISK) == 0 || medium->pi_SourceFileName[0] == '\0')
            return;
        if (!OnOpticalVolume(medium->pi_SourceFileName, volume)) return;
    }
    std::string uuid, label;
    if (!plat::GetVolumeIdentity(volume.source, uuid, label, labelLinkFolder) || label.empty()) return;
    if (label.size() >= sizeof medium->pi_VolumeName) return;
    TraceLine("VolumeName%s\n", label.c_str());
    std::memcpy(medium->pi_VolumeName, label.c_str(), label.size() + 1);
}

void SetActiveTrackNumber(ProjektInfo* project, int32_t track) {
    if (project != nullptr) project->pi_ActiveTrack = track;
}

int32_t GetActiveTrackNumber(const ProjektInfo* project) { return project != nullptr ? project->pi_ActiveTrack : 0; }

bool CheckMovieProject(const ProjektInfo* project) {
    if (project != nullptr && project->pi_Type == PI_TYPE_VIRTUAL) return true;
    ShowMessageID(kMovieOnlyMessageId, 0);
    return false;
}

PlayListEntry* FindObjectAtPosition(ProjektInfo* project, int32_t track, int32_t position) {
    SampleInfo* si = GetTrack(project, track < 0 ? 0 : track);
    if (si == nullptr) return nullptr;
    for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
        if (ple->ple_StartZeit <= position && position < ple->ple_EndZeit) return ple;
    }
    return nullptr;
}

int32_t GetInsertTrack(const ProjektInfo* project) {
    if (project == nullptr) return 0;
    int32_t track = project->pi_FirstMarkedTrack;
    if (project->pi_RangeInfo.ri_Left == project->pi_RangeInfo.ri_Right) {
        const int32_t pane = project->pi_CurrentView < 0 ? 0 : project->pi_CurrentView;
        track = pane < kProjektViewCount ? project->pi_ViewFirstTrack[pane] : 0;
    }
    return track < 0 ? 0 : track;
}

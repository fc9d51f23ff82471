#include "app/arranger/media/wave_project_save_as.h"

#include <cstring>

#include "app/arranger/editing/wave_range_samples.h"
#include "app/arranger/media/wave_project_size.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_block_moves.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/undo/numbered_ranges.h"
#include "platform/fs/file_info.h"

namespace {

constexpr int kScratchNames = 100;

bool Fits(const std::string& text) { return text.size() < static_cast<size_t>(kProjektPathSize); }

// Only called with texts that fit (checked before anything is made).
void Store(char (&field)[kProjektPathSize], const std::string& text) {
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// A scratch title beside the target whose first channel file is not there yet.
std::string ScratchTitle(const std::string& folder, const std::string& title) {
    for (int n = 0; n < kScratchNames; ++n) {
        const std::string candidate = "." + title + ".saving" + std::to_string(n);
        // Its first channel's data file and overview file.
        const std::string base = folder + candidate;
        if (!plat::PathExists(base + ".S0\xC2\xB0") && !plat::PathExists(base + ".H0")) return candidate;
    }
    return {};
}

// Every channel's samples into the copy, checked: same count, same width,
// every value copied.
bool CopyEveryChannel(ProjektInfo* from, ProjektInfo* to) {
    if (from->pi_SampleInfoCount != to->pi_SampleInfoCount) return false;
    auto* out = ListFirstAs<SampleInfo>(&to->pi_SampleInfoList);
    for (auto* in = ListFirstAs<SampleInfo>(&from->pi_SampleInfoList); in != nullptr;
         in = ListNextAs(in), out = ListNextAs(out)) {
        if (out == nullptr || out->si_Size != in->si_Size) return false;
        if (!CopyTrackSamplesForward(in, out, 0, 0, in->si_Size, kSavingCaption)) return false;
    }
    return true;
}

bool Refuse(ProjektInfo* made, const char* why, const std::string& target) {
    TraceLevel(4, "SaveWaveProjectAs: %s: %s\n", target.c_str(), why);
    if (made != nullptr) DeleteProjekt(made);
    ShowMessageID(kCannotOpenNewProjectMessage, MB_OK);
    return false;
}

}  // namespace

bool SaveWaveProjectAs(ProjektInfo* pi, const std::string& target, ProjektInfo** newProject) {
    if (newProject != nullptr) *newProject = nullptr;
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE || target.empty()) return false;
    const PathParts parts = SplitPathParts(target);
    const std::string folder = parts.drive + parts.folder;
    const std::string name = parts.title + ".HDP";
    const std::string hdp = folder + name;
    // File identity is exact: only the project's own file is merely saved.
    if (hdp == MakePathStr(pi->pi_DirName, pi->pi_FileName)) return SaveWaveProjektIfChanged(pi);

    // The copy's names are checked before anything is made: a path that does
    // not fit its field is refused, never cut.
    const std::string original = folder + FileNameOfPath(pi->pi_FileName);
    if (!Fits(folder) || !Fits(name) || !Fits(original))
        return Refuse(nullptr, "the target path is too long for the project's name fields", target);
    if (!CheckRoomForBytes(folder, EstimateWaveProjectFileSize(pi))) return false;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (first == nullptr) return Refuse(nullptr, "the project has no channel", target);
    // A file-based project's samples are read through its media file's reader,
    // which cannot be copied value by value.
    if ((pi->pi_CreateFlags & SI_FLAG_EXTERNAL_READER) != 0)
        return Refuse(nullptr, "a file-based project cannot be copied", target);
    const std::string scratch = ScratchTitle(folder, parts.title);
    if (scratch.empty()) return Refuse(nullptr, "no scratch name is free", target);

    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = pi->pi_SampleInfoCount;
    p.pp_Rate = pi->pi_Periods;
    p.sp_Bits = first->si_Bits;
    p.sp_Size = pi->pi_Size;
    p.sp_Flags = (pi->pi_CreateFlags & ~(SI_FLAG_RAM | SI_FLAG_EXISTING | SI_FLAG_EXTERNAL_READER | SI_FLAG_WAVFILE)) |
                 SI_FLAG_DISK;
    const std::string scratchName = scratch + ".HDP";
    p.pp_FileName = scratchName.c_str();
    p.pp_DirName = folder.c_str();
    ProjektInfo* copy = CreateProjekt(&p, 0);
    if (copy == nullptr) return Refuse(nullptr, "the copy cannot be created", target);
    if (!CopyEveryChannel(pi, copy)) return Refuse(copy, "a channel could not be copied", target);

    CopyRangesInSpan(pi, copy, 0, pi->pi_Size);
    copy->pi_RangeInfo.ri_Left = pi->pi_RangeInfo.ri_Left;
    Store(copy->pi_OriginalFileNameForHDP, original);
    std::memcpy(copy->pi_SourceFileName, pi->pi_SourceFileName, sizeof copy->pi_SourceFileName);
    std::memcpy(copy->pi_SourceValues, pi->pi_SourceValues, sizeof copy->pi_SourceValues);
    // The copy takes the chosen name; its pair is written under it in one step.
    SetProjektFileName(copy, name.c_str());
    if (!SaveHdpProject(copy, hdp, true)) return Refuse(copy, "the project file was not written", target);
    SetChangeCount(copy, 0);

    RepointObjectsToProject(pi, copy, 0);
    CloseProjekt(pi);
    if (newProject != nullptr) *newProject = copy;
    return true;
}

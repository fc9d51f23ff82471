// Small tests and accessors of a project.

#include <cstring>
#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/project_paths.h"
#include "platform/text/nocase.h"

namespace {

// Virtual projects are told apart by the ending of their file name, compared without regard to
// case.
bool IsVirtualNamed(const ProjektInfo* pi, const char* suffix) {
    return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL && plat::EndsWithNoCase(pi->pi_FileName, suffix);
}

// Every bit of the mask must be set; a project with just some of them does not match.
bool IsWaveWithFlags(const ProjektInfo* pi, uint32_t bits) {
    return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE && (GetProjektSampleFlags(pi) & bits) == bits;
}

bool AnyChannelHasMusicData(const ProjektInfo* pi) {
    // The list access takes a non-const list, hence the cast; the walk changes nothing.
    auto* list = const_cast<NodeList*>(&pi->pi_SampleInfoList);
    for (auto* si = ListFirstAs<SampleInfo>(list); si != nullptr; si = ListNextAs(si))
        if (si->si_MusicData != nullptr) return true;
    return false;
}

}  // namespace

bool IsShownProjekt(const ProjektInfo* pi) {
    // Having a view is not enough: a project named "VirtClip" counts as not shown even with one.
    return pi != nullptr && pi->pi_View != nullptr && !plat::EqualsNoCase(pi->pi_FileName, "VirtClip");
}

bool IsPreviewProjekt(const ProjektInfo* pi) { return IsVirtualNamed(pi, ".PRV"); }
bool IsTakeProjekt(const ProjektInfo* pi) { return IsVirtualNamed(pi, ".TAK"); }
bool IsEffectProjekt(const ProjektInfo* pi) { return IsVirtualNamed(pi, ".AFX"); }

bool IsSmartPreviewProject(const ProjektInfo* pi) {
    // The whole name has to match here, not just its ending, so such a project also passes
    // IsPreviewProjekt.
    return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL && plat::EqualsNoCase(pi->pi_FileName, "smart.prv");
}

bool IsVideoWaveProjekt(const ProjektInfo* pi) { return IsWaveWithFlags(pi, SI_FLAG_VIDEO); }
bool IsWavFileProjekt(const ProjektInfo* pi) { return IsWaveWithFlags(pi, SI_FLAG_WAVFILE); }
// This test and the next split the wave-file projects in two: a single track with music data moves
// the project to the second group.
bool IsPlainWavFileProjekt(const ProjektInfo* pi) { return IsWavFileProjekt(pi) && !AnyChannelHasMusicData(pi); }
bool IsMusicWavFileProjekt(const ProjektInfo* pi) { return IsWavFileProjekt(pi) && AnyChannelHasMusicData(pi); }
// The mask holds three bits, 0x20000000, 0x20 and 0x2, and all three are required.
bool IsExternalWaveProjekt(const ProjektInfo* pi) { return IsWaveWithFlags(pi, 0x20000022); }

uint32_t GetProjektSampleFlags(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) return 0;
    auto* first = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList));
    // The first track speaks for the whole project. Before any track exists the creation flags
    // answer, so the wave tests above also work on an empty project.
    return first != nullptr ? first->si_Flags : pi->pi_CreateFlags;
}

bool IsBinProjekt(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_VideoFlags & PI_VIDEO_BIN) != 0; }

uint32_t IsDiscMakerProjekt(const ProjektInfo* pi) {
    // The result is the pattern 0x20001 and not 1, so compare it with 0 rather than with true.
    return pi != nullptr && (pi->pi_VideoFlags & PI_VIDEO_DISC_MAKER) != 0 ? 0x20001u : 0u;
}

SampleInfo* GetMasterTrack(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_MasterList) : nullptr;
}

PlayListEntry* GetFirstMasterObject(ProjektInfo* pi) {
    // GetMasterTrack covers both the null project and the empty master list.
    SampleInfo* master = GetMasterTrack(pi);
    return master != nullptr ? ListFirstAs<PlayListEntry>(&master->si_PlayListEntryList) : nullptr;
}

bool GetProjektFullPath(const ProjektInfo* pi, char* buffer, size_t bufferSize) {
    // This early failure leaves the buffer untouched, whereas the later one empties it.
    if (pi == nullptr || buffer == nullptr || bufferSize == 0) return false;
    std::string path;
    if (pi->pi_Type == PI_TYPE_WAVE) {
        if (auto* first = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)))
            path = SampleDataFileName(first);
    }
    // Used for projects that are not waves, and for waves without a track or whose first track
    // names no data file.
    if (path.empty()) path = JoinProjektPath(pi->pi_DirName, pi->pi_FileName);
    // A path that does not fit is an error, never a shortened path.
    if (path.empty() || path.size() + 1 > bufferSize) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

// Finds the lowest number from 1 to 99 not used by a project with the same original name. With 1,
// 2 and 4 taken it gives 3; with all taken it gives 0.
int32_t FindFreeWindowNumber(const char* origFileName) {
    SampleBase* root = GetSampleBase();
    // A null name is treated as empty, so it competes with projects whose original name is empty.
    const char* name = origFileName != nullptr ? origFileName : "";
    bool taken[100] = {};
    if (root != nullptr) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            // The range test also keeps the index inside the array, as a project may carry a
            // number outside 1 to 99.
            if (pi->pi_WindowNumber >= 1 && pi->pi_WindowNumber <= 99 && plat::EqualsNoCase(pi->pi_OrigFileName, name))
                taken[pi->pi_WindowNumber] = true;
        }
    }
    for (int32_t n = 1; n <= 99; ++n)
        if (!taken[n]) return n;
    return 0;
}

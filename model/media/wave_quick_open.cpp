// Quick looks at wave files: preview projects over the file where it lies.

#include <string>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_file_open.h"

namespace {

// pi_Flags of a preview: its files are the user's, read as a foreign file.
constexpr uint32_t kPreviewProjektFlags = 0x1030;

// Only the extension changes: "take1.wav" becomes "take1.PRV", with drive and folder kept.
std::string PreviewName(const char* name) {
    const PathParts parts = SplitPathParts(name);
    return MakePathFromParts(parts.drive, parts.folder, parts.title, ".PRV");
}

// Lookup filter that judges a project by its first channel sample; a project without samples gives
// 0.
int OnlyWaveFileProjects(ProjektInfo* pi) {
    const SampleInfo* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    return first != nullptr && (first->si_Flags & SI_FLAG_WAVFILE) != 0 ? 1 : 0;
}

}  // namespace

void RenameToPreview(ProjektInfo* pi) {
    if (pi == nullptr) return;
    SetProjektFileName(pi, PreviewName(pi->pi_FileName).c_str());
    // An empty original name stays empty; PreviewName would turn it into a bare ".PRV".
    if (pi->pi_OriginalFileNameForHDP[0] != '\0')
        StorePathInBuffer(PreviewName(pi->pi_OriginalFileNameForHDP), pi->pi_OriginalFileNameForHDP,
                          sizeof pi->pi_OriginalFileNameForHDP);
}

// Tries a loaded project first, then opens the file and marks the result as a preview. A loaded
// project is returned untouched: it gets neither the preview flags nor the ".PRV" name.
ProjektInfo* LoadWaveProjectQuick(const char* path, bool tryLoaded, bool throughReader, ProjektInfo* /*parent*/) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    const std::string file = path;
    if (tryLoaded) {
        const std::string name = FileNameOfPath(path);
        const std::string folder = GetFolderOfPath(path);
        if (ProjektInfo* pi = FindOrOpenProjekt(path, name.c_str(), folder.c_str(), -1, OnlyWaveFileProjects, 1, 5))
            return pi;
    }
    // This comes after the lookup, so a loaded project is still found when the reader is asked
    // for.
    if (throughReader) {
        TraceLevel(4, "LoadWaveProjectQuick - ERROR failed to get IFI for %s (no import reader)\n", path);
        return nullptr;
    }
    if (GetFileKind(path, __FILE__, __LINE__) != kFileKindWave) return nullptr;
    ProjektInfo* pi = OpenWaveFileAsProjekt(file);
    if (pi == nullptr) {
        TraceLevel(4, "LoadWaveProjectQuick - ERROR failed to get IFI for %s\n", path);
        return nullptr;
    }
    // Both names are set before RenameToPreview, which changes the original name but not the
    // source name. For "take1.wav" the original ends as "take1.PRV", while pi_SourceFileName still
    // leads to the real file.
    StorePathInBuffer(file, pi->pi_SourceFileName, sizeof pi->pi_SourceFileName);
    StorePathInBuffer(file, pi->pi_OriginalFileNameForHDP, sizeof pi->pi_OriginalFileNameForHDP);
    // Added with OR, so flags set while opening, such as PI_FLAG_KEEP_FILES on split pairs,
    // remain.
    pi->pi_Flags |= kPreviewProjektFlags;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        si->si_TrackFlags |= SI_TRACK_EXTERNAL_READER;
    SetProjectSavedFlag(pi, 1);
    RenameToPreview(pi);
    return pi;
}

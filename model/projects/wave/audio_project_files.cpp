// Deleting audio projects with their channel and data files.

#include "model/projects/wave/audio_project_files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/project_close.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/records/file_access.h"
#include "core/log/logger.h"
#include "platform/text/nocase.h"

namespace {

// Deletes an audio project's files as a unit, working from the channel count, flags and names in
// its header. For each channel the data file goes first, if asked for and judged to be the
// program's own, then the channel files, and the project file goes last. The closing variant notes
// the path and kind of the project, closes it, and deletes only if it has left the list of open
// projects.
constexpr long kNotAnAudioProject = 1513;  // "Not a HD project!"
constexpr uint32_t kMaxChannels = 16;      // one hexadecimal digit in the file names
constexpr uint32_t kMadeOverWaveFile = 0x20;

// Looks at the entry itself without following a symbolic link, so a dangling link still counts as
// there. A status that cannot be read counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Deletes a file that exists; one already gone counts as deleted.
bool DeleteIfThere(const std::string& path) {
    if (!Exists(path)) return true;
    return FileDelete(path.c_str(), 1);
}

std::string Canonical(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

bool InFolder(const std::string& path, std::string folder) {
    if (folder.empty()) return false;
    folder = Canonical(folder);
    // Without the closing slash, a folder "/a/tmp" would also match "/a/tmp2/x.wav".
    if (folder.back() != '/') folder += '/';
    const std::string file = Canonical(path);
    return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0;
}

// A data file the program made: a sample data file ("S<n>°"), or a wave
// file in the audio temporary folder that is neither the project's source
// nor its original.
bool IsProgramMadeData(const std::string& data, const std::string& header, bool waveNamed) {
    // The header's names are compared both as text without regard to case and after resolving
    // links and dots, so another spelling of the user's file is still recognized.
    for (const size_t at : {kHeaderSourceNameAt, kHeaderOriginalNameAt}) {
        const std::string named = RecordNameAt(header, at);
        if (!named.empty() && (plat::EqualsNoCase(named, data) || Canonical(named) == Canonical(data))) return false;
    }
    if (!waveNamed) return true;
    return InFolder(data, ProjectLookupServices().GetFolderByType(6, nullptr));
}

}  // namespace

bool DeleteAudioProjectFiles(const std::string& path, bool deleteData, const char* dataName) {
    if (path.empty() || !Exists(path)) return false;
    const std::optional<AudioProjectChunks> chunks = ReadAudioProjectChunks(path);
    const uint32_t channels = chunks && chunks->header ? RecordU32At(*chunks->header, kHeaderChannelsAt) : 0;
    if (channels == 0 || channels > kMaxChannels) {
        ShowMessageID(kNotAnAudioProject, 0);
        return false;
    }
    const std::string& header = *chunks->header;
    const uint32_t flags = RecordU32At(header, kHeaderFlagsAt);
    // A failure part way leaves earlier channels deleted. A later call passes over them, because
    // absent files count as deleted and the header is still there to read.
    for (uint32_t n = 0; n < channels; ++n) {
        char name[kSampleNameSize * 2];
        if (deleteData) {
            std::string data;
            // A given dataName is the same for each channel: with two channels the first pass
            // deletes it and the second finds it gone, which is no failure.
            if (dataName != nullptr) {
                data = dataName;
            } else if (MakeSampleFileNameFromPath(path.c_str(), static_cast<int32_t>(n), name, sizeof name, flags,
                                                  static_cast<int32_t>(channels))) {
                data = name;
            }
            const bool waveNamed = dataName != nullptr || (flags & kMadeOverWaveFile) != 0;
            if (!data.empty() && IsProgramMadeData(data, header, waveNamed)) {
                if (!DeleteIfThere(data)) return false;
            } else if (!data.empty()) {
                TraceLevel(5, "DeleteAudioProjectFiles: %s is media of the user, kept\n", data.c_str());
            }
        }
        for (const bool temporary : {false, true}) {
            if (!MakeChannelFileName(path.c_str(), static_cast<int32_t>(n), name, sizeof name, temporary)) continue;
            if (!DeleteIfThere(name)) return false;
        }
    }
    return FileDelete(path.c_str(), 1) && !Exists(path);
}

bool CloseAndDeleteAudioProject(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const bool fileBacked = pi->pi_Type == PI_TYPE_WAVE && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0;
    // Path and kind are copied before CloseProjekt, as pi is not dereferenced after it.
    const std::string path = MakePathStr(pi->pi_DirName, pi->pi_FileName);
    CloseProjekt(pi);
    if (!fileBacked || !HasExtension(path.c_str(), ".HDP")) return true;
    // A project still open (a channel in use) keeps its files.
    if (SampleBase* root = GetSampleBase()) {
        // The pointer is only compared with the projects still listed, and the path must match
        // too, so another project at the same address does not block the deletion.
        for (auto* open = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); open != nullptr; open = ListNextAs(open))
            if (open == pi && MakePathStr(open->pi_DirName, open->pi_FileName) == path) return false;
    }
    return DeleteAudioProjectFiles(path, true, nullptr);
}

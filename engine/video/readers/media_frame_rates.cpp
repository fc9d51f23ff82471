/*
 * Works out frame rates from media readers and keeps the result in the project, so that a reader
 * is asked again only while the stored rate is 0. A project leads to its first sample's material
 * flags, those decide whether its reader is worth asking, and the reader's stream information
 * gives the rate. The arrangement's rate is the maximum over its own rate and the readers of its
 * objects. The rest decides by path and folder content whether a clip belongs to a plug-in.
 */
#include "engine/video/readers/media_frame_rates.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "core/config/config_manager.h"
#include "core/memory/node_list.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/objects/object_queries.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/records/frame_rate_override.h"
#include "model/records/ntsc_country.h"
#include "platform/text/nocase.h"

namespace {

// Render threads fill the stored values without a lock.
double LoadStored(double& field) { return std::atomic_ref<double>(field).load(std::memory_order_relaxed); }
void Store(double& field, double value) { std::atomic_ref<double>(field).store(value, std::memory_order_relaxed); }

// A rate counts when the reader flags it or when it is above zero, so a reader that fills the
// field without setting the flag is still accepted.
bool HasFrameRate(const StreamInfo& info) { return (info.flags & kStreamInfoFrameRate) != 0 || info.frameRate > 0; }

}  // namespace

bool QueryStreamInfo(IUnknown* reader, StreamInfo* info) {
    auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    if (stream == nullptr) return false;
    *info = StreamInfo{};
    info->cbSize = sizeof(StreamInfo);
    // The structure is cleared and its size set before the call; the interface is released before
    // the result is looked at, so both outcomes give back the reference.
    const HRESULT hr = stream->GetStreamInfo(info);
    stream->Release();
    return SUCCEEDED(hr);
}

uint32_t MediaProjectMaterial(ProjektInfo* media) {
    if (media == nullptr) return 0;
    // Only the first sample of the list speaks for the media; an empty list gives 0, which callers
    // read as no video.
    auto* first = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    return first != nullptr ? first->si_Flags : 0;
}

bool ReadMediaStreamInfo(ProjektInfo* media, StreamInfo* info) {
    if ((MediaProjectMaterial(media) & kMaterialVideoFile) == 0) return false;
    return QueryStreamInfo(GetProjektReader(media), info);
}

double GetFrameRate(ProjektInfo* project) {
    if (project != nullptr) {
        const double stored = LoadStored(project->pi_FrameRate);
        // For a wave project a stored 0 means not yet known and leads to the reader; for other
        // project types 0 is itself the answer. A null project falls through and ends as 0.0,
        // because its material flags are 0.
        if (stored != 0.0 || project->pi_Type != PI_TYPE_WAVE) return stored;
    }
    return ReadMediaFrameRate(project);
}

double ReadMediaFrameRate(ProjektInfo* media) {
    // Video alone: the storage bits of the media (disk, wave file, reader) do not count.
    constexpr uint32_t kKinds = kMaterialVideoFile | kMaterialPicture | kMaterial3DEffect | kMaterialSynth |
                                kMaterialTitle | kMaterialMidi;
    // The masked flags must equal the video bit exactly: video plus title, for example, gives 0.0
    // although the video bit is set.
    if ((MediaProjectMaterial(media) & kKinds) != kMaterialVideoFile) return 0.0;
    StreamInfo info{};
    if (!ReadMediaStreamInfo(media, &info) || !HasFrameRate(info)) return 0.0;
    Store(media->pi_FrameRate, info.frameRate);
    return info.frameRate;
}

double GetHighestVideoFrameRate(ProjektInfo* project) {
    // A project being loaded decides alone; its own lists are not walked.
    const double loading = GetLoadingProjectFrameRate();
    if (loading > 0) return loading;
    if (project == nullptr || project->pi_Type == PI_TYPE_WAVE) return IsNtscCountry() ? 29.97002997 : 25.0;
    double highest = GetFrameRate(project);
    for (auto* t = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            StreamInfo info{};
            if (!ReadMediaStreamInfo(o->ple_Projekt, &info)) continue;
            // Readers of media type 8 count double: 25 from such a reader enters the maximum as
            // 50.
            const double rate = info.mediaType == 8 ? info.frameRate * 2 : info.frameRate;
            highest = std::max(highest, rate);
        }
    }
    return highest;
}

int HasVfxFilesInPluginsFolder(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    namespace fs = std::filesystem;
    // The deepest folder named "Plugins" among the path's folders (the last part may be one too).
    fs::path folder;
    fs::path walked;
    for (const fs::path& part : fs::path(path)) {
        walked /= part;
        // Each later match replaces the earlier one, so "/a/Plugins/b/Plugins/c" ends with
        // "/a/Plugins/b/Plugins".
        if (part == "Plugins") folder = walked;
    }
    if (folder.empty()) return 0;
    std::error_code error;
    if (fs::symlink_status(folder, error).type() != fs::file_type::directory) return 0;
    // Only direct entries are looked at, not subfolders. The error code overloads turn an
    // unreadable folder into the answer 0 instead of an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->symlink_status(error).type() != fs::file_type::regular) continue;
        if (plat::EqualsNoCase(it->path().extension().string(), ".vfx")) return 1;
    }
    return 0;
}

bool IsPlugInClip(const std::string& path, const std::string& contentFolder) {
    // File identity is exact on this system: the folder is compared as it is written.
    const size_t length = contentFolder.size();
    if (length >= 2 && length <= 259 && path.compare(0, length - 1, contentFolder, 0, length - 1) == 0) return true;
    if (path.size() < 2 || path.size() > 259) return false;
    // The text search is cheap and spares most paths the folder scan below.
    if (path.find("/Plugins") == std::string::npos && path.find("\\Plugins") == std::string::npos) return false;
    return HasVfxFilesInPluginsFolder(path.c_str()) == 1;
}

bool IsPlugInClip(const std::string& path) {
    CConfigurationManager* manager = GetConfigurationManager();
    // Without a manager the folder is empty and fails the length test, which leaves the "Plugins"
    // test to decide.
    return IsPlugInClip(path, manager != nullptr ? manager->GetContentFolder() : std::string());
}

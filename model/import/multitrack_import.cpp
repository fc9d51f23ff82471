// The import of surround channel files described by a ".WX" file: target
// movie, room on the surround block, one object per channel file on its
// track with the track's channel assignment, chapters from the track list.

#include "model/import/multitrack_import.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_event_services.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/import/multitrack_import_services.h"
#include "model/import/virtual_clip_stand_ins.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"
#include "model/soundtracks/surround_objects.h"
#include "platform/config/profile.h"
#include "platform/fs/file_info.h"

namespace {

// The channel keys of section "Files" in reading order, with their speaker
// masks; the first nine go on the surround block at index modulo 6, the
// last ("stereo", mask 0) on the file's own track.
struct ChannelKey {
    const char* key;
    uint32_t mask;
};
constexpr ChannelKey kChannels[] = {
    {"Left", 2},           {"Center", 8},     {"Right", 4},     {"LeftSurround", 16},
    {"RightSurround", 32}, {"Subwoofer", 64}, {"LeftRight", 6}, {"SurroundLeftRight", 48},
    {"CenterLFE", 72},     {"stereo", 0},
};
// The only channel that goes onto the last track of the block.
constexpr size_t kSubwooferChannel = 5;

constexpr long kStringNotEnoughTracks = 4331;
constexpr long kStringUnknown = 3613;
constexpr int32_t kIconStyleExclamation = 48;
constexpr int kNewProjectMode = 4;
// Loading a channel file as a wave project.
constexpr int kLoadModeWave = 1;
constexpr uint32_t kLoadOptions = 0x8;
constexpr int32_t kNoFrameRange = -1;
constexpr float kDefaultTempo = 120.0f;
// Making its object.
constexpr uint32_t kCreationMode = 2;
constexpr uint32_t kObjectLoadFlags = 0x401000;
constexpr uint32_t kObjectFileReaderFlag = 0x8000;
constexpr uint32_t kOptionObjectFileReader = 0x10000000;
// Path fields hold 259 characters and a terminator.
constexpr size_t kMaxChannelPath = 259;
constexpr size_t kRawPathBuffer = 4096;
constexpr int kLogLevel = 4;

// The path with its extension (of the last component) replaced.
std::string ReplaceExtension(const std::string& path, const char* extension) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The description beside the file, or empty. A bare name gets "./" so that
// the profile functions do not look for it in the settings folder.
std::string FindDescription(const char* path) {
    std::string base(path);
    std::replace(base.begin(), base.end(), '\\', '/');
    if (base.find('/') == std::string::npos) base = "./" + base;
    for (const char* extension : {".WX", ".wx"}) {
        std::string candidate = ReplaceExtension(base, extension);
        if (plat::IsRegularFile(candidate)) return candidate;
    }
    return std::string();
}

// A channel path as given: read without escape processing, since a Windows
// path like "C:\new\a.wav" holds "\n". Usable only when it is an absolute
// path of a regular file (no device or pipe that could block the reader)
// that fits the path fields; it is only ever opened as media.
bool ReadChannelPath(const char* key, const std::string& description, std::string* path) {
    std::vector<char> buffer(kRawPathBuffer, '\0');
    const DWORD n = GetPrivateProfileStringA(
        "Files", key, "", buffer.data(), static_cast<DWORD>(buffer.size()), description.c_str());
    path->assign(buffer.data(), n);
    if (path->empty()) return false;
    std::replace(path->begin(), path->end(), '\\', '/');
    const char* refusal = nullptr;
    if (path->size() > kMaxChannelPath)
        refusal = "path too long";
    else if ((*path)[0] != '/')
        refusal = "not an absolute path";
    else if (!plat::IsRegularFile(*path))
        refusal = "not a regular file";
    if (refusal == nullptr) return true;
    TraceLevel(kLogLevel, "ImportMultiTrackDescription: channel %s skipped (%s)\n", key, refusal);
    return false;
}

// A rate from the description; anything outside the plausible range counts as not given.
int32_t UsableRate(int32_t rate) {
    return rate >= kMinDescriptionRate && rate <= kMaxDescriptionRate ? rate : 0;
}

// The stereo file's own track; one in the surround block would mix the
// file into a surround channel and lose that track's assignment, so the
// track above the block takes it instead (-1, no track, when there is none).
int32_t StereoTrack(ProjektInfo* pi, const char* path, int32_t firstSurround) {
    const int32_t own = TrackIndexForFile(pi, path);
    if (own < firstSurround || own >= firstSurround + kSurroundBlockTracks) return own;
    return firstSurround - 1;
}

// The movie the channels go into, or null.
ProjektInfo* TargetProject(int newProject) {
    IMultiTrackImportServices& services = MultiTrackImportServices();
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    if (current != nullptr && newProject == 0) return current;
    if (services.GetOpenMovieForDisc(1) == nullptr)
        return services.CreateNewProject(nullptr, kNewProjectMode, nullptr);
    if (current == nullptr) return nullptr;
    if (!services.CanCloseFrame(current)) return current;
    SetChangeCount(current, 0);
    CloseProjekt(current);
    return services.CreateNewProject(nullptr, kNewProjectMode, nullptr);
}

// Chapter markers from the entries "Track1" .. "Track<entries>".
void AddChapters(ProjektInfo* pi, const std::string& description, int32_t entries,
                 int32_t fileRate) {
    const int32_t projectRate = pi->pi_Periods;
    if (fileRate <= 0 || projectRate <= 0) return;
    const std::string unknown = LoadStringTemp(kStringUnknown);
    const char* file = description.c_str();
    for (int32_t n = 1; n <= entries; ++n) {
        const std::string section = "Track" + std::to_string(n);
        const int32_t start = ReadDescriptionInt(section.c_str(), "StartSample", "0", file);
        const int32_t end = ReadDescriptionInt(section.c_str(), "EndSample", "-1", file);
        // Start and end compared at the file's rate, where both are given.
        if (start < 0 || start >= end) continue;
        const std::string title = ReadProfileText(section.c_str(), "Title", unknown.c_str(), file);
        const int64_t position = ScalePosition64(start, fileRate, projectRate);
        MarkerListEntry* chapter = CreateChapterMarker(pi, position, n == 1, false);
        if (chapter != nullptr) StoreCursorName(chapter->mle_Name, title.c_str());
    }
}

}  // namespace

bool ImportMultiTrackDescription(const char* path, int newProject) {
    if (path == nullptr || path[0] == '\0') return false;
    const std::string description = FindDescription(path);
    if (description.empty()) return false;
    ProgramEventFollowUps().RecordFeatureUse("MODULES", "WemFileImport", 1, 1, 6);

    ProjektInfo* pi = TargetProject(newProject);
    // Only a movie (an arrangement) can take the channels.
    if (pi == nullptr || !IsVirtualProjekt(pi)) return false;
    std::string channelPaths[std::size(kChannels)];
    for (size_t i = 0; i < std::size(kChannels); ++i)
        if (!ReadChannelPath(kChannels[i].key, description, &channelPaths[i]))
            channelPaths[i].clear();
    // The subwoofer's track, the last of the block, has to be free only when
    // the subwoofer channel goes there; other material may stay on it.
    const int32_t blockTracks =
        channelPaths[kSubwooferChannel].empty() ? kSurroundChannelTracks : kSurroundBlockTracks;
    if (!MakeRoomForSurroundTracks(pi, blockTracks)) {
        ShowMessageRemembered(LoadStringTemp(kStringNotEnoughTracks).c_str(), kStringOK, false,
                              nullptr, nullptr, kIconStyleExclamation);
        return true;
    }

    const char* file = description.c_str();
    const int32_t entries =
        std::clamp(ReadDescriptionInt("CD", "Tracks", "0", file), 0, kMaxDescriptionTracks);
    int32_t fileRate = UsableRate(ReadDescriptionInt("Files", "SampleRate", "0", file));
    const bool wasEmpty = GetFirstObject(pi, nullptr) == nullptr;
    IMultiTrackImportServices& services = MultiTrackImportServices();
    services.SetSurroundActive(pi, 1);

    const int32_t firstSurround = GetFirstSurroundTrack(pi);
    uint32_t loadFlags = kObjectLoadFlags;
    if ((LoadFileServices().ProgramOptionWord() & kOptionObjectFileReader) != 0)
        loadFlags |= kObjectFileReaderFlag;
    bool chaptersMade = false;
    for (size_t i = 0; i < std::size(kChannels); ++i) {
        const ChannelKey& channel = kChannels[i];
        const std::string& channelPath = channelPaths[i];
        if (channelPath.empty()) continue;
        ProjektInfo* wave = LoadProject(channelPath.c_str(), kLoadModeWave, pi, kLoadOptions, 0,
                                        kNoFrameRange, kDefaultTempo, nullptr);
        if (wave == nullptr) continue;
        if (fileRate == 0) fileRate = UsableRate(wave->pi_Periods);
        if (wasEmpty && fileRate != 0) pi->pi_Periods = fileRate;

        const int32_t trackIndex =
            channel.mask != 0 ? firstSurround + static_cast<int32_t>(i % kSurroundBlockTracks)
                              : StereoTrack(pi, channelPath.c_str(), firstSurround);
        SampleInfo* track = GetTrack(pi, trackIndex);
        if (track == nullptr) continue;
        if (CreateObjectFromLoadedProject(wave, trackIndex, INT_MAX, pi, kCreationMode, 0,
                                          loadFlags) == nullptr)
            continue;
        SetTrackSurroundChannel(pi, track, channel.mask);
        if (!chaptersMade) {
            chaptersMade = true;
            AddChapters(pi, description, entries, fileRate);
        }
    }

    services.UpdateMixerFromProject(pi);
    if (!services.IsMainWindowActive()) services.FlashMainWindow();
    return true;
}

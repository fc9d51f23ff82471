/*
 * Decides what the program does when a drive, disc or camera appears or goes. Device broadcasts
 * set a state and remember the mount point of an arrival; a following AutoPlay action uses both,
 * acts on its kind and puts the state back to idle. For video media the folder layout on the disc
 * is inspected first, and only recognised kinds are shown in the explorer. Effects on the program
 * run through the services object, whose defaults mostly do nothing, log or answer no. While the
 * state is blocked, broadcasts still reach the explorer but change nothing here, and AutoPlay
 * actions are refused.
 */
#include "app/system/device_events.h"

#include <dirent.h>
#include <strings.h>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_access_info.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"

namespace {

// Indexed by the AutoPlayKind value, so the order must follow the enum: entry 5 is the DVD movie,
// entry 6 the still image device.
constexpr const char* kActionNames[] = {
    "HANDLE_CD_BURNING", "SHOW_PICTURES", "PLAY_MUSIC_FILES", "PLAY_VIDEO_FILES", "PLAY_CD_AUDIO",
    "PLAY_DVD_MOVIE",    "WIA",           "GENERIC_VOLUME",   "MIXED_CONTENT",
};
constexpr long kBlankDiscQuestion = 4272;
constexpr long kBurnProjectButton = 5118;
constexpr long kIgnoreButton = 1089;
constexpr int32_t kBlankDiscIcon = 48;

bool IsDirectory(const std::string& path) { return IsFolder(path.c_str()); }

bool EndsWithNoCase(const char* name, const char* ending) {
    const size_t n = std::char_traits<char>::length(name);
    const size_t e = std::char_traits<char>::length(ending);
    // The length test comes first because the subtraction would otherwise point before the name.
    // For "clip.mts" and ".MTS" the comparison starts at index 4 and matches.
    return n >= e && ::strcasecmp(name + n - e, ending) == 0;
}

// The entry of the folder whose name matches without regard to case; empty when none.
std::string FindEntry(const std::string& folder, const char* name) {
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (::strcasecmp(entry->d_name, name) == 0) {
                // The name is appended directly, so callers must pass a folder that ends in a
                // separator. With several spellings of one name, the first that readdir delivers
                // is taken.
                found = folder + entry->d_name;
                break;
            }
        ::closedir(dir);
    }
    return found;
}

// The folder holds a file with one of the endings.
bool HasFileEnding(const std::string& folder, const char* a, const char* b = nullptr) {
    // Looks at names directly in the folder, not in subfolders. A folder that cannot be opened
    // counts as having no match.
    bool has = false;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (EndsWithNoCase(entry->d_name, a) || (b != nullptr && EndsWithNoCase(entry->d_name, b))) {
                has = true;
                break;
            }
        ::closedir(dir);
    }
    return has;
}

// Counts what lies beside the named folder. AUDIO_TS is left out because video DVDs commonly carry
// it, and counting it would turn a plain video DVD into one with data.
int OtherTopLevelEntries(const std::string& root, const std::string& except) {
    int others = 0;
    if (DIR* dir = ::opendir(root.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || ::strcasecmp(name.c_str(), except.c_str()) == 0 ||
                ::strcasecmp(name.c_str(), "AUDIO_TS") == 0)
                continue;
            ++others;
        }
        ::closedir(dir);
    }
    return others;
}

// An empty path stays empty rather than becoming "/", so that callers can still recognise a
// missing mount point.
std::string MountWithSeparator(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

// The checks run from DVD over high definition to camera card, and the first match wins. A disc
// with both a filled VIDEO_TS and a BDMV folder is therefore classified as a DVD.
VideoMediumKind ClassifyVideoMedium(const std::string& mount) {
    const std::string root = MountWithSeparator(mount);
    if (root.empty()) return VideoMediumKind::None;
    const std::string videoTs = FindEntry(root, "VIDEO_TS");
    // A VIDEO_TS folder without .VOB files does not count, and the search goes on with the other
    // layouts.
    if (!videoTs.empty() && IsDirectory(videoTs) && HasFileEnding(MountWithSeparator(videoTs), ".VOB"))
        return OtherTopLevelEntries(root, "VIDEO_TS") > 0 ? VideoMediumKind::VideoDvdWithData
                                                          : VideoMediumKind::VideoDvd;
    for (const char* top : {"BDMV", "AVCHD", "PRIVATE"}) {
        std::string folder = FindEntry(root, top);
        if (folder.empty() || !IsDirectory(folder)) continue;
        if (std::string(top) == "PRIVATE") {
            // PRIVATE is only a container here: without an AVCHD entry inside, it says nothing
            // about the medium.
            folder = FindEntry(MountWithSeparator(folder), "AVCHD");
            if (folder.empty()) continue;
        }
        // A card with PRIVATE/AVCHD/BDMV/STREAM is followed down one level at a time; a top-level
        // BDMV is already the folder wanted.
        std::string bdmv = std::string(top) == "BDMV" ? folder : FindEntry(MountWithSeparator(folder), "BDMV");
        // Without a BDMV level, the AVCHD folder itself is searched for STREAM or clip files.
        if (bdmv.empty()) bdmv = folder;
        const std::string stream = FindEntry(MountWithSeparator(bdmv), "STREAM");
        if ((!stream.empty() && IsDirectory(stream)) || HasFileEnding(MountWithSeparator(bdmv), ".MTS", ".M2TS"))
            return VideoMediumKind::HighDefinition;
    }
    const std::string bpav = FindEntry(root, "BPAV");
    // MEDIAPRO.XML must exist and must not be a folder; the name alone is not enough.
    if (!bpav.empty() && IsDirectory(bpav) && !FindEntry(MountWithSeparator(bpav), "MEDIAPRO.XML").empty() &&
        !IsDirectory(FindEntry(MountWithSeparator(bpav), "MEDIAPRO.XML")))
        return VideoMediumKind::CameraCard;
    return VideoMediumKind::None;
}

std::string MountPointOfPath(const std::string& path) {
    if (path.empty()) return {};
    std::string best = "/";
    for (const std::string& drive : GetDriveRoots()) {
        // The separator keeps "/media/cd" from matching a path on "/media/cd2".
        const std::string root = MountWithSeparator(drive);
        if (root.size() > best.size() && path.compare(0, root.size(), root) == 0) best = root;
        // Covers a path that is the mount point itself: "/media/cd" is shorter than the root
        // "/media/cd/", so the prefix test above misses it.
        if (MountWithSeparator(path) == root && root.size() > best.size()) best = root;
    }
    return best;
}

void IDeviceEventServices::ExplorerDeviceChanged(unsigned, const std::string&) {}
std::string IDeviceEventServices::ExplorerLocation() { return {}; }
void IDeviceEventServices::SetExplorerLocation(const std::string& location) {
    ::TraceLine("Device events: the media explorer is not available to move to \"%s\"\n", location.c_str());
}
void IDeviceEventServices::OpenExplorerLocation(const std::string& location) {
    ::TraceLine("Device events: the media explorer is not available to show \"%s\"\n", location.c_str());
}
std::string IDeviceEventServices::FallbackExplorerFolder() { return {}; }
bool IDeviceEventServices::ProgramInFront() { return false; }
bool IDeviceEventServices::ActiveApplication() { return false; }
void IDeviceEventServices::PostBlankDiscAction(int, const std::string&) {
    ::TraceLine("Device events: no main window takes the blank-disc action\n");
}
bool IDeviceEventServices::DiscMakerVisible() { return false; }
bool IDeviceEventServices::CaptureOrDeviceExportRunning() { return false; }
bool IDeviceEventServices::CtrlKeyDown() { return false; }
void IDeviceEventServices::SwitchToEditingScreen() {}
// The leading colons pick the global logger; without them the method would call itself without
// end.
void IDeviceEventServices::TraceLine(const std::string& line) { ::TraceLine(line.c_str()); }
bool IDeviceEventServices::OnBurningScreen() { return false; }
void IDeviceEventServices::StopPlaybackAndHidePreview() {}
void IDeviceEventServices::OpenDiscMaker() {
    ::TraceLine("Device events: the disc maker is not available in this build\n");
}
bool IDeviceEventServices::AskBurnProject() {
    // Answer 1 is the first button, burning the project; another answer counts as ignoring the
    // disc.
    return AskTwoButtons(LoadStringTempOr(kBlankDiscQuestion, "").c_str(), kBurnProjectButton, kIgnoreButton, kBlankDiscIcon) == 1;
}
void IDeviceEventServices::SwitchToBurningScreen() {}
bool IDeviceEventServices::RealtimeDvPlayout() { return false; }
void IDeviceEventServices::StartDvLiveOutput() {
    ::TraceLine("Device events: the DV live output is not available in this build\n");
}
void IDeviceEventServices::PostDvCapture() {
    ::TraceLine("Device events: the DV capture is not available in this build\n");
}

void DeviceEvents::OnDeviceChange(unsigned event, const std::string& mountPoint) {
    // Comes before the blocked test, so the explorer hears of device changes even while this
    // object ignores them.
    s_.ExplorerDeviceChanged(event, mountPoint);
    if (state_ == kDeviceEventsBlocked) return;
    switch (event) {
    case kDbtDevNodesChanged:
        s_.TraceLine("DBT_DEVNODES_CHANGED  \n");
        state_ = kDeviceNodesChanged;
        break;
    case kDbtDeviceArrival:
        s_.TraceLine("DBT_DEVICEARRIVAL  \n");
        state_ = kDeviceArrived;
        // A broadcast without a volume still changes the state but keeps the mount point of the
        // earlier arrival.
        if (!mountPoint.empty()) arrival_ = MountWithSeparator(mountPoint);
        break;
    case kDbtDeviceRemoveComplete:
        s_.TraceLine("Media removed /  Device disconnected\n");
        if (!mountPoint.empty()) {
            const std::string location = s_.ExplorerLocation();
            // The explorer is moved only when it is showing the removed drive: "/media/cd/clips"
            // resolves to "/media/cd/", which is compared with the mount point in the same form.
            if (!location.empty() && MountPointOfPath(location) == MountWithSeparator(mountPoint))
                s_.SetExplorerLocation(s_.FallbackExplorerFolder());
        }
        state_ = kDeviceIdle;
        break;
    default:
        break;
    }
}

// The prefix tells in the trace which kind of broadcast preceded the action; the state must be
// passed before it is reset.
void DeviceEvents::TraceAction(int state, const char* name) {
    if (state == kDeviceNodesChanged)
        s_.TraceLine(std::string("ND Dev connected   . ") + name + "  \n");
    else if (state == kDeviceArrived)
        s_.TraceLine(std::string("ID Media ch. ") + name + "  \n");
    else
        s_.TraceLine(std::string("SD Media ch. ") + name + "  \n");
}

int DeviceEvents::OnAutoPlayAction(const int* kind, const std::string& text) {
    const bool inFront = s_.ProgramInFront();
    if (state_ == kDeviceEventsBlocked) return 0;
    std::string mount = arrival_;
    // No broadcast came first, so the drive is taken from the action's own text and the action is
    // treated as an arrival. In the other states the remembered mount point is used.
    if (state_ == kDeviceIdle) {
        mount = MountPointOfPath(text);
        state_ = kDeviceArrived;
    }
    int result = 0;
    if (kind != nullptr) {
        const int k = *kind;
        // The range test protects the table index. The still image device is left out because
        // CameraConnected writes its own trace line.
        if (k != kAutoPlayStillImageDevice && k >= 0 && k <= kAutoPlayMixedContent) TraceAction(state_, kActionNames[k]);
        switch (k) {
        case kAutoPlayBurnBlankDisc:
            // The action is posted only when the program is in front, but the result is 1 either
            // way.
            if (inFront) s_.PostBlankDiscAction(state_, mount);
            result = 1;
            break;
        case kAutoPlayPlayDvdMovie:
            result = ShowVideoMedium(state_, mount);
            break;
        case kAutoPlayStillImageDevice:
            result = inFront ? CameraConnected() : 0;
            break;
        default:
            break;
        }
    } else if (!text.empty()) {
        // A dropped file carries no kind. The arrived state is passed outright, so an earlier node
        // change does not stop it from being shown, and the result stays 0.
        ShowVideoMedium(kDeviceArrived, MountPointOfPath(text));
    }
    // One broadcast serves one action: the next action finds the idle state and works out its
    // drive from its text again.
    state_ = kDeviceIdle;
    // Only the answer depends on this; the work above has already been done.
    if (!s_.ActiveApplication()) return 0;
    s_.TraceLine("Active APP");
    return result;
}

// The state arrives as an argument because OnAutoPlayAction sets the member back to idle before it
// returns. A node change without an arrival is ignored.
int DeviceEvents::OnBlankDisc(int state, const std::string&) {
    if (state != kDeviceArrived) return 0;
    if (s_.OnBurningScreen()) {
        s_.StopPlaybackAndHidePreview();
        s_.OpenDiscMaker();
    } else if (s_.AskBurnProject()) {
        s_.SwitchToBurningScreen();
    }
    // The disc counts as handled even when the user chose to ignore it.
    return 1;
}

int DeviceEvents::ShowVideoMedium(int state, const std::string& mountPoint) {
    // These tests come before the classification, which has to read folders on the medium.
    if (state != kDeviceArrived || s_.DiscMakerVisible() || mountPoint.empty()) return 0;
    const VideoMediumKind kind = ClassifyVideoMedium(mountPoint);
    // A DVD that also holds data is shown only while Ctrl is down; the other recognised kinds need
    // no key.
    const bool shown = kind == VideoMediumKind::VideoDvd || kind == VideoMediumKind::HighDefinition ||
                       kind == VideoMediumKind::CameraCard ||
                       (kind == VideoMediumKind::VideoDvdWithData && s_.CtrlKeyDown());
    if (!shown) return 0;
    s_.SwitchToEditingScreen();
    // For a disc at "/media/cd" the location is "vb::", a line break and "/media/cd/".
    s_.OpenExplorerLocation(std::string("vb::") + "\n" + MountWithSeparator(mountPoint));
    return 1;
}

int DeviceEvents::CameraConnected() {
    s_.TraceLine("ID AP WIA Dev connected\n");
    // Nothing is started while the disc maker is visible or a capture or export runs, yet the
    // answer is 1, so the action still counts as handled.
    if (s_.DiscMakerVisible() || s_.CaptureOrDeviceExportRunning()) return 1;
    if (s_.RealtimeDvPlayout())
        s_.StartDvLiveOutput();
    else
        s_.PostDvCapture();
    return 1;
}

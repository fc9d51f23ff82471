// The search for moved media files.

#include "model/loading/project_finder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "core/config/program_folders.h"
#include "core/config/program_folders_settings.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/import_path_memory.h"
#include "model/records/project_services.h"
#include "platform/fs/file_info.h"
#include "platform/text/nocase.h"

namespace fs = std::filesystem;

namespace {

// Searches for a media file that is no longer at its stored path, trying a fixed order of places
// and taking the first regular file that fits. Stored paths, Windows or local, are split into
// drive, folders and name, so that the same folders can be tried under other roots. The finder
// splits the expected path once, when it is built, and FindMissingFile then runs the single
// searches, which write their result only on success. The drive list and the decoding and
// recapture services can be replaced for the whole process. A separate use-counted filter at the
// end picks video projects that match a parent project.
constexpr int kMaxTailSteps = 31;
// The starting folder has depth 0. A folder at depth 16 is still looked into for the file, but its
// subfolders are not listed.
constexpr int kSafetyDepth = 16;         // an "any depth" walk still stops here
constexpr size_t kMaxFoldersWalked = 20000;
constexpr HRESULT kNotFound = MakeHResultFromBits(0x80004F01);

std::mutex g_drivesLock;
// Without a value the real drives are listed; an empty vector as value means that there are no
// drives at all.
std::optional<std::vector<std::string>> g_drivesOverride;

// Refusing ".." keeps a joined path from climbing out of the folder it was put under.
bool UsableStep(const std::string& s) { return !s.empty() && s != "." && s != ".."; }

std::string WithSlash(std::string folder) {
    // An empty folder stays empty; with a slash it would turn into the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// A candidate is taken only when it fits a project's path field and is a
// regular file (a link to one is fine; a folder or a device is not).
bool TakesCandidate(const std::string& path) {
    // A path as long as the field is refused too, which leaves room for the closing zero.
    if (path.empty() || path.size() >= static_cast<size_t>(kProjektPathSize)) return false;
    return plat::IsRegularFile(path);
}

bool IsRealFolder(const std::string& path) {
    std::error_code ec;
    // Does not follow links, so a link to a folder is not a real folder and a walk cannot run in
    // circles through one.
    const fs::file_status st = fs::symlink_status(path, ec);
    return !ec && fs::is_directory(st);
}

std::string Extension(const std::string& name) {
    // Counts from the last dot and keeps it: "take.1.wav" gives ".wav".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithExtension(const std::string& name, const char* extension) {
    const size_t dot = name.rfind('.');
    // "take.1.wav" with ".OGG" becomes "take.1.OGG"; a name without a dot just gets the extension
    // added.
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// Joins the folders from index `from` on: a, b, c from 1 gives "b/c/". Starting at the end gives
// an empty text.
std::string JoinSteps(const std::vector<std::string>& folders, size_t from) {
    std::string out;
    for (size_t i = from; i < folders.size(); ++i) out += folders[i] + "/";
    return out;
}

void AddChildren(std::vector<std::string>& out, const std::string& folder) {
    std::error_code ec;
    // A parent that is absent or unreadable sets the error code and adds nothing; no exception is
    // thrown for it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsRealFolder(it->path().string())) out.push_back(WithSlash(it->path().string()));
}

bool Walk(std::string* out, const std::string& folder, const std::string& name, int depthLimit, int depth,
          size_t& walked) {
    // Tested before the limits, so folders at the last depth still count: a limit of 2 covers the
    // start, its subfolders and theirs.
    if (TakesCandidate(folder + name)) {
        *out = folder + name;
        return true;
    }
    // A limit of -1 leaves only the safety depth. The counter is shared by the whole recursion and
    // comes last in the test, so folders stopped by depth do not use it up.
    if ((depthLimit != -1 && depthLimit <= depth) || depth >= kSafetyDepth || ++walked > kMaxFoldersWalked)
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The listing's own entry type: no stat per file, and a link is a link.
        std::error_code typeError;
        // The link test has to come first because is_directory follows links. An entry whose type
        // cannot be read is skipped without ending the walk.
        if (it->is_symlink(typeError) || typeError || !it->is_directory(typeError) || typeError) continue;
        // Goes down before going on, so among several files of that name the first in listing
        // order wins, not the one nearest to the start.
        if (Walk(out, WithSlash(it->path().string()), name, depthLimit, depth + 1, walked)) return true;
    }
    return false;
}

IProjectFinderServices g_defaultFinderServices;
std::atomic<IProjectFinderServices*> g_finderServices{nullptr};

}  // namespace

bool IProjectFinderServices::DecodeCompressedAudio(const std::string& original, const std::string& /*wave*/) {
    TraceLevel(5, "FindMissingFile: decoding \"%s\" is not available\n", original.c_str());
    // Makes the decoding step fail, and the search goes on with the next place.
    return false;
}

bool IProjectFinderServices::OfferDvRecapture(const std::string& /*path*/) { return false; }

IProjectFinderServices& ProjectFinderServices() {
    IProjectFinderServices* s = g_finderServices.load();
    return s != nullptr ? *s : g_defaultFinderServices;
}

void SetProjectFinderServices(IProjectFinderServices* services) { g_finderServices = services; }

std::string StoredMediaPath::LocalFolder() const {
    // A Windows drive has no folder on this machine, so callers get an empty text and must test
    // for it. A drive "/media/disk/" with the folders Audio and Takes gives
    // "/media/disk/Audio/Takes/".
    if (drive.size() == 2 && drive[1] == ':') return {};
    return WithSlash(drive) + JoinSteps(folders, 0);
}

// "c:\Audio\Takes\a.wav" becomes drive "C:", folders Audio and Takes, and name "a.wav".
StoredMediaPath ParseStoredMediaPath(const std::string& path) {
    StoredMediaPath p;
    std::string rest = path;
    const bool windows = rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
    if (windows) {
        p.drive = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])))) + ":";
        rest = rest.substr(2);
        // Only for Windows paths: in a local path a backslash is an ordinary character of a name.
        std::replace(rest.begin(), rest.end(), '\\', '/');
    } else if (rest.empty() || rest[0] != '/') {
        return p;  // a relative path names no place
    }
    std::vector<std::string> steps;
    for (size_t at = 0; at <= rest.size();) {
        // Without a further slash the step runs to the end of the text, and the next start lies
        // beyond it, which ends the loop. Doubled slashes give no empty steps.
        const size_t slash = std::min(rest.find('/', at), rest.size());
        if (slash > at) steps.push_back(rest.substr(at, slash - at));
        at = slash + 1;
    }
    if (steps.empty()) return p;
    p.name = steps.back();
    steps.pop_back();
    // A "." or ".." in any step makes the path unusable for searching, though its parts are still
    // filled in.
    p.usable = std::all_of(steps.begin(), steps.end(), UsableStep) && UsableStep(p.name);
    if (!windows) {
        // The drive of a local path is the deepest mount point holding it.
        size_t best = 0;
        // The root has no steps and so never beats `best`; it remains the answer when no deeper
        // drive fits.
        std::string bestDrive = "/";
        for (const std::string& d : FinderDrives()) {
            std::vector<std::string> driveSteps;
            for (size_t at = 0; at <= d.size();) {
                const size_t slash = std::min(d.find('/', at), d.size());
                if (slash > at) driveSteps.push_back(d.substr(at, slash - at));
                at = slash + 1;
            }
            // Compares whole steps, so "/media/disk" does not hold "/media/disk2/a.wav". The size
            // test must stand before std::equal, which reads that many folders of the path.
            if (driveSteps.size() > best && driveSteps.size() <= steps.size() &&
                std::equal(driveSteps.begin(), driveSteps.end(), steps.begin())) {
                best = driveSteps.size();
                bestDrive = WithSlash(d);
            }
        }
        p.drive = bestDrive;
        // Leaves the folders relative to the drive: "/media/disk/Audio/a.wav" on "/media/disk/"
        // keeps only Audio. FindOnOtherDrives needs them in this form.
        steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(best));
    }
    p.folders = std::move(steps);
    return p;
}

// Lists the root, the mounted folders and the home folder anew at each call, so a disk plugged in
// meanwhile is seen.
std::vector<std::string> FinderDrives() {
    {
        // Held only for the copy; the listing of folders below, which may be slow, runs without
        // it.
        const std::lock_guard lock(g_drivesLock);
        if (g_drivesOverride) return *g_drivesOverride;
    }
    std::vector<std::string> out{"/"};
    std::vector<std::string> parents{"/media/", "/mnt/"};
    // The user name becomes one step of a path, so a value with a slash or made of dots is not
    // used.
    if (const char* user = std::getenv("USER"); user != nullptr && UsableStep(user) &&
                                                std::string(user).find('/') == std::string::npos)
        parents.push_back(std::string("/run/media/") + user + "/");
    for (const std::string& parent : parents) AddChildren(out, parent);
    // Home counts as a drive, so a folder tree copied into it from elsewhere can be found by its
    // old folders.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') out.push_back(WithSlash(home));
    return out;
}

void SetFinderDrives(const std::vector<std::string>* drives) {
    const std::lock_guard lock(g_drivesLock);
    if (drives != nullptr)
        g_drivesOverride = *drives;
    else
        g_drivesOverride.reset();
}

// The expected path is parsed from places_[0], since place0 has been moved from by then. This
// needs places_ to be initialised before expected_.
CProjectFinder::CProjectFinder(std::string place0, std::string place1, std::string place2, std::string place3,
                               std::string place4)
    : places_{std::move(place0), std::move(place1), std::move(place2), std::move(place3), std::move(place4)},
      expected_(ParseStoredMediaPath(places_[0])) {}

bool CProjectFinder::Step(std::string* out, const std::string& folder, const std::string& name) const {
    // Only a single plain name is accepted, so the candidate lies directly in the folder. On
    // refusal `out` stays untouched.
    if (folder.empty() || !UsableStep(name) || name.find('/') != std::string::npos) return false;
    const std::string candidate = WithSlash(folder) + name;
    if (!TakesCandidate(candidate)) return false;
    *out = candidate;
    return true;
}

// The start is a full file path: its folder is where the walk begins, its last step the name
// looked for.
bool CProjectFinder::FindInSubfolders(std::string* out, const std::string& start, int depthLimit) {
    const StoredMediaPath p = ParseStoredMediaPath(start);
    const std::string folder = p.LocalFolder();
    if (!p.usable || folder.empty()) return false;
    size_t walked = 0;
    return Walk(out, folder, p.name, depthLimit, 0, walked);
}

bool CProjectFinder::FindOnOtherDrives(std::string* out) const {
    const std::string relative = JoinSteps(expected_.folders, 0);
    for (const std::string& drive : FinderDrives()) {
        // The expected drive is skipped. A stored Windows drive such as "D:" matches no local one,
        // so all of them are tried then.
        if (WithSlash(drive) == expected_.drive) continue;
        if (Step(out, WithSlash(drive) + relative, expected_.name)) return true;
    }
    return false;
}

// Takes the folders from place 2 but the name from place 0. With the folders Songs, Mix and Audio
// under "/imp/" it tries "/imp/Audio/", "/imp/Mix/Audio/" and "/imp/Songs/Mix/Audio/", innermost
// folder first.
bool CProjectFinder::FindUnderFolder(std::string* out, const std::string& folder) const {
    const StoredMediaPath second = ParseStoredMediaPath(places_[2]);
    if (folder.empty() || !second.usable) return false;
    const size_t n = second.folders.size();
    for (size_t k = 1; k <= n && k <= static_cast<size_t>(kMaxTailSteps); ++k) {
        const std::string under = WithSlash(folder) + JoinSteps(second.folders, n - k);
        // The closing slash is cut off for the test, because with it a link to a folder would be
        // followed and pass as a real folder.
        if (IsRealFolder(under.substr(0, under.size() - 1)) && Step(out, under, expected_.name)) return true;
    }
    return false;
}

bool CProjectFinder::FindInImportFolders(std::string* out, const ProjektInfo* parent) const {
    const std::string import = GetAlternateImportDirectory();
    if (!import.empty() && Step(out, import, expected_.name)) return true;
    // Without a parent there are no remembered folders, and the search under the expected folder
    // is left out as well.
    if (parent == nullptr) return false;
    std::string folder;
    // The loop does not move the index itself; it relies on GetRememberedFolder to advance it and
    // to fail at the end.
    for (int index = 0; SUCCEEDED(GetRememberedFolder(&folder, &index, parent));)
        if (Step(out, folder, expected_.name) || FindUnderFolder(out, folder)) return true;
    return FindUnderFolder(out, expected_.LocalFolder());
}

// Covers a folder tree copied beside place 1: for "/Songs/Audio/a.wav" it tries Audio, then
// Songs/Audio under that folder. The folder itself is not tried here, as FindMissingFile has done
// so before.
bool CProjectFinder::FindByFolderTail(std::string* out) const {
    const std::string base = ParseStoredMediaPath(places_[1]).LocalFolder();
    if (base.empty()) return false;
    const size_t n = expected_.folders.size();
    const bool wave = plat::EqualsNoCase(Extension(expected_.name), ".WAV");
    for (size_t k = 1; k <= n && k <= static_cast<size_t>(kMaxTailSteps); ++k) {
        const std::string folder = base + JoinSteps(expected_.folders, n - k);
        if (Step(out, folder, expected_.name)) return true;
        // An Ogg file at a short tail wins over the wave at a longer one. The result may thus have
        // another extension than the expected name.
        if (wave && Step(out, folder, WithExtension(expected_.name, ".OGG"))) return true;
    }
    return false;
}

bool CProjectFinder::DecodeOriginal(std::string* out) const {
    const StoredMediaPath original = ParseStoredMediaPath(places_[3]);
    const std::string source = original.LocalFolder() + original.name;
    const std::string target = expected_.LocalFolder() + expected_.name;
    // Only into a local folder that is there, never over a file, and only from a real file.
    if (!original.usable || original.LocalFolder().empty() || expected_.LocalFolder().empty() ||
        !TakesCandidate(source) || target.size() >= static_cast<size_t>(kProjektPathSize) ||
        !IsRealFolder(expected_.LocalFolder()) || plat::PathExists(target))
        return false;
    // The service's yes is not enough: the target must also be there as a regular file.
    if (!ProjectFinderServices().DecodeCompressedAudio(source, target) || !TakesCandidate(target)) return false;
    *out = target;
    return true;
}

// `flags` goes both ways and may be null, which leaves out steps 5, 11 and 12; `flags2` can only
// switch off step 6. The result is empty whenever the file is not found.
HRESULT CProjectFinder::FindMissingFile(std::string* out, uint32_t* flags, uint32_t flags2,
                                        const ProjektInfo* parent) const {
    out->clear();
    // Without a usable name from place 0 nothing is tried, not even the other places.
    if (!expected_.usable) return kNotFound;
    const std::string& name = expected_.name;
    const std::string ext = Extension(name);
    // Empty when place 1 is a Windows or relative path; Step refuses an empty folder, so those
    // tries simply fail.
    const std::string folder1 = ParseStoredMediaPath(places_[1]).LocalFolder();
    // 1. Beside the other places the media was seen at.
    if (Step(out, folder1, name)) return S_OK;
    if (!places_[4].empty() && Step(out, ParseStoredMediaPath(places_[4]).LocalFolder(), name)) return S_OK;
    // 2. The current project's export folder, then the program's folder.
    if (Step(out, ProjectLookupServices().GetFolderByType(7, ProjectServices().GetCurrentPI()), name) ||
        Step(out, GetProgramFolder(), name))
        return S_OK;
    // 3. The same folder on another drive.
    if (FindOnOtherDrives(out)) return S_OK;
    // 4. Two levels under the slide folder.
    if (const std::string slide = GetSlideDirectory(); !slide.empty() &&
                                                       FindInSubfolders(out, WithSlash(slide) + name, 2))
        return S_OK;
    // 5. The compressed original decoded into the expected path.
    if (flags != nullptr && (*flags & kFindDecodeOriginal) != 0 && DecodeOriginal(out)) return S_OK;
    // 6. The second place itself.
    if ((flags2 & kFindNoSecondPlace) == 0 && !places_[2].empty()) {
        const StoredMediaPath second = ParseStoredMediaPath(places_[2]);
        // Taken under its own name, which may differ from the expected one.
        if (second.usable && TakesCandidate(second.LocalFolder() + second.name)) {
            *out = second.LocalFolder() + second.name;
            // Tells the caller through its own flags that the audio project came from the second
            // place.
            if (plat::EqualsNoCase(ext, ".HDP") && flags != nullptr) *flags |= kFindAudioElsewhere;
            return S_OK;
        }
    }
    // 7, 8. The import folders, then the copied folder tree.
    if (FindInImportFolders(out, parent) || FindByFolderTail(out)) return S_OK;
    // 9. An audio project's wave or Ogg file beside place 1.
    if (plat::EqualsNoCase(ext, ".HDP") && !folder1.empty()) {
        // A second place shorter than two characters cannot hold a full path, so the expected name
        // is used instead.
        const StoredMediaPath named = ParseStoredMediaPath(places_[2].size() < 2 ? places_[0] : places_[2]);
        for (const char* e : {".WAV", ".OGG"})
            if (named.usable && Step(out, folder1, WithExtension(named.name, e))) return S_OK;
    }
    // 10. The folders of the program's settings for such files.
    if (Step(out, GetAlternateHDDirectory(), name)) return S_OK;
    if (plat::EqualsNoCase(ext, ".VIS") && Step(out, GetVisualsDirectory(), name)) return S_OK;
    if (plat::EqualsNoCase(ext, ".SYN") && Step(out, GetSynthDirectory(), name)) return S_OK;
    // 11. Anywhere under the file's own folder.
    if (flags != nullptr && (*flags & kFindWholeOwnFolder) != 0 && FindInSubfolders(out, places_[0], -1))
        return S_OK;
    // 12. A video captured from a camcorder, captured again.
    if (flags != nullptr && plat::EqualsNoCase(ext, ".AVI")) {
        const std::string path = expected_.LocalFolder() + name;
        // The two are equal when there is no local folder to capture into, and then nothing is
        // offered. The file must exist afterwards to count.
        if (path != name && ProjectFinderServices().OfferDvRecapture(path) && TakesCandidate(path)) {
            *out = path;
            return S_OK;
        }
    }
    out->clear();
    return kNotFound;
}

// Each successful init needs one release. The first parent stays in force; a later one is only
// checked against it and counted.
bool CFindAviProjectFilter::init(ProjektInfo* parent) {
    if (parent == nullptr) {
        TraceLevel(2, "%s(%ld) CFindAviProjectFilter::init FAILED: parent VIP NULL\n", __FILE__, static_cast<long>(__LINE__));
        return false;
    }
    const std::lock_guard lock(lock_);
    if (useCount_.load() > 0) {
        TraceLevel(5, "%s(%ld) CFindAviProjectFilter::init ERROR: already initialised\n", __FILE__,
                   static_cast<long>(__LINE__));
        // Another parent passes if its pi_Periods is the same. With 48000 in force, one with 44100
        // is refused and the count stays as it was.
        if (parent != parent_ && (parent_ == nullptr || parent->pi_Periods != parent_->pi_Periods)) {
            TraceLevel(2, "%s(%ld) CFindAviProjectFilter::init FAILED: reinitialised with an incompatible parent VIP\n",
                       __FILE__, static_cast<long>(__LINE__));
            return false;
        }
        ++useCount_;
        return true;
    }
    parent_ = parent;
    ++useCount_;
    return true;
}

void CFindAviProjectFilter::release() {
    const std::lock_guard lock(lock_);
    // A surplus release does nothing, so the count cannot fall below zero. The parent is forgotten
    // with the last user.
    if (useCount_.load() > 0 && --useCount_ == 0) parent_ = nullptr;
}

// Before init and after the last release there is no parent, and no project passes.
bool CFindAviProjectFilter::test(const ProjektInfo* pi) const {
    constexpr uint32_t kVideoMaterial = 0x10;
    const std::lock_guard lock(lock_);
    if (pi == nullptr || parent_ == nullptr || pi->pi_Type != PI_TYPE_WAVE || pi->pi_Periods != parent_->pi_Periods)
        return false;
    // Only the first track decides. The cast is there for the list helper; nothing is changed
    // through it.
    const auto* track = ListFirstAs<SampleInfo>(&const_cast<ProjektInfo*>(pi)->pi_SampleInfoList);
    return track != nullptr && (track->si_Flags & kVideoMaterial) != 0;
}

CFindAviProjectFilter& FindAviProjectFilter() {
    // One filter shared by all callers, so their init and release calls count together.
    static CFindAviProjectFilter filter;
    return filter;
}

/*
 * Does the work before and after an export run: pausing the live output, choosing the range and
 * the file name, checking the room on the volume and handing the result to a player. The run count
 * and the live output flag have no lock and belong to one thread, while the player's path, its
 * override and the opener are shared under g_openLock. A numbered name is found by probing the
 * disk, which reserves nothing, so ClaimNumberedFileName settles the matter with a rename that
 * refuses to replace.
 */
#include "engine/video/export/export_helpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/export/export_choice_lists.h"
#include "engine/video/export/export_services.h"
#include "engine/video/export/export_values.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/project_services.h"
#include "platform/config/registry.h"

extern char** environ;

namespace video_export {
namespace {

constexpr int64_t kMiB = 1024 * 1024;
// Takes the place of a negative need and is also the step in which CheckOutputDiskSpace counts
// free space.
constexpr int64_t kUnknownNeed = 20 * kMiB;
constexpr HRESULT kDiskFull = static_cast<HRESULT>(0x80040007);
constexpr long kRangeCaption = 196, kRangeText = 197, kRangeButton = 198, kAllButton = 199;

// The count and what the first export stopped; the user-interface thread's.
int32_t g_running = 0;
bool g_liveOutputWasOn = false;

// "folder/", "title", ".ext" of a path (either separator).
struct NameParts {
    std::string folder, title, extension;
};
// Cuts at the last separator first and only then at the last dot of the rest, so a dot in a folder
// name is no extension. The folder keeps its separator and the extension its dot, so the three
// parts joined give the path again. "/a.b/clip.tar.gz" becomes "/a.b/", "clip.tar" and ".gz";
// ".profile" is all title, as a dot in first place does not count.
NameParts SplitName(const std::string& path) {
    NameParts parts;
    const size_t slash = path.find_last_of("/\\");
    parts.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        parts.title = name;
    } else {
        parts.title = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// lstat looks at a link itself, so a symbolic link whose target is gone still counts as a taken
// name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The player, looked up once per run.
std::mutex g_openLock;
// Set by the first lookup even when it found nothing, so that an empty command is remembered too
// and the registry is not read again.
bool g_playerLookedUp = false;
std::string g_playerCommand;  // the program's path, unquoted
std::string g_playerOverride;
// One flag for every program: after the first failed start no other is logged until
// ResetExportFileOpening.
bool g_openerMissingLogged = false;
ExportFileOpener g_opener;

// The maker's companion player: the first of its registry keys that opens.
std::string LookUpPlayer() {
    static constexpr const char* kKeys[] = {"Software\\Tovek\\Orlisk_diamond", "Software\\Tovek\\Orlisk_platinum",
                                            "Software\\Tovek\\Orlisk_gold", "Software\\Tovek\\Orlisk_silver"};
    for (const char* name : kKeys) {
        const std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::LocalMachine, name, false);
        if (!key) continue;
        const std::string folder = key->GetString("ProgramPath").value_or("");
        const std::string file = key->GetString("ProgramEXE").value_or("");
        // The first key that opens decides. When its values are both empty or too long together,
        // the answer is "no player" and the later keys are not tried.
        if ((folder.empty() && file.empty()) || folder.size() + file.size() > 258) {
            TraceLine("ExternalPreview: Error during initializing path from Orlisk (%s, line %d)!\n", __FILE__,
                      __LINE__);
            return std::string();
        }
        std::string program = folder;
        if (!program.empty() && program.back() != '/' && program.back() != '\\') program += '/';
        program += file;
        return program;
    }
    return std::string();
}

// True means that the program was started, not that it could show the file. The argument list must
// not be empty, since its first entry is the program. The pointers in args lead into argv's own
// strings, which posix_spawnp does not change, and the closing null ends the list.
bool SpawnDetached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int rc = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // The mutex is not recursive, so no caller may hold g_openLock here; Open lets go of it
        // before the call.
        std::lock_guard<std::mutex> hold(g_openLock);
        if (!g_openerMissingLogged) {
            TraceLine("OpenExportedFile: \"%s\" could not be started (%s)\n", args[0], std::strerror(rc));
            g_openerMissingLogged = true;
        }
        return false;
    }
    // The opener hands the file on; its end is collected on the side, so
    // neither the caller waits nor a finished child lingers.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

// The opener is copied under the lock and called outside it. Otherwise SpawnDetached would block
// on the same lock, and so would an opener that calls one of the setters.
bool Open(const std::vector<std::string>& argv) {
    ExportFileOpener opener;
    {
        std::lock_guard<std::mutex> hold(g_openLock);
        opener = g_opener;
    }
    return opener ? opener(argv) : SpawnDetached(argv);
}

// The result keeps its dot. The lambda takes an unsigned char because tolower is undefined for
// negative values, which a plain char of a UTF-8 name can have.
std::string LowerExtension(const char* path) {
    std::string ext = SplitName(path).extension;
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

// Calls nest, and only the steps from 0 to 1 and from 1 to 0 act: true, true, false, false counts
// 1, 2, 1, 0 and works on the first and last call. The leading :: picks the global function of the
// same name; without it this one would call itself.
void SetExportRunning(bool running) {
    IExportServices& services = ExportServices();
    if (running) {
        if (++g_running == 1) {
            g_liveOutputWasOn = services.IsDVLivePlayerActive();
            if (g_liveOutputWasOn) services.SetDVLiveOutput(ProjectServices().GetCurrentPI(), 0, 1);
            services.FlushFrameCaches();
            ::SetExportRunning(true);
        }
        return;
    }
    // A false without a matching true is ignored, so the count never goes negative and the next
    // true still counts as the first.
    if (g_running <= 0) return;
    if (--g_running == 0) {
        ::SetExportRunning(false);
        // Only an output that the first export found active is started again; one that was off
        // before stays off.
        if (g_liveOutputWasOn) services.SetDVLiveOutput(ProjectServices().GetCurrentPI(), 1, 1);
        g_liveOutputWasOn = false;
    }
}

bool IsExportRunning() { return g_running > 0; }
int32_t ExportRunningCount() { return g_running; }

void AskExportRange(ProjektInfo* project, int64_t* start, int64_t* length, bool doNotAsk) {
    if (project == nullptr || start == nullptr || length == nullptr) return;
    const int64_t first = GetStartOfFirstObject(project);
    const int64_t last = GetEndOfLastObject(project, 0);
    const int64_t markerStart = GetStartCursorPos(project);
    const int64_t markerLength = GetEndCursorPos(project) - markerStart;
    bool range = true;
    // Without a question the markers win, either because the caller wants none or because they
    // enclose all the content. With content from 10 to 100, markers at 20 and 60 lead to the
    // question and markers at 0 and 100 do not. Choosing everything gives a start of 0, not of 10,
    // and a length of 100.
    if (!doNotAsk && (first < markerStart || markerStart + markerLength < last)) {
        range = AskRememberedQuestion(LoadStringLogged(kRangeCaption).c_str(), LoadStringLogged(kRangeText).c_str(),
                                      LoadStringLogged(kRangeButton).c_str(), LoadStringLogged(kAllButton).c_str());
    }
    if (range) {
        *start = markerStart;
        *length = markerLength;
    } else {
        *start = 0;
        *length = last;
    }
}

HRESULT MakeNumberedFileName(std::string* path, bool deleteExisting) {
    if (path == nullptr) return E_POINTER;
    const NameParts parts = SplitName(*path);
    std::string base = parts.title;
    int start = 0;
    const size_t n = base.size();
    // Only an underscore and three digits behind at least one other character count as a number.
    // "movie_007" goes on with 8, but "_007" is a whole title and becomes "_007_001".
    if (n > 4 && base[n - 4] == '_' && std::isdigit(static_cast<unsigned char>(base[n - 3])) &&
        std::isdigit(static_cast<unsigned char>(base[n - 2])) && std::isdigit(static_cast<unsigned char>(base[n - 1]))) {
        start = std::stoi(base.substr(n - 3));
        base.resize(n - 4);
    }
    // The start is at most 999, so the last try is 1000. The format sets a minimum of three
    // digits, which makes that one "_1000".
    for (int number = start + 1; number <= std::max(start + 1, 1000); ++number) {
        char title[32];
        std::snprintf(title, sizeof title, "_%.3d", number);
        *path = parts.folder + base + title + parts.extension;
        if (!Exists(*path)) return S_OK;
        // A file that cannot be deleted is no failure; the loop goes on to the next number.
        if (deleteExisting && ::unlink(path->c_str()) == 0) return S_OK;
        if (number >= 1000) break;
    }
    return E_FAIL;
}

// Tries `*target` as given first. RENAME_NOREPLACE makes the check and the move one step in the
// kernel, so a file created between a separate check and a rename cannot be overwritten. If
// "movie_003.avi" is taken, MakeNumberedFileName offers "movie_004.avi" or the next free one, and
// the rename is tried again.
HRESULT ClaimNumberedFileName(const std::string& written, std::string* target) {
    if (target == nullptr) return E_POINTER;
    for (int tries = 0; tries < 1000; ++tries) {
        if (::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) return S_OK;
        // Only a taken name is worth another number. Other errors, such as a target on another
        // file system, would come back with each name.
        if (errno != EEXIST) {
            TraceLine("ClaimNumberedFileName: %s cannot become %s (%s)\n", written.c_str(), target->c_str(),
                      std::strerror(errno));
            return E_FAIL;
        }
        // A file of that name appeared since the name was chosen: the next number.
        if (FAILED(MakeNumberedFileName(target, false))) return E_FAIL;
    }
    return E_FAIL;
}

// Called once for each field, it weaves two pictures into one frame. Both buffers have the layout
// of a full frame, as a row is read and written at the same offset. Of 5 rows the first field
// takes 0, 2 and 4, the second 1 and 3.
void CombineFields(const BITMAPINFOHEADER* header, uint8_t* destination, const uint8_t* source, bool secondField) {
    if (header == nullptr || destination == nullptr || source == nullptr) return;
    // Bitmap rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which round up to 128,
    // or 16 bytes.
    const int64_t rowBytes = (static_cast<int64_t>(header->biBitCount) * header->biWidth + 31) / 32 * 4;
    // A negative height marks a bitmap stored from the top down; only the number of rows matters
    // here.
    const int64_t rows = std::abs(static_cast<int64_t>(header->biHeight));
    if (rowBytes <= 0) return;
    for (int64_t row = secondField ? 1 : 0; row < rows; row += 2)
        std::memcpy(destination + row * rowBytes, source + row * rowBytes, static_cast<size_t>(rowBytes));
}

int64_t GetFrameBufferSize(uint32_t subtype, int32_t width, int32_t height, bool rowAlign) {
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying, because 40000 x 40000 pixels of 3 bytes no longer fit in 32
    // bits.
    const int64_t w = width, h = height;
    const auto up4 = [](int64_t v) { return (v + 3) / 4 * 4; };
    switch (subtype) {
    // Here each row is padded: a width of 5 takes 15 bytes, or 16 when aligned.
    case kSubtypeRgb24: return (rowAlign ? up4(w * 3) : w * 3) * h;
    case kSubtypeYv12: {
        // One full plane and two of a quarter of its size. Alignment rounds each plane as a whole,
        // not its rows: 6 x 6 gives 36 + 2 * 9 = 54 bytes, or 36 + 2 * 12 = 60 when aligned.
        const int64_t luma = w * h, chroma = luma / 4;
        return rowAlign ? up4(luma) + 2 * up4(chroma) : luma + 2 * chroma;
    }
    case kSubtypeYuy2: return 2 * (rowAlign ? up4(w * h) : w * h);
    default: return 0;
    }
}

bool IsWmDrmError(HRESULT hr) {
    // Failure codes are negative as HRESULT, so they are compared unsigned. Both ends of a range
    // belong to it: 0xC00D2719 matches, 0xC00D271A lies in a gap.
    const auto v = static_cast<uint32_t>(hr);
    static constexpr uint32_t kRanges[][2] = {{0xC00D1B8F, 0xC00D1B8F}, {0xC00D1B93, 0xC00D1B93},
                                              {0xC00D2711, 0xC00D2719}, {0xC00D271B, 0xC00D2744},
                                              {0xC00D2748, 0xC00D2765}, {0xC00D27D8, 0xC00D27E1},
                                              {0xC00D280A, 0xC00D280D}, {0xC00D283D, 0xC00D283F},
                                              {0xC00D2840, 0xC00D2846}};
    for (const auto& r : kRanges)
        if (v >= r[0] && v <= r[1]) return true;
    return false;
}

bool IsAiffFileName(const char* path) {
    if (path == nullptr) return false;
    const std::string ext = LowerExtension(path);
    return ext == ".aif" || ext == ".aiff";
}

bool ExportKindIsFile(uint32_t formatCode) { return formatCode != 0x20000 && formatCode != 0x100000; }

void SetExportFileOpener(ExportFileOpener opener) {
    std::lock_guard<std::mutex> hold(g_openLock);
    g_opener = std::move(opener);
}

void SetExternalPlayerOverride(const std::string& command) {
    std::lock_guard<std::mutex> hold(g_openLock);
    g_playerOverride = command;
}

// The override and the installed opener stay; only what was found out or logged is forgotten.
void ResetExportFileOpening() {
    std::lock_guard<std::mutex> hold(g_openLock);
    g_playerLookedUp = false;
    g_playerCommand.clear();
    g_openerMissingLogged = false;
}

HRESULT OpenExportedFile(const char* path, bool skipPlayer, bool shellOpen) {
    if (path == nullptr) return E_INVALIDARG;
    std::string player;
    {
        std::lock_guard<std::mutex> hold(g_openLock);
        // Looked up while the lock is held, so that two callers at once do not both read the
        // registry. An override wins over the result but does not prevent the lookup.
        if (!g_playerLookedUp) {
            g_playerLookedUp = true;
            g_playerCommand = LookUpPlayer();
        }
        player = g_playerOverride.empty() ? g_playerCommand : g_playerOverride;
    }
    // A player that is not there is no error: the desktop's opener is next.
    if (!player.empty() && ::access(player.c_str(), X_OK) != 0) player.clear();
    const std::string ext = LowerExtension(path);
    // The path is one argument: nothing in it is ever read by a shell.
    if (!skipPlayer && !player.empty() && ext != ".mov" && ext != ".qzv" && Open({player, path})) return S_OK;
    // Reached when the player is skipped, absent, not meant for this extension or could not be
    // started.
    if (shellOpen && Open({"xdg-open", path})) return S_OK;
    return E_FAIL;
}

HRESULT CheckOutputDiskSpace(const char* path, int32_t* countdown, int64_t bytesNeeded) {
    if (path == nullptr) return E_POINTER;
    const std::string folder = SplitName(path).folder;
    // A bare name such as "clip.avi" has no folder to ask about and is refused as well.
    if (path[0] == '\0' || folder.empty()) return E_INVALIDARG;
    const int64_t need = bytesNeeded < 0 ? kUnknownNeed : bytesNeeded;
    // A volume that cannot be asked is not a full one: the export goes on
    // (a full disk then shows as the writer's own error).
    plat::FreeSpace space;
    if (!FreeSpaceSource().GetFreeSpace(folder, space)) {
        TraceLine("CheckOutputDiskSpace: the free space of %s is not known\n", folder.c_str());
        if (countdown != nullptr) *countdown = 20;
        return S_OK;
    }
    // Capped before the cast, since a larger unsigned value would turn negative and look like a
    // full disk.
    const int64_t free = static_cast<int64_t>(std::min<uint64_t>(space.availableToUser, INT64_MAX));
    // Set even when the volume turns out too full. The division by 20 MiB comes first and drops
    // the rest: 100 MiB gives 5 * 20 / 3 = 33, and from 1800 MiB on the limit of 600 holds.
    if (countdown != nullptr)
        *countdown = free > 3 * kUnknownNeed
                         ? static_cast<int32_t>(std::min<int64_t>(free / kUnknownNeed * 20 / 3, 600))
                         : 20;
    return free < need ? kDiskFull : S_OK;
}

int64_t GetMaxFileSizeOfPath(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    return GetMaxFileSizeForPath(0, path);
}

// Only reports the kind; the path keeps its prefix. Case counts, so "fs::clip" gives 1 and
// "FS::clip" gives 0.
int StripFileSystemPrefix(const char* path) {
    if (path == nullptr) return 0;
    static constexpr const char* kPrefixes[] = {"fs::", "db::", "oa::", "cl::", "vb::", "vi::"};
    for (int i = 0; i < 6; ++i)
        if (std::strncmp(path, kPrefixes[i], 4) == 0) return i + 1;
    return 0;
}

// Drops the part below a second and lets the hours run past 24: 3723999 gives "01:02:03" and
// 90000000 gives "25:00:00".
std::string FormatMillisecondsHMS(int64_t milliseconds) {
    const int64_t seconds = milliseconds / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// The tolerance is absolute, whatever the size of the values: 29.97 and 29.9700001 are the same,
// 1.33 and 1.34 are not.
bool IsNearlySameValue(double a, double b) { return std::fabs(a - b) < 0.000001; }
bool IsInvalidVideoSizeAligned4(int32_t width, int32_t height) { return IsInvalidVideoSize(width, height, 4); }
std::string FormatExportAspectRatio(double ratio) { return FormatAspectRatioText(ratio); }
std::string FormatConfigAspectRatio(double ratio) { return FormatAspectRatioText(ratio); }
bool IsInvalidConfigAspectRatio(double ratio) { return IsAspectRatioInvalid(ratio); }
// The lower bound is applied last and wins if the bounds cross: 5 between 10 and 3 gives 10.
int32_t ClampInt(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

}  // namespace video_export

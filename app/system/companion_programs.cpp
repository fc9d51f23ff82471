/*
 * Finds and starts programs outside the editor, and falls back step by step when one is absent. A
 * manager start takes a path from the settings or the registry and tries it, then tries the
 * scanner registered for the same media type, and shows a message only when both fail. Video
 * playback takes a separate route: it can first relocate the file onto an optical drive, then
 * hands it to the registered AVI player or to xdg-open. System access goes through the services
 * object passed in, so an override changes behaviour without touching the search logic. The
 * functions keep no state between calls.
 */
#include "app/system/companion_programs.h"

#include <unistd.h>

#include <cerrno>

#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/system/system_info_open_command.h"
#include "platform/config/registry.h"
#include "platform/fs/process.h"

namespace {

// The order is the priority: GetOrliskPath stops at the first key that exists, so moving a row
// changes which installed product wins.
constexpr const char* kProductKeys[] = {
    "Software\\Tovek\\Orlisk_2004_platinum", "Software\\Tovek\\Orlisk_2004_gold",
    "Software\\Tovek\\Orlisk_2004_silver",   "Software\\Tovek\\Orlisk_silver",
    "Software\\Tovek\\Orlisk_gold",          "Software\\Tovek\\Orlisk_platinum",
    "Software\\Tovek\\Orlisk_diamond",
};
constexpr const char* kAudioScannerKey = "Software\\Tovek\\Common\\Database\\AudioScanner\\";
constexpr const char* kImageScannerKey = "Software\\Tovek\\Common\\Database\\ImageScanner\\";
constexpr int kCompanionNotFound = 2;
// Counts the terminating NUL, so a path may hold 259 characters.
constexpr size_t kCompanionPathSize = 260;
constexpr int kShowMaximised = 3;

// Only these four codes count as failure. The default Execute answers 0, 2, 3, 11 or 33, so of its
// answers only 33 passes.
bool ExecFailed(int result) { return result == 0 || result == 2 || result == 3 || result == 11; }

// An empty path skips straight to the scanner. The message appears only after both starts have
// failed, so the user sees at most one per call.
bool StartManager(const std::string& path, bool audio, long missingMessage, ICompanionServices& services) {
    if (!path.empty() && !ExecFailed(services.Execute(path))) return true;
    if (StartMediaScanner(audio, services)) return true;
    services.ShowMessage(missingMessage);
    return false;
}

// The longest drive root the path lies below; "/" when none.
std::string DriveRootOf(const std::string& path) {
    std::string best = "/";
    for (std::string root : GetDriveRoots()) {
        if (root.empty()) continue;
        // The closing separator keeps the prefix test on folder boundaries; without it the root
        // "/media/cd" would also claim "/media/cd2/a.avi".
        if (root.back() != '/') root += '/';
        if (path.compare(0, root.size(), root) == 0 && root.size() > best.size()) best = root;
    }
    return best;
}

class SystemCompanionServices : public ICompanionServices {};

}  // namespace

bool ICompanionServices::ReadMachineString(const std::string& key, const std::string& name, std::string& value) {
    // The scanner keys end in a backslash, which is stripped before opening: "AudioScanner\\" is
    // opened as "AudioScanner".
    std::string path = key;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    const auto opened = plat::RegistryKey::Open(plat::Hive::LocalMachine, path, false);
    if (!opened) return false;
    const auto read = opened->GetString(name);
    if (!read) return false;
    // The output is written only on success. Callers rely on this: a string that starts empty
    // stays empty when the value is absent.
    value = *read;
    return true;
}

bool ICompanionServices::FileExists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

int ICompanionServices::Execute(const std::string& program) {
    if (program.empty()) return 2;
    // A missing file gives 2; another cause, such as a parent folder that may not be searched,
    // gives 3.
    if (::access(program.c_str(), F_OK) != 0) return errno == ENOENT ? 2 : 3;
    if (::access(program.c_str(), X_OK) != 0) return 11;
    // 33 is simply a value above the success limit of 31; a failed spawn is reported as 0.
    return plat::SpawnProcess({program}, plat::kSpawnShown, plat::SpawnWait::None).started ? 33 : 0;
}

bool ICompanionServices::Start(const std::vector<std::string>& argv, int show) {
    return plat::SpawnProcess(argv, show, plat::SpawnWait::None).started;
}

bool ICompanionServices::PlayCommand(const std::string& file, std::vector<std::string>& argv) {
    ShellOpenCommand command;
    if (!GetShellOpenCommand(".avi", &command)) return false;
    argv = OpenCommandArguments(command, file);
    // An empty argument list counts as no player, so PlayVideoWithShell may read argv[0] after a
    // true answer.
    return !argv.empty();
}

std::vector<std::string> ICompanionServices::OpticalDriveRoots() {
    std::vector<std::string> roots;
    for (const std::string& root : GetDriveRoots())
        if (VolumeKindOfPath(root.c_str()) == plat::VolumeKind::Optical) roots.push_back(root);
    return roots;
}

void ICompanionServices::ShowMessage(long id) { ShowMessageID(id, MB_ICONEXCLAMATION); }

ICompanionServices& DefaultCompanionServices() {
    // Built on the first call and then shared by the functions that use it as their default
    // argument.
    static SystemCompanionServices services;
    return services;
}

int GetOrliskPath(std::string& path, ICompanionServices& services) {
    path.clear();
    for (const char* key : kProductKeys) {
        std::string folder, exe;
        // A key exists when either value can be read; one without both is not a product.
        const bool hasFolder = services.ReadMachineString(key, "ProgramPath", folder);
        const bool hasExe = services.ReadMachineString(key, "ProgramEXE", exe);
        if (!hasFolder && !hasExe) continue;
        // A key that exists without a program name ends the search with the path still empty;
        // later keys are not tried.
        if (!hasExe || exe.empty()) return kCompanionNotFound;
        // The folder "/opt/x" with the program "run" gives "/opt/x/run"; an empty folder leaves
        // the program name as it is.
        if (!folder.empty() && folder.back() != '/') folder += '/';
        path = folder + exe;
        return 0;
    }
    return kCompanionNotFound;
}

bool StartMediaScanner(bool audio, ICompanionServices& services) {
    const char* key = audio ? kAudioScannerKey : kImageScannerKey;
    std::string name, program;
    // The name only proves that the scanner is registered; its text is not used further.
    if (!services.ReadMachineString(key, "Name", name) || name.empty()) return false;
    // The result can be ignored because a failed read leaves the program empty, which the next
    // line tests.
    services.ReadMachineString(key, "Path", program);
    if (program.empty()) return false;
    return services.Start({program, "/mediascan"}, plat::kSpawnShown);
}

int StartTamblor(const std::string& storedPath, ICompanionServices& services) {
    std::string path;
    // The lookup result is not checked: on failure the path is left empty, and StartManager then
    // goes on to the scanner.
    if (services.FileExists(storedPath))
        path = storedPath;
    else
        GetOrliskPath(path, services);
    return StartManager(path, true, kMusicManagerMissing, services) ? 1 : 0;
}

int StartGalvard(ICompanionServices& services) {
    std::string path;
    GetOrliskPath(path, services);
    return StartManager(path, false, kPhotoManagerMissing, services) ? 1 : 0;
}

std::string RefreshGalvardPath(const std::string& stored, ICompanionServices& services) {
    if (!stored.empty() && services.FileExists(stored)) return stored;
    std::string found;
    // A failed lookup keeps the stored path even though its file is missing, so the setting is not
    // lost.
    if (GetOrliskPath(found, services) != 0) return stored;
    if (found.size() > kCompanionPathSize - 1) found.resize(kCompanionPathSize - 1);
    return found;
}

int PlayVideoWithShell(const std::string& file, bool check, ICompanionServices& services) {
    std::string path = file;
    if (check) {
        const std::string root = DriveRootOf(file);
        // The root ends in a separator, so the remainder is relative: "/media/cd/Video/a.avi"
        // below "/media/cd/" leaves "Video/a.avi", ready to be joined to another root.
        const std::string below = file.substr(root.size());
        path.clear();
        for (std::string optical : services.OpticalDriveRoots()) {
            if (!optical.empty() && optical.back() != '/') optical += '/';
            // The first drive that holds the file wins, in the order the roots are listed.
            if (services.FileExists(optical + below)) {
                path = optical + below;
                break;
            }
        }
        if (path.empty()) return 0;
    }
    std::vector<std::string> argv;
    if (services.PlayCommand(path, argv)) {
        // A player that fails to start is only logged. The result is still 1, and xdg-open is not
        // tried, since it serves only when no player is registered.
        if (!services.Start(argv, kShowMaximised))
            TraceLine("Companion programs: the video player \"%s\" could not be started\n", argv[0].c_str());
        return 1;
    }
    if (!services.Start({"xdg-open", path}, kShowMaximised))
        TraceLine("Companion programs: no program opens the video \"%s\"\n", path.c_str());
    return 1;
}

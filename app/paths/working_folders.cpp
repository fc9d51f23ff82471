/*
 * Keeps one fixed-size path per folder kind and decides, query by query, whether that path or the
 * project's own directory answers. LoadWorkingFolders fills the table through SetFolderByType;
 * deleting a project's directory and naming the replay file both ask GetFolderByType through its
 * string form. A query can create folders on disk unless kFolderNoCreate is given. Before loading,
 * and after ClearWorkingFolders, a program-wide query for a valid kind still returns S_OK with an
 * empty path, so the status alone does not prove that a folder is set.
 */
#include "app/paths/working_folders.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/config/program_folders.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/file_access_folders.h"
#include "core/files/file_access_info.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

namespace {

struct FolderKindEntry {
    const char* section;
    const char* key;
    const char* subFolder;  // inside a project's own folder; null when none
};

// Index = kind; kind 0 and 3 are not kinds.
constexpr std::array<FolderKindEntry, 10> kKinds = {{
    {nullptr, nullptr, nullptr},
    {"Paths", "VipDirectory", nullptr},
    {"VideoCapture", "CaptureDirectory", "My Record/"},
    {nullptr, nullptr, nullptr},
    {"Paths", "TakeDirectory", "Takes/"},
    {"Paths", "TempDirectory", nullptr},
    {"Paths", "HDDirectory", "AudioTemp/"},
    {"Paths", "ExportDirectory", nullptr},
    {"Twain Settings", "ScanDirectory", "My Record/"},
    {"ContentPath", "PicturePath", nullptr},
}};

constexpr int kTempKind = 5;
constexpr int kAudioTempKind = 6;

std::array<std::array<char, kWorkingFolderSize>, kKinds.size()> g_folders{};

bool IsValidKind(int kind) { return kind >= 1 && kind <= 9 && kind != 3; }

// Copies the text with its terminator, or E_INVALIDARG when it does not fit.
HRESULT CopyFitting(const std::string& text, char* buffer, int length) {
    // The terminator counts: 259 characters fit a length of 260, 260 do not, and a length of 0
    // refuses even empty text. The cast relies on GetFolderByType having refused negative lengths.
    if (text.size() + 1 > static_cast<size_t>(length)) return E_INVALIDARG;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return S_OK;
}

bool KeepsOwnFolder(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_VideoFlags & kProjectOwnFolder) != 0; }

}  // namespace

HRESULT GetFolderByType(int kind, const ProjektInfo* pi, char* buffer, int length, uint32_t flags) {
    if (buffer == nullptr || length < 0) return E_INVALIDARG;
    if ((flags & kFolderKeepBuffer) == 0) std::memset(buffer, 0, static_cast<size_t>(length));
    if (!IsValidKind(kind)) return E_INVALIDARG;
    const std::string programWide = g_folders[kind].data();
    if (kind == kTempKind) return CopyFitting(programWide, buffer, length);

    const bool ignoreProject = (flags & (kFolderProgramWide | kFolderProgramWideAlt)) != 0;
    // Bit 0x01 is not tested here, so flags of 1 use the project's directory only when
    // kProjectOwnFolder is set, while 0x08 needs just a directory name. With
    // kProjectOwnSubFolders, kind 6 then leads to AudioTemp/ inside it, and kind 7, which has no
    // sub-folder, to the directory itself.
    if (!ignoreProject && pi != nullptr && pi->pi_DirName[0] != '\0' &&
        ((flags & kFolderAnyProjectDir) != 0 || KeepsOwnFolder(pi))) {
        std::string folder = pi->pi_DirName;
        const char* sub = kKinds[kind].subFolder;
        if ((pi->pi_VideoFlags & kProjectOwnSubFolders) != 0 && sub != nullptr)
            folder = JoinPathStr(pi->pi_DirName, sub);
        // Copied before the disk is touched, so a path that does not fit creates nothing, and a
        // later E_FAIL still leaves the path for the caller.
        if (CopyFitting(folder, buffer, length) != S_OK) return E_INVALIDARG;
        // The own folder itself may be missing too (a new project): every missing level is made.
        if ((flags & kFolderNoCreate) == 0 && !IsFolder(folder.c_str())) plat::CreateFolders(ToForwardSlashes(folder));
        // The result of CreateFolders is not used; looking at the disk again decides, which also
        // catches a missing folder under kFolderNoCreate.
        if (!IsFolder(folder.c_str()) || IsReadOnlyPath(folder.c_str())) return E_FAIL;
        return S_OK;
    }
    return CopyFitting(programWide, buffer, length);
}

HRESULT GetFolderByTypeStr(int kind, const ProjektInfo* pi, std::string* text, uint32_t flags) {
    if (text == nullptr) return E_INVALIDARG;
    std::array<char, kWorkingFolderSize> buffer{};
    // GetFolderByType works on the local buffer, so the old text must be put there first for
    // kFolderKeepBuffer to preserve it when the query fails early.
    if ((flags & kFolderKeepBuffer) != 0 && text->size() < buffer.size())
        std::memcpy(buffer.data(), text->c_str(), text->size() + 1);
    const HRESULT hr = GetFolderByType(kind, pi, buffer.data(), static_cast<int>(buffer.size()), flags);
    buffer.back() = '\0';
    *text = buffer.data();
    return hr;
}

HRESULT SetFolderByType(int kind, const ProjektInfo* pi, const char* path, uint32_t flags) {
    if (!IsValidKind(kind) || path == nullptr) return E_INVALIDARG;
    const bool programWide = (flags & (kFolderProgramWide | kFolderProgramWideAlt)) != 0;
    if (!programWide && (KeepsOwnFolder(pi) || (flags & kFolderAnyProjectDir) != 0)) return E_ACCESSDENIED;
    const size_t size = std::strlen(path);
    if (size >= static_cast<size_t>(kWorkingFolderSize)) return E_INVALIDARG;
    // Reached only after the length check, so a refused path leaves the former folder in place.
    // The fill also supplies the terminator, which the copy below leaves out.
    g_folders[kind].fill('\0');
    std::memcpy(g_folders[kind].data(), path, size);
    return S_OK;
}

HRESULT SetFolderByTypeChecked(int kind, const ProjektInfo* pi, const char* path, uint32_t flags) {
    // For example, 0x01 becomes 0x09 and is refused with E_ACCESSDENIED, while 0x05 becomes 0x0D
    // and still stores, because kFolderProgramWide outranks the added bit.
    if ((flags & 0x01) != 0) flags |= kFolderAnyProjectDir;
    return SetFolderByType(kind, pi, path, flags);
}

bool LoadWorkingFolders() {
    std::string projects;
    std::string audioTemp;
    if (InitProjectFolderSettings(projects, audioTemp) == 0) return false;
    for (int kind = 1; kind < static_cast<int>(kKinds.size()); ++kind) {
        if (!IsValidKind(kind)) continue;
        std::string folder;
        if (kind == 1)
            folder = projects;
        else if (kind == kAudioTempKind)
            folder = audioTemp;
        else
            folder = AppServices().GetIniText(kKinds[kind].section, kKinds[kind].key, std::string());
        if (SetFolderByType(kind, nullptr, folder.c_str(), kFolderProgramWide) != S_OK)
            SetFolderByType(kind, nullptr, "", kFolderProgramWide);
    }
    return true;
}

void ClearWorkingFolders() {
    for (auto& folder : g_folders) folder.fill('\0');
}

std::string GetProjectFilePath(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_DirName[0] == '\0' || pi->pi_FileName[0] == '\0') return std::string();
    return JoinPathStr(pi->pi_DirName, pi->pi_FileName);
}

int SetProjectOwnFolder(ProjektInfo* pi, const char* folder) {
    if (pi == nullptr) return 0;
    if (folder != nullptr && std::strlen(folder) >= sizeof pi->pi_DirName) return 0;
    // The bits are set even without a folder: the present pi_DirName stays, and while it is empty
    // GetFolderByType keeps answering with the program-wide folder.
    pi->pi_VideoFlags |= kProjectOwnFolder | kProjectOwnFolderSet | kProjectOwnSubFolders;
    if (folder != nullptr && folder[0] != '\0') std::strcpy(pi->pi_DirName, folder);
    return 1;
}

namespace {

// Empty only when the folder could be listed and held nothing: a folder that
// cannot be read may hold anything, and is never deleted for being "empty".
bool IsListedEmpty(const std::string& folder) {
    std::vector<plat::FolderEntry> entries;
    return !folder.empty() && plat::ListFolder(folder, entries) && entries.empty();
}

}  // namespace

void DeleteProjectDir(const ProjektInfo* pi) {
    if (!KeepsOwnFolder(pi)) return;
    // Without kFolderNoCreate the query could make the very folder that is about to be deleted.
    constexpr uint32_t kLookOnly = kFolderAnyProjectDir | kFolderNoCreate;
    std::string folder;
    // The sub-folder bit must be tested, since without it kind 6 resolves to the project's
    // directory itself, which would then go without a question. This step comes first because a
    // leftover AudioTemp/ would make the directory count as not empty below.
    if ((pi->pi_VideoFlags & kProjectOwnSubFolders) != 0 &&
        GetFolderByTypeStr(kAudioTempKind, pi, &folder, kLookOnly) == S_OK && IsListedEmpty(folder))
        DeleteFolderTree(folder.c_str());
    if (GetFolderByTypeStr(1, pi, &folder, kLookOnly) != S_OK || !IsListedEmpty(folder)) return;
    constexpr long kStringFolderEmpty = 7331;
    constexpr long kStringYes = 1638;
    constexpr long kStringNo = 1940;
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringFolderEmpty).c_str(), folder);
    if (AskTwoButtonsRemembered(text.c_str(), kStringYes, kStringNo, "DeleteProjectDir", nullptr,
                                static_cast<int32_t>(MB_ICONEXCLAMATION)) == 1)
        DeleteFolderTree(folder.c_str());
}

bool GetTempReplayFileName(char* buffer, size_t size, const char* extension) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    std::string folder;
    if (GetFolderByTypeStr(kAudioTempKind, ProjectServices().GetCurrentPI(), &folder, 0x01) != S_OK) return false;
    while (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    // The extension is appended as given and has to bring its own dot: ".wav" ends the path in
    // TempReplay.wav.
    return StorePathInBuffer(folder + "/TempReplay" + (extension != nullptr ? extension : ""), buffer, size);
}

bool DeleteTempReplayFiles(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    const std::string file = ToForwardSlashes(path);
    if (!plat::IsRegularFile(file) || !plat::DeleteFile(file)) return false;
    for (const char* extension : {".WAV", ".AVD", ".HDP", ".H0"}) {
        // A file that itself ends in .HDP is named again as its own companion; it is already
        // deleted by then, so the check passes over it.
        const std::string companion = ChangeExtensionStr(file, extension);
        if (plat::IsRegularFile(companion)) plat::DeleteFile(companion);
    }
    return true;
}

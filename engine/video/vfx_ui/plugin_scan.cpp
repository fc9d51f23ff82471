/*
 * Walks a list of folders for video plug-in files and collects a record for each accepted one,
 * dropping from the list the folders that can't be scanned. RunScan drives ScanFolder, which
 * recurses into sub-folders and hands each file to CheckPluginFile; that either trusts the
 * extension or asks the probe. The scan runs synchronously, and progress updates dispatch waiting
 * window messages between steps.
 */
#include "engine/video/vfx_ui/plugin_scan.h"

#include <atomic>
#include <climits>
#include <filesystem>
#include <vector>

#include "core/config/program_folders.h"
#include "core/files/folder_scanner.h"
#include "platform/ui/message_queue.h"

namespace vidcraft::video::vfx {

namespace {

// Changes only A to Z, so bytes of multi-byte characters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// "/a/b//" becomes "/a/b", while a lone "/" stays as it is.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsProgramPluginFolder(const std::string& folder) {
    char buffer[PATH_MAX];
    if (GetProgramFolderPath(buffer, sizeof buffer, "VideoPlugins", nullptr, false) < 0) return false;
    return EqualNoCase(WithoutTrailingSlash(folder), WithoutTrailingSlash(buffer));
}

// Nothing here deletes the probe, so whoever installs it must keep it alive while it can be used.
std::atomic<IVideoPluginProbe*> installedProbe{nullptr};

}  // namespace

void SetVideoPluginProbe(IVideoPluginProbe* probe) { installedProbe.store(probe); }
IVideoPluginProbe* GetVideoPluginProbe() { return installedProbe.load(); }

std::vector<PluginExtension> DefaultPluginExtensions() { return {{1, ".vdf"}, {2, ".vsx"}}; }

int DispatchOneWaitingMessage() {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
    // PeekMessage has already removed the quit message, so it is posted again for the outer
    // message loop to end on; it counts as not dispatched.
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return 1;
}

VideoPluginScanProgressDlg::VideoPluginScanProgressDlg(std::vector<FoundVideoPluginRecord>& found,
                                                       std::vector<std::string>& folders, bool subFolders,
                                                       bool extensionOnly, std::vector<PluginExtension> extensions,
                                                       IVideoPluginProbe* probe)
    : found_(found),
      folders_(folders),
      subFolders_(subFolders),
      extensionOnly_(extensionOnly),
      extensions_(std::move(extensions)),
      probe_(probe) {}

// Takes at most one message per call and does not drain the queue. Its handler runs in the middle
// of the scan, when found_ may be only partly filled.
void VideoPluginScanProgressDlg::ShowProgress(const std::string& text) {
    progress_ = text;
    dispatched_ += DispatchOneWaitingMessage();
}

void VideoPluginScanProgressDlg::RunScan() {
    std::vector<std::string> kept;
    for (const std::string& folder : folders_) {
        if (ScanFolder(folder, subFolders_, extensionOnly_)) kept.push_back(folder);
    }
    folders_ = std::move(kept);
}

bool VideoPluginScanProgressDlg::ScanFolder(const std::string& folder, bool subFolders, bool extensionOnly) {
    ShowProgress(folder);
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing. An unusable
    // folder stays in the list only if it is the program's own plug-in folder.
    if (folder.empty() || folder.size() >= PATH_MAX || !std::filesystem::is_directory(folder, ec))
        return IsProgramPluginFolder(folder);

    std::vector<std::string> extensions;
    for (const PluginExtension& e : extensions_) extensions.push_back(e.extension);
    // One pass lists the plug-in files and, when asked, the sub-folders,
    // which are scanned after the files.
    int32_t kinds = CQZFolderScannerFilter::kFiles;
    if (subFolders) kinds |= CQZFolderScannerFilter::kSubFolders;
    CQZWin32FolderScanner scanner;
    scanner.SetFilter(CQZFolderScannerFilter(kinds, extensions));
    std::vector<std::string> subs;
    for (auto entry = scanner.First(folder); entry != nullptr; entry = scanner.Next()) {
        if (entry->isFolder) {
            // Sub-folders are only collected here, so this scanner finishes its pass before the
            // recursion starts others.
            subs.push_back(std::move(entry->fullPath));
            continue;
        }
        FoundVideoPluginRecord record;
        if (CheckPluginFile(record, entry->fileName, entry->fullPath, entry->extension, extensionOnly))
            found_.push_back(std::move(record));
    }
    // The result is ignored: a sub-folder that has vanished does not remove its parent from the
    // list.
    for (const std::string& sub : subs) ScanFolder(sub, subFolders, extensionOnly);
    return true;
}

// On false the record may already be partly filled; ScanFolder then discards it. Without a probe,
// a scan that is not extension-only accepts no file.
bool VideoPluginScanProgressDlg::CheckPluginFile(FoundVideoPluginRecord& record, const std::string& fileName,
                                                 const std::string& path, const std::string& extension,
                                                 bool extensionOnly) {
    record.type = GetTypeOfExtension(extension);
    record.fileName = fileName;
    record.path = path;
    if (extensionOnly) {
        record.displayName = fileName;
        return true;
    }
    ShowProgress(path);
    if (probe_ == nullptr) return false;
    std::string name;
    if (!probe_->ProbePluginFile(path, record.type, name)) return false;
    record.displayName = name;
    return true;
}

// With the default extensions ".VSX" gives 2. An extension listed under a type other than 1 or 2
// still passes the scanner's filter but gets 0 here.
int32_t VideoPluginScanProgressDlg::GetTypeOfExtension(const std::string& extension) const {
    for (const PluginExtension& e : extensions_) {
        if ((e.type == 1 || e.type == 2) && EqualNoCase(extension, e.extension)) return e.type;
    }
    return 0;
}

}  // namespace vidcraft::video::vfx

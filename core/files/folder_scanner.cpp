/*
 * Lists one folder by stepping a directory iterator and putting each entry through the filter,
 * which also hands back the extension and entry type it worked out. First opens the folder and
 * Next goes on from the same iterator, so First has to come before Next. Whenever a listing fails
 * or runs out, the iterator goes back to its end value, and a further Next just gives null.
 */
#include "core/files/folder_scanner.h"

#include <algorithm>
#include <climits>

namespace {

// Only A to Z change, so the bytes of UTF-8 letters pass through untouched whatever the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Only the last dot counts: "A.TAR.GZ" gives ".gz".
std::string LowerExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::string();
    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    return extension;
}

void CQZFolderScannerFilter::Set(int32_t kind, const std::vector<std::string>& extensions) {
    kind_ = kind;
    extensions_.clear();
    for (std::string extension : extensions) {
        // front() below needs at least one character.
        if (extension.empty()) continue;
        if (extension.front() != '.') extension.insert(extension.begin(), '.');
        std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
        extensions_.push_back(std::move(extension));
    }
}

bool CQZFolderScannerFilter::Accepts(const std::filesystem::directory_entry& entry, std::string& lowerExtension,
                                     bool& isFolder) const {
    std::error_code ec;
    // A link is judged as a link: a linked folder is not a sub-folder.
    const bool link = entry.is_symlink(ec);
    isFolder = !link && entry.is_directory(ec);
    if (isFolder) {
        if ((kind_ & kSubFolders) == 0) return false;
        lowerExtension = LowerExtension(entry.path().filename().string());
        return true;
    }
    if ((kind_ & kFiles) == 0) return false;
    lowerExtension = LowerExtension(entry.path().filename().string());
    if (lowerExtension.empty() ||
        std::find(extensions_.begin(), extensions_.end(), lowerExtension) == extensions_.end())
        return false;
    // This test does follow links, so a link to a regular file is listed while a broken one is
    // not.
    return entry.is_regular_file(ec);
}

std::unique_ptr<CQZExplorerFileEntry> CQZWin32FolderScanner::First(const std::string& folder) {
    // Drops any earlier listing first, so that Next gives null after a refused folder.
    it_ = std::filesystem::directory_iterator();
    if (folder.empty() || folder.size() >= PATH_MAX) return nullptr;
    std::error_code ec;
    it_ = std::filesystem::directory_iterator(folder, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec) {
        it_ = std::filesystem::directory_iterator();
        return nullptr;
    }
    return Advance(true);
}

std::unique_ptr<CQZExplorerFileEntry> CQZWin32FolderScanner::Next() { return Advance(false); }

std::unique_ptr<CQZExplorerFileEntry> CQZWin32FolderScanner::Advance(bool first) {
    const std::filesystem::directory_iterator end;
    std::error_code ec;
    // The iterator still rests on the entry handed out last; First must not step, or it would lose
    // the folder's first entry.
    if (!first && it_ != end) it_.increment(ec);
    for (; !ec && it_ != end; it_.increment(ec)) {
        std::string extension;
        bool isFolder = false;
        if (!filter_.Accepts(*it_, extension, isFolder)) continue;
        auto entry = std::make_unique<CQZExplorerFileEntry>();
        entry->fullPath = it_->path().string();
        entry->fileName = it_->path().filename().string();
        entry->extension = std::move(extension);
        entry->isFolder = isFolder;
        return entry;
    }
    it_ = std::filesystem::directory_iterator();
    return nullptr;
}

/*
 * Puts a C-string interface over plat::ZipFolder and plat::UnzipArchive, which do the real work.
 * Zip and Unzip clear the previous error, check their arguments, then pass the members on to be
 * filled.
 */
#include "platform/zip/info_zip.h"

#include <filesystem>

#include "platform/zip/zip_archive.h"

bool CInfoZip::Zip(const char* archive, const char* const* patterns, int count) {
    error_.clear();
    if (archive == nullptr || archive[0] == '\0' || count < 0 || (count > 0 && patterns == nullptr)) {
        error_ = "no archive or patterns";
        return false;
    }
    plat::ZipFolderOptions options;
    for (int i = 0; i < count; ++i) {
        if (patterns[i] != nullptr) options.patterns.emplace_back(patterns[i]);
    }
    if (options.patterns.empty()) {
        error_ = "no file patterns";
        return false;
    }
    std::error_code ec;
    // If the current folder cannot be determined, this form returns an empty path instead of
    // throwing, and ZipFolder refuses an empty folder name.
    const std::string root = root_.empty() ? std::filesystem::current_path(ec).string() : root_;
    return plat::ZipFolder(root, archive, options, &error_);
}

bool CInfoZip::Unzip(const char* archive, const char* folder) {
    error_.clear();
    extracted_.clear();
    if (archive == nullptr || folder == nullptr || folder[0] == '\0') {
        error_ = "no archive or folder";
        return false;
    }
    return plat::UnzipArchive(archive, folder, &extracted_, &error_);
}

// The pointer refers into extracted_, so the next Unzip makes it invalid.
const char* CInfoZip::GetExtractedName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= extracted_.size()) return nullptr;
    return extracted_[static_cast<size_t>(index)].c_str();
}

/*
 * Keeps a list in memory of file names with one number each, beside the two numbers given as split
 * size; nothing here opens or measures a file. AddFile appends, so an index follows the order of
 * the calls until ClearFiles empties the list. A reader takes the count, asks GetFileInfo without
 * a buffer for the length of a name, then calls it again with one.
 */
#include "engine/video/export/export_file_splitter.h"

#include <algorithm>
#include <cstring>

namespace video_export {

HRESULT CExportFileSplitter::SetSplitSize(uint64_t bytes, uint64_t further) {
    splitSize_ = bytes;
    further_ = further;
    return S_OK;
}

HRESULT CExportFileSplitter::GetSplitSize(uint64_t* bytes) const {
    if (bytes == nullptr) return E_POINTER;
    *bytes = splitSize_;
    return S_OK;
}

HRESULT CExportFileSplitter::AddFile(const char* name, const uint64_t* value) {
    if (name == nullptr) return E_POINTER;
    if (*name == '\0') return E_INVALIDARG;
    files_.push_back(File{name, value != nullptr ? *value : 0});
    return S_OK;
}

HRESULT CExportFileSplitter::GetFileCount(uint32_t* count) const {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<uint32_t>(files_.size());
    return S_OK;
}

HRESULT CExportFileSplitter::GetFileInfo(uint32_t index, uint64_t* value, char* name, uint32_t* length) const {
    if (index >= files_.size()) return E_INVALIDARG;
    const File& file = files_[index];
    if (name != nullptr && length == nullptr) return E_POINTER;
    if (value != nullptr) *value = file.value;
    if (length == nullptr) return S_OK;
    if (name == nullptr) {
        *length = static_cast<uint32_t>(file.name.size() + 1);
        return S_OK;
    }
    if (*length == 0) return S_OK;
    // The length is at least 1 here, so the subtraction cannot wrap: "movie.avi" with a length of
    // 5 gives "movi" and the zero.
    const size_t copied = std::min<size_t>(file.name.size(), *length - 1);
    std::memcpy(name, file.name.data(), copied);
    name[copied] = '\0';
    return S_OK;
}

}  // namespace video_export

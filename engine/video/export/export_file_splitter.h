#pragma once
// The list of files a splitting file writer has written, with the split size
// it was given. Writers embed it; the export reads the list back when the
// export ends.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/hresult.h"

namespace video_export {

class CExportFileSplitter {
public:
    // Stores both values (0: no splitting). Always S_OK.
    HRESULT SetSplitSize(uint64_t bytes, uint64_t further = 0);
    HRESULT GetSplitSize(uint64_t* bytes) const;
    uint64_t FurtherValue() const { return further_; }

    void ClearFiles() { files_.clear(); }
    // E_POINTER for a null name, E_INVALIDARG for an empty one; a null value is 0.
    HRESULT AddFile(const char* name, const uint64_t* value);
    HRESULT GetFileCount(uint32_t* count) const;
    // The file's value and at most `*length` characters of its name, the
    // terminating zero among them (a longer name is cut). Without a buffer,
    // `*length` becomes the name's length + 1. E_INVALIDARG for an index out
    // of range, E_POINTER without a length where one is needed.
    HRESULT GetFileInfo(uint32_t index, uint64_t* value, char* name, uint32_t* length) const;

private:
    struct File {
        std::string name;
        uint64_t value = 0;
    };
    uint64_t splitSize_ = 0;
    uint64_t further_ = 0;
    std::vector<File> files_;
};

}  // namespace video_export

#pragma once
// The process's pool of skin images: one loaded image per file, handed out
// with a use count and freed when its last holder lets go (unless it was
// asked to be kept). Entries keep their insertion order; the pool counts the
// bytes of the images it holds. User-interface thread only (checked in
// debug builds).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQZ_DIB;

// Longest file name the pool takes (bytes); a longer one is refused, never cut.
inline constexpr size_t kDIBListNameMax = 259;

class CQZ_DIBList {
public:
    struct Entry {
        std::string name;  // the resolved path the image came from
        std::unique_ptr<CQZ_DIB> image;
        bool keep = false;
        int uses = 0;
    };

    CQZ_DIBList();
    virtual ~CQZ_DIBList();
    CQZ_DIBList(const CQZ_DIBList&) = delete;
    CQZ_DIBList& operator=(const CQZ_DIBList&) = delete;

    // The image of this file, its use count raised; loaded on first use.
    // Names are compared after resolving the path ("a/../b.bmp" and "b.bmp"
    // are one file), case-sensitively. Null, and the pool unchanged, for an
    // empty or too long name or a file that does not load.
    CQZ_DIB* AcquireImage(const std::string& fileName, bool keep);
    // Lowers the use count of the holder's image (its entry goes at 0 unless
    // kept) and clears the holder; false for a null holder, a null image or an
    // image that is not pooled.
    bool ReleaseImage(CQZ_DIB** holder);
    // Linear searches; index out (may be null), -1 when nothing matches.
    const Entry* FindImageByName(const std::string& fileName, int* index) const;
    const Entry* FindImageEntry(const CQZ_DIB* image, int* index) const;
    // Deletes the entry and its image whatever its use count; nothing for an index outside.
    void RemoveImageAt(int index);
    void ClearImages();

    int UseCount(const CQZ_DIB* image) const;
    size_t Size() const { return entries_.size(); }
    // Bytes of the pooled images: |height| × bits per pixel × width / 8 + 40 each.
    uint64_t TotalBytes() const { return totalBytes_; }
    // Files loaded since the pool was made.
    size_t Loads() const { return loads_; }

    // The bytes counted for one image.
    static uint64_t ImageBytes(const CQZ_DIB& image);

private:
    void CheckThread() const;
    std::vector<Entry> entries_;
    uint64_t totalBytes_ = 0;
    size_t loads_ = 0;
    const void* owner_;
};

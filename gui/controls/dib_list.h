#pragma once
// The process's shared skin bitmaps: one loaded bitmap per path, handed out
// with a use count and freed when its last user lets go (unless it was
// asked to be kept). User-interface thread only (checked in debug builds).

#include <map>
#include <memory>
#include <string>

class CQZ_DIB;

class CQZ_DIBList {
public:
    CQZ_DIBList();
    ~CQZ_DIBList();
    CQZ_DIBList(const CQZ_DIBList&) = delete;
    CQZ_DIBList& operator=(const CQZ_DIBList&) = delete;

    // The bitmap of exactly this path, its use count raised; loaded on first
    // use. Null (nothing recorded) when it cannot be loaded.
    CQZ_DIB* Get(const std::string& path, bool keep);
    // Lowers the use count of the holder's bitmap (freed at 0 unless kept)
    // and clears the holder; false for a null holder or a bitmap not listed.
    bool Release(CQZ_DIB** holder);

    int UseCount(const CQZ_DIB* bitmap) const;
    size_t Size() const { return entries_.size(); }
    // Files loaded since the list was made.
    size_t Loads() const { return loads_; }

private:
    struct Entry {
        std::unique_ptr<CQZ_DIB> bitmap;
        int uses = 0;
        bool keep = false;
    };
    void CheckThread() const;
    std::map<std::string, Entry> entries_;
    size_t loads_ = 0;
    const void* owner_;
};

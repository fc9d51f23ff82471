/*
 * Shares loaded images between holders by resolved file path. AcquireImage and ReleaseImage work
 * as a pair on an entry's use count, and both find the entry by linear search. Entries leave
 * through RemoveImageAt, which keeps the byte total in step and shifts later entries down, so an
 * index holds only until the next removal.
 */
#include "gui/controls/base/dib_list.h"

#include <cassert>
#include <filesystem>
#include <system_error>

#include "engine/video/bitmaps/qz_dib.h"

namespace {

// The address of a thread-local variable differs between live threads, so it serves as a thread's
// identity.
const void* ThreadMark() {
    thread_local char mark;
    return &mark;
}

// One spelling per file: absolute, "." and ".." and links resolved where
// the folders exist, the rest normalised as written.
std::string PoolName(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::path(fileName), error);
    if (error) path = fs::absolute(fs::path(fileName), error).lexically_normal();
    // The fallback call sets the error anew, so this tests the fallback and not the first attempt.
    if (error) return fileName;
    return path.string();
}

}  // namespace

CQZ_DIBList::CQZ_DIBList() : owner_(ThreadMark()) {}

CQZ_DIBList::~CQZ_DIBList() { ClearImages(); }

void CQZ_DIBList::CheckThread() const { assert(owner_ == ThreadMark()); }

// A 100 by -50 image at 24 bits counts 50 * 24 * 100 / 8 + 40 = 15040. The sum is worked out again
// on removal, so a pooled image must keep its size and depth.
uint64_t CQZ_DIBList::ImageBytes(const CQZ_DIB& image) {
    const int64_t height = image.GetHeight() < 0 ? -static_cast<int64_t>(image.GetHeight()) : image.GetHeight();
    const int64_t width = image.GetWidth() < 0 ? 0 : image.GetWidth();
    return static_cast<uint64_t>(height * image.GetBitCount() * width / 8 + 40);
}

CQZ_DIB* CQZ_DIBList::AcquireImage(const std::string& fileName, bool keep) {
    CheckThread();
    if (fileName.empty() || fileName.size() > kDIBListNameMax) return nullptr;
    const std::string name = PoolName(fileName);
    int index = -1;
    if (FindImageByName(name, &index) != nullptr) {
        Entry& entry = entries_[static_cast<size_t>(index)];
        // The keep argument is not looked at here; the entry retains what its first load asked
        // for.
        ++entry.uses;
        return entry.image.get();
    }
    auto image = std::make_unique<CQZ_DIB>();
    if (image->LoadFile(name) == 0) return nullptr;
    ++loads_;
    totalBytes_ += ImageBytes(*image);
    // Taken before the move; it stays valid when the vector grows, because the image lives on the
    // heap.
    CQZ_DIB* result = image.get();
    entries_.push_back(Entry{name, std::move(image), keep, 1});
    return result;
}

bool CQZ_DIBList::ReleaseImage(CQZ_DIB** holder) {
    CheckThread();
    if (holder == nullptr || *holder == nullptr) return false;
    int index = -1;
    if (FindImageEntry(*holder, &index) == nullptr) return false;
    Entry& entry = entries_[static_cast<size_t>(index)];
    // A kept entry drops from 1 to 0 uses and stays pooled; a further release leaves it at 0.
    if (entry.uses <= 1 && !entry.keep) RemoveImageAt(index);
    else if (entry.uses > 0) --entry.uses;
    *holder = nullptr;
    return true;
}

const CQZ_DIBList::Entry* CQZ_DIBList::FindImageByName(const std::string& fileName, int* index) const {
    if (index != nullptr) *index = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name != fileName) continue;
        if (index != nullptr) *index = static_cast<int>(i);
        return &entries_[i];
    }
    return nullptr;
}

const CQZ_DIBList::Entry* CQZ_DIBList::FindImageEntry(const CQZ_DIB* image, int* index) const {
    if (index != nullptr) *index = -1;
    if (image == nullptr) return nullptr;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].image.get() != image) continue;
        if (index != nullptr) *index = static_cast<int>(i);
        return &entries_[i];
    }
    return nullptr;
}

void CQZ_DIBList::RemoveImageAt(int index) {
    CheckThread();
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    Entry& entry = entries_[static_cast<size_t>(index)];
    // The size has to be read before the erase destroys the image.
    if (entry.image) totalBytes_ -= ImageBytes(*entry.image);
    entries_.erase(entries_.begin() + index);
}

// Frees images that are kept or still in use too, so no holder may use its pointer afterwards.
void CQZ_DIBList::ClearImages() {
    while (!entries_.empty()) RemoveImageAt(static_cast<int>(entries_.size()) - 1);
}

int CQZ_DIBList::UseCount(const CQZ_DIB* image) const {
    const Entry* entry = FindImageEntry(image, nullptr);
    return entry != nullptr ? entry->uses : 0;
}

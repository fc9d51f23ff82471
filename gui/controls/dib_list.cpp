/*
 * Keeps one loaded bitmap for each path and counts its users, so that a repeated Get finds the
 * same object without loading again and Release lets go through the caller's own pointer.
 */
#include "gui/controls/dib_list.h"

#include <cassert>
#include <thread>

#include "engine/video/bitmaps/qz_dib.h"

namespace {
const void* ThreadMark() {
    // Each running thread has its own copy of this variable, so its address tells threads apart;
    // the value is not used.
    thread_local char mark;
    return &mark;
}
}  // namespace

CQZ_DIBList::CQZ_DIBList() : owner_(ThreadMark()) {}
CQZ_DIBList::~CQZ_DIBList() = default;

void CQZ_DIBList::CheckThread() const { assert(owner_ == ThreadMark()); }

CQZ_DIB* CQZ_DIBList::Get(const std::string& path, bool keep) {
    CheckThread();
    auto found = entries_.find(path);
    if (found != entries_.end()) {
        ++found->second.uses;
        return found->second.bitmap.get();
    }
    auto bitmap = std::make_unique<CQZ_DIB>();
    if (path.empty() || bitmap->LoadFile(path) == 0) return nullptr;
    ++loads_;
    CQZ_DIB* result = bitmap.get();
    entries_.emplace(path, Entry{std::move(bitmap), 1, keep});
    return result;
}

bool CQZ_DIBList::Release(CQZ_DIB** holder) {
    CheckThread();
    if (holder == nullptr || *holder == nullptr) return false;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.bitmap.get() != *holder) continue;
        // The loop is left right after the erase, which makes the iterator invalid. A kept entry
        // stays, and a later Get raises its count again.
        if (--it->second.uses <= 0 && !it->second.keep) entries_.erase(it);
        *holder = nullptr;
        return true;
    }
    return false;
}

int CQZ_DIBList::UseCount(const CQZ_DIB* bitmap) const {
    for (const auto& [path, entry] : entries_) {
        if (entry.bitmap.get() == bitmap) return entry.uses;
    }
    return 0;
}

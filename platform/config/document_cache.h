#pragma once
// Parsed copies of settings files kept in memory by path. A copy is used as
// long as the file's identity (one stat()) is unchanged; otherwise the file is
// read and parsed again. Bounded: the least recently used copy goes first.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/config/stored_file.h"

namespace plat::stored_file {

template <typename Doc>  // Doc::Parse(std::string_view) -> Doc
class DocumentCache {
public:
    explicit DocumentCache(size_t maxFiles) : maxFiles_(maxFiles) {}

    // The file's document, or null with errno-style err (ENOENT when missing).
    std::shared_ptr<const Doc> Get(const std::string& path, int& err) {
        Stamp now;
        if (!StatFile(path, now, err)) {
            Drop(path);
            return nullptr;
        }
        {
            std::lock_guard<std::mutex> lock(lock_);
            const auto it = entries_.find(path);
            if (it != entries_.end() && it->second.stamp == now) {
                it->second.lastUse = ++useTick_;
                return it->second.doc;
            }
        }
        std::string text;
        Stamp stamp;
        diskReads_.fetch_add(1, std::memory_order_relaxed);
        if (!ReadFile(path, text, stamp, err)) {
            Drop(path);
            return nullptr;
        }
        auto doc = std::make_shared<const Doc>(Doc::Parse(text));
        Put(path, stamp, doc);
        return doc;
    }

    void Put(const std::string& path, const Stamp& stamp, std::shared_ptr<const Doc> doc) {
        std::lock_guard<std::mutex> lock(lock_);
        if (entries_.size() >= maxFiles_ && !entries_.count(path)) {
            auto oldest = entries_.begin();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            entries_.erase(oldest);
        }
        entries_[path] = Entry{stamp, std::move(doc), ++useTick_};
    }

    void Drop(const std::string& path) {
        std::lock_guard<std::mutex> lock(lock_);
        entries_.erase(path);
    }

    // One read-modify-write of the file (see Rewrite): edit receives the
    // current document (empty when the file is missing; exists tells) and says
    // whether it changed it. The edited document becomes the copy in memory.
    bool Change(const std::string& path, const RewriteOptions& options,
                const std::function<Edit(Doc& doc, bool exists)>& edit, int& err) {
        std::shared_ptr<Doc> result;
        Stamp stamp;
        const bool ok = Rewrite(
            path, options,
            [&](const std::string* current, std::string& next) {
                result = std::make_shared<Doc>(Doc::Parse(current ? *current : std::string_view()));
                const Edit e = edit(*result, current != nullptr);
                if (e == Edit::Changed) next = result->Serialize();
                return e;
            },
            stamp, err);
        if (!ok)
            Drop(path);
        else if (stamp.ino != 0)
            Put(path, stamp, std::move(result));
        return ok;
    }

    // How many times a file was read from the disk.
    uint64_t DiskReads() const { return diskReads_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const Doc> doc;
        uint64_t lastUse = 0;
    };
    const size_t maxFiles_;
    std::mutex lock_;  // guards entries_ and useTick_
    std::unordered_map<std::string, Entry> entries_;
    uint64_t useTick_ = 0;
    std::atomic<uint64_t> diskReads_{0};
};

}  // namespace plat::stored_file

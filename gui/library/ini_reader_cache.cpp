/*
 * Keeps parsed INI files in memory, one entry per resolved path, so that asking again for a file
 * returns the same shared reader without parsing it. A lookup resolves the path, returns the entry
 * found or loads the file, and before adding it drops the least recently used unpinned entries if
 * the estimated use is over the limit. The single cache must be created first; until then lookups
 * return null. It belongs to the thread that created it. Callers share ownership, so a reader
 * dropped here lives on while they hold it.
 */
#include "gui/library/ini_reader_cache.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "platform/base/performance_counter.h"

namespace {

struct Entry {
    std::string path;  // canonical
    std::shared_ptr<CQZIniFileReader> reader;
    // Marks the entry as one Trim must skip. It is a second reference to the same reader, not a
    // count.
    std::shared_ptr<CQZIniFileReader> pin;  // the pin's reference, set while pinned
    int64_t lastUse = 0;
    uint32_t estimate = 0;  // taken when loaded
};

struct Cache {
    std::vector<Entry> entries;
    uint32_t limit = kIniReaderCacheMinLimit;
    uint64_t loads = 0;
    std::thread::id owner = std::this_thread::get_id();
};

std::unique_ptr<Cache>& TheCache() {
    static std::unique_ptr<Cache> cache;
    return cache;
}

Cache* Current() {
    Cache* cache = TheCache().get();
    // Checked in builds with assertions only. There is no lock, so calls from another thread would
    // race.
    assert(cache == nullptr || cache->owner == std::this_thread::get_id());
    return cache;
}

int64_t Now() {
    LARGE_INTEGER count{};
    // Ticks are only compared with each other to order the entries, so they are not converted to
    // time.
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::string Canonical(const char* path) {
    // Resolves links and relative parts, so different spellings of a path share one entry. It
    // fails for a file that does not exist, which gives an empty text. The buffer comes from
    // malloc, hence the free.
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

uint64_t Use(const Cache& cache) {
    // Charges 40 bytes per slot reserved, not per entry held, so dropping entries does not lower
    // this part at once.
    uint64_t use = 40ull * cache.entries.capacity();
    for (const Entry& entry : cache.entries) {
        if (entry.reader) use += entry.estimate;
    }
    return use;
}

uint32_t Clamp(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value); }

bool Trim(Cache& cache, uint64_t target) {
    uint64_t use = Use(cache);
    if (use <= target || cache.entries.size() <= 1) return false;
    // Works on a sorted copy, oldest use first; entries with equal times keep their order. Pinned
    // ones are passed over, so the use can stay above the target.
    std::vector<Entry> copy = cache.entries;
    std::stable_sort(copy.begin(), copy.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    uint64_t freed = 0;
    for (auto it = copy.begin(); it != copy.end() && use - freed > target;) {
        if (it->pin) {
            ++it;
            continue;
        }
        freed += it->estimate;
        it = copy.erase(it);
    }
    cache.entries = std::move(copy);
    return true;
}

}  // namespace

uint32_t EstimateIniReaderSize(const CQZIniFileReader& reader) {
    // 32 for the reader; per section 16 and, for its keys, (4 + its first
    // key's name and value) per key; a section without keys 16.
    struct Section {
        size_t keys = 0;
        size_t first = 0;
    };
    std::map<std::string, Section> sections;
    reader.VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
        Section& s = sections[section];
        // Only the first key is measured, with a terminator for name and value, and stands for the
        // others in its section. Two keys, the first name=abc, give 9 and later (4 + 9) × 2 = 26.
        if (s.keys++ == 0) s.first = key.size() + 1 + value.size() + 1;
    });
    auto& mutableReader = const_cast<CQZIniFileReader&>(reader);
    std::vector<char> names(1 << 16);
    const DWORD length = mutableReader.GetSectionNames(names.data(), static_cast<DWORD>(names.size()));
    size_t sectionCount = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (names[i] == '\0') ++sectionCount;
    }
    // Takes the larger count, so the subtraction below cannot go under zero if the name list is
    // shorter than the sections visited.
    sectionCount = std::max(sectionCount, sections.size());
    uint64_t estimate = 32 + 16 * sectionCount;
    for (const auto& [name, s] : sections) estimate += (4 + s.first) * s.keys;
    estimate += 16 * (sectionCount - sections.size());
    return Clamp(estimate);
}

void CreateIniReaderCache() {
    if (!TheCache()) TheCache() = std::make_unique<Cache>();
}

void DestroyIniReaderCache() { TheCache().reset(); }

bool HasIniReaderCache() { return TheCache() != nullptr; }

std::shared_ptr<CQZIniFileReader> GetCachedIniFileReader(const char* path, bool reload) {
    Cache* cache = Current();
    if (cache == nullptr || path == nullptr) return nullptr;
    const std::string canonical = Canonical(path);
    if (canonical.empty()) return nullptr;
    auto found = std::find_if(cache->entries.begin(), cache->entries.end(),
                              [&](const Entry& entry) { return entry.path == canonical; });
    if (found != cache->entries.end()) {
        if (!reload) {
            found->lastUse = Now();
            return found->reader;
        }
        // The old entry goes before the file is read again, with its pin. If loading then fails,
        // the path is no longer cached.
        cache->entries.erase(found);
    }
    auto reader = std::make_shared<CQZIniFileReader>();
    if (!reader->Load(canonical.c_str())) return nullptr;
    ++cache->loads;
    const uint32_t estimate = EstimateIniReaderSize(*reader);
    // Trims to 80 % of the limit, so that not each following load has to trim again. The new
    // reader is not yet counted and cannot be dropped by its own load.
    if (Use(*cache) > cache->limit) Trim(*cache, static_cast<uint64_t>(cache->limit) * 8 / 10);
    cache->entries.push_back(Entry{canonical, reader, nullptr, Now(), estimate});
    return reader;
}

bool PinCachedIniFileReader(const CQZIniFileReader* reader, bool pinned) {
    Cache* cache = Current();
    if (cache == nullptr || reader == nullptr) return false;
    for (Entry& entry : cache->entries) {
        if (entry.reader.get() == reader) {
            // Pinning twice is undone by one unpinning. A reader that has already left the cache
            // is not found and gives false.
            entry.pin = pinned ? entry.reader : nullptr;
            return true;
        }
    }
    return false;
}

bool SetIniReaderCacheLimit(uint32_t bytes) {
    Cache* cache = Current();
    if (bytes < kIniReaderCacheMinLimit || cache == nullptr) return false;
    if (Use(*cache) < bytes) {
        cache->limit = bytes;
        return true;
    }
    return Trim(*cache, static_cast<uint64_t>(bytes) * 8 / 10);
}

uint32_t GetIniReaderCacheLimit() {
    Cache* cache = Current();
    return cache != nullptr ? cache->limit : 0;
}

bool TrimIniReaderCache(uint32_t target) {
    Cache* cache = Current();
    return cache != nullptr && Trim(*cache, target);
}

uint32_t GetIniReaderCacheUse() {
    Cache* cache = Current();
    // Without a cache the result is the largest value, not 0, so it cannot be taken for an empty
    // cache.
    return cache != nullptr ? Clamp(Use(*cache)) : UINT32_MAX;
}

uint64_t GetIniReaderCacheLoads() {
    Cache* cache = Current();
    return cache != nullptr ? cache->loads : 0;
}

size_t GetIniReaderCacheCount() {
    Cache* cache = Current();
    return cache != nullptr ? cache->entries.size() : 0;
}

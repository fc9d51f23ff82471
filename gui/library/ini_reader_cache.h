#pragma once
// The cache of shared INI readers: every skin, template and layout file is
// parsed once and handed out to all who ask for it. Files are told apart by
// the canonical path of the file opened, so two spellings of one file share
// a reader and two files never do.
//
// Readers are shared pointers: the cache holds one reference, a pin one
// more. A reload puts a new reader in the entry's place and eviction drops
// only the cache's reference, so a holder of the old reader keeps reading
// it safely. The cache is bounded by an estimate of its memory; loading past
// the limit evicts the least recently used unpinned readers down to 80 % of
// it (pinned readers, and a cache of one reader, are never trimmed).
//
// User-interface thread only (checked in debug builds).

#include <cstdint>
#include <memory>

class CQZIniFileReader;

inline constexpr uint32_t kIniReaderCacheMinLimit = 524288;

// Makes the empty cache with the smallest limit (the library object's start-up).
void CreateIniReaderCache();
// Drops every cached reader and the cache.
void DestroyIniReaderCache();
bool HasIniReaderCache();

// The shared reader of the file, loaded on a miss (or always with reload,
// which replaces a pinned entry too). Null without a cache or when the file
// cannot be loaded; nothing is cached then.
std::shared_ptr<CQZIniFileReader> GetCachedIniFileReader(const char* path, bool reload = false);
// False when the reader is not cached or there is no cache.
bool PinCachedIniFileReader(const CQZIniFileReader* reader, bool pinned);
// Below the smallest limit: false, unchanged. Above the use: the new limit.
// Otherwise the cache is trimmed to 80 % of the value (the limit stays).
bool SetIniReaderCacheLimit(uint32_t bytes);
uint32_t GetIniReaderCacheLimit();
// Evicts least recently used unpinned readers until the use is at most the
// target; false when nothing was to be done (no cache, use not above the
// target, at most one reader).
bool TrimIniReaderCache(uint32_t target);
// The memory estimate; the largest value without a cache.
uint32_t GetIniReaderCacheUse();
// Readers the cache has loaded since it was made (hits load nothing).
uint64_t GetIniReaderCacheLoads();
size_t GetIniReaderCacheCount();

// The estimate of one reader's memory the cache counts.
uint32_t EstimateIniReaderSize(const CQZIniFileReader& reader);

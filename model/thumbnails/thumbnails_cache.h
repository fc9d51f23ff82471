#pragma once
// Thumbnails in the side cache: the cache settings, the stamp of the media
// file a thumbnail was made from, and the entry object that checks, reads
// and stores a media file's thumbnail. Object 1 of an entry holds the
// thumbnail (a format word, then a 40-byte header and the pixels, or a JPEG
// stream), object 2 the stamp; a thumbnail counts only while the stamp still
// matches the files on disk.

#include <cstdint>
#include <string>

class CFileRelatedCacheObject;

inline constexpr int32_t kThumbnailObjectId = 1;
inline constexpr int32_t kThumbnailStampObjectId = 2;
inline constexpr int32_t kThumbnailFormatRaw = 1;
inline constexpr int32_t kThumbnailFormatJpeg = 2;

struct ThumbnailCacheSettings {
    bool enabled = true;
    int32_t format = kThumbnailFormatJpeg;
    int32_t size = 48;  // pixels of the larger side
    int32_t jpegQuality = 75;
};

// The settings under "SOFTWARE\Tovek\Common\ThumbnailCache\" of the user's
// registry store, read afresh on every call. A missing value takes the
// machine store's value or its default and is written to the user's store;
// "Format", "Size" and "JpgQuality" are neither read nor written while
// "Enabled" is off. A size or quality outside its range counts as the
// default. Without a settings store caching is off.
ThumbnailCacheSettings ReadThumbnailCacheSettings();

// A file's last-write time (as 100 ns units since 1601) and size.
struct FileDateSize {
    uint32_t timeLow, timeHigh, sizeLow, sizeHigh;
    bool operator==(const FileDateSize&) const = default;
};
// The stamp of a media file and of its image-effect file (same folder and
// base name, extension ".jpx"; zero when there is none): 32 bytes.
struct CQzFileDateSizeInfoObject {
    FileDateSize media{};
    FileDateSize effect{};
    void Clear() { *this = CQzFileDateSizeInfoObject{}; }
    bool IsEmpty() const { return *this == CQzFileDateSizeInfoObject{}; }
    // False when the media file is missing.
    bool ReadFromFiles(const std::string& mediaPath);
    bool operator==(const CQzFileDateSizeInfoObject&) const = default;
};
static_assert(sizeof(CQzFileDateSizeInfoObject) == 32, "the stamp is stored as 32 bytes");

// One media file's thumbnail entry in a side cache (not owned).
class CQzExtendedThumbnailInfoObject {
public:
    CQzExtendedThumbnailInfoObject(CFileRelatedCacheObject* cache,
                                   const ThumbnailCacheSettings& settings);
    virtual ~CQzExtendedThumbnailInfoObject() = default;

    // Selects the media file in the cache; clears both stamps. 1 or 0.
    int SetFile(const char* mediaPath, const uint32_t* serial = nullptr);
    // Caching on, a cache present, a path whose entry SetFile selected and an open cache file.
    bool IsDataSourceReady() const;
    // The stored stamp equals the files on disk.
    bool IsCachedThumbnailValid();
    // The stored thumbnail as a packed bitmap of the thumbnail memory type
    // (size in *size); null when there is none, it is of another format or
    // size than the settings say, or it is damaged.
    void* ReadCachedThumbnail(int64_t* size);
    // Stores a 24-bit packed bitmap and the current stamp; 1 or 0.
    int StoreThumbnail(const void* dib, int64_t dibSize);

    const ThumbnailCacheSettings& Settings() const { return settings_; }

private:
    CFileRelatedCacheObject* cache_;
    ThumbnailCacheSettings settings_;
    std::string path_;
    bool selected_ = false;  // the cache addresses this media file's entry
    CQzFileDateSizeInfoObject stored_;
    CQzFileDateSizeInfoObject current_;
};

// The entry object the thumbnail functions use.
class CQzStretchedExtendedThumbnailInfoObject : public CQzExtendedThumbnailInfoObject {
public:
    using CQzExtendedThumbnailInfoObject::CQzExtendedThumbnailInfoObject;
};

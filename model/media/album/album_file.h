#pragma once
// Album files: a RIFF form "MAKE" listing pictures, videos and music with
// their slide-show times and transitions. The reader takes every size from
// the file as untrusted: records are read up to their fixed width, shorter
// chunks leave the rest zero.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/riff/mmio.h"

inline constexpr int32_t kAlbumFileKind = 126;
inline constexpr size_t kGVFileInfoBytes = 1295;
inline constexpr size_t kSlideShowParameterBytes = 32;
inline constexpr size_t kAlbumPathChars = 260;

// The fields of one album file record this program uses.
struct GVFileInfo {
    std::string fileName;      // name with extension
    std::string savedPath;     // where the file lay when the album was written
    int32_t mediaType = 0;
    int32_t defaultDisplayMs = 0;  // still pictures; 0 = none
    std::string resolvedPath;  // filled when the file is located
};

struct TSlideShowParameter {
    int32_t seconds = 0;
    int32_t transitionMs = 0;  // transition after this item
    int64_t samples = 0;       // display time at 44,100 Hz, used when above 0
};

// The fixed-width little-endian records. Decoding a shorter record reads the
// missing bytes as zero; texts end at their first zero or their width.
std::vector<uint8_t> EncodeGVFileInfo(const GVFileInfo& info);
GVFileInfo DecodeGVFileInfo(const uint8_t* data, size_t size);
std::vector<uint8_t> EncodeSlideShowParameter(const TSlideShowParameter& slide);
TSlideShowParameter DecodeSlideShowParameter(const uint8_t* data, size_t size);

// 1 music, 2 and 3 pictures and videos, 4 and 0 ignored.
int AlbumMediaCategory(int32_t mediaType);

class CSpindoAlbumFile {
public:
    // kAlbumFileKind for a RIFF file of form "MAKE", else 0; the file
    // position is at 0 afterwards either way.
    static int32_t CheckFileType(HMMIO file, const char* fileName);

    // Reads the album's records; false with an MMIOERR code in *error (and
    // nothing kept) for a file that cannot be opened, is no album or is
    // damaged inside a record.
    bool Read(const std::string& path, UINT* error = nullptr);

    const std::string& Path() const { return path_; }
    const GVFileInfo& Own() const { return own_; }
    const std::vector<GVFileInfo>& Files() const { return files_; }
    const std::vector<TSlideShowParameter>& Slides() const { return slides_; }
    // The slide-show record of file n; all zero when the album has none.
    TSlideShowParameter SlideFor(size_t index) const;

private:
    void Clear();

    std::string path_;
    GVFileInfo own_;
    std::vector<GVFileInfo> files_;
    std::vector<TSlideShowParameter> slides_;
};

// Writes an album in the layout the reader takes; false when the file cannot
// be written. Texts longer than 259 characters are refused, never cut.
bool WriteAlbumFile(const std::string& path, const GVFileInfo& own, const std::vector<GVFileInfo>& files,
                    const std::vector<TSlideShowParameter>& slides);

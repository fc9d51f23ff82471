// The chunk search of RIFF and RF64 wave files. The headers are read as they
// are, without the descend functions, so that an RF64 "data" size can be
// told apart from a truncated one and a hostile size never moves the file
// position past the end.

#include <cstdio>
#include <cstring>

#include "model/media/wave_split.h"
#include "platform/base/byte_order.h"

namespace {

constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFFu;
constexpr int32_t kDs64Bytes = 28;

// The "ds64" data size at the chunk's data, the position left at the data.
// False when the chunk holds fewer than 28 bytes.
bool ReadDs64DataSize(HMMIO file, uint32_t chunkSize, int64_t& dataSize) {
    const int64_t at = mmioSeek(file, 0, SEEK_CUR);
    uint8_t ds64[kDs64Bytes] = {};
    const LONG want = chunkSize < static_cast<uint32_t>(kDs64Bytes) ? static_cast<LONG>(chunkSize) : kDs64Bytes;
    const LONG got = mmioRead(file, ds64, want);
    mmioSeek(file, at, SEEK_SET);
    if (got < kDs64Bytes) return false;
    const uint64_t size = plat::LoadLe64(ds64 + 8);  // behind the 64-bit RIFF size
    // A size no file can have is no size.
    dataSize = size > static_cast<uint64_t>(INT64_MAX) ? -1 : static_cast<int64_t>(size);
    return true;
}

}  // namespace

bool FindRiffChunk(HMMIO file, FOURCC id, int64_t* size, bool stopAtData) {
    if (file == nullptr || mmioSeek(file, 0, SEEK_SET) != 0) return false;
    uint8_t header[12];
    if (mmioRead(file, header, sizeof header) != static_cast<LONG>(sizeof header)) return false;
    const int64_t fileSize = file->Size();
    bool rf64 = false;
    int64_t ds64DataSize = -1;
    for (int32_t n = 0; n < kRiffChunkSearchLimit; ++n) {
        uint8_t chunk[8];
        if (mmioRead(file, chunk, sizeof chunk) != static_cast<LONG>(sizeof chunk)) return false;
        const FOURCC chunkId = plat::LoadLe32(chunk);
        const uint32_t chunkSize = plat::LoadLe32(chunk + 4);
        if (chunkId == id) {
            if (size != nullptr) *size = rf64 && id == kData ? ds64DataSize : static_cast<int64_t>(chunkSize);
            return true;
        }
        int64_t skip = static_cast<int64_t>(chunkSize) + (chunkSize & 1);
        if (chunkId == kData) {
            if (stopAtData) return false;
            if (chunkSize == kSizeInDs64) {
                if (!rf64 || ds64DataSize < 0) return false;
                skip = ds64DataSize + (ds64DataSize & 1);
            }
        } else if (chunkId == FOURCC_DS64) {
            rf64 = ReadDs64DataSize(file, chunkSize, ds64DataSize);
        }
        // Nothing can follow a chunk that runs past the end of the file.
        const int64_t at = mmioSeek(file, 0, SEEK_CUR);
        if (at < 0 || skip > fileSize - at) return false;
        if (mmioSeek(file, at + skip, SEEK_SET) != at + skip) return false;
    }
    return false;
}

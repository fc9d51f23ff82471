#include "model/records/file_fields.h"

#include <algorithm>

namespace file_fields {

bool ReadChunkRecord(plat::MmioFile& file, const MMCKINFO& chunk, uint8_t* buffer, int64_t capacity,
                     int64_t& got) {
    got = 0;
    // A chunk that holds the whole record (its size is already cut to what
    // the file holds) needs no look at the size it claims.
    if (chunk.cksize != 0xFFFFFFFFu && static_cast<int64_t>(chunk.cksize) >= capacity) {
        if (file.Read(buffer, capacity) != capacity) return false;
        got = capacity;
        return true;
    }
    const int64_t here = file.Tell();
    uint8_t claimed[4] = {};
    if (here < 0 || chunk.dwDataOffset < 4 ||
        file.Seek(static_cast<int64_t>(chunk.dwDataOffset) - 4, SEEK_SET) < 0 ||
        file.Read(claimed, 4) != 4 || file.Seek(here, SEEK_SET) != here)
        return false;
    const int64_t size = std::max<int64_t>(file.ChunkSize64(chunk), GetU32(claimed));
    const int64_t want = std::min(size, capacity);
    if (file.Read(buffer, want) != want) return false;
    got = want;
    return true;
}

bool WriteRecordChunk(plat::MmioFile& file, FOURCC id, const uint8_t* bytes, size_t size) {
    return file.WriteChunk(id, bytes, static_cast<int64_t>(size)) == MMSYSERR_NOERROR;
}

}  // namespace file_fields

/*
 * Carries a RIFF chunk through the program as raw bytes, for content that the records do not
 * interpret. Reading checks the claimed size against the bytes present, and writing rebuilds the
 * header from the id and list type.
 */
#include "model/records/opaque_chunk.h"

#include "model/records/file_fields.h"

using namespace file_fields;

bool ReadOpaqueChunk(plat::MmioFile& file, const MMCKINFO& chunk, OpaqueChunk& out) {
    const bool list = chunk.ckid == FOURCC_LIST || chunk.ckid == FOURCC_RIFF;
    const int64_t typeBytes = list ? 4 : 0;
    // The size field sits in the four bytes before the data, so the position is saved and restored
    // around reading it again.
    const int64_t here = file.Tell();
    uint8_t claimed[4] = {};
    if (here < 0 || chunk.dwDataOffset < 4 ||
        file.Seek(static_cast<int64_t>(chunk.dwDataOffset) - 4, SEEK_SET) < 0 ||
        file.Read(claimed, 4) != 4 || file.Seek(here, SEEK_SET) != here)
        return false;
    // The size as the file claims it against what the file and the parent
    // hold: only bytes that are there are ever allocated.
    const int64_t present = file.ChunkSize64(chunk);
    // A LIST also needs its four type bytes: with 20 present, 16 are stored as data, and with 3
    // the read fails.
    if (static_cast<int64_t>(GetU32(claimed)) > present || present < typeBytes) return false;
    OpaqueChunk result;
    result.id = chunk.ckid;
    result.listType = list ? chunk.fccType : 0;
    result.data.resize(static_cast<size_t>(present - typeBytes));
    const int64_t want = static_cast<int64_t>(result.data.size());
    if (file.Read(result.data.data(), want) != want) return false;
    // Assigned last, so a failed read leaves the caller's chunk unchanged.
    out = std::move(result);
    return true;
}

bool WriteOpaqueChunk(plat::MmioFile& file, const OpaqueChunk& chunk) {
    MMCKINFO ck{};
    ck.ckid = chunk.id;
    ck.fccType = chunk.listType;
    const UINT flags = chunk.id == FOURCC_LIST ? MMIO_CREATELIST : chunk.id == FOURCC_RIFF ? MMIO_CREATERIFF : 0;
    if (file.CreateChunk(&ck, flags) != MMSYSERR_NOERROR) return false;
    const int64_t n = static_cast<int64_t>(chunk.data.size());
    if (n > 0 && file.Write(chunk.data.data(), n) != n) return false;
    return file.Ascend(&ck, 0) == MMSYSERR_NOERROR;
}

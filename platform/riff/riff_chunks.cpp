// The RIFF chunk functions of MmioFile: create, descend, ascend, RF64 sizes.

#include <algorithm>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"

namespace plat {
namespace {

constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr int64_t kMax32 = 0xFFFFFFFF;

// Chunks whose data starts with a form type. "RF64" only heads a file.
bool IsForm(FOURCC id, int64_t at) {
    return id == FOURCC_RIFF || id == FOURCC_LIST || (id == FOURCC_RF64 && at == 0);
}

}  // namespace

UINT MmioFile::CreateChunk(MMCKINFO* ck, UINT flags) {
    if (!ck) return MMSYSERR_INVALPARAM;
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    if (!canWrite_) return MMIOERR_CANNOTWRITE;
    if (flags & MMIO_CREATERIFF)
        ck->ckid = FOURCC_RIFF;
    else if (flags & MMIO_CREATELIST)
        ck->ckid = FOURCC_LIST;
    const bool form = flags & (MMIO_CREATERIFF | MMIO_CREATELIST);
    const int64_t dataOffset = pos_ + 8;
    if (dataOffset > kMax32) return MMIOERR_CANNOTEXPAND;  // beyond what a 32-bit RIFF can address
    const int64_t bytes = form ? 12 : 8;
    if (AppendsInBufferLocked(bytes)) {
        // The common case: the header goes into the buffer behind what it holds.
        auto* out = reinterpret_cast<unsigned char*>(buffer_.get() + (pos_ - bufStart_));
        StoreLe32(out, ck->ckid);
        StoreLe32(out + 4, ck->cksize);
        if (form) StoreLe32(out + 8, ck->fccType);
        MarkWrittenLocked(bytes);
    } else {
        unsigned char header[12];
        StoreLe32(header, ck->ckid);
        StoreLe32(header + 4, ck->cksize);
        StoreLe32(header + 8, ck->fccType);
        if (WriteLocked(header, bytes) < 0) return MMIOERR_CANNOTWRITE;
    }
    ck->dwDataOffset = static_cast<DWORD>(dataOffset);
    ck->dwFlags = MMIO_DIRTY;
    return MMSYSERR_NOERROR;
}

UINT MmioFile::WriteChunk(FOURCC id, const void* data, int64_t size) {
    if (size < 0 || size > kMax32 || (size > 0 && !data)) return MMSYSERR_INVALPARAM;
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    if (!canWrite_) return MMIOERR_CANNOTWRITE;
    if (pos_ + 8 > kMax32) return MMIOERR_CANNOTEXPAND;  // beyond what a 32-bit RIFF can address
    const int64_t start = pos_;
    const int64_t whole = 8 + size + (size & 1);
    if (AppendsInBufferLocked(whole)) {
        // The common case of the chunk writers: the whole chunk goes into
        // the buffer behind what it holds, in one copy.
        char* out = buffer_.get() + (pos_ - bufStart_);
        StoreLe32(reinterpret_cast<unsigned char*>(out), id);
        StoreLe32(reinterpret_cast<unsigned char*>(out) + 4, static_cast<uint32_t>(size));
        if (size > 0) std::memcpy(out + 8, data, static_cast<size_t>(size));
        if (size & 1) out[8 + size] = 0;
        MarkWrittenLocked(whole);
        return MMSYSERR_NOERROR;
    }
    unsigned char header[8];
    StoreLe32(header, id);
    StoreLe32(header + 4, static_cast<uint32_t>(size));
    const unsigned char pad = 0;
    if (WriteLocked(header, 8) < 0 || WriteLocked(data, size) < 0 || ((size & 1) && WriteLocked(&pad, 1) < 0)) {
        pos_ = start;
        return MMIOERR_CANNOTWRITE;
    }
    return MMSYSERR_NOERROR;
}

UINT MmioFile::CreateListsAroundChunk(MMCKINFO* outer, FOURCC id, const void* data, int64_t size, MMCKINFO* inner) {
    if (!outer || !inner || size < 0 || size > kMax32 || (size > 0 && !data)) return MMSYSERR_INVALPARAM;
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    if (!canWrite_) return MMIOERR_CANNOTWRITE;
    const int64_t chunkBytes = 8 + size + (size & 1);
    const int64_t whole = 12 + chunkBytes + 12;
    if (pos_ + 12 + chunkBytes + 8 <= kMax32 && AppendsInBufferLocked(whole)) {
        // The common case: all of it goes into the buffer behind what it holds.
        const int64_t start = pos_;
        auto* out = reinterpret_cast<unsigned char*>(buffer_.get() + (pos_ - bufStart_));
        StoreLe32(out, FOURCC_LIST);
        StoreLe32(out + 4, outer->cksize);
        StoreLe32(out + 8, outer->fccType);
        StoreLe32(out + 12, id);
        StoreLe32(out + 16, static_cast<uint32_t>(size));
        if (size > 0) std::memcpy(out + 20, data, static_cast<size_t>(size));
        if (size & 1) out[20 + size] = 0;
        unsigned char* second = out + 12 + chunkBytes;
        StoreLe32(second, FOURCC_LIST);
        StoreLe32(second + 4, inner->cksize);
        StoreLe32(second + 8, inner->fccType);
        MarkWrittenLocked(whole);
        outer->ckid = FOURCC_LIST;
        outer->dwDataOffset = static_cast<DWORD>(start + 8);
        outer->dwFlags = MMIO_DIRTY;
        inner->ckid = FOURCC_LIST;
        inner->dwDataOffset = static_cast<DWORD>(start + 12 + chunkBytes + 8);
        inner->dwFlags = MMIO_DIRTY;
        return MMSYSERR_NOERROR;
    }
    if (const UINT e = CreateChunk(outer, MMIO_CREATELIST); e != MMSYSERR_NOERROR) return e;
    if (const UINT e = WriteChunk(id, data, size); e != MMSYSERR_NOERROR) return e;
    return CreateChunk(inner, MMIO_CREATELIST);
}

int64_t MmioFile::ReadChunk(MMCKINFO* ck, const MMCKINFO* parent, void* out, int64_t size) {
    if (!ck || size < 0 || (size > 0 && !out)) return -1;
    Hold hold(*this);
    if (Descend(ck, parent, 0) != MMSYSERR_NOERROR) return -1;
    // The data from where Descend left the position (after a form's type).
    const int64_t chunkSize = ChunkSize64Locked(*ck, SizeLocked());
    const int64_t dataEnd = static_cast<int64_t>(ck->dwDataOffset) + chunkSize;
    const int64_t wanted = std::min(size, std::max<int64_t>(dataEnd - pos_, 0));
    int64_t got = 0;
    if (wanted > 0) {
        if (!PeekBufferedLocked(pos_, static_cast<unsigned char*>(out), wanted)) {
            got = ReadLocked(out, wanted);
            if (got < 0) return -1;
        } else {
            got = wanted;
        }
    }
    // Past the chunk and its pad byte, as Ascend leaves a chunk read.
    pos_ = static_cast<int64_t>(ck->dwDataOffset) + chunkSize + (chunkSize & 1);
    return got;
}

UINT MmioFile::DescendAny(MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    if (!ck) return MMSYSERR_INVALPARAM;
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    const int64_t fileSize = SizeLocked();
    if (fileSize < 0) return MMIOERR_CANNOTREAD;
    // Never look beyond the file, nor beyond the parent's data.
    int64_t end = fileSize;
    if (parent)
        end = std::min(
            end, static_cast<int64_t>(parent->dwDataOffset) + ChunkSize64Locked(*parent, fileSize));
    const FOURCC wantId = ck->ckid;
    const FOURCC wantType = ck->fccType;
    const int64_t start = pos_;
    int64_t at = pos_;
    while (at >= 0 && end - at >= 8) {
        unsigned char header[12];
        // Chunk headers are read one after another: nearly all of them lie
        // in the buffer the read of an earlier one filled.
        if (!PeekBufferedLocked(at, header, 8) && !ReadAtLocked(at, header, 8)) break;
        const FOURCC id = LoadLe32(header);
        const int64_t dataOffset = at + 8;
        FOURCC type = 0;
        // A form whose size leaves no room for its type has none: its type
        // would be read from behind the chunk, and the position put there.
        // The file's own form at offset 0 keeps its type: a recorder that
        // stopped before writing the sizes leaves 0 there, and the readers
        // take such a file's size from the file itself.
        const bool form = IsForm(id, at) && (LoadLe32(header + 4) >= 4 || at == 0);
        if (form) {
            if (end - dataOffset < 4 ||
                (!PeekBufferedLocked(dataOffset, header + 8, 4) && !ReadAtLocked(dataOffset, header + 8, 4)))
                break;
            type = LoadLe32(header + 8);
        }
        if (id == FOURCC_RF64 && at == 0) NoteRf64Locked(dataOffset, fileSize);
        MMCKINFO found;
        found.ckid = id;
        found.cksize = LoadLe32(header + 4);
        found.fccType = type;
        found.dwDataOffset = static_cast<DWORD>(std::min(dataOffset, kMax32));
        // A size beyond the parent or the file (truncated or hostile files) is
        // cut to the bytes that are really there.
        int64_t size = std::min(ChunkSize64Locked(found, fileSize), end - dataOffset);
        if (size < 0) size = 0;
        bool match;
        switch (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) {
            case MMIO_FINDCHUNK:
                match = id == wantId;
                break;
            case MMIO_FINDRIFF:
                match = (id == FOURCC_RIFF || id == FOURCC_RF64) && type == wantType;
                break;
            case MMIO_FINDLIST:
                match = id == FOURCC_LIST && type == wantType;
                break;
            default:
                match = true;
                break;
        }
        if (match) {
            if (dataOffset > kMax32) break;  // not addressable by the 32-bit chunk record
            if (size < static_cast<int64_t>(found.cksize)) found.cksize = static_cast<DWORD>(size);
            found.dwFlags = 0;
            *ck = found;
            pos_ = dataOffset + (form ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        at = dataOffset + size + (size & 1);
    }
    pos_ = start;
    return MMIOERR_CHUNKNOTFOUND;
}

UINT MmioFile::AscendAny(MMCKINFO* ck, UINT /*flags*/) {
    if (!ck) return MMSYSERR_INVALPARAM;
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    const int64_t dataOffset = ck->dwDataOffset;
    if (ck->dwFlags & MMIO_DIRTY) {
        const int64_t size = pos_ - dataOffset;
        if (size < 0) return MMIOERR_CANNOTSEEK;
        if (size > kMax32) return MMIOERR_CANNOTEXPAND;
        if (size != ck->cksize) {
            unsigned char field[4];
            StoreLe32(field, static_cast<uint32_t>(size));
            if (!PatchBufferedLocked(dataOffset - 4, field, 4) && !WriteAtLocked(dataOffset - 4, field, 4))
                return MMIOERR_CANNOTWRITE;
            ck->cksize = static_cast<DWORD>(size);
        }
        if (size & 1) {
            const unsigned char pad = 0;
            if (!WriteAtLocked(dataOffset + size, &pad, 1)) return MMIOERR_CANNOTWRITE;
        }
        ck->dwFlags &= ~MMIO_DIRTY;
        pos_ = dataOffset + size + (size & 1);
        return MMSYSERR_NOERROR;
    }
    const int64_t size = ChunkSize64Locked(*ck, SizeLocked());
    pos_ = dataOffset + size + (size & 1);
    return MMSYSERR_NOERROR;
}

int64_t MmioFile::ChunkSize64(const MMCKINFO& ck) {
    Hold hold(*this);
    return ChunkSize64Locked(ck, SizeLocked());
}

bool MmioFile::IsRf64() {
    Hold hold(*this);
    if (!rf64_ && fd_ >= 0) {
        unsigned char header[4];
        const int64_t saved = pos_;
        if (ReadAtLocked(0, header, 4) && LoadLe32(header) == FOURCC_RF64)
            NoteRf64Locked(8, SizeLocked());
        pos_ = saved;
    }
    return rf64_;
}

int64_t MmioFile::LongChunkSizeLocked(const MMCKINFO& ck, int64_t fileSize) const {
    uint64_t size = kMax32;
    if (rf64_ && ck.ckid == kData)
        size = rf64DataSize_;
    else if (rf64_ && ck.ckid == FOURCC_RF64)
        size = rf64RiffSize_;
    // Whatever the header claims, no chunk reaches past the end of the file.
    const int64_t there = std::max<int64_t>(fileSize - static_cast<int64_t>(ck.dwDataOffset), 0);
    return static_cast<int64_t>(std::min<uint64_t>(size, static_cast<uint64_t>(there)));
}

// An RF64 file keeps its 64-bit sizes in a "ds64" chunk that must come first
// in the form: riff size, data size, sample count (8 bytes each), table length.
void MmioFile::NoteRf64Locked(int64_t formDataOffset, int64_t fileSize) {
    unsigned char ds64[8 + 28];
    const int64_t at = formDataOffset + 4;
    if (fileSize - at < static_cast<int64_t>(sizeof ds64)) return;
    const int64_t saved = pos_;
    const bool read = ReadAtLocked(at, ds64, sizeof ds64);
    pos_ = saved;
    if (!read || LoadLe32(ds64) != FOURCC_DS64 || LoadLe32(ds64 + 4) < 28) return;
    rf64_ = true;
    rf64RiffSize_ = LoadLe64(ds64 + 8);
    rf64DataSize_ = LoadLe64(ds64 + 16);
}

}  // namespace plat

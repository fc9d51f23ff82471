#pragma once
// The multimedia file functions in their classic free-function form over a
// handle, for code that reads best that way. They forward to plat::MmioFile.

#include "platform/riff/mmio_file.h"

using HMMIO = plat::MmioFile*;

// Opens a file (see MmioFile::Open); null on failure with *error set.
// MMIO_EXIST answers whether the file can be opened, MMIO_DELETE deletes it:
// both give plat::MmioDoneHandle() on success (nothing stays open; closing
// that handle does nothing) and null on failure.
HMMIO mmioOpen(const char* path, DWORD flags, UINT* error = nullptr);
// Flushes, closes and frees the handle: 0 or an MMIOERR code.
UINT mmioClose(HMMIO h, UINT flags = 0);
UINT mmioFlush(HMMIO h, UINT flags = 0);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position (64-bit), or -1.
int64_t mmioSeek(HMMIO h, int64_t offset, int origin);

namespace plat {

namespace mmio_detail {
// Any unique non-null address will do; it is never dereferenced.
alignas(alignof(MmioFile)) inline char doneMarker[sizeof(void*)];
}  // namespace mmio_detail

// The non-null handle of a successful exist test or delete.
inline HMMIO MmioDoneHandle() { return reinterpret_cast<HMMIO>(mmio_detail::doneMarker); }

namespace mmio_detail {
inline bool Usable(HMMIO h) { return h != nullptr && h != MmioDoneHandle(); }
}  // namespace mmio_detail

}  // namespace plat

// The functions a chunk walk calls for every chunk forward in place.
// Bytes moved, or -1 (a null handle, a negative count, an I/O error).
inline LONG mmioRead(HMMIO h, void* buffer, LONG size) {
    return plat::mmio_detail::Usable(h) ? static_cast<LONG>(h->Read(buffer, size)) : -1;
}
inline LONG mmioWrite(HMMIO h, const void* buffer, LONG size) {
    return plat::mmio_detail::Usable(h) ? static_cast<LONG>(h->Write(buffer, size)) : -1;
}
inline UINT mmioCreateChunk(HMMIO h, MMCKINFO* ck, UINT flags) {
    return plat::mmio_detail::Usable(h) ? h->CreateChunk(ck, flags) : MMSYSERR_INVALHANDLE;
}
inline UINT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    return plat::mmio_detail::Usable(h) ? h->Descend(ck, parent, flags) : MMSYSERR_INVALHANDLE;
}
inline UINT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags) {
    return plat::mmio_detail::Usable(h) ? h->Ascend(ck, flags) : MMSYSERR_INVALHANDLE;
}

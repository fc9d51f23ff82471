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
// Bytes moved, or -1 (a null handle, a negative count, an I/O error).
LONG mmioRead(HMMIO h, void* buffer, LONG size);
LONG mmioWrite(HMMIO h, const void* buffer, LONG size);
// SEEK_SET, SEEK_CUR or SEEK_END; the new position (64-bit), or -1.
int64_t mmioSeek(HMMIO h, int64_t offset, int origin);
UINT mmioCreateChunk(HMMIO h, MMCKINFO* ck, UINT flags);
UINT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
UINT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags);

namespace plat {

// The non-null handle of a successful exist test or delete.
HMMIO MmioDoneHandle();

}  // namespace plat

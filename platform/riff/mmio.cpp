/*
 * Turns handle calls into MmioFile calls; the handle is the owning raw pointer, which mmioOpen
 * releases from its unique_ptr and mmioClose deletes.
 */
#include "platform/riff/mmio.h"

namespace {

bool Usable(HMMIO h) { return plat::mmio_detail::Usable(h); }

}  // namespace

HMMIO mmioOpen(const char* path, DWORD flags, UINT* error) {
    if (error) *error = MMSYSERR_NOERROR;
    if (!path) {
        if (error) *error = MMIOERR_FILENOTFOUND;
        return nullptr;
    }
    // Tested before MMIO_EXIST, so a call with both flags deletes.
    if (flags & MMIO_DELETE) {
        const UINT r = plat::MmioFile::Delete(path);
        if (error) *error = r;
        return r == MMSYSERR_NOERROR ? plat::MmioDoneHandle() : nullptr;
    }
    if (flags & MMIO_EXIST) {
        if (plat::MmioFile::CanOpen(path, flags)) return plat::MmioDoneHandle();
        if (error) *error = MMIOERR_FILENOTFOUND;
        return nullptr;
    }
    return plat::MmioFile::Open(path, flags, error).release();
}

UINT mmioClose(HMMIO h, UINT) {
    if (!h) return MMSYSERR_INVALHANDLE;
    // The marker is a static array, not an MmioFile, so it must never reach Close or delete.
    if (h == plat::MmioDoneHandle()) return MMSYSERR_NOERROR;
    // Kept here because the destructor's own Close would discard a failed write's code.
    const UINT r = h->Close();
    delete h;
    return r;
}

UINT mmioFlush(HMMIO h, UINT) { return Usable(h) ? h->Flush() : MMSYSERR_INVALHANDLE; }

int64_t mmioSeek(HMMIO h, int64_t offset, int origin) {
    return Usable(h) ? h->Seek(offset, origin) : -1;
}


#include "platform/riff/mmio.h"

namespace plat {

HMMIO MmioDoneHandle() {
    // Any unique non-null address will do; it is never dereferenced.
    alignas(alignof(MmioFile)) static char marker[sizeof(void*)];
    return reinterpret_cast<HMMIO>(marker);
}

}  // namespace plat

namespace {

bool Usable(HMMIO h) { return h && h != plat::MmioDoneHandle(); }

}  // namespace

HMMIO mmioOpen(const char* path, DWORD flags, UINT* error) {
    if (error) *error = MMSYSERR_NOERROR;
    if (!path) {
        if (error) *error = MMIOERR_FILENOTFOUND;
        return nullptr;
    }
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
    if (h == plat::MmioDoneHandle()) return MMSYSERR_NOERROR;
    const UINT r = h->Close();
    delete h;
    return r;
}

UINT mmioFlush(HMMIO h, UINT) { return Usable(h) ? h->Flush() : MMSYSERR_INVALHANDLE; }

LONG mmioRead(HMMIO h, void* buffer, LONG size) {
    return Usable(h) ? static_cast<LONG>(h->Read(buffer, size)) : -1;
}

LONG mmioWrite(HMMIO h, const void* buffer, LONG size) {
    return Usable(h) ? static_cast<LONG>(h->Write(buffer, size)) : -1;
}

int64_t mmioSeek(HMMIO h, int64_t offset, int origin) {
    return Usable(h) ? h->Seek(offset, origin) : -1;
}

UINT mmioCreateChunk(HMMIO h, MMCKINFO* ck, UINT flags) {
    return Usable(h) ? h->CreateChunk(ck, flags) : MMSYSERR_INVALHANDLE;
}

UINT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    return Usable(h) ? h->Descend(ck, parent, flags) : MMSYSERR_INVALHANDLE;
}

UINT mmioAscend(HMMIO h, MMCKINFO* ck, UINT flags) {
    return Usable(h) ? h->Ascend(ck, flags) : MMSYSERR_INVALHANDLE;
}

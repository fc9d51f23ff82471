#pragma once
// The searches a reader makes from one place of a walk, as numbers: for the
// chunk found there (by id, as a list, as a form), for the one before it, for
// one that is not there and with two searches asked at once. A walk of a held
// handle (which answers most of them in place) and of an unheld one must give
// the same numbers.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/riff/mmio_file.h"

namespace rifftest {

// One search from start; the position goes back to start after it.
inline void TraceSearch(plat::MmioFile& f, const MMCKINFO* parent, int64_t start, FOURCC id, FOURCC type,
                        UINT flags, std::vector<int64_t>& out) {
    f.Seek(start, SEEK_SET);
    MMCKINFO ck{};
    ck.ckid = id;
    ck.fccType = type;
    const UINT found = f.Descend(&ck, parent, flags);
    out.insert(out.end(), {found, ck.ckid, ck.cksize, ck.fccType, ck.dwDataOffset, ck.dwFlags, f.Tell()});
    f.Seek(start, SEEK_SET);
}

// The searches from start, where `found` was found and `before` (with its
// form type) the step before; the position goes back to start.
inline void TraceSearches(plat::MmioFile& f, const MMCKINFO* parent, int64_t start, const MMCKINFO& found,
                          FOURCC before, FOURCC beforeType, std::vector<int64_t>& out) {
    TraceSearch(f, parent, start, found.ckid, 0, MMIO_FINDCHUNK, out);
    TraceSearch(f, parent, start, 0, found.fccType, MMIO_FINDLIST, out);
    TraceSearch(f, parent, start, 0, found.fccType, MMIO_FINDRIFF, out);
    TraceSearch(f, parent, start, before, 0, MMIO_FINDCHUNK, out);
    TraceSearch(f, parent, start, 0, beforeType, MMIO_FINDLIST, out);
    TraceSearch(f, parent, start, mmioFOURCC('a', 'b', 's', 't'), 0, MMIO_FINDCHUNK, out);
    TraceSearch(f, parent, start, found.ckid, found.fccType, MMIO_FINDCHUNK | MMIO_FINDLIST, out);
}

}  // namespace rifftest

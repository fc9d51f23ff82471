// RIFF and RF64 chunk reading: the walk every reader of the program's RIFF
// files makes (descend into every RIFF and LIST, read each chunk's data,
// search by id and by form), with the sizes checked against parent and file,
// the one-call chunk read compared with the calls it stands for, and a walk of
// a held handle (with searches from every step) compared with an unheld one.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"
#include "platform/riff/tests/riff_search_trace.h"

namespace fuzz_riff {

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "riff.cpp:%d: a chunk reached past its parent or the file\n", line);
    std::abort();
}

void Walk(plat::MmioFile& f, const MMCKINFO* parent, int depth, int64_t fileSize) {
    MMCKINFO ck;
    while (f.Descend(&ck, parent, 0) == 0) {
        const int64_t size = f.ChunkSize64(ck);
        // No size reaches past the file or the parent.
        Check(size >= 0 && static_cast<int64_t>(ck.dwDataOffset) + size <= fileSize);
        if (parent != nullptr)
            Check(ck.dwDataOffset + size <= parent->dwDataOffset + f.ChunkSize64(*parent));
        if ((ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_RF64 || ck.ckid == FOURCC_LIST) && depth < 32) {
            Walk(f, &ck, depth + 1, fileSize);
        } else {
            // The data left behind the position (a form deeper than the walk
            // goes has its type read already).
            char record[64];
            const int64_t left = size - (f.Tell() - static_cast<int64_t>(ck.dwDataOffset));
            const int64_t want = std::min<int64_t>(left, sizeof record);
            Check(f.Read(record, want) == want);
        }
        if (f.Ascend(&ck, 0) != 0) return;
    }
}

// ReadChunk against the calls it stands for: the same chunk, the same bytes
// and the same position after it, at every level.
void CompareReadChunk(plat::MmioFile& f, const MMCKINFO* parent, int depth) {
    for (int n = 0; n < 4096; ++n) {
        const int64_t start = f.Tell();
        MMCKINFO fused;
        char fusedBytes[64];
        const int64_t got = f.ReadChunk(&fused, parent, fusedBytes, sizeof fusedBytes);
        const int64_t after = f.Tell();
        f.Seek(start, SEEK_SET);
        MMCKINFO ck;
        if (f.Descend(&ck, parent, 0) != 0) {
            Check(got == -1 && after == start);
            return;
        }
        Check(got >= 0 && fused.ckid == ck.ckid && fused.cksize == ck.cksize && fused.dwDataOffset == ck.dwDataOffset);
        const int64_t left = f.ChunkSize64(ck) - (f.Tell() - static_cast<int64_t>(ck.dwDataOffset));
        char bytes[64];
        const int64_t want = std::min<int64_t>(std::max<int64_t>(left, 0), sizeof bytes);
        Check(f.Read(bytes, want) == want && got == want && std::equal(bytes, bytes + want, fusedBytes));
        if ((ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_RF64 || ck.ckid == FOURCC_LIST) && depth < 8 &&
            f.Seek(static_cast<int64_t>(ck.dwDataOffset) + 4, SEEK_SET) >= 0)
            CompareReadChunk(f, &ck, depth + 1);
        if (f.Ascend(&ck, 0) != 0) return;
        Check(f.Tell() == after);
    }
}

// Every step of a walk as numbers, so that a walk of a held handle (whose
// descents mostly step in place) can be compared with an unheld one; from
// each step's place also the searches a reader makes there (which a held
// handle mostly answers in place).
void Trace(plat::MmioFile& f, const MMCKINFO* parent, int depth, std::vector<int64_t>& out) {
    FOURCC before = mmioFOURCC('z', 'z', 'z', 'z');
    FOURCC beforeType = 0;
    for (int n = 0; n < 4096; ++n) {
        const int64_t start = f.Tell();
        MMCKINFO ck{};
        const UINT found = f.Descend(&ck, parent, 0);
        out.insert(out.end(), {found, ck.ckid, ck.cksize, ck.fccType, ck.dwDataOffset, f.Tell()});
        if (found == 0 && parent != nullptr && n < 64) {
            rifftest::TraceSearches(f, parent, start, ck, before, beforeType, out);
            before = ck.ckid;
            beforeType = ck.fccType;
            f.Seek(start, SEEK_SET);
            ck = {};
            f.Descend(&ck, parent, 0);
        }
        if (found != 0) return;
        if ((ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) && depth < 16) Trace(f, &ck, depth + 1, out);
        out.insert(out.end(), {f.Ascend(&ck, 0), f.Tell()});
    }
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("input.riff", data, size);
    if (auto f = plat::MmioFile::Open(path, MMIO_READ)) {
        Walk(*f, nullptr, 0, f->Size());
        f->Seek(0, SEEK_SET);
        CompareReadChunk(*f, nullptr, 0);
        std::vector<int64_t> unheld, held;
        f->Seek(0, SEEK_SET);
        Trace(*f, nullptr, 0, unheld);
        f->Seek(0, SEEK_SET);
        {
            const plat::MmioFile::Hold hold(*f);
            Trace(*f, nullptr, 0, held);
        }
        Check(held == unheld);
        // The searches a wave reader makes: the form, then "fmt " and "data".
        f->Seek(0, SEEK_SET);
        MMCKINFO riff;
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        if (f->Descend(&riff, nullptr, MMIO_FINDRIFF) == 0) {
            (void)f->IsRf64();
            MMCKINFO ck;
            ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
            if (f->Descend(&ck, &riff, MMIO_FINDCHUNK) == 0) f->Ascend(&ck, 0);
            ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
            if (f->Descend(&ck, &riff, MMIO_FINDCHUNK) == 0) (void)f->ChunkSize64(ck);
            MMCKINFO list;
            list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
            f->Seek(riff.dwDataOffset + 4, SEEK_SET);
            if (f->Descend(&list, &riff, MMIO_FINDLIST) == 0) Walk(*f, &list, 1, f->Size());
        }
    }
    return 0;
}

// Files written by the chunk writer: a wave form with a LIST, and an RF64 form.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (int form = 0; form < 2; ++form) {
        const std::string path = fuzz::TempFolder() + "/seed.riff";
        {
            auto f = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE);
            if (!f) continue;
            MMCKINFO riff;
            riff.fccType = form == 0 ? mmioFOURCC('W', 'A', 'V', 'E') : mmioFOURCC('K', 'T', 'R', 'V');
            f->CreateChunk(&riff, MMIO_CREATERIFF);
            MMCKINFO ck;
            ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
            f->CreateChunk(&ck, 0);
            f->Write("0123456789abcdef", 16);
            f->Ascend(&ck, 0);
            MMCKINFO list;
            list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
            f->CreateChunk(&list, MMIO_CREATELIST);
            ck.ckid = mmioFOURCC('I', 'N', 'A', 'M');
            f->CreateChunk(&ck, 0);
            f->Write("odd", 3);
            f->Ascend(&ck, 0);
            f->Ascend(&list, 0);
            ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
            f->CreateChunk(&ck, 0);
            f->Write("\1\2\3\4\5\6\7\10", 8);
            f->Ascend(&ck, 0);
            f->Ascend(&riff, 0);
            f->Close();
        }
        seeds.push_back(fuzz::ReadWholeFile(path));
    }
    // The same wave form as RF64: sizes 0xFFFFFFFF with their "ds64" record.
    std::string rf64 = seeds[0];
    if (rf64.size() >= 12) {
        std::string out = "RF64";
        plat::AppendLe32(out, 0xFFFFFFFF);
        out += "WAVEds64";
        plat::AppendLe32(out, 28);
        plat::AppendLe32(out, static_cast<uint32_t>(rf64.size() + 36 - 8));
        plat::AppendLe32(out, 0);
        plat::AppendLe32(out, 8);
        plat::AppendLe32(out, 0);
        plat::AppendLe32(out, 0);
        plat::AppendLe32(out, 0);
        plat::AppendLe32(out, 0);  // table entries (read as 0)
        out += rf64.substr(12);
        const size_t data = out.rfind("data");
        if (data != std::string::npos) out.replace(data + 4, 4, std::string(4, '\xFF'));
        seeds.push_back(out);
    }
    return seeds;
}

}  // namespace fuzz_riff

VIDCRAFT_FUZZ_TARGET(riff)

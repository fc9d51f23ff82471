// 64-bit RIFF files: the form, every 64-bit and 32-bit list walked to its end,
// and the searches a video file reader makes, each header checked against the
// file and its parent.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/riff/riff64.h"

namespace fuzz_riff64 {

namespace {

// __builtin_LINE() as a default argument takes the line of the caller, so the message names the
// check that failed and not this function.
void Check(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "riff64.cpp:%d: a chunk header outside its parent or the file\n", line);
    std::abort();
}

// Ids are compared as eight raw bytes, so they need no terminating zero.
bool IsList(const plat::R64ListChunk& c) {
    return std::memcmp(c.id, plat::kR64List64, 8) == 0 || std::memcmp(c.id, plat::kR64List32, 8) == 0 ||
           std::memcmp(c.id, plat::kR64Form, 8) == 0;
}

// Walks depth first. The budget is passed by reference and shared by every level and by the 32-bit
// loop, so it bounds the headers of the whole walk, not of one list. parent must not be null,
// since its position is read for each child.
void Walk(plat::File& f, const plat::R64ListChunk* parent, int depth, int& budget) {
    plat::R64ListChunk child{};
    while (--budget > 0 && plat::R64Descend(&f, &child, parent)) {
        // The 16 bytes from the child's position must lie in the file: a child at 100 needs a file
        // of at least 116 bytes.
        Check(child.position + 16 <= static_cast<uint64_t>(f.Size()));
        // A child starts at least 24 bytes after its parent does, so a list can't contain itself
        // and the recursion moves forward.
        Check(child.position >= parent->position + 24);
        // Must come before the IsList test, which accepts 32-bit lists too and would send their
        // small entries through the 64-bit walk.
        if (std::memcmp(child.id, plat::kR64List32, 8) == 0) {
            plat::R32ChunkIn small{};
            while (--budget > 0 && plat::R64Descend32(&f, &small, &child)) {
                Check(small.position + 12 <= static_cast<uint64_t>(f.Size()));
                if (!plat::R64Ascend32(&f, &small)) break;
            }
        } else if (IsList(child) && depth < 16) {
            Walk(f, &child, depth + 1, budget);
        }
        // Leaves the child before the next descent, also when its contents were not walked. A
        // failed ascend ends this level.
        if (!plat::R64Ascend(&f, &child)) break;
    }
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("input.qzv", data, size);
    plat::File f = plat::File::Open(path, plat::kRead);
    plat::R64ListChunk* form = plat::R64OpenForm(&f, "QZJVID64");
    if (form != nullptr) {
        int budget = 20000;  // the walk always ends; the budget keeps large inputs quick
        Walk(f, form, 1, budget);
        plat::R64ChunkRef* chunk = plat::R64FindFirstChunk(&f, form, "QZJVPD64");
        plat::R64FreeChunk(&chunk);
        plat::R64ListChunk* frames = plat::R64FindList64(&f, form, "QZJVFR64");
        if (frames != nullptr) {
            plat::R64ChunkRef* frame = plat::R64FindFirstChunk(&f, frames, "QZFRAME");
            for (int n = 0; frame != nullptr && n < 1000; ++n) {
                // The next frame is searched for from the current one, so the current one may be
                // freed only afterwards.
                plat::R64ChunkRef* next = plat::R64FindChunk(&f, frames, frame, "QZFRAME");
                // Positions must rise strictly; a search that returned the same frame again would
                // go round until the cap of 1000.
                Check(next == nullptr || next->position > frame->position);
                plat::R64FreeChunk(&frame);
                frame = next;
            }
            // After the cap stopped the loop, frame still holds a chunk; after a normal end it is
            // null.
            plat::R64FreeChunk(&frame);
        }
        plat::R64FreeChunk(&frames);
        plat::R64ListChunk* index = plat::R64FindList32(&f, form, "QZJVIX32");
        plat::R64FreeChunk(&index);
    }
    plat::R64FreeChunk(&form);
    return 0;
}

// A file made by the writer: header chunk, a list of frames of odd sizes and
// a 32-bit index list.
static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/seed.qzv";
    {
        // f lives only in this block, so it is gone before ReadWholeFile opens the same path.
        plat::File f = plat::File::Open(path, plat::kReadWrite | plat::kCreate);
        plat::R64ListChunk* form = nullptr;
        plat::R64ListChunk* frames = nullptr;
        plat::R64ListChunk* index = nullptr;
        plat::R64ChunkRef* chunk = nullptr;
        plat::R32ChunkOut* entry = nullptr;
        plat::R64CreateList(&f, &form, plat::kR64Form, "QZJVID64");
        plat::R64CreateChunk(&f, &chunk, "QZJVPD64");
        f.Write("header data", 11);
        plat::R64AscendChunk(&f, chunk);
        plat::R64CreateList(&f, &frames, plat::kR64List64, "QZJVFR64");
        for (int i = 0; i < 3; ++i) {
            plat::R64CreateChunk(&f, &chunk, "QZFRAME");
            const char frame[] = "\xFF\xD8 frame bytes of odd and even sizes";
            // Writes 17, 18 and 19 bytes, all within the literal, so both odd and even chunk
            // lengths occur.
            f.Write(frame, 17 + i);
            plat::R64AscendChunk(&f, chunk);
        }
        plat::R64AscendList(&f, frames);
        plat::R64CreateList(&f, &index, plat::kR64List32, "QZJVIX32");
        // The size is given at creation, so the write that follows must be exactly 8 bytes.
        plat::R64CreateChunk32(&f, &entry, "idx1", 8);
        f.Write("\1\0\0\0\2\0\0\0", 8);
        // Lists are closed from the inside out: the index first, then the form around it.
        plat::R64AscendList(&f, index);
        plat::R64AscendList(&f, form);
        plat::R64FreeChunk(&form);
        plat::R64FreeChunk(&frames);
        plat::R64FreeChunk(&index);
        plat::R64FreeChunk(&chunk);
        plat::R64FreeChunk(&entry);
    }
    return {fuzz::ReadWholeFile(path)};
}

}  // namespace fuzz_riff64

VIDCRAFT_FUZZ_TARGET(riff64)

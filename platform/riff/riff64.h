#pragma once
// RIFF files with 64-bit sizes, so that one file may exceed 4 GiB (the
// program's own video files are built from them).
//
// On disk, all fields little-endian, no padding between chunks:
//   plain chunk: id (8 bytes), size (u64, data bytes after the 16-byte header), data
//   list chunk ("QZRIFF64", "QZLIST64", "QZLIST32"): id, size (u64, bytes after
//     the 24-byte header), type (8 bytes), children
//   32-bit chunk (only inside "QZLIST32"): id (4 bytes), size (u32), data
// Ids and types shorter than their field are padded with zero bytes.
//
// Free functions over an open file: each positions the file itself, and
// leaves the file position where the next step of a walk expects it. Records
// handed out are malloc'ed; release them with R64FreeChunk (or free).
// Walks are bounded by the file and by the parent chunk; a size that would
// wrap the 64-bit arithmetic ends the walk.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "platform/fs/file.h"

namespace plat {

inline constexpr char kR64Form[] = "QZRIFF64";
inline constexpr char kR64List64[] = "QZLIST64";
inline constexpr char kR64List32[] = "QZLIST32";

struct R64Chunk {
    char id[8];
    uint64_t rc_ui64Size;
};

// A plain chunk being written or found by a search.
struct R64ChunkRef {
    R64Chunk chunk;
    uint64_t position;  // file offset of the header
};

// A list being written, and the cursor of every descend, ascend and search.
// Position 0 stands for "before the first child" of the parent.
struct R64ListChunk {
    char id[8];
    uint64_t size;
    char type[8];  // zero for a plain chunk
    uint64_t position;
};

struct R32ChunkOut {
    char id[4];
    uint32_t size;
    uint64_t position;
};

struct R32ChunkIn {
    char id[4];
    uint32_t size;
    uint8_t peek[4];  // the first 4 data bytes
    uint64_t position;
};

// Writing. Each starts a chunk at the current position and writes its header
// (size 0, or the given size for a 32-bit chunk). A null *record is allocated;
// on failure a record allocated by the call is freed and *record kept.
bool R64CreateChunk(File* file, R64ChunkRef** record, const char* id);
bool R64CreateList(File* file, R64ListChunk** record, const char* id, const char* type);
// A 32-bit chunk has no ascend: the caller writes exactly `size` bytes.
bool R64CreateChunk32(File* file, R32ChunkOut** record, const char* id, uint32_t size);
// Closes a chunk: its size becomes everything written behind its header up to
// the current position. False (size 0 kept) when nothing was written.
bool R64AscendChunk(File* file, R64ChunkRef* record);
bool R64AscendList(File* file, R64ListChunk* record);

template <typename Record>
void R64FreeChunk(Record** record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (record == nullptr || *record == nullptr) return;
    std::free(*record);
    *record = nullptr;
}

// Reading. Descend reads the next child of `parent` (the first when
// child->position is 0; the form at offset 0 without a parent) and leaves
// the position at its data, or at its first child for a list.
bool R64Descend(File* file, R64ListChunk* child, const R64ListChunk* parent);
// Moves to the first byte after the chunk; false when the file ends before.
bool R64Ascend(File* file, const R64ListChunk* cursor);
// The form at offset 0 when it is a "QZRIFF64" of `type`, else null.
R64ListChunk* R64OpenForm(File* file, const char* type);
// Searches the children of `parent` after `start` (from the first when null);
// the position is left inside the match.
R64ListChunk* R64FindList(File* file, const R64ListChunk* parent, const R64ListChunk* start, const char* id,
                          const char* type);
R64ListChunk* R64FindList64(File* file, const R64ListChunk* parent, const char* type);
R64ListChunk* R64FindList32(File* file, const R64ListChunk* parent, const char* type);
R64ChunkRef* R64FindChunk(File* file, const R64ListChunk* parent, const R64ChunkRef* start, const char* id);
R64ChunkRef* R64FindFirstChunk(File* file, const R64ListChunk* parent, const char* id);
// The 32-bit children of a "QZLIST32" list; the position is left at the data.
bool R64Descend32(File* file, R32ChunkIn* child, const R64ListChunk* parent);
bool R64Ascend32(File* file, const R32ChunkIn* cursor);

// The size of a file, or -1 when it cannot be opened for reading.
int64_t GetFileSize64ByName(const std::string& path);

}  // namespace plat

#pragma once
// A chunk whose contents belong to a part that reads and writes them itself
// (effect chains, plug-in chains, thumbnails). Until that part takes it over,
// the chunk is kept as its bytes beside the record that owns it and written
// back unchanged.

#include <cstdint>
#include <vector>

#include "platform/riff/mmio_file.h"

struct OpaqueChunk {
    FOURCC id = 0;
    FOURCC listType = 0;        // the type of a "LIST" chunk, else 0
    std::vector<uint8_t> data;  // after the list type
    bool operator==(const OpaqueChunk&) const = default;
};

// Reads the chunk the file is descended into (for a LIST: past its type).
// Never takes more than the file holds: a chunk whose size runs past the end
// of the file or its parent is a short read and fails.
bool ReadOpaqueChunk(plat::MmioFile& file, const MMCKINFO& chunk, OpaqueChunk& out);
// Writes it again, id, list type and bytes as read.
bool WriteOpaqueChunk(plat::MmioFile& file, const OpaqueChunk& chunk);

// Chunks kept with an object for their owners.

#include "model/arrangement/object_file_chunks.h"

#include <new>

#include "model/arrangement/play_list_entry.h"

// With create false this only looks up, so null then means the object has no record yet. A new
// record belongs to the object until FreeObjectFileChunks.
ObjectFileChunks* GetObjectFileChunks(PlayListEntry* ple, bool create) {
    if (ple == nullptr) return nullptr;
    if (ple->ple_FileChunks == nullptr && create) ple->ple_FileChunks = new (std::nothrow) ObjectFileChunks{};
    return ple->ple_FileChunks;
}

std::vector<const OpaqueChunk*> FindObjectFileChunks(const PlayListEntry* ple, FOURCC id, FOURCC listType) {
    std::vector<const OpaqueChunk*> found;
    if (ple == nullptr || ple->ple_FileChunks == nullptr) return found;
    for (const OpaqueChunk& c : ple->ple_FileChunks->chunks) {
        // The result points into the object's own vector, so it goes stale once chunks are added
        // or the record is freed. A listType of 0 matches on the id alone.
        if (c.id == id && (listType == 0 || c.listType == listType)) found.push_back(&c);
    }
    return found;
}

ObjectFileChunks* DuplicateObjectFileChunks(const ObjectFileChunks* chunks) {
    if (chunks == nullptr) return nullptr;
    return new (std::nothrow) ObjectFileChunks(*chunks);
}

void FreeObjectFileChunks(PlayListEntry* ple) {
    if (ple == nullptr) return;
    delete ple->ple_FileChunks;
    ple->ple_FileChunks = nullptr;
}

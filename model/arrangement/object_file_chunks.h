#pragma once
// Chunks of an object list that belong to parts which read and write them
// themselves (effect chains, plug-in hosts, titles, synthesiser, 3D host,
// preset slots, the older effect record): kept with the object as read and
// written back unchanged at their place until their owners take them over.

#include <vector>

#include "model/records/opaque_chunk.h"

struct PlayListEntry;

struct ObjectFileChunks {
    std::vector<OpaqueChunk> chunks;  // in file order
};

// The object's record, made when missing (null when out of memory).
ObjectFileChunks* GetObjectFileChunks(PlayListEntry* ple, bool create);
// Kept chunks of that id (for "LIST" also of that list type), in file order.
std::vector<const OpaqueChunk*> FindObjectFileChunks(const PlayListEntry* ple, FOURCC id, FOURCC listType = 0);
ObjectFileChunks* DuplicateObjectFileChunks(const ObjectFileChunks* chunks);
void FreeObjectFileChunks(PlayListEntry* ple);

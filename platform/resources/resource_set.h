// The program's compiled resource sets: each library or program that
// attaches resource descriptions (vidcraft_resources in CMake) gets one set,
// entered when the program starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/ui_types.h"

namespace plat::res {

struct ResourceEntry {
    uint16_t type;
    uint16_t id;
    const unsigned char* data;
    size_t size;
};

// Enters a set (the entries stay where they are) and answers its module
// handle. The first set also installs the bitmap finder of platform/gdi.
HINSTANCE AddResourceSet(const char* name, const ResourceEntry* entries, size_t count);
// The module handle of a set by name; null when there is none.
HINSTANCE ResourceModule(const char* name);

}  // namespace plat::res

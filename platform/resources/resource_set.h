// The program's compiled resource sets: each library or program that
// attaches resource descriptions (vidcraft_resources in CMake) gets one set,
// entered when the program starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat::res {

struct ResourceEntry {
    uint16_t type;
    uint16_t id;
    const unsigned char* data;
    size_t size;
};

// A name the set's descriptions define, and its value.
struct ResourceName {
    const char* name;
    int64_t value;
};

// Enters a set (the tables stay where they are) and answers its module
// handle. The first set also installs the bitmap finder of platform/gdi.
HINSTANCE AddResourceSet(const char* name, const ResourceEntry* entries, size_t count,
                         const ResourceName* names = nullptr, size_t nameCount = 0);
// The module handle of a set by name; null when there is none.
HINSTANCE ResourceModule(const char* name);
// The names a set's descriptions define, in their order (the program's
// tables of names by id are built from them, so names and ids cannot
// drift); 0 for an unknown module.
size_t ResourceNames(HINSTANCE module, const ResourceName** names);
// The value of a defined name (a null module searches every set); false
// with ERROR_RESOURCE_NAME_NOT_FOUND when no set defines it.
bool FindResourceName(HINSTANCE module, const char* name, int64_t* value);

// A (type, id) that more than one set defines, with those sets' names in the
// order they were entered: a lookup through a null module answers the first,
// so which one the program gets follows from the order its libraries linked.
struct ResourceClash {
    uint16_t type;
    uint16_t id;
    std::vector<std::string> sets;
};
// Every such (type, id) among the sets entered so far, by type and id.
std::vector<ResourceClash> FindResourceClashes();

}  // namespace plat::res

#pragma once
// The program's built-in control-name tables, generated at build time from
// its resource descriptions (gui/program/program_controls.rsrc). Every byte
// of a stored name is complemented (XOR 0xFF). The name table is sorted by
// the stored bytes as unsigned bytes, the id table by id.

#include <cstddef>
#include <cstdint>

struct QZBuiltInControlName {
    const char* name;
    int32_t id;
};

extern const QZBuiltInControlName kControlIdsByName[];
extern const size_t kControlIdsByNameCount;
extern const QZBuiltInControlName kControlNamesById[];
extern const size_t kControlNamesByIdCount;

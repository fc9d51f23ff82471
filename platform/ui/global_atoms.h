// The global atom table: names given a 16-bit number that other windows can
// turn back into the name, used to hand file names along with messages.
//
// Atoms are reference-counted: each add of a name raises its count, each
// delete lowers it, and the name goes when the count reaches 0. Names are
// UTF-8 of any length and compare exactly (two file names that differ only
// in case are two atoms). Numbers run from 0xC000 to 0xFFFF; a number freed
// is given out again later. The table is the process's own; every function
// may be called from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/ui_errors.h"
#include "platform/ui/ui_types.h"

using ATOM = WORD;

// The atom of `name`, its count raised (1 for a new name). 0 with
// ERROR_INVALID_PARAMETER for a null or empty name, ERROR_NOT_ENOUGH_MEMORY
// when every number is taken.
ATOM GlobalAddAtom(const char* name);
// The atom of `name` without changing its count; 0 with ERROR_FILE_NOT_FOUND
// when the table does not hold it.
ATOM GlobalFindAtom(const char* name);
// Lowers the atom's count, removing the name at 0. 0 on success; the atom
// itself with ERROR_INVALID_HANDLE when the table does not hold it.
ATOM GlobalDeleteAtom(ATOM atom);
// Copies the atom's name with its terminator into `buffer` and answers its
// length. A name is never cut: 0 with ERROR_INSUFFICIENT_BUFFER when it does
// not fit in `size` bytes, with ERROR_INVALID_HANDLE for an atom the table
// does not hold, ERROR_INVALID_PARAMETER without a buffer.
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);

namespace plat::ui {
// The whole name of the atom; false when the table does not hold it.
bool GlobalAtomName(ATOM atom, std::string* name);
// The atom's reference count, 0 when the table does not hold it.
size_t GlobalAtomCount(ATOM atom);
}  // namespace plat::ui

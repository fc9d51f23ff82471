// Where a module named by the program is found: the name mapping from
// Windows-style module names to shared-object file names, and the look-up
// confined to one folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat {

// File names that may hold module `name`, in the order they are tried.
// Windows-style module names ("Name.dll", also ".ax", ".acm", ".drv", ".ocx",
// ".vdf" and a name without extension) become {"Name.so", "libName.so"};
// "Name.so" stays itself. Empty when `name` is not a plain file name (empty,
// ".", "..", or containing '/', '\' or a NUL byte).
std::vector<std::string> ModuleFileCandidates(std::string_view name);

// Finds the file of module `name` directly inside `folder` (an absolute path;
// '\' is read as '/'): every candidate spelled exactly first, then the same
// candidates compared without ASCII case among that folder's entries. The file
// must be a regular file whose real path lies inside the folder (a symbolic
// link leading out of it is refused). Nothing outside `folder` is searched.
// Returns the absolute path, or "" with a Win32 error code (ERROR_MOD_NOT_FOUND,
// ERROR_INVALID_NAME, ERROR_BAD_PATHNAME, ERROR_ACCESS_DENIED) and a readable
// message in `error` / `message` when given.
std::string FindModuleFile(std::string_view folder, std::string_view name, DWORD* error = nullptr,
                           std::string* message = nullptr);

}  // namespace plat

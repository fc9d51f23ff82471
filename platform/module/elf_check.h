// The header check every module file passes before the loader sees it: a
// shared object (ELF, type ET_DYN) of this machine's class, byte order and
// architecture. The check only reads the file's first bytes; nothing in the
// file runs.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

namespace plat {

// True when `path` holds an ELF shared object for this machine. Otherwise
// false with ERROR_MOD_NOT_FOUND (cannot be read) or ERROR_BAD_FORMAT
// and a readable reason in `why` when given.
bool IsLoadableModuleFile(const std::string& path, DWORD* error = nullptr, std::string* why = nullptr);

}  // namespace plat

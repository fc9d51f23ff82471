#pragma once
// Temporary files created safely (mkstemp: a new name, mode 0600, never an
// existing file or link).

#include <string>

#include "platform/fs/file.h"

namespace plat {

// Creates and opens (read-write) a new file "<prefix>XXXXXX<suffix>" in the
// folder; *path receives its name. The file stays until the caller deletes it.
File CreateTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                    std::string* path, int* err = nullptr);

}  // namespace plat

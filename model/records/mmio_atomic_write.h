#pragma once
// Writing a RIFF file through the crash-safe writer: the chunk writers fill
// a temporary file beside the target, which replaces the target only when
// it is complete.

#include <functional>
#include <string>

#include "platform/riff/mmio_file.h"

// `write` fills the open file and answers 1; otherwise, or when the file
// cannot be made or committed, the old file stays (false, text in *error
// unless the writer gave one).
bool WriteFileThroughTemp(const std::string& path, const std::function<int(plat::MmioFile&)>& write,
                          std::string* error = nullptr);

#pragma once
// Copying one file with progress and cancel. The copy is written under a
// temporary name in the target folder and renamed into place only when it is
// complete, so a cancelled or failed copy never leaves a partial target.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

struct CopyFileOptions {
    bool failIfExists = false;
    // Called before the first byte and after every piece with the file's size
    // and the bytes copied so far; returning false cancels the copy.
    std::function<bool(int64_t total, int64_t copied)> progress;
    // Another thread may set this to cancel; checked before every piece.
    const std::atomic<bool>* cancel = nullptr;
};

// Copies a regular file's bytes, permission bits and modification time.
// On failure *err holds errno (ECANCELED when cancelled, EEXIST for
// failIfExists, EINVAL when source and target are the same file).
bool CopyFile(const std::string& from, const std::string& to, const CopyFileOptions& options = {},
              int* err = nullptr);

}  // namespace plat

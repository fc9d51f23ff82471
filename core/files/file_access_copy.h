#pragma once
// Renaming and copying files.

#include <atomic>
#include <cstdint>

#include "platform/base/wintypes.h"

// Renames a file. -1 (true) on success and when both names are the same
// (file names are case-sensitive: "A.WAV" and "a.wav" are two names, and
// renaming one to the other is a real rename); 0 on failure. An existing file
// under the new name is never replaced: that is a failure ("already exist"
// shown with report), as is any other ("cannot renamed" shown with report).
int RenameFile(const char* oldName, const char* newName, int report);

// What a copy's progress routine answers.
inline constexpr DWORD PROGRESS_CONTINUE = 0;
inline constexpr DWORD PROGRESS_CANCEL = 1;
inline constexpr DWORD PROGRESS_STOP = 2;   // the same as cancel here
inline constexpr DWORD PROGRESS_QUIET = 3;  // go on without further calls
// Copy flags.
inline constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x1;

// Called before the first byte and after every piece with the file's size and
// the bytes copied so far.
using CopyProgressRoutine = DWORD (*)(int64_t totalBytes, int64_t copiedBytes, void* data);

// Copies a file's bytes (with its permission bits and time). The copy is
// written under a temporary name and renamed into place when complete, so a
// cancelled or failed copy (a full disk) leaves no partial target and an
// existing target unharmed. `cancel` may be set by another thread. Non-zero
// on success; 0 on failure, with the reason in plat::GetLastError()
// (ERROR_REQUEST_ABORTED when cancelled, ERROR_FILE_EXISTS with
// COPY_FILE_FAIL_IF_EXISTS, ERROR_DISK_FULL ...).
BOOL CopyFileWithProgress(const char* existingName, const char* newName, CopyProgressRoutine progress, void* data,
                          const std::atomic<bool>* cancel, DWORD copyFlags);

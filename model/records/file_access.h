#pragma once
// The program's own file layer over the multimedia file functions: the model,
// the project files and the engines open, read, write and close their files
// through these, so that failures are reported the same way everywhere. A
// "report" argument asks for a message to the user on failure; without it
// failures are only returned.
//
// The queries that need no open handle (attributes, sizes, folders, free
// space, drive kinds, size limits, renaming and copying) are core's:
// core/files/file_access_info.h, core/files/file_access_folders.h,
// core/files/file_access_copy.h and core/files/file_system_limits.h.

#include <atomic>
#include <cstdint>

#include "platform/riff/mmio.h"

// Files opened through FileOpen and not yet closed through FileClose
// (diagnostic only; exist tests are not counted).
extern std::atomic<int32_t> OpenFileCount;

// FileSeek modes.
inline constexpr int FILE_SEEK_BEGIN = 1;
inline constexpr int FILE_SEEK_CURRENT = 2;
inline constexpr int FILE_SEEK_END = 3;

// True when the file exists and can be opened for reading (not counted).
bool FileExists(const char* name);
// Opens with the multimedia open flags (MMIO_READ, MMIO_READWRITE,
// MMIO_CREATE ...). Null on failure, with "Cannot open file" shown when
// report is set. When an open for writing fails on a read-only file, the
// read-only attribute is cleared and the open tried again; a handle asked for
// writing is never replaced by a read-only one.
HMMIO FileOpen(const char* name, DWORD flags, int report);
// Closes and frees the handle: the close result (0 or an MMIOERR code). A
// null handle is an internal error.
UINT FileClose(HMMIO handle);
// New position from the start; 0 for a mode other than 1..3 (and nothing moves), -1 on failure.
int64_t FileSeek(HMMIO handle, int64_t offset, int mode);
// count on success. A short transfer gives the bytes moved (read) and -1
// (write without report); with report the read or write error is shown. -1
// for a null handle or buffer or a negative count.
int64_t FileReadData(HMMIO handle, void* buffer, int64_t count, const char* name, int report);
int64_t FileWriteData(HMMIO handle, const void* buffer, int64_t count, const char* name, int report);
// True when the file was deleted; "cannot be deleted" shown on failure with report.
bool FileDelete(const char* name, int report);
// Sets the length of the file behind the caller's handle. The handle is
// closed, the file cut or extended (with zeros) and opened again for reading
// and writing into *handle - also when the length could not be set, so the
// caller keeps a usable handle whenever the file can be opened at all.
// Returns the new length on success (which may be 0), -1 on failure.
int64_t SetFileLength(HMMIO* handle, int64_t length, int32_t ignored, const char* name);

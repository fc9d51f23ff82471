#include "model/records/file_access.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/files/file_access_info.h"
#include "core/messages/internal_error.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "platform/fs/file.h"

std::atomic<int32_t> OpenFileCount{0};

namespace {

constexpr long kStringCannotOpen = 1485;
constexpr long kStringWriteError = 1486;
constexpr long kStringReadError = 1487;
constexpr long kStringCannotDelete = 1514;
constexpr long kStringCannotChangeLength = 1613;

// Set while a read or write error is on screen, so that a second error
// (from another thread, or from a caller retrying) does not stack boxes.
std::atomic<bool> g_ioErrorShown{false};

// Opens that write: the only ones a read-only attribute stands in the way
// of. Exist tests and deletes never change the file.
bool WantsToWrite(DWORD flags) {
    if (flags & (MMIO_EXIST | MMIO_DELETE)) return false;
    return (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) != 0;
}

std::string Name(const char* name) { return name != nullptr ? name : ""; }

void ShowText(const std::string& text) { ShowMessage(text.c_str()); }

std::string Formatted(long id, const std::string& name) {
    return FormatRuntimeArgs(LoadMessageText(id).c_str(), name);
}

// Shows a read or write error unless one is already on screen; false when
// another one was showing.
bool ShowIoError(long id, const char* name, int64_t requested, int64_t actual) {
    bool expected = false;
    if (!g_ioErrorShown.compare_exchange_strong(expected, true)) return false;
    ShowText(FormatRuntimeArgs(LoadMessageText(id).c_str(), Name(name), static_cast<long>(requested),
                               static_cast<long>(actual)));
    g_ioErrorShown.store(false);
    return true;
}

}  // namespace

bool FileExists(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    return mmioOpen(name, MMIO_EXIST | MMIO_READ) != nullptr;
}

HMMIO FileOpen(const char* name, DWORD flags, int report) {
    if (name == nullptr) return nullptr;
    UINT error = 0;
    HMMIO handle = mmioOpen(name, flags | MMIO_DENYNONE, &error);
    DWORD attributes = 0;
    if (handle == nullptr && WantsToWrite(flags) && GetFileAttribs(name, &attributes) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A read-only file that is to be written is made writable first. When
        // that fails the open fails: a caller that asked to write never gets
        // a handle it cannot write through.
        if (SetFileAttribs(name, attributes & ~FILE_ATTRIBUTE_READONLY) == 0)
            handle = mmioOpen(name, flags | MMIO_DENYNONE, &error);
    }
    if (handle == nullptr) {
        if (report) ShowText(Formatted(kStringCannotOpen, name));
        return nullptr;
    }
    if ((flags & MMIO_EXIST) == 0) OpenFileCount.fetch_add(1);
    return handle;
}

UINT FileClose(HMMIO handle) {
    if (handle == nullptr) {
        InternalError("No FileHandle in Close", "TuvoCore_File", 22);
        return MMSYSERR_INVALHANDLE;
    }
    const UINT result = mmioClose(handle);
    OpenFileCount.fetch_sub(1);
    return result;
}

int64_t FileSeek(HMMIO handle, int64_t offset, int mode) {
    int origin = SEEK_SET;
    switch (mode) {
    case FILE_SEEK_BEGIN: origin = SEEK_SET; break;
    case FILE_SEEK_CURRENT: origin = SEEK_CUR; break;
    case FILE_SEEK_END: origin = SEEK_END; break;
    default: return 0;
    }
    return mmioSeek(handle, offset, origin);
}

int64_t FileReadData(HMMIO handle, void* buffer, int64_t count, const char* name, int report) {
    if (handle == nullptr || buffer == nullptr || count < 0) return -1;
    int64_t done = 0;
    // The handle reads at most what a LONG can count in one call.
    while (done < count) {
        const LONG step = static_cast<LONG>(std::min<int64_t>(count - done, 0x40000000));
        const LONG got = mmioRead(handle, static_cast<char*>(buffer) + done, step);
        if (got <= 0) break;
        done += got;
    }
    if (done == count) return count;
    if (g_ioErrorShown.load()) return -1;
    if (report && !ShowIoError(kStringReadError, name, count, done)) return -1;
    return done;
}

int64_t FileWriteData(HMMIO handle, const void* buffer, int64_t count, const char* name, int report) {
    if (handle == nullptr || buffer == nullptr || count < 0) return -1;
    int64_t done = 0;
    while (done < count) {
        const LONG step = static_cast<LONG>(std::min<int64_t>(count - done, 0x40000000));
        if (mmioWrite(handle, static_cast<const char*>(buffer) + done, step) != step) break;
        done += step;
    }
    if (done == count) return count;
    if (g_ioErrorShown.load() || !report) return -1;
    if (!ShowIoError(kStringWriteError, name, count, done)) return -1;
    return done;
}

bool FileDelete(const char* name, int report) {
    if (name == nullptr) return false;
    if (mmioOpen(name, MMIO_DELETE) != nullptr) return true;
    if (report) ShowText(Formatted(kStringCannotDelete, name));
    return false;
}

int64_t SetFileLength(HMMIO* handle, int64_t length, int32_t /*ignored*/, const char* name) {
    if (handle == nullptr || name == nullptr || length < 0) return -1;
    const std::string path = name;  // the name may live in the record the handle belongs to
    // Data still buffered in the handle that cannot be written is a failure
    // of this call too: the caller's file would silently lack it.
    bool closedCleanly = true;
    if (*handle != nullptr) {
        closedCleanly = mmioClose(*handle) == MMSYSERR_NOERROR;
        *handle = nullptr;
        OpenFileCount.fetch_sub(1);
    }
    bool lengthSet = false;
    if (closedCleanly) {
        int err = 0;
        plat::File file = plat::File::Open(path, plat::kReadWrite, &err);
        if (file.IsOpen()) lengthSet = file.Truncate(length) && file.Flush();
    }
    UINT error = 0;
    *handle = mmioOpen(path.c_str(), MMIO_READWRITE, &error);
    if (*handle == nullptr) {
        ShowText("Reopen fails");
        return -1;
    }
    OpenFileCount.fetch_add(1);
    const int64_t end = mmioSeek(*handle, 0, SEEK_END);
    mmioSeek(*handle, 0, SEEK_SET);
    if (lengthSet && end == length) return length;
    ShowText(FormatRuntimeArgs(LoadMessageText(kStringCannotChangeLength).c_str(), path, static_cast<long>(length),
                               static_cast<long>(end)));
    return -1;
}

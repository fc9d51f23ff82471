/*
 * Translates between three views of a failure: errno values to numeric error codes, HRESULTs to
 * names for logs, and a last error code kept separately for each thread. The translations are pure
 * lookups and do not touch the stored code, so a caller that wants a mapped errno remembered has
 * to pass it to SetLastError itself.
 */
#include "platform/base/hresult.h"

#include <cerrno>

namespace plat {

// Takes the errno value as an argument, so the caller should save errno before another library
// call can change it. Several values share one result, for example EACCES and EPERM, so the
// mapping cannot be reversed.
DWORD Win32ErrorFromErrno(int e) {
    switch (e) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;  // opening a folder as a file is refused as access
        case EROFS: return ERROR_WRITE_PROTECT;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case EBUSY: return ERROR_BUSY;
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        // On Linux EAGAIN is the same number, so it arrives here too, and a separate case for it
        // would not compile.
        case EWOULDBLOCK: return ERROR_LOCK_VIOLATION;  // a lock another process holds
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ETIMEDOUT: return ERROR_TIMEOUT;
        case ECANCELED: return ERROR_CANCELLED;
        case EINTR: return ERROR_OPERATION_ABORTED;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case EOVERFLOW: return ERROR_ARITHMETIC_OVERFLOW;
        case ERANGE: return ERROR_INSUFFICIENT_BUFFER;
        case ENOSYS:
        // ENOTSUP has this same value on Linux and is covered as well.
        case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
        case ENODEV: return ERROR_DEV_NOT_EXIST;
        case ENXIO:
        case ENOMEDIUM: return ERROR_NOT_READY;
        case ELOOP: return ERROR_BAD_PATHNAME;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case ESPIPE: return ERROR_SEEK;
        case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
        case ENOTTY: return ERROR_INVALID_FUNCTION;
        case EFAULT: return ERROR_NOACCESS;
        default: return ERROR_GEN_FAILURE;  // an I/O failure without a closer match (EIO, ...)
    }
}

// Returns string literals, which stay valid for the whole run and must not be freed. Matching is
// by exact value: error code 87 carried as an HRESULT is 0x80070057 and prints as E_INVALIDARG,
// while code 2 becomes 0x80070002 and falls to the default.
const char* HResultName(HRESULT hr) {
    switch (hr) {
        case S_OK: return "S_OK";
        case S_FALSE: return "S_FALSE";
        case E_NOTIMPL: return "E_NOTIMPL";
        case E_NOINTERFACE: return "E_NOINTERFACE";
        case E_POINTER: return "E_POINTER";
        case E_ABORT: return "E_ABORT";
        case E_FAIL: return "E_FAIL";
        case E_UNEXPECTED: return "E_UNEXPECTED";
        case E_ACCESSDENIED: return "E_ACCESSDENIED";
        case E_HANDLE: return "E_HANDLE";
        case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
        case E_INVALIDARG: return "E_INVALIDARG";
        case E_PENDING: return "E_PENDING";
        case OLE_E_ADVF: return "OLE_E_ADVF";
        case OLE_E_BLANK: return "OLE_E_BLANK";
        case CLASS_E_NOAGGREGATION: return "CLASS_E_NOAGGREGATION";
        case CLASS_E_CLASSNOTAVAILABLE: return "CLASS_E_CLASSNOTAVAILABLE";
        case REGDB_E_CLASSNOTREG: return "REGDB_E_CLASSNOTREG";
        default: return "unknown HRESULT";
    }
}

namespace {
// Every thread starts with ERROR_SUCCESS and sees only what it stored itself.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
// Reading does not clear the code; it stays until the same thread stores another, so a success has
// to be stored explicitly to replace an old failure.
void SetLastError(DWORD err) { t_lastError = err; }

}  // namespace plat

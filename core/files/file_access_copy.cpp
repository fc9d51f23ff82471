/*
 * Renames and copies files on top of the plat file calls and turns their errno results into what
 * callers expect: a message box for RenameFile, a Win32 last-error code for CopyFileWithProgress.
 * Neither function throws away the cause of a failure before translating it.
 */
#include "core/files/file_access_copy.h"

#include <cerrno>
#include <string>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "platform/base/hresult.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/folders.h"

namespace {

constexpr long kStringCannotRename = 1484;
constexpr long kStringRenameTargetExists = 1599;

}  // namespace

int RenameFile(const char* oldName, const char* newName, int report)
{
    if (oldName == nullptr || newName == nullptr) {
        return 0;
    }
    // Equal names count as success before the file system is asked, so this returns -1 even when
    // no such file exists.
    if (std::string(oldName) == newName) {
        return -1;
    }
    int err = 0;
    if (plat::RenamePath(oldName, newName, false, &err)) {
        return -1;
    }
    if (report) {
        if (err == EEXIST) {
            ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringRenameTargetExists).c_str(), oldName, newName,
                                          newName)
                            .c_str());
        } else {
            ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringCannotRename).c_str(), oldName, newName).c_str());
        }
    }
    return 0;
}

BOOL CopyFileWithProgress(const char* existingName, const char* newName, CopyProgressRoutine progress, void* data,
                          const std::atomic<bool>* cancel, DWORD copyFlags)
{
    if (existingName == nullptr || newName == nullptr) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    plat::CopyFileOptions options;
    options.failIfExists = (copyFlags & COPY_FILE_FAIL_IF_EXISTS) != 0;
    options.cancel = cancel;
    if (progress != nullptr) {
        // The quiet flag lives inside the callable, hence mutable. Once the routine answers
        // PROGRESS_QUIET it is not called again and so can no longer stop the copy; the cancel
        // flag still can. Any answer other than continue or quiet, including an unknown value,
        // stops the copy.
        options.progress = [progress, data, quiet = false](int64_t total, int64_t copied) mutable {
            if (quiet) {
                return true;
            }
            switch (progress(total, copied, data)) {
            case PROGRESS_CONTINUE:
                return true;
            case PROGRESS_QUIET:
                quiet = true;
                return true;
            default:
                return false;
            }
        };
    }
    int err = 0;
    if (plat::CopyFile(existingName, newName, options, &err)) {
        // Resets the last error, so a caller reading it after a success does not see a code from
        // an earlier call.
        plat::SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    DWORD error = plat::Win32ErrorFromErrno(err);
    // These two cases replace the general translation, because callers are promised these exact
    // codes for a cancelled copy and an existing target.
    if (err == ECANCELED) {
        error = ERROR_REQUEST_ABORTED;
    } else if (err == EEXIST) {
        error = ERROR_FILE_EXISTS;
    }
    plat::SetLastError(error);
    return FALSE;
}

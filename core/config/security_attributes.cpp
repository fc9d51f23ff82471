/*
 * Decides which permission bits the configuration code gives to folders and files. The constructor
 * only checks the group number; the access arguments are ignored, and the modes come from the
 * record's fixed defaults. Without a valid record the two mode functions at the end fall back to
 * 0700 and 0600, so a null pointer is accepted.
 */
#include "core/config/security_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CSecurityAttributes::CSecurityAttributes(int groupKind, DWORD /*accessRights*/, int /*accessMode*/,
                                         int /*inheritance*/)
    : valid_(groupKind >= kSecurityGroupEveryone && groupKind <= kSecurityGroupLocalSystem)
{
}

bool CSecurityAttributes::ApplyToObject(const char* objectName) const
{
    if (!valid_ || objectName == nullptr || *objectName == '\0') {
        return false;
    }
    // Opened without following a link, so the mode changed is that of the
    // object that was checked.
    const int fd = ::open(objectName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        const mode_t limit = S_ISDIR(st.st_mode) ? record_.folderMode : record_.fileMode;
        // The owner's bits are kept as they are: a file at 0755 becomes 0700, not 0600, and 0644
        // becomes 0600.
        const mode_t wanted = (st.st_mode & 07777) & (limit | S_IRWXU);
        ok = wanted == (st.st_mode & 07777) || ::fchmod(fd, wanted) == 0;
    }
    ::close(fd);
    return ok;
}

mode_t FolderModeOf(const CSecurityAttributes* attributes)
{
    const SecurityAttributesRecord* r = attributes != nullptr ? attributes->GetSecurityAttributes() : nullptr;
    return r != nullptr ? r->folderMode : 0700;
}

mode_t FileModeOf(const CSecurityAttributes* attributes)
{
    const SecurityAttributesRecord* r = attributes != nullptr ? attributes->GetSecurityAttributes() : nullptr;
    return r != nullptr ? r->fileMode : 0600;
}

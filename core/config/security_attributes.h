#pragma once
// Access rights for the folders and files the configuration code creates.
//
// The callers ask for an access list by well-known group (for shared
// configuration: full access for every locally logged-on user). On this
// system configuration lives in the user's own folders, and nothing is ever
// made writable for other users: whatever group is asked for, folders are
// created 0700 and files 0600, and applying the attributes to an existing
// object only takes rights away from group and others.

#include <sys/types.h>

#include "platform/base/wintypes.h"

// Well-known groups a caller may name.
enum : int {
    kSecurityGroupEveryone = 0,
    kSecurityGroupLocalUsers = 1,
    kSecurityGroupCreatorOwner = 2,
    kSecurityGroupAdministrators = 3,
    kSecurityGroupLocalSystem = 4,
};
inline constexpr DWORD kSecurityAccessAll = 0x10000000u;  // every right on the object
inline constexpr int kSecuritySetAccess = 2;             // replace the trustee's entries
inline constexpr int kSecurityInheritAll = 3;            // objects and containers inherit

// What creation calls receive: the modes of new folders and files.
struct SecurityAttributesRecord {
    mode_t folderMode;
    mode_t fileMode;
};

class CSecurityAttributes {
public:
    // An unknown group builds no descriptor.
    CSecurityAttributes(int groupKind, DWORD accessRights, int accessMode, int inheritance);
    CSecurityAttributes(const CSecurityAttributes&) = delete;
    CSecurityAttributes& operator=(const CSecurityAttributes&) = delete;
    ~CSecurityAttributes() = default;

    // Null when no descriptor was built.
    const SecurityAttributesRecord* GetSecurityAttributes() const { return valid_ ? &record_ : nullptr; }
    bool HasNoDescriptor() const { return !valid_; }
    // Clears group and other rights of the named file or folder (never
    // following a symbolic link); true on success.
    bool ApplyToObject(const char* objectName) const;

private:
    bool valid_ = false;
    SecurityAttributesRecord record_{0700, 0600};
};

// The modes to create with: those of the attributes, else the private ones.
mode_t FolderModeOf(const CSecurityAttributes* attributes);
mode_t FileModeOf(const CSecurityAttributes* attributes);

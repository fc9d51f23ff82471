/*
 * Keeps one settings store for the process and lets free functions reach it, after checking that
 * this store is the one AppServices() returns.
 */
#include "app/shell/application_profile.h"

#include "core/files/path_helpers.h"
#include "core/messages/app_services.h"

CProgramIniAppServices& ApplicationProfile() {
    static CProgramIniAppServices profile;
    return profile;
}

// Compares addresses, not contents, so another store object over the same file would not count.
// The call itself builds the store when nothing has used it yet.
bool HasApplicationProfile() { return &AppServices() == &ApplicationProfile(); }

int AppGetIniNumber(const std::string& section, const std::string& key, int def) {
    return HasApplicationProfile() ? ApplicationProfile().GetIniNumber(section, key, def) : def;
}

int AppGetIniInt(const std::string& section, const std::string& key, int def) {
    return HasApplicationProfile() ? ApplicationProfile().GetIniInt(section, key, def) : def;
}

bool AppWriteIniInt(const std::string& section, const std::string& key, int value, const int* oldValue) {
    return HasApplicationProfile() && ApplicationProfile().WriteIniInt(section, key, value, oldValue);
}

std::string MakePathInFolderOf(const std::string& name, const std::string& extension, const std::string& path) {
    const PathParts parts = SplitPathParts(path);
    return MakePathFromParts(parts.drive, parts.folder, name, extension);
}

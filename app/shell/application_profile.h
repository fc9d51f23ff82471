#pragma once
// The application's access to its own settings file: the one settings
// document of the program's INI (every reader and writer of that file in the
// process goes through it), and the global forms for code without the
// application at hand. The global forms read the application's settings only
// while its store is the installed application services (from start-up to
// shut-down); otherwise reads give the default and writes do nothing.

#include <string>

#include "core/config/app_services_ini.h"

// The program's settings file.
CProgramIniAppServices& ApplicationProfile();
// True while the application's store is the installed one.
bool HasApplicationProfile();

int AppGetIniNumber(const std::string& section, const std::string& key, int def);
int AppGetIniInt(const std::string& section, const std::string& key, int def);
// False (nothing written) without the application.
bool AppWriteIniInt(const std::string& section, const std::string& key, int value, const int* oldValue);

// The drive and folder of `path` with the name and extension (a dot added
// when it lacks one): a file beside another.
std::string MakePathInFolderOf(const std::string& name, const std::string& extension, const std::string& path);

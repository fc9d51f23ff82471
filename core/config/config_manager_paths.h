#pragma once
// Small path rules of the configuration code: folders end with '/', names
// given with '\' are read with '/', and the program's own files are found
// without regard to case when their exact spelling is missing.

#include <string>

namespace config_paths {

// The text with one '/' at its end (an empty text stays empty).
std::string WithSlash(std::string folder);
// The text without trailing '/' (the root "/" stays).
std::string WithoutSlash(std::string folder);
// folder + name, '\' in the name read as '/', no doubled '/' between them.
std::string Join(const std::string& folder, const std::string& name);
// The last component of a folder path ("a/b/" -> "b").
std::string LastComponent(const std::string& path);
// A single, ordinary file or folder name: no '/' or '\', not "." or "..",
// not empty.
bool IsPlainName(const std::string& name);
// The file of the relative name inside the program folder: the exact
// spelling when it exists, else the first entry matching each component
// without regard to case, else the exact spelling.
std::string FindInFolderNoCase(const std::string& folder, const std::string& relative);
bool IsExistingFolder(const std::string& path);
bool IsExistingFile(const std::string& path);

}  // namespace config_paths

#pragma once
// A folder and a named sub-folder inside it, both created when missing.

#include <string>

// Creates `folder` and its sub-folder `name` and answers the sub-folder's
// path with a trailing '/'. Empty when either cannot be created, for an
// empty folder, or for a name that is not a single folder name (empty, "."
// or "..", or holding a separator), which would lead outside the folder.
std::string CreateSubfolderPath(const std::string& folder, const std::string& name);

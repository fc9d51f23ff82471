#pragma once
// The open project's caption for the main window's title.

#include <string>

// The disc project's name, with '*' behind it while it has unsaved changes,
// followed by " ( <movie> )" when the current movie is another project (its
// name, again with '*' while changed); without a disc project the default
// project name.
std::string GetProjectCaption();

#pragma once
// Folder functions of the folder chooser and its callers: creating a folder
// with every missing parent, asking before creating one, the check of a
// folder the user confirms, the completion of a typed folder name from the
// sub-folders on disk, and numbers with '.' between groups of three digits.
// Paths are POSIX paths; a Windows network name ("\\server\share") is not a
// folder here.

#include <cstdint>
#include <string>

// Creates the folder and every missing parent; true when it is a folder afterwards.
bool CreateFolderTree(const std::string& path);
// True for an existing folder (a trailing separator is ignored); false for an empty path.
bool FolderExists(const std::string& path);
// An existing folder is true; otherwise the user is asked to create it ("OK",
// "Cancel"): false after Cancel, or with the message after a failure.
bool AskCreateFolder(const std::string& path);

// The check of a confirmed folder: accepted (created when the user agreed),
// or refused with the message (path, line break, reason) shown; the chooser
// then stays open.
bool AcceptChosenFolder(const std::string& path);
// The string id of the reason a path is refused without asking (a network
// name, an existing file), 0 when it is not refused for such a reason.
long ChosenFolderRefusal(const std::string& path);

// The typed text completed with the first sub-folder (case-insensitive
// order) of the typed text's folder whose name starts with the typed name;
// the text itself when none does or it names no folder to look in.
std::string CompleteFolderName(const std::string& typed);

// The format with its first "%d" replaced by the value in groups of three
// digits separated by '.'; a format without "%d" comes back unchanged.
std::string FormatWithThousands(const std::string& format, int64_t value);

#pragma once
// The program that opens a kind of file, the way the Linux desktop chooses
// it: the file's MIME type from the shared MIME globs, the default
// application from mimeapps.list (or the desktop database's mimeinfo.cache),
// and that application's desktop entry. The command is kept as arguments and
// run without a shell: a file name is always exactly one argument and can
// never become part of a command.

#include <string>
#include <string_view>
#include <vector>

struct ShellOpenCommand {
    std::string mimeType;
    std::string desktopEntry;       // path of the desktop entry file used
    std::vector<std::string> argv;  // its Exec line as arguments, field codes (%f, %u, ...) kept
    std::string program;            // argv[0] found along PATH (absolute), else as written
};

// `fileClass` is an extension (".mp4" or "mp4") or a MIME type ("video/mp4").
// False when no type, no application or no usable desktop entry is found.
bool GetShellOpenCommand(const char* fileClass, ShellOpenCommand* command);

// The arguments that open `file`: %f, %F, %u and %U become the file (one
// argument), %% a percent sign, other field codes are dropped; without a
// file code the file is appended as the last argument.
std::vector<std::string> OpenCommandArguments(const ShellOpenCommand& command, const std::string& file);

// Splits the value of an Exec key into arguments: blanks separate them;
// double quotes group (with \" \` \$ \\ inside), single quotes group
// literally, a backslash outside quotes takes the next character as it is.
// False for an unterminated quote or no arguments.
bool SplitDesktopExec(std::string_view exec, std::vector<std::string>* argv);

#pragma once
// The file manager's view settings and the browser's download folder, as the
// Linux desktop has them.

#include <cstddef>

// Hidden files on Linux are the dot-files, and desktops hide them by default.
// Kind 2 asks whether hidden files are shown, kind 1 whether protected system
// files are shown (Linux has none): both false, like any other kind.
bool IsShowHiddenFilesOn(int kind);
// A hidden file's name: it starts with a dot ("." and ".." are not files).
bool IsHiddenFileName(const char* name);

// The user's download folder (XDG user directory DOWNLOAD) into the buffer:
// 1. 0 for a null buffer, or when the folder does not fit the buffer with its
// terminator (the buffer is then emptied; a path is never cut).
int GetDownloadDirectory(char* buffer, size_t size);

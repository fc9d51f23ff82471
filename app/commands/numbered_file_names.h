#pragma once
// Numbered names for new files (the recording dialogs name each new take
// with it): the name's trailing number grows until no loaded movie and no
// file in the folder uses the name. Holds no state. User-interface thread.

#include <string>

// Options of MakeNumberedFileName.
struct NumberedFileNameOptions {
    bool checkMovies = true;    // a loaded movie's file title (any case) clashes
    bool checkFiles = true;     // a file "<folder><name>*<extension>" clashes
    bool renumberFirst = false; // the first candidate gets a number even when free
    bool nameOnly = false;      // the result without its folder
};

// The longest result, in bytes.
inline constexpr size_t kNumberedFileNameMax = 259;
// Attempts before the last candidate is given as it is.
inline constexpr int kNumberedFileNameAttempts = 1000;

// The path with its name renumbered until it is free: the run of digits at
// the name's end (none: 0) becomes its value + 1, printed at least as wide
// as the run was (1 to 6 digits), so "take" becomes "take1" and "take09"
// "take10". After the last attempt the last candidate is given. An empty
// result (and a log line) when the result would be longer than the field.
std::string MakeNumberedFileName(const std::string& path, const NumberedFileNameOptions& options);

// Whether a loaded movie's file title is the title (without regard to case).
bool IsLoadedMovieTitle(const std::string& title);

// The name with its trailing number grown once (the step above).
std::string RenumberFileTitle(const std::string& title);

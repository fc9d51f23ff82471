#pragma once
// Opening a movie document (".EDL", ".MVM", ".ZUZ") as the current movie, as
// the command line and the new-project dialog ask for it. The program
// installs the movies' OpenMovie as the handler (app/movies); until it is
// installed, the call says so in the log and opens nothing (false).

#include <functional>
#include <string>

struct ProjektInfo;

// `flags` 1: opened from outside the program (the command line).
bool OpenMovie(const std::string& path, ProjektInfo* parent, int flags);
using OpenMovieHandler = std::function<bool(const std::string& path, ProjektInfo* parent, int flags)>;
// Installs the handler (empty: the log line again).
void SetOpenMovieHandler(OpenMovieHandler handler);

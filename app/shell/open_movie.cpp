/*
 * Forwards a request to open a movie to the installed handler and returns its answer; without a
 * handler it logs the path and fails.
 */
#include "app/shell/open_movie.h"

#include <utility>

#include "core/log/logger.h"

namespace {

OpenMovieHandler& Handler() {
    static OpenMovieHandler handler;
    return handler;
}

}  // namespace

bool OpenMovie(const std::string& path, ProjektInfo* parent, int flags) {
    if (Handler()) return Handler()(path, parent, flags);
    TraceLine("OpenMovie: opening the movie %s is not yet supported\n", path.c_str());
    return false;
}

void SetOpenMovieHandler(OpenMovieHandler handler) { Handler() = std::move(handler); }

// The main frame's movie rows before the movies' part installs them.

#include "app/frame/main_frame_movie_commands.h"

#include "core/log/logger.h"

namespace {
// Answers while g_movieCommands is null, so the accessor can return a reference that callers need
// not test.
IMainFrameMovieCommands g_defaultMovieCommands;
IMainFrameMovieCommands* g_movieCommands = nullptr;
}  // namespace

void IMainFrameMovieCommands::NewMovie() { TraceLine("Main frame: new movies are not available in this build\n"); }
void IMainFrameMovieCommands::LoadMovie() { TraceLine("Main frame: loading movies is not available in this build\n"); }
void IMainFrameMovieCommands::ImportMovieIntoDiscProject() {
    TraceLine("Main frame: importing movies is not available in this build\n");
}

IMainFrameMovieCommands& MainFrameMovieCommands() {
    return g_movieCommands != nullptr ? *g_movieCommands : g_defaultMovieCommands;
}

// Stores the bare pointer: an installed object must stay alive until null or another object
// replaces it, since the next MainFrameMovieCommands() call dereferences it.
void SetMainFrameMovieCommands(IMainFrameMovieCommands* commands) { g_movieCommands = commands; }

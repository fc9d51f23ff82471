#pragma once
// The program started for an export test: its module pool fresh, and its
// current movie made a PAL movie (720 x 576 at 25 frames a second, 4:3).

#include "app/frame/current_project.h"
#include "app/tests/program_start.h"
#include "engine/video/export/module_pool.h"
#include "model/arrangement/project_info.h"

namespace program_test {

// Null when the program does not start (its messages are in program.err).
inline ProjektInfo* StartWithPalMovie(ProgramRun& program) {
    RestartModulePool();
    if (!program.app.InitInstance()) return nullptr;
    ProjektInfo* movie = GetCurrentPI();
    if (movie == nullptr) return nullptr;
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    return movie;
}

}  // namespace program_test

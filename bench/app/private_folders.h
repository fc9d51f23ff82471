// The program's settings, log and layouts go to a private temporary tree,
// never to the user's own folders; its data is the build's (the main window
// needs its skin); the benchmarks run head-less unless they connect to a
// server of their own.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace bench_app {

inline void UsePrivateFolders() {
    char pattern[] = "/tmp/vidcraft-bench-XXXXXX";
    const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp";
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        ::setenv(var, (root + "/" + var).c_str(), 1);
    ::mkdir((root + "/HOME").c_str(), 0700);
    ::unsetenv("DISPLAY");
    ::setenv("VIDCRAFT_DATA_DIR", VIDCRAFT_BENCH_DATA_FOLDER, 1);
}

}  // namespace bench_app

#pragma once
// For tests that read their results back with an outside program (ffprobe,
// ffmpeg): whether the program is installed, and what a shell command writes
// to its standard output.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace command_output {

inline bool HaveProgram(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

}  // namespace command_output

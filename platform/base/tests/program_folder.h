#pragma once
// The folder of the running test program, for files built beside it: tests
// find them whatever folder the program was started from.

#include <filesystem>
#include <system_error>

inline std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : program.parent_path();
}

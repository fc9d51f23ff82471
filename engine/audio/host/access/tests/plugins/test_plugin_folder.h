#pragma once
// Where the test DSP plug-ins are built: beside the test program, whatever the
// folder the program was started from.

#include <filesystem>
#include <system_error>

inline std::filesystem::path TestPluginFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return VIDCRAFT_TEST_PLUGIN_DIR;
    return program.parent_path() / VIDCRAFT_TEST_PLUGIN_DIR;
}

#pragma once
// A private home and program data folder for the program started as its
// own process: the main screen's skin from the generator, the rest of the
// program's data from the build, the program spawned with the environment
// of these folders, its log and its settings read back from them.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gui/skin/main_screen_skin.h"

namespace app_test {

// A private home and program data folder: the main screen's skin from the
// generator (files or keys left out as asked), the rest of the program's
// data as the build leaves it beside the program.
class ProgramFolders {
public:
    ProgramFolders() {
        char pattern[] = "/tmp/vidcraft-main-window-XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::filesystem::create_directories(Data());
        std::filesystem::create_directories(root_ + "/HOME");
    }
    ~ProgramFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::string Data() const { return root_ + "/data"; }
    const std::string& Root() const { return root_; }

    void Generate(const std::set<std::string>& files = {}, const std::set<std::string>& keys = {}) {
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        vidcraft::skin::MainScreenSkinOptions options;
        options.leaveOutFiles = files;
        options.leaveOutKeys = keys;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", Data(), options, &error))
            << error;
        // Everything else the program reads, from the build (linked, not
        // copied); what the generator left out stays out.
        LinkMissing(VIDCRAFT_SHIPPED_DATA_FOLDER, Data(), files);
    }

    // Runs the program with the environment of these folders; the exit code,
    // -1 when it did not end normally.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& display) const {
        const pid_t child = fork();
        if (child != 0) return child;
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            setenv(var, (root_ + "/" + var).c_str(), 1);
        setenv("HOME", (root_ + "/HOME").c_str(), 1);
        setenv("VIDCRAFT_DATA_DIR", Data().c_str(), 1);
        if (display.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("vidcraft")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VIDCRAFT_PROGRAM_PATH, argv.data());
        _exit(127);
    }
    static int Wait(pid_t child) {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    int Run(const std::vector<std::string>& args) const { return Wait(Spawn(args, "")); }

    std::string Log() const {
        std::string log;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ + "/XDG_STATE_HOME", ec))
            if (entry.path().extension() == ".log") {
                std::ifstream in(entry.path());
                log.assign(std::istreambuf_iterator<char>(in), {});
            }
        return log;
    }
    void ForgetLog() const {
        std::error_code ec;
        std::filesystem::remove_all(root_ + "/XDG_STATE_HOME", ec);
    }

private:
    static void LinkMissing(const std::filesystem::path& from, const std::filesystem::path& to, const std::set<std::string>& leftOut,
                            const std::string& relative = "") {
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = relative + entry.path().filename().string();
            const std::filesystem::path target = to / entry.path().filename();
            if (leftOut.count(name)) continue;
            if (entry.is_directory() && std::filesystem::is_directory(target))
                LinkMissing(entry.path(), target, leftOut, name + "/");
            else if (!std::filesystem::exists(target))
                std::filesystem::create_symlink(entry.path(), target);
        }
    }

    std::string root_;
};

// A key of the program's settings files in the private configuration
// folder, "<none>" when no file has it.
inline std::string SettingOnDisk(const std::string& root, const std::string& section, const std::string& key) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/XDG_CONFIG_HOME", ec)) {
        if (entry.path().extension() != ".ini") continue;
        std::ifstream in(entry.path());
        std::string line, current;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line.front() == '[') current = line.substr(1, line.find(']') - 1);
            else if (current == section && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        }
    }
    return "<none>";
}

}  // namespace app_test

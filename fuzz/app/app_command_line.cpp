// The program's command line from any bytes: split into arguments at NUL
// bytes, joined into the one line start-up reads, and classified as start-up
// does (the modes, then the file it names). Joining keeps every argument
// (quoted where it has blanks), the modes exclude each other, and a named
// file is never empty and holds no quote or outer blank.

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_app_command_line {

namespace {

std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    return args;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = SplitAtNul(data, size);
    const std::string line = JoinCommandLine(args);
    size_t least = args.size() - 1;
    for (const std::string& a : args) least += a.size();
    if (line.size() < least) std::abort();

    const CommandLineModes modes = ClassifyCommandLine(line);
    if (modes.unregister && modes.registerShell) std::abort();
    if (modes.resetHiddenDialogs && (modes.unregister || modes.registerShell)) std::abort();

    // The content question answers by the name's length, so both answers are reached.
    for (bool restored : {false, true}) {
        const CommandLineFile file =
            ClassifyCommandLineFile(line, restored, [](const std::string& path) { return path.size() % 2 == 0; });
        if (file.kind == CommandLineFileKind::None) continue;
        if (restored || file.path.empty() || file.path.find('"') != std::string::npos) std::abort();
        if (file.path.front() == ' ' || file.path.back() == ' ') std::abort();
    }
    return 0;
}

// Command lines as users and the desktop give them, then hostile ones.
static std::vector<std::string> FuzzSeeds() {
    return {
        "-register",
        "/UNREGISTER",
        "-unregister ",
        "/SUITE_NO_HIDDEN_DIALOGS",
        std::string("/home/u/My Movie.ZUZ\0-x", 24),
        "\"\"\"/m/a.WX\"",
        "-e",
        std::string("/E\0\0\0", 5),
        std::string(5000, ' ') + "x.DIP" + std::string(5000, '"'),
        std::string("a\0b c\0\td\0", 9),
    };
}

}  // namespace fuzz_app_command_line

VIDCRAFT_FUZZ_TARGET(app_command_line)

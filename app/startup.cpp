#include "app/startup.h"

#include <ostream>
#include <string_view>

#include "core/logger.h"
#include "model/insert_mode.h"
#include "model/sample_base.h"

namespace vidcraft {

namespace {

constexpr std::string_view kUsage =
    "usage: vidcraft [--version] [--help] [--headless]\n"
    "  --version   print the program version and exit\n"
    "  --help      print this text and exit\n"
    "  --headless  start without a display and shut down again\n";

}  // namespace

int RunProgram(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--version") {
            out << "vidcraft " VIDCRAFT_VERSION "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--headless") continue;
        err << "vidcraft: unknown option '" << arg << "'\n" << kUsage;
        return 2;
    }
    // Start-up: the model's root record with the built-in settings defaults. The main
    // window does not exist yet, so the program shuts down again at once.
    if (!CreateSampleBase()) {
        err << "vidcraft: the program's model could not be created\n";
        ReleaseSampleBase();
        ShutdownLogger();
        return 1;
    }
    out << "vidcraft " VIDCRAFT_VERSION ": started head-less, shutting down\n";
    ReleaseCurrentInsertMode();
    ReleaseSampleBase();
    ShutdownLogger();
    return 0;
}

}  // namespace vidcraft

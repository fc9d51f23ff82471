/*
 * Checks an argument, then runs the desktop's opener or mail helper with it and turns the exit
 * code into a yes or no.
 */
#include "platform/fs/desktop_open.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/process.h"

namespace plat {

namespace {

bool RunAndSucceed(const std::vector<std::string>& argv) {
    return SpawnProcess(argv, kSpawnHidden, SpawnWait::Block).exitCode == 0;
}

}  // namespace

bool OpenUrlOrDocument(const std::string& target) {
    if (target.empty() || target[0] == '-') return false;
    for (const char c : target)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return RunAndSucceed({"xdg-open", target});
}

bool SendMail(const std::string& attachment) {
    if (attachment.empty()) return false;
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(attachment, ec);
    struct stat st {};
    if (ec || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // An absolute path starts with '/', so a file called "-x" cannot be taken for an option.
    return RunAndSucceed({"xdg-email", "--attach", path.string()});
}

}  // namespace plat

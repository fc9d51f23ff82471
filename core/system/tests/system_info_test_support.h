/*
 * Both helpers undo their changes in the destructor, so a test that fails or returns early still
 * leaves the disk and the environment as they were.
 */
#pragma once
// Test helpers: a fresh mkdtemp folder removed afterwards, and environment
// variables set for one test and restored afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/special_folders.h"

namespace system_info_test {

class TempFolder {
public:
    explicit TempFolder(const char* prefix) {
        // mkdtemp writes the unique name over the X characters, so the pattern must be a writable
        // string; afterwards it holds the real path.
        std::string pattern = plat::TempFolder() + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports file errors without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        // Undone newest first: after two Set calls for one name, the value from before the first
        // call is applied last and stays.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets (or with null removes) a variable until the end of the scope.
    void Set(const char* name, const char* value) {
        // The old value is copied before the change, because setenv may invalidate the text getenv
        // points to. nullopt marks a variable that did not exist.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    void Set(const char* name, const std::string& value) { Set(name, value.c_str()); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace system_info_test

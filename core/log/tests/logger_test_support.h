#pragma once
// Helpers of the logger tests: a fresh temporary folder, whole-file reads,
// waiting for the writer, and the virtual clock set to a known moment.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log/logger.h"
#include "core/log/logger_registry.h"
#include "platform/base/clock.h"

namespace logger_test {

// The temporary folder that holds the test program's default log file and
// registry store (made before the first test, removed after the last).
const std::string& EnvironmentFolder();

class TempFolder {
public:
    TempFolder() { Make(); }
    // Shared with the children of this program through the variable: a death
    // test in the "threadsafe" style starts the whole program again, which sets
    // up its environment and then dies without tearing it down, so the child
    // uses the folder its parent made and leaves the removal to the parent.
    explicit TempFolder(const char* sharedVariable) {
        const char* inherited = std::getenv(sharedVariable);
        std::error_code ec;
        if (inherited && *inherited && std::filesystem::is_directory(inherited, ec)) {
            path_ = inherited;
            owned_ = false;
            return;
        }
        Make();
        if (!path_.empty()) {
            ::setenv(sharedVariable, path_.c_str(), 1);
            variable_ = sharedVariable;
        }
    }
    ~TempFolder() {
        if (!variable_.empty()) ::unsetenv(variable_.c_str());
        std::error_code ec;
        if (owned_ && !path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    void Make() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vidcraft-log-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) path_ = buffer.data();
    }

    std::string path_;
    std::string variable_;  // set when this object made the shared folder
    bool owned_ = true;
};

// The variable that hands a test program's environment folder to its children.
inline constexpr char kEnvironmentFolderVariable[] = "VIDCRAFT_TEST_ENVIRONMENT_FOLDER";

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Polls until the condition holds; generous limit, so a loaded machine only
// makes the test slower, never wrong.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Virtual clock at a known local time for the life of the object.
class VirtualTime {
public:
    VirtualTime(int year, int month, int day, int hour, int minute, int second) {
        plat::clock::UseVirtual(true);
        plat::clock::SystemTime t{};
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        plat::clock::SetVirtualLocalTime(t);
    }
    ~VirtualTime() { plat::clock::UseVirtual(false); }
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;
};

// Points the default log folder elsewhere for the life of the object, then
// back to where it pointed before (the program-wide logger may be made later
// and must not find a folder that a test has removed).
class ScopedLogFolder {
public:
    explicit ScopedLogFolder(const std::string& folder) {
        const std::string usual = GetDefaultLogFilePath();
        saved_ = usual.substr(0, usual.rfind('/'));
        SetLogFolderForTests(folder);
    }
    ~ScopedLogFolder() { SetLogFolderForTests(saved_); }
    ScopedLogFolder(const ScopedLogFolder&) = delete;
    ScopedLogFolder& operator=(const ScopedLogFolder&) = delete;

private:
    std::string saved_;
};

// The trace lines written while the object lives go to a file of their own,
// at the most detailed level; Text() waits for the writer and reads them.
class TraceLineCapture {
public:
    TraceLineCapture() : file_(folder_.File("trace.log")) {
        ok_ = SetLogFile(file_.c_str()) == 0;
        oldLevel_ = GetLoggerLevel();
        SetLoggerLevel(5);
        GetTraceLineLevel();  // makes the "Trace logging" category
        GetLoggerRegistry().ForEach([&](CLoggerRegistryItem& item) {
            if (item.GetName() == "Trace logging") category_ = &item;
        });
        if (category_ != nullptr) {
            oldCategory_ = category_->GetLevel();
            category_->SetLevel(5);
        }
    }
    ~TraceLineCapture() { Restore(); }
    TraceLineCapture(const TraceLineCapture&) = delete;
    TraceLineCapture& operator=(const TraceLineCapture&) = delete;
    // False when the file or the category could not be had.
    bool Ready() const { return ok_ && category_ != nullptr; }
    // Everything written so far; the capture ends.
    std::string Text() {
        Restore();
        if (!WaitUntilLogWritten(5000)) return {};
        const std::string text = ReadText(file_);
        SetLogFile(nullptr);
        return text;
    }

private:
    void Restore() {
        if (restored_) return;
        restored_ = true;
        if (category_ != nullptr) category_->SetLevel(oldCategory_);
        SetLoggerLevel(oldLevel_);
    }
    TempFolder folder_;
    std::string file_;
    CLoggerRegistryItem* category_ = nullptr;
    int oldLevel_ = 0;
    int oldCategory_ = 0;
    bool ok_ = false;
    bool restored_ = false;
};

}  // namespace logger_test

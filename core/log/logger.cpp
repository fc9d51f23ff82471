/*
 * Passes logging calls on to a CLoggerImpl, which queues the lines for a writer thread. The free
 * functions below the class do the same through one program-wide logger, created on first use and
 * shut down at exit. A trace line takes its level from the trace category, then goes through
 * TraceLevelFlagsText to the global logger and into the queue. The logger's own level can be
 * loaded, saved or deleted under a registry key, and those calls do nothing while the key is
 * empty.
 */
#include "core/log/logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log/logger_impl.h"

// Running out of memory here leaves impl_ empty instead of throwing, so each method has to test
// impl_ before using it.
CLogger::CLogger() {
    try {
        impl_ = std::make_unique<CLoggerImpl>();
    } catch (const std::bad_alloc&) {
        return;  // every operation then answers -1 / false / nothing
    }
    // These are starting values; for the program-wide logger, a later LoadLevel may replace the
    // level.
    impl_->SetLogSizeLimit(kLogDefaultSizeLimit);
    impl_->SetLevel(5);
}

CLogger::~CLogger() = default;

int CLogger::Shutdown() { return impl_ ? impl_->Shutdown() : -1; }

int CLogger::SetLogFile(const char* path) { return impl_ ? impl_->SetLogFile(path) : -1; }

std::string CLogger::GetLogFile() const { return impl_ ? impl_->GetLogFile() : std::string(); }

// Copies as much of the path as fits and always terminates it, so a short buffer gets a cut path
// without notice. A null buffer or a length below one is left untouched.
void CLogger::GetLogFile(char* buffer, int length) const {
    if (buffer == nullptr || length <= 0) return;
    const std::string path = GetLogFile();
    // One byte is kept for the terminator: a length of 5 leaves room for 4 characters. Lengths
    // above kLogMaxPath + 1 give no extra room.
    const size_t room = static_cast<size_t>(std::min(length, kLogMaxPath + 1)) - 1;
    const size_t n = std::min(path.size(), room);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
}

int CLogger::SetLogSizeLimit(int bytes) { return impl_ ? impl_->SetLogSizeLimit(bytes) : -1; }
int CLogger::GetLogSizeLimit() const { return impl_ ? impl_->GetLogSizeLimit() : -1; }
int CLogger::SetQueueLimit(int bytes) { return impl_ ? impl_->SetQueueLimit(bytes) : -1; }
int CLogger::GetQueueLimit() const { return impl_ ? impl_->GetQueueLimit() : -1; }
int CLogger::SetLevel(int level) { return impl_ ? impl_->SetLevel(level) : -1; }
int CLogger::GetLevel() const { return impl_ ? impl_->GetLevel() : -1; }
bool CLogger::IsLevelEnabled(int messageLevel) const { return impl_ && impl_->IsLevelEnabled(messageLevel); }

// The message is given the logger's current level, read at the time of the call.
int CLogger::WriteText(const char* text) { return impl_ ? impl_->QueueLine(impl_->GetLevel(), 0, text) : -1; }

int CLogger::WriteTextAtLevel(int level, const char* text) { return impl_ ? impl_->QueueLine(level, 0, text) : -1; }

int CLogger::WriteTextWithFlags(int level, int flags, const char* text) {
    return impl_ ? impl_->QueueLine(level, flags, text) : -1;
}

int CLogger::VPrintf(int level, int flags, const char* format, va_list args) {
    return impl_ ? impl_->WriteFormatted(level, flags, format, args) : -1;
}

// The list must be ended after VPrintf and before returning, so the result is held in between.
int CLogger::FormatLine(int level, int flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VPrintf(level, flags, format, args);
    va_end(args);
    return result;
}

void CLogger::DeleteLevelKey(const char* keyPath) {
    if (impl_) impl_->DeleteLevelKey(keyPath);
}

void CLogger::LoadLevel(const char* keyPath) {
    if (impl_) impl_->LoadLevel(keyPath);
}

void CLogger::SaveLevel(const char* keyPath) {
    if (impl_) impl_->SaveLevel(keyPath);
}

// Answers 0 and not -1 without an implementation, since nothing can be waiting then.
int CLogger::GetPendingBytes() const { return impl_ ? impl_->GetPendingBytes() : 0; }

bool CLogger::WaitUntilWritten(int timeoutMs) { return impl_ && impl_->WaitUntilWritten(timeoutMs); }

void CLogger::PauseWriterForTests(bool paused) {
    if (impl_) impl_->PauseWriter(paused);
}

// ---- the program-wide logger ----

CLogger& GetGlobalLogger() {
    // Never destroyed, so that code running during static destruction can still
    // call the trace functions (they answer -3 after the exit hook below).
    static CLogger* logger = [] {
        // The static is initialized by one thread while others wait, so there is one logger and
        // one exit hook.
        CLogger* created = new CLogger();
        // At exit, what was queued is written and the writer thread leaves
        // before the process tears down.
        std::atexit(ShutdownLogger);
        // Nothing called from here may lead back to GetGlobalLogger: the static is still being
        // initialized, and entering it again is undefined. That is why the level is loaded through
        // the local pointer and not through LoadLoggerLevel.
        const std::string key = GetLoggerRegistryKey();
        if (!key.empty()) created->LoadLevel(key.c_str());
        return created;
    }();
    return *logger;
}

// Whichever of these functions runs first creates the logger and loads its stored level.
std::string GetLogFile() { return GetGlobalLogger().GetLogFile(); }
void GetLogFile(char* buffer, int length) { GetGlobalLogger().GetLogFile(buffer, length); }
int SetLogFile(const char* path) { return GetGlobalLogger().SetLogFile(path); }
int SetLogSizeLimit(int bytes) { return GetGlobalLogger().SetLogSizeLimit(bytes); }
int GetLogSizeLimit() { return GetGlobalLogger().GetLogSizeLimit(); }
int SetLogQueueLimit(int bytes) { return GetGlobalLogger().SetQueueLimit(bytes); }
int GetLogQueueLimit() { return GetGlobalLogger().GetQueueLimit(); }
int SetLoggerLevel(int level) { return GetGlobalLogger().SetLevel(level); }
int GetLoggerLevel() { return GetGlobalLogger().GetLevel(); }
bool IsLogLevelEnabled(int messageLevel) { return GetGlobalLogger().IsLevelEnabled(messageLevel); }

int TraceLevelFlagsText(int level, int flags, const char* text) {
    return GetGlobalLogger().WriteTextWithFlags(level, flags, text);
}

int TraceLevelText(int level, const char* text) { return GetGlobalLogger().WriteTextAtLevel(level, text); }

int TraceAtLoggerLevelText(const char* text) { return GetGlobalLogger().WriteText(text); }

namespace {

CLoggerRegistryItem& TraceLoggingCategory() {
    // Never destroyed: TraceLine may be called during static destruction.
    static CLoggerRegistryItem* category = new CLoggerRegistryItem("Trace logging", 1);
    return *category;
}

}  // namespace

int GetTraceLineLevel() { return TraceLoggingCategory().GetLevel(); }

// The text is passed on as it is, so a '%' in it is not read as a format.
int TraceLineText(const char* text) { return TraceLevelFlagsText(GetTraceLineLevel(), 0, text); }

int TraceLevelFlagsV(int level, int flags, const char* format, va_list args) {
    return GetGlobalLogger().VPrintf(level, flags, format, args);
}

int TraceLevelFlagsFormatted(int level, int flags, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = TraceLevelFlagsV(level, flags, format, args);
    va_end(args);
    return result;
}

// An empty base must give an empty key: callers take that as having no place for the level,
// whereas "\GlobalLogger" alone would look like a real key.
std::string GetLoggerRegistryKey() {
    const std::string base = GetLoggerCategoriesKey();
    return base.empty() ? std::string() : base + "\\GlobalLogger";
}

// Gives the whole key or nothing, because a cut key would name a different one. A key of 10
// characters needs a length of at least 11, and on failure the buffer is not written.
bool GetLoggerRegistryKey(char* buffer, int length) {
    const std::string key = GetLoggerRegistryKey();
    if (key.empty() || buffer == nullptr || length <= 0) return false;
    if (key.size() + 1 > static_cast<size_t>(length)) return false;
    std::memcpy(buffer, key.c_str(), key.size() + 1);
    return true;
}

void DeleteLoggerRegistryKey() {
    const std::string key = GetLoggerRegistryKey();
    if (!key.empty()) GetGlobalLogger().DeleteLevelKey(key.c_str());
}

void LoadLoggerLevel() {
    const std::string key = GetLoggerRegistryKey();
    if (!key.empty()) GetGlobalLogger().LoadLevel(key.c_str());
}

// Saving is a separate step: SetLoggerLevel changes only the running logger.
void SaveLoggerLevel() {
    const std::string key = GetLoggerRegistryKey();
    if (!key.empty()) GetGlobalLogger().SaveLevel(key.c_str());
}

// Also runs as the exit hook, so after an explicit call Shutdown is called a second time at exit.
// If no logger exists yet, this creates one first.
void ShutdownLogger() { GetGlobalLogger().Shutdown(); }

bool WaitUntilLogWritten(int timeoutMs) { return GetGlobalLogger().WaitUntilWritten(timeoutMs); }

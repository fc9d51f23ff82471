#pragma once
// The program's one log file. Callers format and stamp their line on their own
// thread and queue it; a writer thread appends queued lines to the file and
// rotates it to "<log>.bak" past a size limit. Nothing here ever blocks a
// caller on the disk, throws, or reports to the user.
//
// Every printf-style entry point is compiler-checked. A call with only a text
// (no arguments) picks the literal overload: the text is logged exactly as
// given, so a file name or "50%" can never be taken for a format.

#include <cstdarg>
#include <cstddef>
#include <memory>
#include <string>

#include "core/log/logger_registry.h"

#define VIDCRAFT_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
// g++: always inlined at the call site, so that the number of arguments the
// caller passed is known (__builtin_va_arg_pack_len), a bare text goes to the
// literal entry point and the format is checked against the arguments. Other
// compilers: a literal overload for the bare text and a variadic template for
// the rest (the format is then checked by the g++ build only).
#if defined(__GNUC__) && !defined(__clang__)
#define VIDCRAFT_VA_ARG_PACK 1
#define VIDCRAFT_LOG_DISPATCH inline __attribute__((always_inline, artificial))
#else
#define VIDCRAFT_VA_ARG_PACK 0
#endif

// Line flags (the `flags` argument of the write operations).
inline constexpr int kLogNoTimeStamp = 0x01;   // no "YYYY/MM/DD hh:mm:ss: " stamp
inline constexpr int kLogAlsoTraceLine = 0x02; // also queue the finished line at "Trace logging" level
inline constexpr int kLogBarLineBreaks = 0x04; // every CR and LF of the line becomes '|'
inline constexpr int kLogNoLineEnd = 0x10;     // no CR LF at the end

// Results of the write operations.
inline constexpr int kLogOk = 0;            // queued, or filtered out by level
inline constexpr int kLogFailed = -1;       // out of memory, no default path, bad format
inline constexpr int kLogBadText = -2;      // null or empty text
inline constexpr int kLogNotRunning = -3;   // writer not running or logger shut down
inline constexpr int kLogQueueFull = -4;    // more bytes pending than the queue limit

inline constexpr int kLogDefaultSizeLimit = 10000000;
inline constexpr int kLogDefaultQueueLimit = 2000000;
inline constexpr int kLogMaxFormatted = 4095;   // longest formatted text; longer is cut
inline constexpr int kLogMaxPath = 259;         // longest log file path

class CLoggerImpl;

class CLogger {
public:
    CLogger();
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Writes everything queued so far, stops the writer and refuses later lines (-3).
    int Shutdown();

    // A path of 1..259 characters becomes the log file (0). Null, empty or longer
    // puts the default path in place and gives -2.
    int SetLogFile(const char* path);
    std::string GetLogFile() const;
    // Copies at most min(length, 260) characters including the terminator.
    void GetLogFile(char* buffer, int length) const;

    int SetLogSizeLimit(int bytes);   // 0 or less: no rotation
    int GetLogSizeLimit() const;
    int SetQueueLimit(int bytes);
    int GetQueueLimit() const;
    // Clamped to 0..5; level 0 stops the writer, above 0 starts it.
    int SetLevel(int level);
    int GetLevel() const;
    bool IsLevelEnabled(int messageLevel) const;

    // Literal texts: never interpreted as formats.
    int WriteText(const char* text);
    int WriteTextAtLevel(int level, const char* text);
    int WriteTextWithFlags(int level, int flags, const char* text);

    // Formatted texts (at most 4095 characters; longer results are cut). Called
    // without arguments they log the text literally.
#if VIDCRAFT_VA_ARG_PACK
    VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(2, 3) int Printf(const char* format, ...) {
        if (__builtin_va_arg_pack_len() == 0) return WriteText(format);
        return FormatLine(GetLevel(), 0, format, __builtin_va_arg_pack());
    }
    VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(3, 4) int PrintfAtLevel(int level, const char* format, ...) {
        if (__builtin_va_arg_pack_len() == 0) return WriteTextAtLevel(level, format);
        return FormatLine(level, 0, format, __builtin_va_arg_pack());
    }
    VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(4, 5) int PrintfWithFlags(int level, int flags, const char* format, ...) {
        if (__builtin_va_arg_pack_len() == 0) return WriteTextWithFlags(level, flags, format);
        return FormatLine(level, flags, format, __builtin_va_arg_pack());
    }
#else
    int Printf(const char* text) { return WriteText(text); }
    int PrintfAtLevel(int level, const char* text) { return WriteTextAtLevel(level, text); }
    int PrintfWithFlags(int level, int flags, const char* text) { return WriteTextWithFlags(level, flags, text); }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    int Printf(const char* format, Args... args) {
        return FormatLine(GetLevel(), 0, format, args...);
    }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    int PrintfAtLevel(int level, const char* format, Args... args) {
        return FormatLine(level, 0, format, args...);
    }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    int PrintfWithFlags(int level, int flags, const char* format, Args... args) {
        return FormatLine(level, flags, format, args...);
    }
#endif
    // An argument list always counts as arguments: the format is filled in.
    int VPrintf(int level, int flags, const char* format, va_list args) VIDCRAFT_PRINTF(4, 0);
    // The out-of-line formatted write behind the Printf family.
    int FormatLine(int level, int flags, const char* format, ...) VIDCRAFT_PRINTF(4, 5);

    // The level as the default value of a key of the per-user registry store.
    void DeleteLevelKey(const char* keyPath);
    void LoadLevel(const char* keyPath);
    void SaveLevel(const char* keyPath);

    // Test and diagnostics hooks: lines queued but not yet in the file, and
    // holding the writer back (lines then stay queued; the queue limit still applies).
    int GetPendingBytes() const;
    void PauseWriterForTests(bool paused);
    // Waits until every line queued so far is in the file; false when that did
    // not happen within the time (writer paused or stopped, file unusable).
    bool WaitUntilWritten(int timeoutMs);

private:
    std::unique_ptr<CLoggerImpl> impl_;
};

// The program-wide logger, created (and its level loaded from the registry
// store) on the first call from any thread; it lives until process exit.
CLogger& GetGlobalLogger();

std::string GetLogFile();
void GetLogFile(char* buffer, int length);
int SetLogFile(const char* path);
int SetLogSizeLimit(int bytes);
int GetLogSizeLimit();
int SetLogQueueLimit(int bytes);
int GetLogQueueLimit();
int SetLoggerLevel(int level);
int GetLoggerLevel();
bool IsLogLevelEnabled(int messageLevel);

// Literal entry points: the text is logged exactly as given.
int TraceLevelFlagsText(int level, int flags, const char* text);
int TraceLevelText(int level, const char* text);
int TraceAtLoggerLevelText(const char* text);
int TraceLineText(const char* text);

// Formatted entry points. The format is checked by the compiler; called with
// no arguments after it, the text is logged literally (never as a format).
int TraceLevelFlagsV(int level, int flags, const char* format, va_list args) VIDCRAFT_PRINTF(3, 0);
int TraceLevelFlagsFormatted(int level, int flags, const char* format, ...) VIDCRAFT_PRINTF(3, 4);
// The level of the category "Trace logging", which TraceLine writes at.
int GetTraceLineLevel();

#if VIDCRAFT_VA_ARG_PACK
// One line at the given level with line flags.
VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(3, 4) int TraceLevelFlags(int level, int flags, const char* format, ...) {
    if (__builtin_va_arg_pack_len() == 0) return TraceLevelFlagsText(level, flags, format);
    return TraceLevelFlagsFormatted(level, flags, format, __builtin_va_arg_pack());
}
// One line at the given level (5 for the most important messages).
VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(2, 3) int TraceLevel(int level, const char* format, ...) {
    if (__builtin_va_arg_pack_len() == 0) return TraceLevelText(level, format);
    return TraceLevelFlagsFormatted(level, 0, format, __builtin_va_arg_pack());
}
// One line at the logger's own level: written whenever logging is on.
VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(1, 2) int TraceAtLoggerLevel(const char* format, ...) {
    if (__builtin_va_arg_pack_len() == 0) return TraceAtLoggerLevelText(format);
    return TraceLevelFlagsFormatted(GetLoggerLevel(), 0, format, __builtin_va_arg_pack());
}
// One line at the level of the category "Trace logging".
VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(1, 2) int TraceLine(const char* format, ...) {
    if (__builtin_va_arg_pack_len() == 0) return TraceLineText(format);
    return TraceLevelFlagsFormatted(GetTraceLineLevel(), 0, format, __builtin_va_arg_pack());
}
#else
inline int TraceLevelFlags(int level, int flags, const char* text) { return TraceLevelFlagsText(level, flags, text); }
inline int TraceLevel(int level, const char* text) { return TraceLevelText(level, text); }
inline int TraceAtLoggerLevel(const char* text) { return TraceAtLoggerLevelText(text); }
inline int TraceLine(const char* text) { return TraceLineText(text); }
template <typename... Args>
    requires(sizeof...(Args) > 0)
int TraceLevelFlags(int level, int flags, const char* format, Args... args) {
    return TraceLevelFlagsFormatted(level, flags, format, args...);
}
template <typename... Args>
    requires(sizeof...(Args) > 0)
int TraceLevel(int level, const char* format, Args... args) {
    return TraceLevelFlagsFormatted(level, 0, format, args...);
}
template <typename... Args>
    requires(sizeof...(Args) > 0)
int TraceAtLoggerLevel(const char* format, Args... args) {
    return TraceLevelFlagsFormatted(GetLoggerLevel(), 0, format, args...);
}
template <typename... Args>
    requires(sizeof...(Args) > 0)
int TraceLine(const char* format, Args... args) {
    return TraceLevelFlagsFormatted(GetTraceLineLevel(), 0, format, args...);
}
#endif

// The global logger's level key ("Software\<CompanyName>\<InternalName>\Logging\GlobalLogger").
void DeleteLoggerRegistryKey();
void LoadLoggerLevel();
void SaveLoggerLevel();
// False when there is no key (empty version texts) or it does not fit the buffer.
bool GetLoggerRegistryKey(char* buffer, int length);
std::string GetLoggerRegistryKey();

// Writes what is queued and stops the logger; the application calls it at exit.
void ShutdownLogger();
// CLogger::WaitUntilWritten of the program-wide logger.
bool WaitUntilLogWritten(int timeoutMs);

// The default log file: "<program title>.log" in the per-user state folder
// ($XDG_STATE_HOME or ~/.local/state, + "/Tovek/vidcraft"), created 0700.
// Empty when no folder can be made. Tests put another folder in place with
// SetLogFolderForTests (empty restores the default).
std::string GetDefaultLogFilePath();
void SetLogFolderForTests(const std::string& folder);
// The program title used for the default file name (executable name without
// folder and extension).
std::string GetProgramTitle();

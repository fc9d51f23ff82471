#pragma once
// The program's main error object: an HRESULT with an optional text, thrown by
// value and turned back into a result, a log line or a message by its catcher.

#include <optional>
#include <string>

#include "core/log/logger.h"
#include "platform/base/wintypes.h"

class CInfoException {
public:
    CInfoException() = default;
    CInfoException(const CInfoException& other) = default;
    CInfoException& operator=(const CInfoException& other) = default;
    virtual ~CInfoException() = default;
    explicit CInfoException(HRESULT result) : result_(result) {}
    // A null text gives none.
    CInfoException(HRESULT result, const char* text);
    // The text of a string-table id; none when the id has no string.
    CInfoException(HRESULT result, int stringId);

    // Replaces result and text: the text when given, else the id's string when
    // an id is given (not 0), else none.
    void Set(HRESULT result, const char* text, int stringId);
    void CopyFrom(const CInfoException& other) { *this = other; }

    // Always a failure: the stored result when it is one, else E_FAIL.
    HRESULT GetResult() const;
    HRESULT GetHResult() const { return result_; }
    void SetHResult(HRESULT result) { result_ = result; }
    // The text, or null when there is none.
    const char* GetInfo() const { return info_ ? info_->c_str() : nullptr; }

    // One log line at the level: "<context>: Result=0x........; Info="<text>"".
    // The context is the format filled in with its arguments; given without
    // arguments it is used as it is; without a format it is "CInfoException::".
#if VIDCRAFT_VA_ARG_PACK
    VIDCRAFT_LOG_DISPATCH VIDCRAFT_PRINTF(3, 4) void Log(int level, const char* contextFormat, ...) {
        if (__builtin_va_arg_pack_len() == 0) return LogContext(level, contextFormat);
        return LogFormatted(level, contextFormat, __builtin_va_arg_pack());
    }
#else
    void Log(int level, const char* context) { LogContext(level, context); }
    template <typename... Args>
        requires(sizeof...(Args) > 0)
    void Log(int level, const char* contextFormat, Args... args) {
        LogFormatted(level, contextFormat, args...);
    }
#endif
    void LogPlain(int level) { LogContext(level, nullptr); }
    // The text Log writes for a finished context (null: no context given).
    std::string LogText(const char* context) const;

    void LogContext(int level, const char* context) const;
    void LogFormatted(int level, const char* contextFormat, ...) const VIDCRAFT_PRINTF(3, 4);

private:
    HRESULT result_ = 0;
    std::optional<std::string> info_;
};

// Writes the throw line ("<file>(<line>): CInfoException created/thrown:
// 0x........") with TraceLine, then throws the object by value.
[[noreturn]] void ThrowInfoException(const CInfoException& exception, const char* sourceFile, int line);

#define THROW_INFO_EXCEPTION(exception) ThrowInfoException((exception), __FILE__, __LINE__)

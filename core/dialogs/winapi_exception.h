#pragma once
// An error object for failed system or library calls: the error code, a
// message and where it was thrown. Every one constructed also adds a line to
// the program-wide error trail, which the application empties after each
// message it dispatches; the report's "support information" is that trail,
// so it lists every error raised while one user action was handled.

#include <string>

#include "core/dialogs/framework_exception.h"
#include "platform/base/wintypes.h"

inline constexpr long kStringErrorReportTemplate = 4384;

class CWinApiErrException : public CFrameworkException {
public:
    static constexpr size_t kMessageMax = 511;
    static constexpr size_t kSourceFileMax = 255;

    // The message as text (at most 511 bytes are kept) or as a string-table id.
    // The source path is reduced to its lower-case file name with extension.
    CWinApiErrException(DWORD errorCode, const char* message, const char* sourcePath, int line);
    CWinApiErrException(DWORD errorCode, long messageId, const char* sourcePath, int line);

    const CExceptionClass& GetRuntimeClass() const override { return kClass; }
    // The report: string 4384 filled with the system's text for the code, the
    // message and the error trail (this exception's own line when it is empty).
    bool GetErrorMessage(char* buffer, unsigned length, unsigned* helpContext) const override;
    std::string GetErrorMessage() const;

    DWORD GetErrorCode() const { return errorCode_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetSourceFile() const { return sourceFile_; }
    int GetLine() const { return line_; }
    long GetMessageTemplate() const { return kStringErrorReportTemplate; }
    // "\t0x%08lx, %s, %ld\r\n": code, source file, line.
    std::string TrailLine() const;

    static const CExceptionClass kClass;

private:
    void Init(DWORD errorCode, std::string message, const char* sourcePath, int line);

    DWORD errorCode_ = 0;
    std::string message_;
    std::string sourceFile_;
    int line_ = 0;
};

// Creates the exception on the heap and throws a pointer to it; the catcher
// calls Delete() on it.
[[noreturn]] void ThrowWinApiError(DWORD errorCode, const char* message, const char* sourcePath, int line);
[[noreturn]] void ThrowWinApiError(DWORD errorCode, long messageId, const char* sourcePath, int line);

// The program-wide error trail (any thread may add to it).
std::string GetWinApiErrorTrail();
void ClearWinApiErrorTrail();

// A short text for an error code or HRESULT; empty for 0 and unknown codes.
std::string SystemErrorText(DWORD errorCode);

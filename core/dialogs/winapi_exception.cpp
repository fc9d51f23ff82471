/*
 * Records failed system calls as exception objects and turns them into a report for the user. Both
 * constructors go through Init, which shortens the inputs, fills the fields and appends one line
 * to g_trail, so the line is there before the object is thrown. GetErrorMessage later joins the
 * system's text, the message and the whole trail through a template. g_trail is shared by all
 * threads and outlives the exceptions, so its reads and writes hold g_trailLock;
 * ClearWinApiErrorTrail starts it afresh.
 */
#include "core/dialogs/winapi_exception.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/text/string_table.h"
#include "platform/base/hresult.h"
#include "platform/text/utf8.h"

namespace {

std::mutex g_trailLock;  // guards g_trail
std::string g_trail;

// Used when the program's string catalogue lacks the report texts.
constexpr const char* kReportTemplate =
    "An error has occurred during execution.\r\n\r\n%s%s%s%sSupport information:\r\n%s";

// The file name of a path with either separator, lower case, at most 255 bytes.
std::string SourceFileName(const char* path) {
    if (path == nullptr) return {};
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        // Each separator moves the start past itself, so the last one wins: "C:\Src/Foo.CPP" ends
        // as "foo.cpp", and a path ending in a separator gives an empty name.
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (out.size() > CWinApiErrException::kSourceFileMax) out.resize(plat::Utf8CutPoint(out, CWinApiErrException::kSourceFileMax));
    return out;
}

struct CodeText {
    DWORD code;
    const char* text;
};

// Texts for the error codes the program's own calls report.
constexpr CodeText kCodeTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The file was not found."},
    {ERROR_PATH_NOT_FOUND, "The folder was not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access was denied."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory."},
    {ERROR_OUTOFMEMORY, "There is not enough memory."},
    {ERROR_WRITE_PROTECT, "The medium is write-protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SHARING_VIOLATION, "The file is in use by another process."},
    {ERROR_HANDLE_EOF, "The end of the file was reached."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_CALL_NOT_IMPLEMENTED, "The function is not available."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_INVALID_NAME, "The name is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module was not found."},
    {ERROR_PROC_NOT_FOUND, "The function was not found in the module."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_ALREADY_EXISTS, "The file or folder already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The name is too long."},
    {ERROR_OPERATION_ABORTED, "The operation was aborted."},
    {ERROR_CANCELLED, "The operation was cancelled by the user."},
    {ERROR_TIMEOUT, "The operation timed out."},
};

std::string Format(const char* format, const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const std::string& e) {
    // The first call writes nothing and returns the length without the terminating NUL. The second
    // writes that NUL too, hence n + 1, and the last resize drops it again. The format must take
    // exactly five strings, which ReportTemplate ensures.
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
    if (n < 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
    out.resize(static_cast<size_t>(n));
    return out;
}

// The catalogue's template when it holds exactly the five text fields the
// report fills in; anything else could not be filled safely.
const char* ReportTemplate() {
    const char* text = FindProgramString(kStringErrorReportTemplate);
    if (text == nullptr) return kReportTemplate;
    int fields = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
        } else if (p[1] == 's') {
            ++fields;
        } else {
            // Also reached by a lone % at the end of the text, where p[1] is the NUL, and by forms
            // such as %d or %5s.
            return kReportTemplate;
        }
    }
    return fields == 5 ? text : kReportTemplate;
}

}  // namespace

std::string SystemErrorText(DWORD errorCode) {
    if (errorCode == 0) return {};
    DWORD code = errorCode;
    // 0x80070005 becomes 5 and finds "Access was denied."; 0x80004005 keeps its value because its
    // upper half differs.
    if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFFu;  // a system code carried as an HRESULT
    for (const CodeText& t : kCodeTexts) {
        if (t.code == code) return t.text;
    }
    // Looks up the code as it was passed, since the local copy may have lost its upper half. The
    // text compared below has to match HResultName's answer for unknown values exactly, or that
    // answer would appear in the report.
    const char* name = plat::HResultName(static_cast<HRESULT>(errorCode));
    if (std::strcmp(name, "unknown HRESULT") == 0) return {};
    return name;
}

const CExceptionClass CWinApiErrException::kClass = {"CWinApiErrException", nullptr};

CWinApiErrException::CWinApiErrException(DWORD errorCode, const char* message, const char* sourcePath, int line) {
    Init(errorCode, message ? message : "", sourcePath, line);
}

CWinApiErrException::CWinApiErrException(DWORD errorCode, long messageId, const char* sourcePath, int line) {
    const char* text = FindProgramString(messageId);
    Init(errorCode, text ? text : "", sourcePath, line);
}

void CWinApiErrException::Init(DWORD errorCode, std::string message, const char* sourcePath, int line) {
    errorCode_ = errorCode;
    if (message.size() > kMessageMax) message.resize(plat::Utf8CutPoint(message, kMessageMax));
    message_ = std::move(message);
    sourceFile_ = SourceFileName(sourcePath);
    line_ = line;
    // TrailLine reads errorCode_, sourceFile_ and line_, so it has to come after they are set. It
    // takes no lock, so the lock is held for the append alone.
    const std::string own = TrailLine();
    std::lock_guard<std::mutex> hold(g_trailLock);
    g_trail += own;
}

std::string CWinApiErrException::TrailLine() const {
    // Sized for the longest line: 9 fixed characters and the NUL, 8 hex digits, 255 bytes of file
    // name, and 12 for the line number, of which -2147483648 needs 11.
    char line[sizeof "\t0x, , \r\n" + 8 + kSourceFileMax + 12];
    std::snprintf(line, sizeof line, "\t0x%08lx, %s, %ld\r\n", static_cast<unsigned long>(errorCode_),
                  sourceFile_.c_str(), static_cast<long>(line_));
    return line;
}

std::string CWinApiErrException::GetErrorMessage() const {
    std::string trail;
    {
        std::lock_guard<std::mutex> hold(g_trailLock);
        // If the trail was cleared after this object was built, its own line goes back in and
        // stays in the shared trail until the next clear. Test, refill and copy share one lock, so
        // no other thread can add or clear in between.
        if (g_trail.empty()) g_trail = TrailLine();
        trail = g_trail;
    }
    const std::string system = SystemErrorText(errorCode_);
    // The order must match the template's five fields. The blank line after a text is left out
    // with the text, so for code 0 the report starts with the message.
    return Format(ReportTemplate(), system, system.empty() ? "" : "\r\n\r\n", message_,
                  message_.empty() ? "" : "\r\n\r\n", trail);
}

bool CWinApiErrException::GetErrorMessage(char* buffer, unsigned length, unsigned*) const {
    if (buffer == nullptr || length == 0) return true;
    const std::string report = GetErrorMessage();
    // One byte is kept for the NUL: with length 10 at most 9 bytes of the report are copied, with
    // length 1 none.
    const size_t n = plat::Utf8CutPoint(report, std::min<size_t>(report.size(), length - 1));
    std::memcpy(buffer, report.data(), n);
    buffer[n] = '\0';
    return true;
}

void ThrowWinApiError(DWORD errorCode, const char* message, const char* sourcePath, int line) {
    // A handler must name a pointer type, since a catch by reference to the class does not match a
    // thrown pointer.
    throw new CWinApiErrException(errorCode, message, sourcePath, line);
}

void ThrowWinApiError(DWORD errorCode, long messageId, const char* sourcePath, int line) {
    throw new CWinApiErrException(errorCode, messageId, sourcePath, line);
}

std::string GetWinApiErrorTrail() {
    std::lock_guard<std::mutex> hold(g_trailLock);
    return g_trail;
}

void ClearWinApiErrorTrail() {
    std::lock_guard<std::mutex> hold(g_trailLock);
    g_trail.clear();
}

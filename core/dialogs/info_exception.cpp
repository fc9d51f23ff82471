/*
 * Carries a result code with an optional text from a failure to its catcher and writes it out as a
 * log line. The constructors and Set copy a given text or look one up by id. Both logging methods
 * check the level before building any text, and LogFormatted hands its finished context to
 * LogContext.
 */
#include "core/dialogs/info_exception.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "core/text/string_table.h"
#include "platform/base/hresult.h"

namespace {

std::optional<std::string> CopyText(const char* text) {
    if (text == nullptr) return std::nullopt;
    try {
        return std::string(text);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // out of memory: the object goes without text
    }
}

std::optional<std::string> StringText(int stringId) {
    const char* text = FindProgramString(stringId);
    // An empty table string counts as none, so GetInfo answers null; an empty text given directly
    // is kept.
    if (text == nullptr || text[0] == '\0') return std::nullopt;
    return CopyText(text);
}

// Both separators count, so "a/b\c.cpp" gives "c.cpp".
const char* FileNameOf(const char* path) {
    if (path == nullptr) return "";
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

}  // namespace

CInfoException::CInfoException(HRESULT result, const char* text) : result_(result), info_(CopyText(text)) {}

CInfoException::CInfoException(HRESULT result, int stringId) : result_(result), info_(StringText(stringId)) {}

void CInfoException::Set(HRESULT result, const char* text, int stringId) {
    result_ = result;
    if (text != nullptr) {
        info_ = CopyText(text);
    } else if (stringId != 0) {
        info_ = StringText(stringId);
    } else {
        info_.reset();
    }
}

// Failure codes are negative as signed numbers, so 0 or a success code such as 1 comes out as
// E_FAIL.
HRESULT CInfoException::GetResult() const { return result_ < 0 ? result_ : E_FAIL; }

std::string CInfoException::LogText(const char* context) const {
    // "%s%sResult=0x%.8x%s%s%s": context, separator, result, then the text in quotes.
    char result[9];
    std::snprintf(result, sizeof result, "%.8x", static_cast<unsigned>(result_));
    std::string out = context ? context : "CInfoException::";
    // "Load" gives "Load: Result=0x...", while an empty context gets no separator and a null one
    // already ends in "::".
    if (context && context[0] != '\0') out += ": ";
    out += "Result=0x";
    out += result;
    if (info_ && !info_->empty()) {
        out += "; Info=\"";
        out += *info_;
        out += "\"";
    }
    return out;
}

void CInfoException::LogContext(int level, const char* context) const {
    if (!IsLogLevelEnabled(level)) return;
    TraceLevelText(level, LogText(context).c_str());
}

void CInfoException::LogFormatted(int level, const char* contextFormat, ...) const {
    if (!IsLogLevelEnabled(level)) return;
    char context[kLogMaxFormatted + 1];
    va_list args;
    va_start(args, contextFormat);
    const int n = std::vsnprintf(context, sizeof context, contextFormat, args);
    va_end(args);
    // When formatting fails the buffer cannot be relied on, so the bare format is logged; an
    // overlong context is cut to the buffer.
    LogContext(level, n < 0 ? contextFormat : context);
}

void ThrowInfoException(const CInfoException& exception, const char* sourceFile, int line) {
    TraceLine("%s(%d): CInfoException created/thrown: 0x%.8x\n", FileNameOf(sourceFile), line,
              static_cast<unsigned>(exception.GetHResult()));
    throw exception;
}

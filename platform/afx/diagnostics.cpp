#include "platform/afx/diagnostics.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/clipboard.h"

namespace {

constexpr int kMaxFrames = 64;

// "binary(mangled+0x1f) [0x...]" with the mangled name made readable.
std::string FrameLine(const char* symbol) {
    std::string line = symbol;
    const size_t open = line.find('(');
    const size_t plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && readable) line.replace(open + 1, plus - open - 1, readable.get());
    return line;
}

}  // namespace

std::string AfxStackDumpText() {
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::string text = "=== begin AfxDumpStack output ===\r\n";
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        if (symbols) {
            text += FrameLine(symbols.get()[i]);
        } else {
            char address[32];
            std::snprintf(address, sizeof address, "[%p]", frames[i]);
            text += address;
        }
        text += "\r\n";
    }
    text += "=== end AfxDumpStack output ===\r\n";
    return text;
}

void AfxDumpStack(DWORD target) {
    const std::string text = AfxStackDumpText();
    if (target & (AFX_STACK_DUMP_TARGET_TRACE | AFX_STACK_DUMP_TARGET_ODS)) std::fputs(text.c_str(), stderr);
    if ((target & AFX_STACK_DUMP_TARGET_CLIPBOARD) == 0 || !OpenClipboard(nullptr)) return;
    EmptyClipboard();
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

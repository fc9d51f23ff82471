// The call stack of the calling thread as text, for failure reports: written
// to the error output, to the clipboard (CF_TEXT), or both.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

inline constexpr DWORD AFX_STACK_DUMP_TARGET_TRACE = 0x0001;
inline constexpr DWORD AFX_STACK_DUMP_TARGET_CLIPBOARD = 0x0002;
inline constexpr DWORD AFX_STACK_DUMP_TARGET_BOTH = 0x0003;
inline constexpr DWORD AFX_STACK_DUMP_TARGET_ODS = 0x0004;
inline constexpr DWORD AFX_STACK_DUMP_TARGET_DEFAULT = AFX_STACK_DUMP_TARGET_TRACE;

// One line per frame, innermost first, between a begin and an end line; CR LF
// line ends. Names are demangled where the program exports them.
std::string AfxStackDumpText();
// Writes AfxStackDumpText to the targets. The clipboard is left alone while
// another thread holds it open.
void AfxDumpStack(DWORD target = AFX_STACK_DUMP_TARGET_DEFAULT);

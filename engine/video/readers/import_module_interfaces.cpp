/*
 * Copies a C string with its terminator into CoTaskMemAlloc memory that the caller must free; null
 * if allocation fails.
 */
#include "engine/video/readers/import_module_interfaces.h"

#include <cstring>

#include "platform/com/com_runtime.h"

char* CopyToTaskMemory(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(CoTaskMemAlloc(n));
    if (copy != nullptr) std::memcpy(copy, text, n);
    return copy;
}

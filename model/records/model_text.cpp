/*
 * Copies, frees and replaces texts in tracked memory, working out the size again at each free.
 */
#include "model/records/model_text.h"

#include <cstring>

#include "core/memory/tracked_alloc.h"

char* DuplicateModelText(const char* text) {
    if (text == nullptr) return nullptr;
    const int64_t size = static_cast<int64_t>(std::strlen(text)) + 1;
    auto* copy = static_cast<char*>(TrackedAlloc(size, kModelTextMemType));
    if (copy != nullptr) std::memcpy(copy, text, static_cast<size_t>(size));
    return copy;
}

void FreeModelText(char*& text) {
    if (text == nullptr) return;
    // The size comes from the present length, so a text must not be shortened or lengthened in
    // place.
    TrackedFree(text, static_cast<int64_t>(std::strlen(text)) + 1, kModelTextMemType);
    text = nullptr;
}

bool ReplaceModelText(char*& text, const char* value) {
    // Copied before the old text is freed, so `value` may point into `text`. If the copy fails,
    // the old text is still freed and `text` becomes null.
    char* copy = DuplicateModelText(value);
    FreeModelText(text);
    text = copy;
    return value == nullptr || copy != nullptr;
}

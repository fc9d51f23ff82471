#pragma once
// Owned texts of model records (object comments and tag texts, marker texts,
// placeholder texts): counted memory of type 1, allocated for the text's
// length plus the terminating zero and freed with the same size.

#include <cstdint>

inline constexpr int32_t kModelTextMemType = 1;

// A copy of the text; null for null or when out of memory.
char* DuplicateModelText(const char* text);
// Frees the text and clears the pointer; nothing for null.
void FreeModelText(char*& text);
// Replaces the text with a copy of `value` (null clears it). False when the copy failed.
bool ReplaceModelText(char*& text, const char* value);

#pragma once
// VIDCRAFT_ASAN is 1 in builds with AddressSanitizer: g++ says so with
// __SANITIZE_ADDRESS__, clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define VIDCRAFT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIDCRAFT_ASAN 1
#endif
#endif
#ifndef VIDCRAFT_ASAN
#define VIDCRAFT_ASAN 0
#endif

// VIDCRAFT_TSAN is 1 in builds with ThreadSanitizer, found the same way.
#if defined(__SANITIZE_THREAD__)
#define VIDCRAFT_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VIDCRAFT_TSAN 1
#endif
#endif
#ifndef VIDCRAFT_TSAN
#define VIDCRAFT_TSAN 0
#endif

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

#pragma once
// The MD5 message digest (RFC 1321). It keys the remembered answers of the
// requesters in the settings; it is not used for anything that needs security.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kMD5DigestSize = 16;
// The text form: 32 lowercase hexadecimal digits.
inline constexpr size_t kMD5HexDigits = 32;

struct MD5Context {
    uint32_t bitCount[2];  // message length in bits, low word first
    uint32_t state[4];
    uint8_t buffer[64];
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const void* data, size_t length);
void MD5Final(uint8_t digest[kMD5DigestSize], MD5Context& context);

// The digest of the text's bytes without the terminator; 1 (0 for null arguments).
int MD5String(const char* text, uint8_t digest[kMD5DigestSize]);
// The digest given as four 32-bit words (the digest bytes in little-endian
// order) as 32 digits and a terminator. The size counts the terminator: below
// 33 nothing is written and the result is 0; otherwise 1.
int MD5ToHex(const uint32_t digest[4], char* buffer, size_t size);
bool MD5DigestEqual(const uint8_t a[kMD5DigestSize], const uint8_t b[kMD5DigestSize]);

// Convenience: the 32-digit text of the digest of some bytes.
std::string MD5HexOf(std::string_view data);

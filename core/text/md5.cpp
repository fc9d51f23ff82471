/*
 * Turns a byte stream of any length into a 16-byte digest and writes such digests as hexadecimal
 * text. A context has to pass through MD5Init, then any number of MD5Update calls, then MD5Final;
 * it carries the running state, the length in bits and the bytes that do not yet fill a 64-byte
 * block. MD5Update hands full blocks to Transform, and MD5Final sends its padding down the same
 * path before it writes the state out. MD5String and MD5HexOf run the whole sequence on a context
 * of their own.
 */
#include "core/text/md5.h"

#include <cstring>

namespace {

// n must lie in 1..31: with 0 the right shift would be 32 bits wide, which is undefined for a
// 32-bit value. The amounts in kShift run from 4 to 23.
constexpr uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
constexpr uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Per-step shift amounts and sine-derived constants of the four rounds.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Joining the bytes low byte first by shifts keeps the digest independent of the machine's
        // byte order and of the block's alignment. The casts come before the shifts so that a high
        // byte is not shifted into the sign bit of an int.
        x[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 |
               static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f = 0;
        int g = 0;
        if (i < 16) {
            f = F(b, c, d);
            g = i;
        } else if (i < 32) {
            f = G(b, c, d);
            // Visits the 16 words once per round in another order: i = 16 takes word 1, i = 17
            // word 6, i = 18 word 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = H(b, c, d);
            g = (3 * i + 5) % 16;
        } else {
            f = I(b, c, d);
            g = (7 * i) % 16;
        }
        // Needs the old values of all four variables, so it has to be computed before the rotation
        // of the names below overwrites a.
        const uint32_t rotated = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adding to the previous state, not replacing it, chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// The reverse of the word assembly in Transform, low byte first; out needs room for 4 * words
// bytes.
void Encode(uint8_t* out, const uint32_t* in, size_t words)
{
    for (size_t i = 0; i < words; ++i) {
        out[i * 4] = static_cast<uint8_t>(in[i]);
        out[i * 4 + 1] = static_cast<uint8_t>(in[i] >> 8);
        out[i * 4 + 2] = static_cast<uint8_t>(in[i] >> 16);
        out[i * 4 + 3] = static_cast<uint8_t>(in[i] >> 24);
    }
}

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

void MD5Init(MD5Context& context)
{
    context.bitCount[0] = context.bitCount[1] = 0;
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    std::memset(context.buffer, 0, sizeof context.buffer);
}

void MD5Update(MD5Context& context, const void* data, size_t length)
{
    if (length == 0 || data == nullptr) {
        return;
    }
    const auto* input = static_cast<const uint8_t*>(data);
    // The number of bytes already waiting in the buffer, 0..63. It has to be taken before the bit
    // count moves on.
    size_t index = (context.bitCount[0] >> 3) & 0x3F;
    // The two halves are added as one 64-bit number so that a carry out of the low word reaches
    // the high word.
    const uint64_t bits = (static_cast<uint64_t>(context.bitCount[1]) << 32 | context.bitCount[0]) +
                          (static_cast<uint64_t>(length) << 3);
    context.bitCount[0] = static_cast<uint32_t>(bits);
    context.bitCount[1] = static_cast<uint32_t>(bits >> 32);

    const size_t partLength = 64 - index;
    size_t i = 0;
    // With 60 bytes waiting and 10 arriving, 4 complete the block, i becomes 4 and the last 6 go
    // to the start of the buffer.
    if (length >= partLength) {
        std::memcpy(&context.buffer[index], input, partLength);
        Transform(context.state, context.buffer);
        // The condition holds only while 64 whole bytes remain; these blocks are read straight
        // from the input without a copy.
        for (i = partLength; i + 63 < length; i += 64) {
            Transform(context.state, &input[i]);
        }
        index = 0;
    }
    if (length > i) {
        std::memcpy(&context.buffer[index], &input[i], length - i);
    }
}

void MD5Final(uint8_t digest[kMD5DigestSize], MD5Context& context)
{
    static const uint8_t kPadding[64] = {0x80};
    uint8_t bits[8];
    // The length is saved before padding, because MD5Update counts the padding bytes as well.
    Encode(bits, context.bitCount, 2);
    const size_t index = (context.bitCount[0] >> 3) & 0x3F;
    // Fills up to byte 56 of a block, leaving 8 for the length. With 3 bytes waiting 53 are added;
    // with 60 there is no room left, so 60 are added and the padding runs into a second block.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    // These 8 bytes complete the block, so the state is final when it is encoded next.
    MD5Update(context, bits, 8);
    Encode(digest, context.state, 4);
    // The context may hold parts of the message: leave nothing behind.
    std::memset(&context, 0, sizeof context);
}

int MD5String(const char* text, uint8_t digest[kMD5DigestSize])
{
    if (text == nullptr || digest == nullptr) {
        return 0;
    }
    MD5Context context;
    MD5Init(context);
    MD5Update(context, text, std::strlen(text));
    MD5Final(digest, context);
    return 1;
}

int MD5ToHex(const uint32_t digest[4], char* buffer, size_t size)
{
    if (digest == nullptr || buffer == nullptr || size < kMD5HexDigits + 1) {
        return 0;
    }
    for (size_t i = 0; i < kMD5DigestSize; ++i) {
        // Picks digest byte i from its word, low byte first: i = 5 is bits 8 to 15 of digest[1].
        const uint8_t byte = static_cast<uint8_t>(digest[i / 4] >> (8 * (i % 4)));
        buffer[i * 2] = kHexDigits[byte >> 4];
        buffer[i * 2 + 1] = kHexDigits[byte & 0x0F];
    }
    buffer[kMD5HexDigits] = '\0';
    return 1;
}

bool MD5DigestEqual(const uint8_t a[kMD5DigestSize], const uint8_t b[kMD5DigestSize])
{
    // Two null digests count as different too.
    if (a == nullptr || b == nullptr) {
        return false;
    }
    return std::memcmp(a, b, kMD5DigestSize) == 0;
}

std::string MD5HexOf(std::string_view data)
{
    MD5Context context;
    MD5Init(context);
    MD5Update(context, data.data(), data.size());
    uint8_t digest[kMD5DigestSize];
    MD5Final(digest, context);
    std::string hex(kMD5HexDigits, '0');
    for (size_t i = 0; i < kMD5DigestSize; ++i) {
        hex[i * 2] = kHexDigits[digest[i] >> 4];
        hex[i * 2 + 1] = kHexDigits[digest[i] & 0x0F];
    }
    return hex;
}

/*
 * Converts integer samples between 8, 16 and 24 bits and reshapes blocks between mono, interleaved
 * stereo and separate channels. The functions keep no state: each works on the caller's buffers
 * and returns early on a null pointer. Loops that widen in place run from the end and loops that
 * shrink in place run from the start, so a write does not reach input still to be read. The size
 * argument differs from function to function: it may count samples, frames, bytes of the whole
 * block or bytes of one channel. A size of zero or below converts nothing.
 */
#include "core/audio/sample_conversion_integer.h"

#include <cstring>

#include "core/memory/memory_copy.h"

namespace {

// The shift happens in int and the cast drops what rises above 16 bits: 0x0102 becomes 0x010201,
// then 0x0201.
inline uint16_t Swap(uint16_t v) { return static_cast<uint16_t>(v << 8 | v >> 8); }
// Goes through the unsigned version because a right shift of a negative value would fill the low
// byte's upper bits with ones.
inline int16_t Swap(int16_t v) { return static_cast<int16_t>(Swap(static_cast<uint16_t>(v))); }

// Stores the low 24 bits with the lowest byte first and drops the top byte, so v must fit in 24
// signed bits. For example, -256 is stored as 00 FF FF.
inline void Write24(uint8_t* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
}

// Widens the index before it is multiplied, so the byte offset is computed in size_t and not in
// int. The index must not be negative.
inline size_t At(int i) { return static_cast<size_t>(i); }

template <class T>
void SplitFrames(const T* stereo, T* left, T* right, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        left[i] = stereo[2 * i];
        right[i] = stereo[2 * i + 1];
    }
}

// The output must not share memory with an input: if stereo were left, frame 0 would write
// right[0] over left[1] before frame 1 reads it.
template <class T>
void InterleaveFrames(T* stereo, const T* left, const T* right, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
}

}  // namespace

void Convert8To16(int16_t* out, const uint8_t* in, int count, int shift, bool isUnsigned) {
    if (out == nullptr || in == nullptr || shift < 0 || shift > 15) return;
    const int zero = isUnsigned ? 128 : 0;
    const int factor = 1 << shift;
    // out[i] covers bytes 2 * i and 2 * i + 1, so going backwards it can only overwrite input
    // bytes that have been read already.
    for (int i = count - 1; i >= 0; --i) {
        const int x = isUnsigned ? in[i] : static_cast<int8_t>(in[i]);
        // With shift 8, unsigned 255 gives 127 * 256 = 32512 and 0 gives -32768. Shifts above 8
        // can exceed 16 bits, and the cast then keeps the low 16.
        out[i] = static_cast<int16_t>((x - zero) * factor);
    }
}

void Convert24To16(int16_t* out, const uint8_t* in, int byteCount) {
    if (out == nullptr || in == nullptr) return;
    const int count = byteCount / 3;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = in + 3 * At(i);
        // p[0] is dropped without rounding: bytes 11 34 12 (hex) give 0x1234.
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(p[1] | p[2] << 8));
    }
}

void Convert16To24(uint8_t* out, const int16_t* in, int byteCount) {
    if (out == nullptr || in == nullptr) return;
    // Sample i is passed by value before its three bytes are written at 3 * i, which is never
    // below its source at 2 * i. Multiplying by 256 leaves the lowest byte zero.
    for (int i = byteCount / 2 - 1; i >= 0; --i) Write24(out + 3 * At(i), in[i] * 256);
}

void SplitStereo16To24(uint8_t* left, uint8_t* right, const int16_t* stereo, int byteCount) {
    if (left == nullptr || right == nullptr || stereo == nullptr) return;
    const int frames = byteCount / 4;
    for (int i = 0; i < frames; ++i) {
        Write24(left + 3 * At(i), stereo[2 * i] * 256);
        Write24(right + 3 * At(i), stereo[2 * i + 1] * 256);
    }
}

void SplitStereo24(uint8_t* left, uint8_t* right, const uint8_t* stereo, int byteCount) {
    if (left == nullptr || right == nullptr || stereo == nullptr) return;
    const int frames = byteCount / 6;
    for (int i = 0; i < frames; ++i) {
        std::memcpy(left + 3 * At(i), stereo + 6 * At(i), 3);
        std::memcpy(right + 3 * At(i), stereo + 6 * At(i) + 3, 3);
    }
}

void Copy16Samples(int16_t* out, const int16_t* in, int count) {
    // The count is tested before At, which would turn a negative one into a huge size.
    if (out == nullptr || in == nullptr || out == in || count <= 0) return;
    CopyMemoryFast(out, in, sizeof(int16_t) * At(count));
}

void Copy16SamplesWrap(int16_t* out, const int16_t* in, int count) { Copy16Samples(out, in, count); }

// Subtracting 128 modulo 256 flips the top bit, so a second call restores the data: 0 becomes 128,
// then 0 again.
void ToggleSign8(uint8_t* buffer, int byteCount) {
    if (buffer == nullptr) return;
    for (int i = 0; i < byteCount; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] - 128);
}

void ToggleSign8Alt(uint8_t* buffer, int byteCount) { ToggleSign8(buffer, byteCount); }

// Works bytewise, so the buffer may have any alignment; an odd last byte stays as it is.
void SwapBytes16(void* buffer, int byteCount) {
    if (buffer == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < byteCount / 2; ++i) {
        const uint8_t low = bytes[2 * i];
        bytes[2 * i] = bytes[2 * i + 1];
        bytes[2 * i + 1] = low;
    }
}

void MonoToStereo16(int16_t* buffer, int count) {
    if (buffer == nullptr) return;
    // From the end in blocks of eight values, each read whole before its
    // pairs are written: a block's pairs land at or past the block's own
    // start and before the pairs already written, so no value is overwritten
    // before it is read. A value doubled is one 32-bit word (both halves the
    // same, whatever the byte order), which the compiler writes in vectors.
    int i = count;
    // Values below i are still mono. With count 10 the block 2..9 fills 4..19, and the loop below
    // handles 1 and 0.
    for (; i >= 8; i -= 8) {
        int16_t block[8];
        std::memcpy(block, buffer + i - 8, sizeof block);
        uint32_t pairs[8];
        // The cast to uint16_t keeps sign bits out of the upper half: -2 is 0xFFFE and becomes
        // 0xFFFEFFFE.
        for (int k = 0; k < 8; ++k) pairs[k] = uint32_t{static_cast<uint16_t>(block[k])} * 0x10001u;
        std::memcpy(buffer + 2 * (i - 8), pairs, sizeof pairs);
    }
    // The first --i turns the number of values left into the index of the last one.
    for (--i; i >= 0; --i) {
        const int16_t v = buffer[i];
        buffer[2 * i] = v;
        buffer[2 * i + 1] = v;
    }
}

void ExtractLeft16(int16_t* buffer, int frames) {
    if (buffer == nullptr) return;
    // Reads at 2 * i are never behind the write at i, so going forwards is required here.
    for (int i = 0; i < frames; ++i) buffer[i] = buffer[2 * i];
}

void ExtractRight16(int16_t* buffer, int frames) {
    if (buffer == nullptr) return;
    for (int i = 0; i < frames; ++i) buffer[i] = buffer[2 * i + 1];
}

void MixStereoToMono16(int16_t* buffer, int frames) {
    if (buffer == nullptr) return;
    // The sum is formed in int, so two full-scale samples do not overflow before the shift.
    for (int i = 0; i < frames; ++i) buffer[i] = static_cast<int16_t>((buffer[2 * i] + buffer[2 * i + 1]) >> 1);
}

void SplitStereo8(const uint8_t* stereo, uint8_t* left, uint8_t* right, int frames) {
    SplitFrames(stereo, left, right, frames);
}

void SplitStereo8Signed(const uint8_t* stereo, uint8_t* left, uint8_t* right, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        left[i] = static_cast<uint8_t>(stereo[2 * i] - 128);
        right[i] = static_cast<uint8_t>(stereo[2 * i + 1] - 128);
    }
}

void InterleaveStereo8(const uint8_t* left, const uint8_t* right, uint8_t* stereo, int frames) {
    InterleaveFrames(stereo, left, right, frames);
}

void InterleaveStereo8Signed(const uint8_t* left, const uint8_t* right, uint8_t* stereo, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        stereo[2 * i] = static_cast<uint8_t>(left[i] - 128);
        stereo[2 * i + 1] = static_cast<uint8_t>(right[i] - 128);
    }
}

void SplitStereo16Swapped(const int16_t* stereo, int16_t* left, int16_t* right, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        left[i] = Swap(stereo[2 * i]);
        right[i] = Swap(stereo[2 * i + 1]);
    }
}

void InterleaveStereo16Swapped(int16_t* stereo, const int16_t* left, const int16_t* right, int frames) {
    if (stereo == nullptr || left == nullptr || right == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        stereo[2 * i] = Swap(left[i]);
        stereo[2 * i + 1] = Swap(right[i]);
    }
}

void InterleaveStereo16Count(int16_t* stereo, const int16_t* left, const int16_t* right, int frames) {
    InterleaveFrames(stereo, left, right, frames);
}

// channelBytes is the size of one channel, not of the stereo block: 6 means three frames and 12
// bytes written. Note that the stereo pointer comes last here but first in
// InterleaveStereo16Count.
void InterleaveStereo16(const int16_t* left, const int16_t* right, int16_t* stereo, int channelBytes, int) {
    InterleaveStereo16Count(stereo, left, right, channelBytes / 2);
}

void SplitStereo16Count(const int16_t* stereo, int16_t* left, int16_t* right, int frames) {
    SplitFrames(stereo, left, right, frames);
}

// Here too the size is that of one channel: 4 reads two frames, which is 8 bytes of stereo.
void SplitStereo16(const int16_t* stereo, int16_t* left, int16_t* right, int channelBytes) {
    SplitStereo16Count(stereo, left, right, channelBytes / 2);
}

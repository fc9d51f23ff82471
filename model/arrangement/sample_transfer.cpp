// Byte transfers between the sample memory and a disk sample's file, with
// the conversions between the memory layout and the file layout: 8-bit data
// signed in memory and unsigned in the file, 24-bit data float in memory and
// three little-endian bytes in the file. Conversions go through a fixed
// scratch buffer in steps, so no transfer allocates.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/file_access.h"

static_assert(std::endian::native == std::endian::little, "24-bit values are stored as the low bytes of an integer");

namespace {

constexpr long kStringWriteError = 1486;
constexpr long kStringReadError = 1487;

// Scale of 24-bit values widened to floats: the value in the upper three
// bytes of a 32-bit integer, divided by this, spans -1.0 .. 1.0.
constexpr float kInt24Scale = 2147483392.0f;

std::atomic<SampleIoFaultHook> g_faultHook{nullptr};

bool HookFails(const SampleInfo* si, bool write, int64_t at, int64_t count) {
    SampleIoFaultHook hook = g_faultHook.load(std::memory_order_relaxed);
    return hook != nullptr && hook(si, write, at, count);
}

bool IsQuiet(const SampleInfo* si) { return (si->si_IoErrors & (SI_IO_SHORT_TRANSFER | SI_IO_QUIET)) != 0; }

// A failed transfer: shown once per sample, then remembered.
void NoteFailure(SampleInfo* si, bool write, int64_t requested, int64_t moved) {
    if (!IsQuiet(si)) {
        const std::string text = FormatRuntimeArgs(LoadMessageText(write ? kStringWriteError : kStringReadError).c_str(),
                                                   SampleDataFileName(si), static_cast<long>(requested),
                                                   static_cast<long>(moved));
        ShowMessage(text.c_str());
    }
    si->si_IoErrors |= SI_IO_SHORT_TRANSFER;
}

bool IsDiskSample(const SampleInfo* si) { return (si->si_Flags & SI_FLAG_RAM) == 0; }

// Scratch for the file side of converted transfers: a page of 24-bit data
// fits at once; larger transfers go in steps.
constexpr int64_t kScratchBytes = PAGE_SIZE;
// One byte more: a 24-bit value is stored as four bytes, the fourth
// overwritten by the next value.
thread_local uint8_t t_scratch[kScratchBytes + 1];

inline float Int24ToFloat(const uint8_t* p) {
    const int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                           (static_cast<uint32_t>(p[2]) << 24));
    return static_cast<float>(v) / kInt24Scale;
}

// Narrows a float (full scale 1.0) to a 24-bit value: clamped, rounded half
// away from zero; NaN counts as the lowest value.
inline int32_t FloatToInt24(float f) {
    float x = f * 8388607.0f;
    x = x >= -8388608.0f ? x : -8388608.0f;
    x = x > 8388607.0f ? 8388607.0f : x;
    return static_cast<int32_t>(x + (x < 0.0f ? -0.5f : 0.5f));
}

// FloatToInt24 over n values, four at a time in vectors (the compiler does
// not turn the plain loop into vectors while float conversions may trap).
void FloatsToInt24(const float* in, int32_t* out, int64_t n) {
    typedef float Floats __attribute__((vector_size(16)));
    typedef int32_t Ints __attribute__((vector_size(16)));
    const Floats scale = {8388607.0f, 8388607.0f, 8388607.0f, 8388607.0f};
    const Floats low = {-8388608.0f, -8388608.0f, -8388608.0f, -8388608.0f};
    const Floats high = {8388607.0f, 8388607.0f, 8388607.0f, 8388607.0f};
    const Floats zero = {};
    const Floats up = {0.5f, 0.5f, 0.5f, 0.5f};
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Floats x;
        std::memcpy(&x, in + i, sizeof x);
        x *= scale;
        x = x >= low ? x : low;
        x = x > high ? high : x;
        x += x < zero ? -up : up;
        const Ints v = __builtin_convertvector(x, Ints);
        std::memcpy(out + i, &v, sizeof v);
    }
    for (; i < n; ++i) out[i] = FloatToInt24(in[i]);
}

// Stores 24-bit values as three little-endian bytes each: four bytes per
// value, the fourth overwritten by the next value (see t_scratch).
void PackInt24(const int32_t* in, uint8_t* out, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const auto bytes = static_cast<uint32_t>(in[i]);
        std::memcpy(out + 3 * i, &bytes, 4);
    }
}

thread_local int32_t t_narrowed[kScratchBytes / 3];

}  // namespace

void SetSampleIoFaultHook(SampleIoFaultHook hook) { g_faultHook.store(hook); }

int64_t ReadSampleFileData(SampleInfo* si, void* buffer, int64_t byteOffset, int64_t byteCount, int report) {
    if (si == nullptr || buffer == nullptr || byteOffset < 0 || byteCount < 0) return -1;
    FileSampleExtension* ext = si->si_Extension;
    // An external reader (a compressed source) decodes above the model; no
    // decoder is reachable from here yet.
    if (ext == nullptr || ext->fsi_File == nullptr) return -1;
    const int64_t dataBytes = si->si_Size * si->si_FileBytesPerSample;
    int64_t count = byteCount;
    if (byteOffset + byteCount > dataBytes) {
        std::memset(buffer, 0, static_cast<size_t>(byteCount));
        count = std::max<int64_t>(0, dataBytes - byteOffset);
        if (count == 0) return 0;
    }
    if (HookFails(si, false, byteOffset, count)) return -1;
    const int64_t at = ext->fsi_DataOffset + byteOffset;
    if (FileSeek(ext->fsi_File, at, FILE_SEEK_BEGIN) != at) return -1;
    const int64_t got = FileReadData(ext->fsi_File, buffer, count, ext->fsi_Name, report);
    return got == count ? count : -1;
}

int64_t WriteSampleFileData(SampleInfo* si, const void* data, int64_t byteOffset, int64_t byteCount, int report) {
    if (si == nullptr || data == nullptr || byteOffset < 0 || byteCount < 0) return 0;
    if ((si->si_Flags & SI_FLAG_RAM) != 0) return byteCount;
    FileSampleExtension* ext = si->si_Extension;
    if (ext == nullptr || ext->fsi_File == nullptr) return 0;
    if (HookFails(si, true, byteOffset, byteCount)) return 0;
    const int64_t at = ext->fsi_DataOffset + byteOffset;
    if (FileSeek(ext->fsi_File, at, FILE_SEEK_BEGIN) != at) return 0;
    const int64_t written = FileWriteData(ext->fsi_File, data, byteCount, ext->fsi_Name, report);
    return written < 0 ? 0 : written;
}

bool ReadSampleBytes(SampleInfo* si, void* buffer, int64_t byteCount, int64_t position) {
    if (si == nullptr || buffer == nullptr || byteCount < 0 || position < 0) return false;
    if (!IsDiskSample(si)) return true;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const int report = 0;  // shown below, once per sample
    if (si->si_Bits == 24) {
        // Three bytes per value in the file: read them into the last three
        // quarters of the buffer and widen them in place, front to back (a
        // value's float never reaches the bytes of the values behind it).
        const int64_t values = byteCount / 4;
        const int64_t fileBytes = values * 3;
        uint8_t* packed = bytes + values;
        const int64_t got = ReadSampleFileData(si, packed, position / 4 * 3, fileBytes, report);
        if (got < 0) {
            NoteFailure(si, false, fileBytes, 0);
            return false;
        }
        auto* out = reinterpret_cast<float*>(bytes);
        for (int64_t i = 0; i < values; ++i) out[i] = Int24ToFloat(packed + 3 * i);
        return true;
    }
    const int64_t got = ReadSampleFileData(si, bytes, position, byteCount, report);
    if (got < 0) {
        NoteFailure(si, false, byteCount, 0);
        return false;
    }
    if (si->si_Bits <= 8) {
        for (int64_t i = 0; i < byteCount; ++i) bytes[i] ^= 0x80;
    }
    return true;
}

bool WriteSampleBytes(SampleInfo* si, const void* buffer, int64_t byteCount, int64_t position) {
    if (si == nullptr || buffer == nullptr || byteCount < 0 || position < 0) return false;
    if (!IsDiskSample(si)) return true;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const bool narrow = si->si_Bits == 24;
    const bool flip = si->si_Bits <= 8;
    if (!narrow && !flip) {
        const int64_t written = WriteSampleFileData(si, bytes, position, byteCount, 0);
        if (written != byteCount) {
            NoteFailure(si, true, byteCount, written);
            return false;
        }
        return true;
    }
    // Converted in steps through the scratch buffer.
    const int64_t memStep = narrow ? kScratchBytes / 3 * 4 : kScratchBytes;
    for (int64_t done = 0; done < byteCount;) {
        const int64_t memBytes = std::min(memStep, byteCount - done);
        int64_t fileBytes = memBytes;
        int64_t fileAt = position + done;
        if (narrow) {
            const int64_t values = memBytes / 4;
            FloatsToInt24(reinterpret_cast<const float*>(bytes + done), t_narrowed, values);
            PackInt24(t_narrowed, t_scratch, values);
            fileBytes = values * 3;
            fileAt = (position + done) / 4 * 3;
        } else {
            for (int64_t i = 0; i < memBytes; ++i) t_scratch[i] = bytes[done + i] ^ 0x80;
        }
        const int64_t written = WriteSampleFileData(si, t_scratch, fileAt, fileBytes, 0);
        if (written != fileBytes) {
            NoteFailure(si, true, fileBytes, written);
            return false;
        }
        done += memBytes;
    }
    return true;
}

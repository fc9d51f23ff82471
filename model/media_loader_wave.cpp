// The header check of wave files before loading.

#include "model/media_loader_wave.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "model/file_access.h"
#include "model/media_loader_file.h"

namespace {

constexpr long kWaveCorrupt = 1493;
constexpr long kNotPcm = 1552;
constexpr long kNoSampleData = 1553;
constexpr long kNoDataChunk = 1601;
constexpr long kFormatUnreadable = 1602;

constexpr int32_t kFormatPcm = 1;
constexpr int32_t kFormatFloat = 3;
// In an RF64 file a data size of all ones means that the real 64-bit size stands in the ds64
// chunk. In a RIFF file Parse takes it as an ordinary size.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFFu;
constexpr int kDs64Bytes = 28;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const uint8_t* p) { return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }

// A short read counts as a failure, so Parse does not go on with a partly filled buffer.
bool ReadAt(HMMIO file, int64_t offset, void* buffer, int64_t count) {
    return FileSeek(file, offset, FILE_SEEK_BEGIN) == offset && FileReadData(file, buffer, count, nullptr, 0) == count;
}

long CheckFormat(const WaveFileHeader& h) {
    if (h.formatTag != kFormatPcm && h.formatTag != kFormatFloat) return kNotPcm;
    // A format that describes no sample frame would make every size derived from it wrong.
    if (h.channels <= 0 || h.bits <= 0 || h.bits > 32) return kWaveCorrupt;
    // Samples take whole bytes: 24-bit stereo needs 2 * ((24 + 7) / 8) = 6 bytes a frame. Together
    // with the checks above, a match means that blockAlign is at least 1, so Parse can divide by
    // it.
    if (h.blockAlign != h.channels * ((h.bits + 7) / 8)) return kWaveCorrupt;
    if (h.rate <= 0) return kWaveCorrupt;
    return 0;
}

long Parse(HMMIO file, int64_t fileSize, WaveFileHeader* h) {
    uint8_t head[12];
    if (fileSize < 12 || !ReadAt(file, 0, head, sizeof head)) return kWaveCorrupt;
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    if ((std::memcmp(head, "RIFF", 4) != 0 && !rf64) || std::memcmp(head + 8, "WAVE", 4) != 0) return kWaveCorrupt;

    bool haveFormat = false;
    bool haveData = false;
    bool haveDs64 = false;
    uint64_t ds64DataBytes = 0;
    int64_t position = 12;
    // The format and data chunks may come in either order. A chunk header that cannot be read only
    // ends the walk; the checks after the loop then choose the message.
    for (int n = 0; n < kWaveChunkWalkLimit && !(haveFormat && haveData); ++n) {
        uint8_t chunk[8];
        if (position + 8 > fileSize || !ReadAt(file, position, chunk, sizeof chunk)) break;
        const uint32_t size = Le32(chunk + 4);
        const int64_t dataAt = position + 8;
        // Chunk bodies are padded to an even length, so a size of 5 skips 6 bytes. The sum is made
        // in 64 bits, where the largest 32-bit size cannot wrap.
        int64_t skip = static_cast<int64_t>(size) + (size & 1);
        if (std::memcmp(chunk, "ds64", 4) == 0 && rf64) {
            uint8_t ds64[kDs64Bytes];
            if (size >= kDs64Bytes && ReadAt(file, dataAt, ds64, sizeof ds64)) {
                ds64DataBytes = Le64(ds64 + 8);
                haveDs64 = true;
            }
        } else if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            uint8_t format[16];
            if (size < sizeof format || !ReadAt(file, dataAt, format, sizeof format)) return kFormatUnreadable;
            h->formatTag = Le16(format);
            h->channels = Le16(format + 2);
            const uint32_t rate = Le32(format + 4);
            // A rate that does not fit becomes 0, which CheckFormat refuses as corrupt.
            h->rate = rate > INT32_MAX ? 0 : static_cast<int32_t>(rate);
            h->blockAlign = Le16(format + 12);
            h->bits = Le16(format + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            if (size == kSizeInDs64 && rf64) {
                // The ds64 chunk has to come before the data chunk that relies on it. The limit of
                // half INT64_MAX leaves room to add the padding byte and the chunk's offset
                // without overflow.
                if (!haveDs64 || ds64DataBytes > static_cast<uint64_t>(INT64_MAX / 2)) return kWaveCorrupt;
                skip = static_cast<int64_t>(ds64DataBytes) + static_cast<int64_t>(ds64DataBytes & 1);
                h->dataBytes = static_cast<int64_t>(ds64DataBytes);
            } else {
                h->dataBytes = size;
            }
            h->dataOffset = dataAt;
            haveData = true;
        }
        position = dataAt + skip;
    }
    // The format is judged before the data, so a compressed file without a data chunk reports
    // kNotPcm and not kNoDataChunk.
    if (!haveFormat) return kFormatUnreadable;
    if (const long problem = CheckFormat(*h)) return problem;
    if (!haveData) return kNoDataChunk;
    if (h->dataBytes == 0) return kNoSampleData;
    // A truncated file holds fewer sample bytes than its header promises.
    if (h->dataBytes > fileSize - h->dataOffset) return kWaveCorrupt;
    // The division drops an incomplete last frame: 1003 bytes at 4 per frame give 250 frames,
    // while dataBytes stays 1003.
    h->frames = h->dataBytes / h->blockAlign;
    if (h->frames == 0) return kNoSampleData;
    // Positions in the model are 32-bit sample values.
    if (h->frames * h->channels > INT32_MAX) return kWaveCorrupt;
    return 0;
}

}  // namespace

// Only a result of 0 vouches for the header's contents. Parse writes the fields as it meets them,
// so a refused file can leave some of them filled.
long ReadWaveFileHeader(const char* path, WaveFileHeader* header) {
    if (path == nullptr || header == nullptr) return kWaveCorrupt;
    *header = WaveFileHeader{};
    ScopedFileHandle file(FileOpen(path, MMIO_READ, 1));
    if (file.get() == nullptr) return -1;
    const int64_t fileSize = FileSeek(file.get(), 0, FILE_SEEK_END);
    if (fileSize < 0) return kWaveCorrupt;
    return Parse(file.get(), fileSize, header);
}

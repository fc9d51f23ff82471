// Reading the layout of a wave file from its headers.

#include "model/media/wave_split_layout.h"

#include <cstring>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/wave_data_file.h"
#include "model/media/wave_split.h"
#include "platform/base/byte_order.h"

namespace {

// These ids double as ReadWaveFileLayout's return codes, with 0 meaning success, so none of them
// may be 0.
constexpr long kStringWaveCorrupt = 1493;
constexpr long kStringNotPcm = 1552;
constexpr long kStringNoSampleData = 1553;
constexpr long kStringNoDataChunk = 1601;
constexpr long kStringFormatUnreadable = 1602;

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kSplitData = mmioFOURCC('d', 'a', 't', 'a');

constexpr int32_t kSplitFormatPcm = 1;
constexpr int32_t kSplitFormatFloat = 3;
constexpr int32_t kFormatExtensible = 0xFFFE;
constexpr int32_t kSplitMaxChannels = 99;
constexpr int32_t kExtensibleFormatBytes = kWaveExtensibleFormatBytes;
// Kept in 64 bits to match the widened size from FindRiffChunk: there the marker is 4294967295,
// while a 32-bit -1 would never equal it.
constexpr int64_t kStreamedDataSize = 0xFFFFFFFF;


// The plain format tag: the sub-format's for the extensible format, 0 when
// that cannot be read.
int32_t PlainFormatTag(int32_t tag, const uint8_t* format, int64_t formatBytes) {
    if (tag != kFormatExtensible) return tag;
    // The sub-format id starts at byte 24: two bytes of tag, then a fixed tail that must match
    // before those two bytes count as a tag. The length is tested first because a shorter chunk
    // leaves this part of the buffer zeroed.
    if (formatBytes < kExtensibleFormatBytes || std::memcmp(format + 26, kWaveSubFormatTail, sizeof kWaveSubFormatTail) != 0)
        return 0;
    return static_cast<int32_t>(plat::LoadLe16(format + 24));
}

}  // namespace

// The result is reset first and filled only after the last check, so a failed call leaves the
// defaults, never half a layout.
long ReadWaveFileLayout(HMMIO file, WaveFileLayout& out) {
    out = WaveFileLayout{};
    uint8_t header[12];
    if (file == nullptr || mmioSeek(file, 0, SEEK_SET) != 0 ||
        mmioRead(file, header, sizeof header) != static_cast<LONG>(sizeof header))
        return kStringWaveCorrupt;
    const FOURCC form = plat::LoadLe32(header);
    if ((form != FOURCC_RIFF && form != FOURCC_RF64) || plat::LoadLe32(header + 8) != kWave) return kStringWaveCorrupt;

    int64_t formatBytes = 0;
    // Each search rewinds to the start of the file, so the format chunk may also stand behind the
    // data chunk. On success the position is at the chunk's data, where the next read begins.
    if (!FindRiffChunk(file, kFmt, &formatBytes, false) || formatBytes < 16) return kStringFormatUnreadable;
    uint8_t format[kExtensibleFormatBytes] = {};
    if (mmioRead(file, format, 16) != 16) return kStringFormatUnreadable;
    const int32_t tag = static_cast<int32_t>(plat::LoadLe16(format));
    // Continues at byte 16, so it must directly follow the first read. An extensible tag in a
    // shorter chunk passes here, gets plain tag 0 and ends as "not PCM".
    if (tag == kFormatExtensible && formatBytes >= kExtensibleFormatBytes &&
        mmioRead(file, format + 16, kExtensibleFormatBytes - 16) != kExtensibleFormatBytes - 16)
        return kStringFormatUnreadable;
    const int32_t channels = static_cast<int32_t>(plat::LoadLe16(format + 2));
    const uint32_t rate = plat::LoadLe32(format + 4);
    const int32_t blockAlign = static_cast<int32_t>(plat::LoadLe16(format + 12));
    const int32_t bits = static_cast<int32_t>(plat::LoadLe16(format + 14));
    // Integer samples of 8, 16, 24 or 32 bits, or 32-bit float.
    const int32_t plain = PlainFormatTag(tag, format, formatBytes);
    const bool integers = plain == kSplitFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = plain == kSplitFormatFloat && bits == 32;
    if (!integers && !floats) return kStringNotPcm;
    // These limits also protect later arithmetic: the rate fits the signed field, and a frame is
    // at most 32 * 99 / 8 = 396 bytes.
    if (channels < 1 || channels > kSplitMaxChannels || rate == 0 || rate > INT32_MAX) return kStringWaveCorrupt;
    // The frame as the bits make it; a block alignment that says otherwise
    // (padded samples) would shift every sample.
    const int32_t frameBytes = bits * channels / 8;
    // Six channels of 24 bits make 18 bytes; a file that stores them in 4-byte slots states 24 and
    // is refused.
    if (frameBytes <= 0 || blockAlign != frameBytes) return kStringWaveCorrupt;

    int64_t dataBytes = 0;
    if (!FindRiffChunk(file, kSplitData, &dataBytes, false)) return kStringNoDataChunk;
    // FindRiffChunk reports -1 when the "ds64" size exceeds the signed 64-bit range.
    if (dataBytes < 0) return kStringWaveCorrupt;
    const int64_t dataOffset = mmioSeek(file, 0, SEEK_CUR);
    // A stream (a pipe, a recorder that stopped) never came back to write
    // its sizes: every whole frame up to the end of the file is its data.
    const bool streamed = form != FOURCC_RF64 && dataBytes == kStreamedDataSize;
    if (streamed && dataOffset >= 0) {
        dataBytes = file->Size() - dataOffset;
        TraceLevel(5, "ReadWaveFileLayout: data size never written, %lld bytes to the end of the file taken\n",
                   static_cast<long long>(dataBytes));
    }
    // The division drops a trailing partial frame: 1000 bytes at 18 per frame give 55 frames, and
    // 10 bytes are ignored.
    const int64_t frames = dataBytes / frameBytes;
    if (frames == 0) return kStringNoSampleData;
    // A truncated file: its data chunk promises more than the file holds.
    if (dataOffset < 0 || frames > (file->Size() - dataOffset) / frameBytes) return kStringWaveCorrupt;

    out.rf64 = form == FOURCC_RF64;
    out.formatTag = tag;
    out.plainTag = plain;
    out.channels = channels;
    out.bits = bits;
    out.rate = static_cast<int32_t>(rate);
    out.frameBytes = frameBytes;
    out.dataOffset = dataOffset;
    out.frames = frames;
    out.streamed = streamed;
    // Same condition as the second read above, since only then do these bytes come from the file.
    if (tag == kFormatExtensible && formatBytes >= kExtensibleFormatBytes) {
        out.validBits = static_cast<int32_t>(plat::LoadLe16(format + 18));
        out.channelMask = plat::LoadLe32(format + 20);
    }
    return 0;
}

// When the open fails, out keeps its previous contents; when the headers are refused, it holds the
// defaults.
bool ReadWaveFileLayoutOf(const char* path, WaveFileLayout& out) {
    ReadOnlyWaveFile file(path);
    if (file.get() == nullptr) return false;
    if (const long message = ReadWaveFileLayout(file.get(), out)) {
        ShowMessageID(message, MB_OK);
        return false;
    }
    return true;
}

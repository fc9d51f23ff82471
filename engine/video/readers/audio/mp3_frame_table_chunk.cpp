/*
 * Saves an MP3 reader's table of frame offsets in a RIFF chunk and takes it back when the project
 * is reopened. Writing stamps the table with the MP3 file's size and time; reading compares that
 * stamp with the file as it is now and checks the offsets before handing them out. A table that
 * fails a check comes back empty, never in part.
 */
#include "engine/video/readers/audio/mp3_frame_table_chunk.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "engine/video/readers/audio_reader.h"
#include "model/records/mmio_error_text.h"
#include "platform/riff/mmio_error.h"

namespace {

constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;
constexpr uint32_t kKindFrameTable = 1;
constexpr uint32_t kMaxTableBytes = 1u << 30;  // a table of 268 million frames

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned before the shift; as an int, a value from 0x80 up would run
// into the sign bit.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint64_t Get64(const uint8_t* p) { return Get32(p) | uint64_t(Get32(p + 4)) << 32; }

}  // namespace

bool Mp3FileStamp(const char* path, uint64_t* size, uint64_t* localFileTime) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::tm local{};
    const time_t seconds = st.st_mtim.tv_sec;
    if (::localtime_r(&seconds, &local) == nullptr) return false;
    // The zone's offset is added to UTC, so one hour east adds 3600 s. The same file examined
    // under another zone offset therefore gets a different stamp.
    const int64_t localSeconds = int64_t(seconds) + local.tm_gmtoff;
    if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
    if (localFileTime != nullptr)
        *localFileTime = static_cast<uint64_t>(localSeconds + int64_t(kSecondsFrom1601To1970)) * 10000000ull +
                         static_cast<uint64_t>(st.st_mtim.tv_nsec / 100);
    return true;
}

std::vector<uint8_t> MakeMp3FrameTableChunk(const char* mp3Path, const uint32_t* table, size_t entries) {
    const size_t bytes = table != nullptr ? entries * sizeof(uint32_t) : 0;
    std::vector<uint8_t> body(kMp3FrameTableHeaderBytes + bytes, 0);
    uint64_t size = 0, time = 0;
    // On failure both values stay 0, which the parser takes as not recorded and does not compare.
    Mp3FileStamp(mp3Path, &size, &time);
    Put32(body.data(), kKindFrameTable);
    Put32(body.data() + 4, static_cast<uint32_t>(bytes));
    Put64(body.data() + 8, size);
    Put64(body.data() + 16, time);
    for (size_t i = 0; i < entries && table != nullptr; ++i) Put32(body.data() + kMp3FrameTableHeaderBytes + 4 * i, table[i]);
    return body;
}

std::vector<uint32_t> ParseMp3FrameTableChunk(const uint8_t* body, size_t size, const char* mp3Path) {
    std::vector<uint32_t> table;
    if (body == nullptr || size < kMp3FrameTableHeaderBytes || Get32(body) != kKindFrameTable) return table;
    const uint64_t bytes = Get32(body + 4);
    // The subtraction cannot wrap, as the size was checked above. A 48-byte body has room for 16
    // table bytes, or four offsets.
    if (bytes == 0 || bytes % 4 != 0 || bytes > size - kMp3FrameTableHeaderBytes) return table;
    const uint64_t storedSize = Get64(body + 8);
    const uint64_t storedTime = Get64(body + 16);
    uint64_t fileSize = 0, fileTime = 0;
    if (!Mp3FileStamp(mp3Path, &fileSize, &fileTime)) return table;
    if ((storedSize != 0 && storedSize != fileSize) || (storedTime != 0 && storedTime != fileTime)) return table;
    const size_t entries = static_cast<size_t>(bytes / 4);
    table.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
        table[i] = Get32(body + kMp3FrameTableHeaderBytes + 4 * i);
        // Offsets must rise strictly: 100, 517, 517 fails at the third entry and discards the
        // whole table.
        if ((i > 0 && table[i] <= table[i - 1]) || table[i] >= fileSize) {
            table.clear();
            break;
        }
    }
    return table;
}

bool WriteReaderMp3FrameTable(IQZBasicAudioReader* reader, const char* mp3Path, HMMIO file) {
    if (reader == nullptr || file == nullptr) return false;
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    if (reader->GetInfo(&info, 0) != S_OK || info.readerKind != 1 || info.extraData == nullptr ||
        info.extraDataBytes < sizeof(uint32_t))
        return true;  // nothing to keep
    const std::vector<uint8_t> body = MakeMp3FrameTableChunk(
        mp3Path, static_cast<const uint32_t*>(info.extraData), info.extraDataBytes / sizeof(uint32_t));
    MMCKINFO chunk{};
    // The size is left 0 here; mmioAscend writes the real one into the chunk header after the
    // body.
    chunk.ckid = kMp3FrameTableChunkId;
    UINT error = mmioCreateChunk(file, &chunk, 0);
    if (error == 0 && mmioWrite(file, body.data(), static_cast<LONG>(body.size())) != static_cast<LONG>(body.size()))
        error = MMIOERR_CANNOTWRITE;
    if (error == 0) error = mmioAscend(file, &chunk, 0);
    if (error != 0) MmioErrorText(error);
    return error == 0;
}

std::vector<uint32_t> ReadStoredMp3FrameTable(HMMIO file, uint32_t chunkSize, const char* mp3Path) {
    // The upper limit is checked before the buffer is allocated and keeps the size within a signed
    // 32-bit read length.
    if (file == nullptr || chunkSize < kMp3FrameTableHeaderBytes || chunkSize > kMaxTableBytes + kMp3FrameTableHeaderBytes)
        return {};
    std::vector<uint8_t> body(chunkSize);
    if (mmioRead(file, body.data(), static_cast<LONG>(chunkSize)) != static_cast<LONG>(chunkSize)) return {};
    return ParseMp3FrameTableChunk(body.data(), body.size(), mp3Path);
}

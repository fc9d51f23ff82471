/*
 * Builds the header of an extracted wave file and later recognises such a file by it. The "xsrc"
 * chunk ties the two together: the writer stores the media's path, size and modification time
 * there, and the reader compares them with the media as it is now. The chunk has to stand before
 * "data", because the reader stops at the sound. ChooseExtractionPath uses that check to decide
 * whether an existing name may be taken.
 */
#include "engine/video/extraction/extracted_wave_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/files/path_helpers.h"
#include "platform/base/byte_order.h"
#include "platform/fs/file_info.h"

namespace extraction {

namespace {

constexpr char kSourceChunk[4] = {'x', 's', 'r', 'c'};
constexpr uint32_t kSourceFixedBytes = 20;  // size (8), modification time (8), path length (4)
constexpr uint32_t kMaxSourcePath = 4096;

void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// Size at offset 0, modification time at 8, path length at 16 and the path from 20 on.
// IsFinishedExtractionOf reads the same offsets, so both have to change together.
std::vector<uint8_t> SourceChunkBody(const MediaIdentity& source) {
    std::vector<uint8_t> body;
    plat::AppendLe64(body, static_cast<uint64_t>(source.size));
    plat::AppendLe64(body, static_cast<uint64_t>(source.modifiedNs));
    plat::AppendLe32(body, static_cast<uint32_t>(source.path.size()));
    body.insert(body.end(), source.path.begin(), source.path.end());
    return body;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Directories and devices are refused, as are paths longer than the "xsrc" chunk may hold. On
// failure out is left as it was.
bool IdentifyMediaFile(const std::string& path, MediaIdentity& out) {
    struct stat st {};
    if (path.empty() || path.size() > kMaxSourcePath || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out.path = path;
    out.size = st.st_size;
    out.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// The header's length depends on the channels and the path, not on dataBytes, which lets the
// extracter overwrite it in place. Stereo with a 10-byte path takes 82 bytes; with 1000 bytes of
// sound the RIFF size is 1074, 8 less than the file's 1082.
std::vector<uint8_t> MakeExtractedWaveHeader(int channels, int sampleRate, const MediaIdentity& source,
                                             uint64_t dataBytes) {
    if (channels <= 0 || channels > 18 || sampleRate <= 0 || source.path.size() > kMaxSourcePath) return {};
    const bool extensible = channels > 2;
    const uint32_t fmtBytes = extensible ? 40 : 16;
    const std::vector<uint8_t> body = SourceChunkBody(source);
    const uint32_t sourceBytes = static_cast<uint32_t>(body.size());
    const uint64_t riffBytes =
        4 + 8 + fmtBytes + 8 + sourceBytes + (sourceBytes & 1) + 8 + dataBytes + (dataBytes & 1);
    if (riffBytes > 0xFFFFFFFFu) return {};
    const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);

    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    plat::AppendLe32(out, static_cast<uint32_t>(riffBytes));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    plat::AppendLe32(out, fmtBytes);
    plat::AppendLe16(out, extensible ? 0xFFFE : 1);
    plat::AppendLe16(out, static_cast<uint16_t>(channels));
    plat::AppendLe32(out, static_cast<uint32_t>(sampleRate));
    plat::AppendLe32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    plat::AppendLe16(out, blockAlign);
    plat::AppendLe16(out, 16);
    if (extensible) {
        // The 22 bytes after this field are 2 of valid bits, 4 of speaker mask and 16 of
        // sub-format. With the 16 before it and its own 2 they make the 40 of fmtBytes.
        plat::AppendLe16(out, 22);
        plat::AppendLe16(out, 16);  // valid bits
        // The usual speaker order for the count (front left, right, centre, LFE, ...).
        const uint32_t mask = channels == 6 ? 0x3F : channels == 8 ? 0x63F : (1u << channels) - 1;
        // Four channels give 0xF. Eight need their own value: 0xFF would name the pair left and
        // right of centre, while 0x63F names the side speakers.
        plat::AppendLe32(out, mask);
        // The PCM sub-format identifier.
        static constexpr uint8_t kPcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), kPcm, kPcm + 16);
    }
    out.insert(out.end(), kSourceChunk, kSourceChunk + 4);
    plat::AppendLe32(out, sourceBytes);
    out.insert(out.end(), body.begin(), body.end());
    if ((sourceBytes & 1) != 0) out.push_back(0);
    PutId(out, "data");
    plat::AppendLe32(out, static_cast<uint32_t>(dataBytes));
    return out;
}

bool IsFinishedExtractionOf(const std::string& wavePath, const MediaIdentity& media) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(wavePath.c_str(), "rb"));
    if (!file) return false;
    struct stat st {};
    if (::fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t length = static_cast<uint64_t>(st.st_size);
    uint8_t head[12];
    if (length < 12 || std::fread(head, 1, 12, file.get()) != 12) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    // A finished file was renamed after its sizes were written: they agree with its length.
    if (uint64_t{plat::LoadLe32(head + 4)} + 8 != length) return false;

    // Stays false until a matching "xsrc" is met, so a "data" chunk that comes first means the
    // file is not taken as ours.
    bool namesMedia = false;
    uint64_t at = 12;
    while (at + 8 <= length) {
        uint8_t chunk[8];
        if (std::fseek(file.get(), static_cast<long>(at), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file.get()) != 8)
            return false;
        const uint64_t size = plat::LoadLe32(chunk + 4);
        // Chunks start on even offsets: one of 31 bytes is followed by a pad byte that its size
        // does not count.
        const uint64_t end = at + 8 + size + (size & 1);
        // The wave project of the file may have added its chunks ("smpl") behind the sound.
        if (std::memcmp(chunk, "data", 4) == 0) return namesMedia && at + 8 + size <= length;
        if (end > length) return false;
        if (std::memcmp(chunk, kSourceChunk, 4) == 0) {
            // Bounds the allocation below to 4116 bytes, whatever size the file claims.
            if (size < kSourceFixedBytes || size > kSourceFixedBytes + kMaxSourcePath) return false;
            std::vector<uint8_t> body(static_cast<size_t>(size));
            if (std::fread(body.data(), 1, body.size(), file.get()) != body.size()) return false;
            const uint32_t pathBytes = plat::LoadLe32(body.data() + 16);
            if (uint64_t{pathBytes} + kSourceFixedBytes != size) return false;
            const std::string path(reinterpret_cast<const char*>(body.data()) + kSourceFixedBytes, pathBytes);
            // All three must match. The path is compared as text, so the same media reached by
            // another spelling does not count.
            namesMedia = path == media.path && static_cast<int64_t>(plat::LoadLe64(body.data())) == media.size &&
                         static_cast<int64_t>(plat::LoadLe64(body.data() + 8)) == media.modifiedNs;
        }
        at = end;
    }
    return false;
}

// A returned path is either free or a finished extraction, and the extracter relies on this when
// it reuses or replaces an existing file. An extraction of media that has changed since is passed
// over like a foreign file.
std::string ChooseExtractionPath(const std::string& wavePath, const MediaIdentity& media) {
    const PathParts parts = SplitPathParts(wavePath);
    for (int n = 1; n <= 1000; ++n) {
        const std::string title = n == 1 ? parts.title : parts.title + " (" + std::to_string(n) + ")";
        const std::string candidate = MakePathFromParts("", parts.folder, title, parts.extension);
        if (!plat::PathExists(candidate) || IsFinishedExtractionOf(candidate, media)) return candidate;
    }
    return {};
}

}  // namespace extraction

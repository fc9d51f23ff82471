// Reading the header, fingerprint and recorded-audio chunks of audio projects.

#include "model/projects/wave/audio_project_chunks.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <functional>

#include "platform/base/byte_order.h"

namespace {

constexpr size_t kNameSize = 260;
// Bounds the walk, so a file full of tiny or empty chunks still ends after 4096 steps with what
// was found by then.
constexpr int kMaxChunks = 4096;

using ReadAt = std::function<bool(uint64_t at, char* out, size_t n)>;

// Shared by the file and the in-memory reader, which differ only in the read callback. Only a bad
// form header gives nullopt; trouble further on ends the walk and keeps the chunks gathered so
// far.
std::optional<AudioProjectChunks> Walk(uint64_t fileSize, const ReadAt& read) {
    char head[12];
    if (fileSize < 12 || !read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "KTRV", 4) != 0)
        return std::nullopt;
    // The RIFF size leaves out its own 8 leading bytes: a size field of 100 ends the form at 108.
    // If the file has only 80 bytes, the walk stops at 80 and the result is marked cut; bytes
    // after the form are ignored.
    const uint64_t formEnd = 8ull + plat::LoadLe32(head + 4);
    const uint64_t end = std::min(formEnd, fileSize);
    AudioProjectChunks c;
    c.cut = formEnd > fileSize;
    uint64_t at = 12;
    for (int n = 0; n < kMaxChunks && at + 8 <= end; ++n) {
        char ch[8];
        if (!read(at, ch, 8)) break;
        const uint32_t size = plat::LoadLe32(ch + 4);
        if (at + 8 + size > end) {  // a chunk cut short ends the walk
            c.cut = true;
            break;
        }
        // Stays null for unknown chunks, for "data" and for repeats, which are stepped over: the
        // first chunk of each kind wins.
        std::optional<std::string>* slot = nullptr;
        size_t keep = size;
        if (std::memcmp(ch, "SHDP", 4) == 0 && !c.header) {
            slot = &c.header;
            keep = std::min<size_t>(size, kAudioProjectHeaderBytes);
        } else if (std::memcmp(ch, "SRAP", 4) == 0 && !c.rapHeader) {
            slot = &c.rapHeader;
            keep = std::min<size_t>(size, kAudioProjectHeaderBytes);
        } else if (std::memcmp(ch, "HOVN", 4) == 0 && !c.parentVideo) {
            slot = &c.parentVideo;
            keep = std::min<size_t>(size, kParentVideoPathBytes);
            c.parentVideoAfterHeader = c.header.has_value();
        } else if (std::memcmp(ch, "data", 4) == 0 && !c.dataAt) {
            // Only the place and size are noted; the samples themselves are not read.
            c.dataAt = at + 8;
            c.dataSize = size;
        } else if (std::memcmp(ch, "HOAN", 4) == 0 && !c.recordedAudio) {
            slot = &c.recordedAudio;
            keep = std::min<size_t>(size, kRecordedAudioInfoBytes);
        } else if ((std::memcmp(ch, "mcso", 4) == 0 && !c.mcso) || (std::memcmp(ch, "mcao", 4) == 0 && !c.mcao)) {
            // The third letter alone tells the two ids apart here.
            slot = ch[2] == 's' ? &c.mcso : &c.mcao;
            // Another size is kept only as "present, never matching".
            keep = size == kKeptFingerprintBytes ? size : 0;
        }
        if (slot != nullptr) {
            std::string bytes(keep, '\0');
            if (keep > 0 && !read(at + 8, bytes.data(), keep)) {
                c.cut = true;
                break;
            }
            *slot = std::move(bytes);
        }
        // Chunks are padded to even length and the size omits the pad byte: a 5-byte chunk at 12
        // puts the next one at 26.
        at += 8ull + size + (size & 1);
    }
    return c;
}

}  // namespace

std::optional<AudioProjectChunks> ReadAudioProjectChunks(const std::string& path) {
    // Only a regular file: opening a pipe or a device could wait forever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    return Walk(static_cast<uint64_t>(size), [&](uint64_t at, char* out, size_t n) {
        // A stream still in a failed state would refuse to seek.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(out, static_cast<std::streamsize>(n)));
    });
}

std::optional<AudioProjectChunks> ParseAudioProjectChunks(const std::string& bytes) {
    return Walk(bytes.size(), [&](uint64_t at, char* out, size_t n) {
        // Subtracting after the first test avoids the wrap that at + n could have.
        if (at > bytes.size() || n > bytes.size() - at) return false;
        std::memcpy(out, bytes.data() + at, n);
        return true;
    });
}

// The name ends at the first NUL, or after 260 bytes or at the record's end if there is none. A
// record too short to reach the field gives an empty name.
std::string RecordNameAt(const std::string& record, size_t at) {
    if (record.size() <= at) return {};
    const std::string field = record.substr(at, std::min(kNameSize, record.size() - at));
    return field.substr(0, field.find('\0'));
}

// A record too short for all four bytes gives 0, the same as a stored zero.
uint32_t RecordU32At(const std::string& record, size_t at) {
    if (record.size() < at + 4) return 0;
    return plat::LoadLe32(record.data() + at);
}

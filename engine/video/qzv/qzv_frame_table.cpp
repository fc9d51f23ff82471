/*
 * Keeps the index that maps frame numbers and samples to byte ranges of a QZV file.
 * ReadHeaderChunks walks the leading chunks and yields the header and the start of the frames
 * list. ReadStoredTable then takes the entries stored behind the frames, or BuildTable recovers
 * them by scanning from that start. AppendFrameTableToFile writes a recovered table back at the
 * positions ReadHeaderChunks noted. Table positions are absolute offsets of chunk headers, and the
 * sizes include the 16-byte chunk header.
 */
#include "engine/video/qzv/qzv_frame_table.h"

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/riff/riff64.h"

namespace qzv {

const VideoEntry* CQZVFrameTable::VideoFrameTableEntry(int64_t frame) const {
    if (frame < 0 || frame >= NumVideoFrames()) return nullptr;
    for (int64_t k = frame; k >= 0; --k) {
        const VideoEntry& e = video[static_cast<size_t>(k)];
        // With entries {100, 50}, {100, 50}, {0, 0}, frame 2 is skipped for its size, frame 1 for
        // matching frame 0, and frame 0 is returned.
        const bool repeat = e.size == 0 || (k > 0 && e.position == video[static_cast<size_t>(k - 1)].position &&
                                            e.size == video[static_cast<size_t>(k - 1)].size);
        if (!repeat) return &e;
    }
    // Reached when entry 0 and those up to the frame have size 0, so there is no picture to
    // repeat.
    return nullptr;
}

int64_t CQZVFrameTable::AudioFrameAtSample(int64_t sample) const {
    if (audio.empty() || sample < 0) return -1;
    // Stored start samples need not begin at 0: with a first start of 1000, sample 500 is looked
    // up as 1500.
    const uint64_t at = audio.front().startSample + static_cast<uint64_t>(sample);
    // Entries are in sample order: the first whose end lies beyond the sample.
    size_t lo = 0, hi = audio.size();
    // Entries before lo end at or before the sample, and those from hi on end beyond it. With
    // 1000-sample entries from 0, sample 1000 moves past entry 0 and finds entry 1.
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (audio[mid].startSample + audio[mid].sampleCount <= at) lo = mid + 1;
        else hi = mid;
    }
    // The entry found may start after the sample, which then lies in a gap between chunks.
    if (lo == audio.size() || audio[lo].startSample > at) return -1;
    return static_cast<int64_t>(lo);
}

int64_t CQZVFrameTable::AudioLength() const {
    if (audio.empty()) return 0;
    const AudioEntry& last = audio.back();
    // Gaps count too: entries of 500 samples at 1000 and 2000 give 2500 - 1000 = 1500.
    return static_cast<int64_t>(last.startSample + last.sampleCount - audio.front().startSample);
}

std::vector<uint64_t> CQZVFrameTable::Version0Offsets() const {
    std::vector<uint64_t> offsets;
    offsets.reserve(video.size() + 1);
    for (const VideoEntry& e : video) offsets.push_back(e.position);
    if (!video.empty()) {
        // The last frame may be a repeat of size 0, so the end comes from the entry whose data it
        // shows, or is 0 when there is none.
        const VideoEntry* last = VideoFrameTableEntry(NumVideoFrames() - 1);
        offsets.push_back(last != nullptr ? last->position + last->size : 0);
    }
    return offsets;
}

namespace {

bool ReadAt(plat::File* file, void* buffer, size_t size, uint64_t position) {
    // A short read counts as a failure, so callers get the full size or false.
    const ssize_t got = ::pread(file->Fd(), buffer, size, static_cast<off_t>(position));
    return got == static_cast<ssize_t>(size);
}

bool IdIs(const char* field, const char* id, size_t length) { return std::memcmp(field, id, length) == 0; }

}  // namespace

bool ReadStoredTable(plat::File* file, const QzvHeader& header, CQZVFrameTable* table) {
    table->video.clear();
    table->audio.clear();
    const int64_t fileSize = file->Size();
    if (fileSize <= 0 || header.videoFrames == 0) return false;
    const uint64_t size = static_cast<uint64_t>(fileSize);
    // Every entry needs its 8-byte header and data in the file: a header
    // claiming more is refused before any allocation.
    const uint64_t v = header.videoFrames, a = header.audioFrames;
    // A stored video entry takes 8 + 12 = 20 bytes and an audio entry 8 + 24 = 32. The two
    // divisions come first so that neither product can overflow; a 1,000,000-byte file can hold at
    // most 50,000 video entries.
    if (v > size / 20 || a > size / 32 || v * 20 + a * 32 > size) return false;

    plat::R64ListChunk* form = plat::R64OpenForm(file, kFormType);
    if (form == nullptr) return false;
    plat::R64ListChunk* list = plat::R64FindList32(file, form, kTableListType);
    bool ok = list != nullptr;
    if (ok) {
        table->video.reserve(v);
        table->audio.reserve(a);
        plat::R32ChunkIn child{};
        while (ok && plat::R64Descend32(file, &child, list)) {
            // Video entries must precede the audio entries, and neither kind may exceed the
            // header's count. Another child or record size rejects the whole table.
            if (IdIs(child.id, kVideoEntryId, 4) && child.size == sizeof(VideoEntryRecord) && table->audio.empty() &&
                table->video.size() < v) {
                VideoEntryRecord e{};
                // The record follows a 4-byte id and a 4-byte size. Testing the position before
                // the subtraction keeps size - e.position from wrapping.
                ok = ReadAt(file, &e, sizeof e, child.position + 8) && e.position <= size && e.size <= size - e.position;
                if (ok) table->video.push_back({e.position, e.size});
            } else if (IdIs(child.id, kAudioEntryId, 4) && child.size == sizeof(AudioEntryRecord) &&
                       table->audio.size() < a) {
                AudioEntryRecord e{};
                // Audio entries must have room for both headers. Video entries have no such
                // minimum, because size 0 marks a repeated frame.
                ok = ReadAt(file, &e, sizeof e, child.position + 8) && e.position <= size &&
                     e.size <= size - e.position && e.size >= kAudioChunkHeaderSize;
                if (ok) table->audio.push_back({e.position, e.size, e.startSample, e.sampleCount});
            } else {
                ok = false;
            }
            // Failing to step out ends the walk without an error; the count check below decides
            // whether the table is complete.
            if (ok && !plat::R64Ascend32(file, &child)) break;
        }
        ok = ok && table->video.size() == v && table->audio.size() == a;
    }
    plat::R64FreeChunk(&list);
    plat::R64FreeChunk(&form);
    if (!ok) {
        table->video.clear();
        table->audio.clear();
    }
    return ok;
}

bool ReadHeaderChunks(plat::File* file, QzvHeaderChunks* chunks) {
    *chunks = QzvHeaderChunks{};
    const int64_t fileSize = file->Size();
    if (fileSize < 24) return false;
    const uint64_t end = static_cast<uint64_t>(fileSize);
    uint8_t head[24];
    if (!ReadAt(file, head, 24, 0) || !IdIs(reinterpret_cast<char*>(head), plat::kR64Form, 8) ||
        !IdIs(reinterpret_cast<char*>(head) + 16, kFormType, 8))
        return false;
    QzvHeader shortHeader{};
    bool hasShort = false;
    uint64_t pos = 24;
    while (pos + 16 <= end) {
        if (!ReadAt(file, head, 16, pos)) return false;
        const char* id = reinterpret_cast<const char*>(head);
        uint64_t size = 0;
        // The size is copied out because the byte buffer has no guaranteed 64-bit alignment.
        std::memcpy(&size, head + 8, 8);
        if (IdIs(id, plat::kR64List64, 8)) {
            if (pos + 24 <= end && ReadAt(file, head + 16, 8, pos + 16) &&
                IdIs(reinterpret_cast<char*>(head) + 16, kFramesListType, 8)) {
                // The walk stops here without looking at the list's size, which is still unset in
                // an interrupted file.
                chunks->framesData = pos + 24;
                break;
            }
            if (size > end - pos - 24) break;
            pos += 24 + size;
            continue;
        }
        // The loop condition leaves at least 16 bytes, so this cannot wrap. A size reaching past
        // the file ends the walk, and records read so far still count.
        if (size > end - pos - 16) break;
        const uint64_t data = pos + 16;
        // Reads no more than the record can hold, and a shorter chunk leaves the remaining fields
        // at their preset values. A 72-byte header thus fills the fields up to the largest frame
        // size.
        const auto take = [&](void* record, size_t capacity) {
            return ReadAt(file, record, static_cast<size_t>(std::min<uint64_t>(size, capacity)), data);
        };
        bool ok = true;
        if (IdIs(id, kHeaderChunk, 8)) {
            ok = chunks->hasHeader = take(&chunks->header, sizeof(QzvHeader));
            chunks->headerData = data;
        } else if (IdIs(id, kShortHeaderChunk, 8)) {
            ok = hasShort = take(&shortHeader, sizeof(QzvHeader));
            chunks->shortHeaderData = data;
        } else if (IdIs(id, kAudioFormatChunk, 8)) {
            // Presets for fields a shorter format record does not reach: 44100 × 4 bytes gives
            // 176400 a second.
            chunks->audioFormat = WaveFormat{1, 2, 44100, 176400, 4, 16, 0};
            ok = chunks->hasAudioFormat = take(&chunks->audioFormat, sizeof(WaveFormat));
        } else if (IdIs(id, kScrambleChunk, 8)) {
            ok = chunks->hasScramble = take(&chunks->scramble, sizeof(ScrambleRecord));
        }
        if (!ok) return false;
        pos = data + size;
    }
    // The full header wins whichever of the two comes first in the file.
    if (!chunks->hasHeader && hasShort) {
        chunks->header = shortHeader;
        chunks->hasHeader = true;
    }
    if (!chunks->hasHeader) return false;
    // The presence of a format chunk sets the audio flag, whatever the stored flags say.
    if (chunks->hasAudioFormat) chunks->header.flags |= QZV_FLAG_AVI;
    if (chunks->header.version < 2) chunks->header.jpgvh_ulMaxVideoFrameSize = chunks->header.maxFrameDistance;
    return true;
}

bool BuildTable(plat::File* file, uint64_t framesData, CQZVFrameTable* table,
                video_export::IQZUserInterfaceCallback* progress) {
    table->video.clear();
    table->audio.clear();
    const int64_t fileSize = file->Size();
    if (fileSize < 24 || framesData == 0) return false;
    const uint64_t end = static_cast<uint64_t>(fileSize);
    int32_t shown = -1;
    if (progress != nullptr) progress->OpenProgress(kBuildingTableText, 0, 1000);
    for (uint64_t pos = framesData; pos + 16 <= end;) {
        if (progress != nullptr) {
            // Rounds to the nearest thousandth, so byte 500 of 2000 shows 250; the display is
            // called just when the value changes.
            const auto value = static_cast<int32_t>(std::floor(static_cast<double>(pos) * 1000.0 / static_cast<double>(end) + 0.5));
            if (value != shown) progress->SetProgress(shown = value);
        }
        // One read for the chunk header and, for an audio chunk, its audio header.
        uint8_t head[16 + sizeof(AudioFrameHeader)];
        // Near the end of the file a chunk may have fewer than 32 bytes left, and then its 16-byte
        // header alone is read.
        const size_t headBytes = end - pos >= sizeof head ? sizeof head : 16;
        if (!ReadAt(file, head, headBytes, pos)) break;
        const char* id = reinterpret_cast<const char*>(head);
        uint64_t chunkSize = 0;
        std::memcpy(&chunkSize, head + 8, 8);
        // A chunk never completed (size 0) or cut off ends the usable frames.
        if (chunkSize == 0 || chunkSize > end - pos - 16 || chunkSize + 16 > UINT32_MAX) break;
        const uint32_t whole = static_cast<uint32_t>(chunkSize + 16);
        if (IdIs(id, kVideoChunk, 8)) {
            table->video.push_back({pos, whole});
        } else if (IdIs(id, kAudioChunk, 8)) {
            AudioFrameHeader audio{};
            if (chunkSize < sizeof audio || headBytes < sizeof head) break;
            std::memcpy(&audio, head + 16, sizeof audio);
            if (audio.headerSize != 16) break;
            table->audio.push_back({pos, whole, audio.startSample, audio.sampleCount});
        } else {
            break;  // the table chunks, or bytes that are no frame
        }
        pos += whole;
    }
    if (progress != nullptr) progress->Refresh();
    return !table->video.empty();
}

std::vector<uint8_t> TableBytes(const CQZVFrameTable& table, bool scrambled) {
    const std::vector<uint64_t> offsets = table.Version0Offsets();
    const uint64_t v0 = offsets.size() * 8;
    const uint64_t list = table.video.size() * (8 + sizeof(VideoEntryRecord)) +
                          table.audio.size() * (8 + sizeof(AudioEntryRecord));
    // Two video entries and one audio entry give 3 offsets (24 bytes) and 2 × 20 + 32 = 72 list
    // bytes, so 16 + 24 + 24 + 72 = 136 in total.
    std::vector<uint8_t> bytes(16 + v0 + 24 + list);
    uint8_t* at = bytes.data();
    std::memcpy(at, scrambled ? kScrambledOffsetTableChunk : kOffsetTableChunk, 8);
    std::memcpy(at + 8, &v0, 8);
    std::memcpy(at + 16, offsets.data(), v0);
    at += 16 + v0;
    std::memcpy(at, plat::kR64List32, 8);
    std::memcpy(at + 8, &list, 8);  // the bytes behind the list's 24-byte header
    std::memcpy(at + 16, kTableListType, 8);
    at += 24;
    const auto put = [&at](const char* id, const void* record, uint32_t size) {
        std::memcpy(at, id, 4);
        std::memcpy(at + 4, &size, 4);
        std::memcpy(at + 8, record, size);
        at += 8 + size;
    };
    // Video goes first because ReadStoredTable refuses a video entry after an audio one.
    for (const VideoEntry& e : table.video) {
        const VideoEntryRecord record{e.position, e.size};
        put(kVideoEntryId, &record, sizeof record);
    }
    for (const AudioEntry& e : table.audio) {
        const AudioEntryRecord record{e.position, e.size, e.startSample, e.sampleCount};
        put(kAudioEntryId, &record, sizeof record);
    }
    return bytes;
}

bool AppendFrameTableToFile(const std::string& path, const CQZVFrameTable& table, const QzvHeaderChunks& chunks) {
    // The frames list's size field lies 16 bytes before framesData, and the full header must exist
    // to be rewritten; a file with just the short header is refused.
    if (table.video.empty() || chunks.framesData < 24 || chunks.headerData == 0) return false;
    uint64_t end = chunks.framesData;
    for (const VideoEntry& e : table.video) end = std::max(end, e.position + e.size);
    for (const AudioEntry& e : table.audio) end = std::max(end, e.position + e.size);
    plat::File file = plat::File::Open(path, plat::kReadWrite);
    // Cutting first removes an unfinished chunk, so the table starts directly behind the last
    // usable frame.
    if (!file.IsOpen() || !file.Truncate(static_cast<int64_t>(end))) return false;
    const std::vector<uint8_t> bytes = TableBytes(table, (chunks.header.flags & kFlagScrambled) != 0);
    QzvHeader header = chunks.header;
    header.tablePosition = end;
    header.videoFrames = table.video.size();
    header.audioFrames = table.audio.size();
    header.audioLength = table.AudioLength();
    for (const VideoEntry& e : table.video)
        header.jpgvh_ulMaxVideoFrameSize = std::max(header.jpgvh_ulMaxVideoFrameSize, e.size > 16 ? e.size - 16 : 0);
    for (const AudioEntry& e : table.audio) header.maxAudioChunk = std::max(header.maxAudioChunk, e.size);
    const uint64_t framesSize = end - chunks.framesData;
    // The form size leaves out its own 24-byte header: frames ending at 1000 and 136 table bytes
    // give 1112.
    const uint64_t formSize = end + bytes.size() - 24;
    const auto writeAt = [&file](const void* data, size_t size, uint64_t position) {
        return ::pwrite(file.Fd(), data, size, static_cast<off_t>(position)) == static_cast<ssize_t>(size);
    };
    // The header write is capped by the size the record states, so a shorter record does not spill
    // into the next chunk.
    bool ok = writeAt(bytes.data(), bytes.size(), end) && writeAt(&framesSize, 8, chunks.framesData - 24 + 8) &&
              writeAt(&formSize, 8, 8) && writeAt(&header, std::min<size_t>(header.size, sizeof header), chunks.headerData);
    if (ok && chunks.shortHeaderData != 0) ok = writeAt(&header, kShortHeaderSize, chunks.shortHeaderData);
    return ok && ::fdatasync(file.Fd()) == 0;
}

bool HoldWriteMark(int fd) {
    // The zeroed start with length 1 locks byte 0. The call does not wait: a conflicting lock
    // makes it return false.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool IsBeingWritten(int fd) {
    struct flock lock {};
    // Asks whether a read lock would fit. Just a write lock conflicts with that, so other readers
    // do not make the file look busy.
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

CQZVFileInfo* CQZVFileInfo::Create(const std::string& path, unsigned openFlags, int* err) {
    plat::File file = plat::File::Open(path, openFlags, err);
    if (!file.IsOpen()) return nullptr;
    // The record starts with a count of 1, which belongs to the caller.
    auto* info = new CQZVFileInfo;
    info->file_ = std::move(file);
    info->name_ = path;
    return info;
}

long CQZVFileInfo::Release() {
    // The acquire-release order lets the deleting thread see what other holders wrote before they
    // let go.
    const long left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

}  // namespace qzv

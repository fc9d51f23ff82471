/*
 * Gives wave samples held in compressed files an open audio reader, kept with its format kind in
 * the sample's file extension. OpenSampleReader drops the old reader, opens a new one, may resize
 * the project to the length it reports and only then stores it; CloseSampleReader takes it out
 * again. Saving takes the frame table from the MP3 reader and stores it with a stamp of the MP3
 * file; loading checks stamp and offsets, then opens the reader with the table or without it. A
 * separate profile mask decides which media types go without overview data.
 */
#include "engine/video/samples/sample_readers.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/memory/tracked_alloc.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/mmio_error_text.h"
#include "model/records/sample_info_services.h"

namespace {

constexpr uint32_t kInfoLengthValid = 0x08;
constexpr uint32_t kProjectReaderFlag = 0x10;  // in pi_VideoFlags: the reader's flag bit 0
constexpr double kSampleMemoryLimit = 2140000000.0;
constexpr int32_t kTemporaryMemory = 12;
constexpr int32_t kMp3ReaderKind = 1;
constexpr uint32_t kFrameTableKind = 1;
constexpr FOURCC kMp3TableChunk = mmioFOURCC('m', 'p', '3', 't');
// Seconds between 1601 and 1970, in FILETIME units of 100 ns.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

FileSampleExtension* ExtensionOf(const SampleInfo* si) { return si != nullptr ? si->si_Extension : nullptr; }

SampleInfo* FirstTrack(const ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)) : nullptr;
}

// Looks the track up by address in all projects of the sample base. OpenSampleReader needs this
// when it gets no arrangement, as from ReadMp3FrameTableChunk; a track in no listed project yields
// null, and the length is then not adopted.
ProjektInfo* ProjectOfSample(SampleInfo* si) {
    SampleBase* base = GetSampleBase();
    if (base == nullptr || si == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* track = FirstTrack(pi); track != nullptr; track = ListNextAs(track))
            if (track == si) return pi;
    return nullptr;
}

struct NoSubsampleRow {
    uint32_t bit;
    uint32_t mediaType;
};
constexpr NoSubsampleRow kNoSubsampleTypes[] = {{0, 4}, {1, 0x2000}, {2, 8}, {3, 1}, {4, 0x400}, {5, 0xA000000}};

}  // namespace

// No reference is added: the sample keeps ownership, so callers must not release the pointer, nor
// use it after CloseSampleReader.
IQZBasicAudioReader* GetSampleReader(const SampleInfo* si) {
    const FileSampleExtension* ext = ExtensionOf(si);
    return ext != nullptr ? static_cast<IQZBasicAudioReader*>(ext->fsi_Reader) : nullptr;
}

// -1 means no file extension. CloseSampleReader resets the kind to 0, so 0 alone does not show
// that a reader is open; ask GetSampleReader as well.
int32_t GetSampleReaderKind(const SampleInfo* si) {
    const FileSampleExtension* ext = ExtensionOf(si);
    return ext != nullptr ? static_cast<int32_t>(ext->fsi_ReaderParam) : -1;
}

// Undoes OpenSampleReader's steps in reverse: EndReading answers PrepareReading, Close answers
// Open, and Release gives up the reference last.
void ReleaseSampleReader(IQZBasicAudioReader* reader) {
    if (reader == nullptr) return;
    reader->EndReading();
    reader->Close();
    reader->Release();
}

void CloseSampleReader(SampleInfo* si) {
    FileSampleExtension* ext = ExtensionOf(si);
    if (ext == nullptr || ext->fsi_Reader == nullptr) return;
    auto* reader = static_cast<IQZBasicAudioReader*>(ext->fsi_Reader);
    // The fields are cleared before the reader is shut down, so GetSampleReader no longer hands it
    // out meanwhile and a second close returns early.
    ext->fsi_Reader = nullptr;
    ext->fsi_ReaderParam = 0;
    ReleaseSampleReader(reader);
}

bool ReadSampleAudio(IQZBasicAudioReader* reader, void* destination, int64_t positionFrames, uint32_t bytes) {
    if (reader == nullptr || destination == nullptr || positionFrames < 0) return false;
    const auto position = static_cast<uint64_t>(positionFrames);
    // The 64-bit position travels as low and high half: frame 0x100000005 is passed as 5 and 1.
    return reader->Read(static_cast<uint32_t>(position), static_cast<uint32_t>(position >> 32), destination, bytes,
                        0) == S_OK;
}

int OpenSampleReader(ProjektInfo* arrangement, SampleInfo* si, const std::string& path,
                     const AudioOpenParams* params) {
    FileSampleExtension* ext = ExtensionOf(si);
    if (ext == nullptr) return 0;
    CloseSampleReader(si);
    // The factory gets a writable buffer with its capacity, and Open takes the path from the same
    // buffer, so whatever it holds after the factory call is what gets opened.
    std::vector<char> buffer(std::max<size_t>(path.size() + 8, 4096));
    std::memcpy(buffer.data(), path.c_str(), path.size() + 1);
    int32_t kind = 0;
    IQZBasicAudioReader* reader = CreateAudioReaderForFile(buffer.data(), buffer.size(), &kind);
    if (reader == nullptr) return 0;
    if (reader->Open(buffer.data(), params, 0, nullptr) != S_OK) {
        // Nothing was opened or prepared, so only the reference is given up here, without
        // EndReading and Close.
        reader->Release();
        return 0;
    }
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    if (reader->GetInfo(&info, 0) == S_OK) {
        ProjektInfo* pi = arrangement != nullptr ? arrangement : ProjectOfSample(si);
        // An equal length is skipped, so reopening an unchanged file does not mark the project
        // changed. A refused length does not fail the opening.
        if ((info.validMask & kInfoLengthValid) != 0 && pi != nullptr && pi->pi_Size != info.lengthFrames)
            SetWaveProjectLength(pi, info.lengthFrames);
        if ((info.readerFlags & 1) != 0 && pi != nullptr) pi->pi_VideoFlags |= kProjectReaderFlag;
    }
    reader->PrepareReading(0, 0);
    ext->fsi_Reader = reader;
    ext->fsi_ReaderParam = static_cast<uint32_t>(kind);
    return 1;
}

int SetWaveProjectLength(ProjektInfo* pi, int64_t frames) {
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr || frames < 0) return 0;
    int32_t tracks = 0;
    for (auto* si = first; si != nullptr; si = ListNextAs(si)) ++tracks;
    // Computed in double so that the product cannot overflow. With 2 bytes per sample and 2
    // channels, 100,000,000 frames take 400,000,000 bytes per track: five tracks pass, six
    // (2,400,000,000) are refused.
    const double bytes = static_cast<double>(frames) * first->si_MemBytesPerSample * first->si_Channels * tracks;
    if (bytes > kSampleMemoryLimit) return 0;
    if (IsWaveProjekt(pi)) {
        const int64_t oldFrames = pi->pi_Size;
        for (auto* si = first; si != nullptr; si = ListNextAs(si)) {
            // Sizes count samples over all channels, so 1000 stereo frames are 2000. pi_Size stays
            // untouched until all tracks are resized, which lets a failure return with the old
            // length.
            if (SetSampleSize(pi, si, frames * si->si_Channels) != 0) continue;
            // Put the tracks already resized back to the old length.
            for (auto* back = first; back != si; back = ListNextAs(back))
                SetSampleSize(pi, back, oldFrames * back->si_Channels);
            return 0;
        }
    }
    // With at least one byte per frame, the limit above keeps frames at 2,140,000,000 or less,
    // which fits 32 bits.
    pi->pi_Size = static_cast<int32_t>(frames);
    MarkProjektChanged(pi);
    return 1;
}

bool Mp3FileStamp(const std::string& path, uint64_t* size, uint64_t* localFileTime) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    struct tm local {};
    const time_t seconds = st.st_mtim.tv_sec;
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone offset in force at the file's own time. A file written 1 second after
    // 1970 began in UTC, in a zone one hour ahead, gives 3601 seconds and the stamp
    // 116444772010000000.
    const int64_t localSeconds = static_cast<int64_t>(seconds) + local.tm_gmtoff;
    if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
    if (localFileTime != nullptr)
        *localFileTime = kFileTimeOf1970 + static_cast<uint64_t>(localSeconds) * 10000000ull +
                         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
    return true;
}

// ReadMp3FrameTableChunk calls this twice: with a null table to check the header before
// allocating, then with the bytes to check the offsets too.
bool IsUsableMp3FrameTable(const Mp3FrameTableHeader& header, const uint8_t* table, uint64_t chunkBytes,
                           uint64_t fileSize, uint64_t localFileTime) {
    if (header.kind != kFrameTableKind || header.tableBytes == 0 || header.tableBytes % 4 != 0) return false;
    // Offsets rise inside the file, so a table has at most one per byte of it;
    // a larger count is damage and is not allocated.
    constexpr uint32_t kMaxTableBytes = 1u << 30;
    if (header.tableBytes > kMaxTableBytes || header.tableBytes / 4 > fileSize) return false;
    if (chunkBytes < sizeof header + uint64_t{header.tableBytes}) return false;
    if (header.fileSize != 0 && header.fileSize != fileSize) return false;
    // Only the high halves are compared, so times agree within one step of 2^32 units, about 429
    // seconds; a shift of one hour always differs.
    if (header.fileTime != 0 && (header.fileTime >> 32) != (localFileTime >> 32)) return false;
    if (table == nullptr) return true;
    // Offsets of frames rise and lie inside the file; anything else is a
    // damaged table and the file is scanned again.
    uint32_t previous = 0;
    for (uint32_t i = 0; i < header.tableBytes / 4; ++i) {
        uint32_t offset;
        std::memcpy(&offset, table + 4 * size_t{i}, 4);
        // For a file of 1000 bytes the offsets 0, 417, 835 pass; 0, 417, 417 fail for not rising,
        // and 1000 fails for lying past the end.
        if ((i > 0 && offset <= previous) || offset >= fileSize) return false;
        previous = offset;
    }
    return true;
}

int HasMp3FrameTable(const ProjektInfo* pi) {
    if (pi == nullptr || !IsWaveProjekt(pi)) return 0;
    for (auto* si = FirstTrack(pi); si != nullptr; si = ListNextAs(si))
        if (GetSampleReader(si) != nullptr && GetSampleReaderKind(si) == kMp3ReaderKind) return 1;
    return 0;
}

int WriteMp3FrameTableChunk(ProjektInfo* pi, HMMIO file, const std::string& fileName) {
    // This check also makes the search below end: it proves that a track with an open MP3 reader
    // exists.
    if (!HasMp3FrameTable(pi) || file == nullptr) return 1;
    SampleInfo* track = FirstTrack(pi);
    while (GetSampleReader(track) == nullptr || GetSampleReaderKind(track) != kMp3ReaderKind) track = ListNextAs(track);
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    if (GetSampleReader(track)->GetInfo(&info, 0) != S_OK || info.hasExtraData == 0 || info.extraData == nullptr ||
        info.extraDataBytes == 0)
        return 1;
    Mp3FrameTableHeader header{};
    header.kind = kFrameTableKind;
    header.tableBytes = info.extraDataBytes;
    // A failed stamp leaves size and time at 0, which IsUsableMp3FrameTable takes as unknown and
    // does not compare.
    Mp3FileStamp(track->si_Extension->fsi_Name, &header.fileSize, &header.fileTime);
    MMCKINFO chunk{};
    chunk.ckid = kMp3TableChunk;
    UINT error = mmioCreateChunk(file, &chunk, 0);
    if (error == 0 && (mmioWrite(file, &header, sizeof header) != static_cast<LONG>(sizeof header) ||
                       mmioWrite(file, info.extraData, static_cast<LONG>(info.extraDataBytes)) !=
                           static_cast<LONG>(info.extraDataBytes)))
        error = MMIOERR_CANNOTWRITE;
    // Ascending writes the final chunk size into the chunk header, so it has to follow both
    // writes.
    if (error == 0) error = mmioAscend(file, &chunk, 0);
    if (error != 0) {
        TraceLine("Cannot write the MP3 frame table of %s", fileName.c_str());
        MmioErrorText(error);
        return 0;
    }
    return 1;
}

int ReadMp3FrameTableChunk(ProjektInfo* pi, HMMIO file, uint32_t chunkSize, const std::string& fileName) {
    SampleInfo* track = FirstTrack(pi);
    if (pi == nullptr || !IsWaveProjekt(pi) || track == nullptr || track->si_Extension == nullptr) return 0;
    if (GetSampleReader(track) != nullptr) return 1;
    const std::string mp3 = track->si_Extension->fsi_Name;
    Mp3FrameTableHeader header{};
    const LONG headerBytes = static_cast<LONG>(std::min<uint32_t>(chunkSize, sizeof header));
    uint64_t size = 0, time = 0;
    // The conditions run in order: a chunk shorter than the header fails before its fields are
    // trusted, and a bad tableBytes is refused before it sizes an allocation.
    bool usable = file != nullptr && mmioRead(file, &header, headerBytes) == headerBytes &&
                  headerBytes == static_cast<LONG>(sizeof header) && Mp3FileStamp(mp3, &size, &time) &&
                  IsUsableMp3FrameTable(header, nullptr, chunkSize, size, time);
    uint8_t* table = nullptr;
    if (usable) {
        table = static_cast<uint8_t*>(TrackedAlloc(header.tableBytes, kTemporaryMemory));
        usable = table != nullptr &&
                 mmioRead(file, table, static_cast<LONG>(header.tableBytes)) == static_cast<LONG>(header.tableBytes) &&
                 IsUsableMp3FrameTable(header, table, chunkSize, size, time);
    }
    if (!usable) TraceLevel(5, "The stored MP3 frame table of %s is not used; the file is scanned\n", fileName.c_str());
    const AudioOpenParams params{kFrameTableKind, header.tableBytes, table};
    const int opened = OpenSampleReader(nullptr, track, mp3, usable ? &params : nullptr);
    // Freed only after the opening, because params points into the table; a table that was read
    // but rejected is freed here too.
    if (table != nullptr) TrackedFree(table, header.tableBytes, kTemporaryMemory);
    return opened;
}

uint32_t GetDefaultNoSubsampleMask() {
    uint32_t mask = 0;
    for (const NoSubsampleRow& row : kNoSubsampleTypes) mask |= 1u << row.bit;
    return mask;
}

uint32_t GetNoSubsampleMask() {
    return static_cast<uint32_t>(AppServices().GetIniInt("DrawModeOptions", "NoSubsampleStreamsIndex",
                                                         static_cast<int>(GetDefaultNoSubsampleMask())));
}

bool IsNoSubsampleModuleType(uint32_t mediaType) {
    const uint32_t mask = GetNoSubsampleMask();
    // A type without a row is false whatever the mask says. With the mask 0x3E, type 4 (bit 0) is
    // false and 0x2000 (bit 1) is true.
    for (const NoSubsampleRow& row : kNoSubsampleTypes)
        if (row.mediaType == mediaType) return (mask & (1u << row.bit)) != 0;
    return false;
}

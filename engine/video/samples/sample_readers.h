#pragma once
// The audio readers of wave projects whose sample is a compressed file (MP3,
// Ogg Vorbis, a module-read format): the sample keeps an IQZBasicAudioReader
// open in its file extension and the engine reads through it. Opening,
// reading and closing those readers, the MP3 frame table that project files
// keep in an "mp3t" chunk so that reopening skips the file scan, and the
// media types that are drawn without overview data.

#include <cstdint>
#include <string>

#include "engine/video/import_table/audio_reader_choice.h"
#include "model/records/sample_info_services.h"
#include "platform/riff/mmio.h"

struct ProjektInfo;
struct SampleInfo;

// Replaces the sample's reader by a new one for the file (see
// CreateAudioReaderForFile), opened with the parameters, and adopts its
// length into the project when the reader flags it valid. 1 on success, 0
// otherwise (the sample then has no reader).
int OpenSampleReader(ProjektInfo* arrangement, SampleInfo* si, const std::string& path,
                     const AudioOpenParams* params);
// The reader of the sample, or null.
IQZBasicAudioReader* GetSampleReader(const SampleInfo* si);
// The format kind the sample's reader was made for (1 for the MP3 reader).
int32_t GetSampleReaderKind(const SampleInfo* si);
// `bytes` of 16-bit PCM from the frame position; true when the reader read them.
bool ReadSampleAudio(IQZBasicAudioReader* reader, void* destination, int64_t positionFrames, uint32_t bytes);
// EndReading, Close and Release.
void ReleaseSampleReader(IQZBasicAudioReader* reader);
// Releases the sample's reader and clears it.
void CloseSampleReader(SampleInfo* si);

// Sets every track of the project to the length; refused (0) when the sample
// memory of all tracks would pass 2,140,000,000 bytes or a track cannot be
// resized (the project keeps its old length).
int SetWaveProjectLength(ProjektInfo* pi, int64_t frames);

// The 32-byte header of an "mp3t" chunk, followed by the table bytes.
#pragma pack(push, 1)
struct Mp3FrameTableHeader {
    uint32_t kind;        // 1: a frame table
    uint32_t tableBytes;  // bytes that follow the header
    uint64_t fileSize;    // of the MP3 file when stored (0: unknown)
    uint64_t fileTime;    // its last-write time as a local FILETIME (0: unknown)
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(Mp3FrameTableHeader) == 32);

// The file's size and last-write time as "mp3t" stores them; false when
// the file cannot be examined.
bool Mp3FileStamp(const std::string& path, uint64_t* size, uint64_t* localFileTime);
// Whether a stored table may be used for the file as it is now: the chunk
// holds all its bytes, its size and time (when stored) match, and its frame
// offsets rise and stay inside the file.
bool IsUsableMp3FrameTable(const Mp3FrameTableHeader& header, const uint8_t* table, uint64_t chunkBytes,
                           uint64_t fileSize, uint64_t localFileTime);
// A wave project with a track read by the MP3 reader writes that reader's
// frame table as an "mp3t" chunk at the file's position. 1 on success or
// when there is nothing to write; 0 with the error text on a write failure.
int HasMp3FrameTable(const ProjektInfo* pi);
int WriteMp3FrameTableChunk(ProjektInfo* pi, HMMIO file, const std::string& fileName);
// At the data of an "mp3t" chunk of `chunkSize` bytes: opens the first
// track's reader with the stored table when it is still usable, else
// without it (the file is scanned again). 1 when a reader was opened or the
// track has one already; 0 otherwise.
int ReadMp3FrameTableChunk(ProjektInfo* pi, HMMIO file, uint32_t chunkSize, const std::string& fileName);

// The six media types drawn without overview data, their bits in the
// profile value "NoSubsampleStreamsIndex" of "DrawModeOptions".
uint32_t GetDefaultNoSubsampleMask();
uint32_t GetNoSubsampleMask();
bool IsNoSubsampleModuleType(uint32_t mediaType);

// The sample services of the program: the given services (overview
// building) with the samples' readers closed through CloseSampleReader.
class SampleReaderInfoServices final : public ISampleInfoServices {
public:
    explicit SampleReaderInfoServices(ISampleInfoServices& inner) : inner_(inner) {}
    void CloseSampleReader(SampleInfo* si) override { ::CloseSampleReader(si); }
    int BuildSubSampleData(SampleInfo* si, int64_t first, int64_t count, bool progress) override {
        return inner_.BuildSubSampleData(si, first, count, progress);
    }
    int UpdateSubSampleDataFrom(SampleInfo* si, int64_t oldSize) override {
        return inner_.UpdateSubSampleDataFrom(si, oldSize);
    }
    void DeleteTrackDrawings(SampleInfo* si) override { inner_.DeleteTrackDrawings(si); }
    void FreeTrackVideoPlugin(SampleInfo* si) override { inner_.FreeTrackVideoPlugin(si); }
    void FreeTrackExtraBlock(SampleInfo* si) override { inner_.FreeTrackExtraBlock(si); }

private:
    ISampleInfoServices& inner_;
};

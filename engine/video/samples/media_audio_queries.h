#pragma once
// What the program asks of audio files and of the readers of media
// projects: opening a file's audio reader (and refusing six-channel files
// where a plain reader is wanted), recording what a reader told of a file for
// the import table, the channels a media reader reports, the media type of a
// wave project's reader, whether a reader delivers 32-bit pictures, and
// whether a reader still fits a track.

#include <cstdint>
#include <string>

#include "engine/video/import_table/audio_reader_choice.h"

struct ProjektInfo;
struct SampleInfo;

// Flags of OpenAudioFileReader.
inline constexpr uint32_t kAudioOpenRefuseSurround = 0x2000;  // a six-channel file is not handed out
inline constexpr uint32_t kAudioOpenModuleOptions = 0x4000;   // the module reader's wider open options

// Reader kind of a module's (import row's) reader.
inline constexpr uint32_t kModuleAudioReaderKind = 12;
// Media type of an MPEG-2 module's reader and of a reader whose stream the
// audio reader must not take over.
inline constexpr uint32_t kMpeg2ModuleMediaType = 0x9000000;
inline constexpr uint32_t kOwnAudioMediaType = 32;

// What the import table remembers of a file an audio reader read.
struct AudioImportFileInfo {
    uint32_t bitsPerSample = 0;
    uint32_t bytesPerSample = 0;  // block alignment ÷ channels
    int64_t length = 0;           // in sample frames, at most 0x78000000
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    int32_t fileKind = 0;  // 53: read through an audio reader
    uint32_t mode = 0;     // 0x20000062 mono, 0x200000A2 stereo, 0x20000022 otherwise
};

// What these queries ask of the program around them. The default keeps
// nothing: the import table's per-file information is not built yet.
class IMediaAudioQueryServices {
public:
    virtual ~IMediaAudioQueryServices() = default;
    virtual void SetImportFileInfo(const std::string& /*path*/, const AudioImportFileInfo& /*info*/) {}
};
IMediaAudioQueryServices& MediaAudioQueryServices();
// Null restores the default. The caller keeps ownership.
void SetMediaAudioQueryServices(IMediaAudioQueryServices* services);

// 1 when the file can be read as audio: a reader is made for it
// (CreateAudioReaderForFile), probes and opens it and reports at least one
// channel; its information is recorded. With an out pointer the open reader
// is handed over (one reference), else closed. With kAudioOpenRefuseSurround
// a six-channel file answers 0 (its information recorded). A project whose
// own media reader reports media type 32 keeps its reader: 0. *formatKind
// gets the reader's kind whenever a reader was made.
int OpenAudioFileReader(const std::string& path, IQZBasicAudioReader** reader, int32_t* formatKind,
                        ProjektInfo* project, uint32_t flags);

// Records the reader's information about the file for the import table;
// nothing for a record without channels. Lengths beyond 0x77FFFFFF frames
// are recorded as 0x78000000.
void SetAudioFileInfoFromRecord(const std::string& path, const AudioInfoRecord& info);
// The record SetAudioFileInfoFromRecord hands on.
AudioImportFileInfo AudioImportFileInfoFromRecord(const AudioInfoRecord& info);

// The channel count a media project's reader reports (request 2 when
// `extended`), opening the reader on the project's source file when it is
// not open; true when it is a module's reader (kind 12) with channels.
bool ReadMediaTagRecord(ProjektInfo* project, int32_t* channels, bool extended);
// The same with six channels.
bool IsSurroundMedia(ProjektInfo* project);

// The media type of a wave project's media reader (its stream information),
// 0 without one.
uint32_t GetProjectMediaModuleType(ProjektInfo* project);
bool IsProjectMediaModuleType(ProjektInfo* project, uint32_t mediaType);
// The project's media type is drawn without overview data (see
// IsNoSubsampleModuleType).
bool IsNoSubsampleMediaProject(ProjektInfo* project);
bool IsMpeg2ModuleProject(ProjektInfo* project);

// The media project's reader delivers 32-bit RGB pictures.
bool SupportsRgb32Output(ProjektInfo* project);
bool ReaderSupportsRgb32Output(IUnknown* reader);

// The audio streams of a reader's file through its stream parameters
// (IQZStreamParameters): their count (0 without the parameters) and the
// chosen one (-1 when unknown). Choosing takes an index of 0 to 7 that the
// reader accepts; it is read from the reader's next Open on.
int32_t GetReaderAudioStreamCount(IUnknown* reader);
int32_t GetReaderAudioStream(IUnknown* reader);
bool SelectReaderAudioStream(IUnknown* reader, int32_t index);

// The reader's channels and bits per sample are the track's.
bool ReaderMatchesTrack(const SampleInfo* track, IQZBasicAudioReader* reader);

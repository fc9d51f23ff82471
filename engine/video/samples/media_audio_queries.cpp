/*
 * Opens audio files through a matching reader, and asks the readers that media projects already
 * hold about channels, media type, picture format and audio streams. File information flows from a
 * reader's info record through a conversion into the import-table record, which goes to a
 * replaceable services object shared by the whole module. Questions to a project's reader query it
 * for one interface, ask, and give the reference back before returning. Failures come back as 0,
 * -1 or false, so callers get no error code.
 */
#include "engine/video/samples/media_audio_queries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/media_subtypes.h"

namespace {

constexpr int32_t kAudioReaderFileKind = 53;
constexpr int64_t kLargestRecordedLength = 0x77FFFFFF;
constexpr int64_t kRecordedLengthCap = 0x78000000;
constexpr uint32_t kExtendedRequest = 2;
constexpr uint16_t kSurroundChannels = 6;
constexpr int32_t kLastAudioStream = 7;

IMediaAudioQueryServices g_defaultServices;
// Stays non-null, because setting null selects the default object; the accessor can therefore
// dereference it without a check.
IMediaAudioQueryServices* g_services = &g_defaultServices;

// Gives back the reference QueryFace handed out when the pointer leaves scope, so the early
// returns below need no release of their own.
template <class T>
struct FaceRelease {
    void operator()(T* face) const {
        if (face != nullptr) face->Release();
    }
};
template <class T>
using FacePtr = std::unique_ptr<T, FaceRelease<T>>;

// Used before each GetInfo so that no values of an earlier or failed call linger, with the
// record's size filled in for the reader.
AudioInfoRecord EmptyInfo() {
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    return info;
}

// The media type of the reader's stream information; false without one.
bool ReaderMediaType(IUnknown* reader, uint32_t* mediaType) {
    FacePtr<IQZVideoStream> stream(QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream));
    if (!stream) return false;
    StreamInfo info{};
    info.cbSize = sizeof info;
    if (FAILED(stream->GetStreamInfo(&info))) return false;
    *mediaType = info.mediaType;
    return true;
}

// Closes and releases a reader that is not handed out.
void Drop(IQZBasicAudioReader* reader, bool open) {
    // Close is paired with a successful Open only; a reader that failed its probe or its Open is
    // just released.
    if (open) reader->Close();
    reader->Release();
}

}  // namespace

IMediaAudioQueryServices& MediaAudioQueryServices() { return *g_services; }
void SetMediaAudioQueryServices(IMediaAudioQueryServices* services) {
    g_services = services != nullptr ? services : &g_defaultServices;
}

AudioImportFileInfo AudioImportFileInfoFromRecord(const AudioInfoRecord& info) {
    AudioImportFileInfo out;
    const uint16_t channels = info.format.channels;
    out.bitsPerSample = info.format.bitsPerSample;
    // For example, a block alignment of 4 with 2 channels gives 2 bytes per sample. Zero channels
    // give 0 instead of a division by zero.
    out.bytesPerSample = channels != 0 ? info.format.blockAlign / channels : 0;
    const int64_t length = info.lengthFrames;
    // The test on the upper 32 bits also catches negative lengths: -1 becomes all ones as
    // unsigned, so it is recorded as the cap. 0x77FFFFFF is kept as it is, 0x78000000 and above
    // end at the cap.
    out.length = (static_cast<uint64_t>(length) >> 32) != 0 || length > kLargestRecordedLength ? kRecordedLengthCap
                                                                                                : length;
    out.channels = channels;
    out.sampleRate = info.format.samplesPerSecond;
    out.fileKind = kAudioReaderFileKind;
    out.mode = channels == 1 ? 0x20000062u : channels == 2 ? 0x200000A2u : 0x20000022u;
    return out;
}

void SetAudioFileInfoFromRecord(const std::string& path, const AudioInfoRecord& info) {
    if (info.format.channels == 0) return;
    MediaAudioQueryServices().SetImportFileInfo(path, AudioImportFileInfoFromRecord(info));
}

int OpenAudioFileReader(const std::string& path, IQZBasicAudioReader** out, int32_t* formatKind,
                        ProjektInfo* project, uint32_t flags) {
    // Cleared first, so every path that answers 0 leaves the caller with null.
    if (out != nullptr) *out = nullptr;
    // The reader may rewrite the name (the Ogg file beside a media file).
    std::vector<char> name(std::max<size_t>(path.size() + 8, 4096));
    // The extra byte copies the terminator. The buffer is at least 8 bytes longer than the name
    // and never under 4096, which leaves room for a longer rewritten name.
    std::memcpy(name.data(), path.c_str(), path.size() + 1);
    int32_t kind = 0;
    // From here on the reader is probed and opened with the possibly rewritten name, while its
    // information is recorded under the path the caller passed.
    IQZBasicAudioReader* reader = CreateAudioReaderForFile(name.data(), name.size(), &kind);
    if (reader == nullptr) return 0;
    if (formatKind != nullptr) *formatKind = kind;
    if (reader->Probe(name.data()) != S_OK) {
        Drop(reader, false);
        return 0;
    }
    AudioInfoRecord info = EmptyInfo();
    // A trial open only to count channels. It is closed again before the decision, so a refused
    // reader needs just a Release and an accepted one starts afresh with the regular Open. If the
    // trial fails to open or to report, the regular Open below decides.
    if ((flags & kAudioOpenRefuseSurround) != 0 && reader->Open(name.data(), nullptr, 0, nullptr) == S_OK) {
        const bool read = reader->GetInfo(&info, 0) == S_OK;
        reader->Close();
        if (read && info.format.channels == kSurroundChannels) {
            reader->Release();
            SetAudioFileInfoFromRecord(path, info);
            return 0;
        }
    }
    if (reader->Open(name.data(), nullptr, 0, nullptr) != S_OK) {
        Drop(reader, false);
        return 0;
    }
    info = EmptyInfo();
    const bool read = reader->GetInfo(&info, 0) == S_OK;
    // A project whose own reader delivers this sound keeps it.
    uint32_t mediaType = 0;
    // Asked only after the information was read, so that the file is still recorded although the
    // answer is 0.
    if (project != nullptr && ReaderMediaType(GetProjektReader(project), &mediaType) &&
        mediaType == kOwnAudioMediaType) {
        Drop(reader, true);
        if (read) SetAudioFileInfoFromRecord(path, info);
        return 0;
    }
    if (!read || info.format.channels == 0) {
        Drop(reader, true);
        return 0;
    }
    SetAudioFileInfoFromRecord(path, info);
    // The caller receives the reader open and owns both the Close and the Release.
    if (out != nullptr)
        *out = reader;
    else
        Drop(reader, true);
    return 1;
}

bool ReadMediaTagRecord(ProjektInfo* project, int32_t* channels, bool extended) {
    if (project == nullptr) return false;
    FacePtr<IQZBasicAudioReader> reader(
        QueryFace<IQZBasicAudioReader>(GetProjektReader(project), IID_IQZBasicAudioReader));
    if (!reader) return false;
    const char* source = project->pi_SourceFileName;
    // The probe's result is not consulted; whether GetInfo answers decides if the reader has to be
    // opened.
    reader->Probe(source);
    const uint32_t request = extended ? kExtendedRequest : 0;
    AudioInfoRecord info = EmptyInfo();
    bool read = reader->GetInfo(&info, request) == S_OK;
    // Only a reader opened here is closed again; one that answered at once keeps the state it had.
    if (!read && reader->Open(source, nullptr, 0, nullptr) == S_OK) {
        info = EmptyInfo();
        read = reader->GetInfo(&info, request) == S_OK;
        reader->Close();
    }
    // Set even when the result is false: a reader of another kind reporting 2 channels yields 2
    // and false.
    if (channels != nullptr) *channels = read ? info.format.channels : 0;
    return read && info.format.channels != 0 && info.readerKind == kModuleAudioReaderKind;
}

bool IsSurroundMedia(ProjektInfo* project) {
    int32_t channels = 0;
    return ReadMediaTagRecord(project, &channels, false) && channels == kSurroundChannels;
}

uint32_t GetProjectMediaModuleType(ProjektInfo* project) {
    uint32_t mediaType = 0;
    if (project == nullptr || !IsWaveProjekt(project) || !ReaderMediaType(GetProjektReader(project), &mediaType))
        return 0;
    return mediaType;
}

bool IsProjectMediaModuleType(ProjektInfo* project, uint32_t mediaType) {
    // Since 0 also means no media type, asking for 0 is true of a null project.
    return GetProjectMediaModuleType(project) == mediaType;
}

bool IsNoSubsampleMediaProject(ProjektInfo* project) {
    const uint32_t mediaType = GetProjectMediaModuleType(project);
    // A project without a media type is ruled out before the type table is asked.
    return mediaType != 0 && IsNoSubsampleModuleType(mediaType);
}

bool IsMpeg2ModuleProject(ProjektInfo* project) { return IsProjectMediaModuleType(project, kMpeg2ModuleMediaType); }

bool ReaderSupportsRgb32Output(IUnknown* reader) {
    FacePtr<IQZColorFormatSupport> format(QueryFace<IQZColorFormatSupport>(reader, IID_IQZColorFormatSupport));
    // Only S_OK counts as yes; another success code such as S_FALSE means no.
    return format && format->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 4, kColorFormatAsk) == S_OK;
}

bool SupportsRgb32Output(ProjektInfo* project) {
    return project != nullptr && ReaderSupportsRgb32Output(GetProjektReader(project));
}

bool ReaderMatchesTrack(const SampleInfo* track, IQZBasicAudioReader* reader) {
    if (track == nullptr || reader == nullptr) return false;
    // Both values must be equal, so a six-channel stream does not fit a stereo track.
    // SelectObjectAudioStream relies on this after reopening a reader to decide whether to return
    // to the earlier stream.
    AudioInfoRecord info = EmptyInfo();
    return reader->GetInfo(&info, 0) == S_OK && info.format.channels == track->si_Channels &&
           info.format.bitsPerSample == track->si_Bits;
}

int32_t GetReaderAudioStreamCount(IUnknown* reader) {
    FacePtr<IQZStreamParameters> parameters(QueryFace<IQZStreamParameters>(reader, IID_IQZStreamParameters));
    int32_t count = 0;
    if (!parameters || parameters->GetParameter(kAudioStreamParameters, kAudioStreamCountParameter, &count, 4) != S_OK)
        return 0;
    return count;
}

int32_t GetReaderAudioStream(IUnknown* reader) {
    FacePtr<IQZStreamParameters> parameters(QueryFace<IQZStreamParameters>(reader, IID_IQZStreamParameters));
    // Starts at -1 so that a call which succeeds without writing an index still reads as unknown.
    int32_t index = -1;
    if (!parameters ||
        parameters->GetParameter(kAudioStreamParameters, kSelectedAudioStreamParameter, &index, 4) != S_OK)
        return -1;
    return index;
}

bool SelectReaderAudioStream(IUnknown* reader, int32_t index) {
    // Indexes outside 0 to 7 are refused before the reader is touched, so 8 leaves its selection
    // unchanged.
    if (index < 0 || index > kLastAudioStream) return false;
    FacePtr<IQZStreamParameters> parameters(QueryFace<IQZStreamParameters>(reader, IID_IQZStreamParameters));
    return parameters && parameters->SetParameter(kAudioStreamParameters, kSelectedAudioStreamParameter, &index, 4) == S_OK;
}

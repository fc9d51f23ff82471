#pragma once
// The contract of every exporter, built in or loaded from a module: the
// interface identifiers, IQZVideoExport and its optional companions in slot
// order, the 608-byte format record the exporter describes itself with
// (MediaFormatInfo), the 64-byte settings record of one setting group
// (ExportFormatSettings), and VideoExport, the small base of the program's own
// exporters.
//
// Conventions: a null out pointer answers E_POINTER; S_FALSE is a success
// (in the checks: not acceptable, in SetSource: cancelled by the user);
// positions carry a unit (4 audio sample frames, 5 video frames).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/video/readers/audio_reader.h"
#include "engine/video/readers/reader_wrapper.h"  // IQZStatus, shared with the readers
#include "platform/com/unknown.h"
#include "platform/gdi/gdi.h"

// {E36E358A-8028-4B86-83C1-BF12337D57E2}
inline constexpr IID IID_IQZVideoExport = {0xE36E358A, 0x8028, 0x4B86, {0x83, 0xC1, 0xBF, 0x12, 0x33, 0x7D, 0x57, 0xE2}};
// {AA622C93-C338-4F90-919D-0493C31F1236}
inline constexpr IID IID_IQZExportSettings = {
    0xAA622C93, 0xC338, 0x4F90, {0x91, 0x9D, 0x04, 0x93, 0xC3, 0x1F, 0x12, 0x36}};
// {476148B4-E1F1-45E9-9FB2-A9C88442EF02}
inline constexpr IID IID_IQZExportFileSplitter = {
    0x476148B4, 0xE1F1, 0x45E9, {0x9F, 0xB2, 0xA9, 0xC8, 0x84, 0x42, 0xEF, 0x02}};
// {A1AD26B3-77B5-48B1-B608-09880DF81251}
inline constexpr IID IID_IQZParameter = {0xA1AD26B3, 0x77B5, 0x48B1, {0xB6, 0x08, 0x09, 0x88, 0x0D, 0xF8, 0x12, 0x51}};
// {D426C69D-1CFA-4085-9A1A-7C775F3A5330}
inline constexpr IID IID_IQZCaptureVideoExportProxy = {
    0xD426C69D, 0x1CFA, 0x4085, {0x9A, 0x1A, 0x7C, 0x77, 0x5F, 0x3A, 0x53, 0x30}};
// {92DBCB6F-6275-4925-A8FB-D4060CBD54D8}
inline constexpr IID IID_IQZBitrateInfoAndControl = {
    0x92DBCB6F, 0x6275, 0x4925, {0xA8, 0xFB, 0xD4, 0x06, 0x0C, 0xBD, 0x54, 0xD8}};
// {E3AD145F-FFA4-4CEE-A576-B4FD1664D0FC}
inline constexpr IID IID_IQZChapterInfo = {0xE3AD145F, 0xFFA4, 0x4CEE, {0xA5, 0x76, 0xB4, 0xFD, 0x16, 0x64, 0xD0, 0xFC}};
// {04BE6A46-8D00-4532-A2C3-35975CF28300}
inline constexpr IID IID_IQZFrameBufferProvider = {
    0x04BE6A46, 0x8D00, 0x4532, {0xA2, 0xC3, 0x35, 0x97, 0x5C, 0xF2, 0x83, 0x00}};
// {5D54E97F-F1B2-4D0D-A010-93BB2C654E51}
inline constexpr IID IID_IQZCompressedVideoExport = {
    0x5D54E97F, 0xF1B2, 0x4D0D, {0xA0, 0x10, 0x93, 0xBB, 0x2C, 0x65, 0x4E, 0x51}};
// {E45F5746-F675-47C6-8BBF-6AAE26EB81B2}
inline constexpr IID IID_IQZMuxerCallback = {0xE45F5746, 0xF675, 0x47C6, {0x8B, 0xBF, 0x6A, 0xAE, 0x26, 0xEB, 0x81, 0xB2}};
// {13CAA48D-386E-456D-9A7F-88DEEF742B51}
inline constexpr IID IID_IQZDataSink = {0x13CAA48D, 0x386E, 0x456D, {0x9A, 0x7F, 0x88, 0xDE, 0xEF, 0x74, 0x2B, 0x51}};
// {D98D117A-FB42-4AD4-BE22-FC5E48D82DA1}
inline constexpr IID IID_IQZHostComm = {0xD98D117A, 0xFB42, 0x4AD4, {0xBE, 0x22, 0xFC, 0x5E, 0x48, 0xD8, 0x2D, 0xA1}};
// {CE32BB15-896D-4F10-A4F6-AC5B37D6E59D}
inline constexpr IID IID_IQZLogDelegator = {0xCE32BB15, 0x896D, 0x4F10, {0xA4, 0xF6, 0xAC, 0x5B, 0x37, 0xD6, 0xE5, 0x9D}};

// Position units.
inline constexpr uint32_t kExportUnitSamples = 4;
inline constexpr uint32_t kExportUnitFrames = 5;

// SetSource's source sizes.
inline constexpr uint32_t kExportSourceWaveFormat = 18;

// Exporter flags of InitWriter and the write calls.
inline constexpr uint32_t kExportVideoPass = 0x40000;     // the extra video pass
inline constexpr uint32_t kExportAnalysisPass = 0x80000;  // a pass that only measures

// Format codes.
inline constexpr uint32_t kExportFormatDv = 8;
inline constexpr uint32_t kExportFormatQzv = 0x400;
inline constexpr uint32_t kExportFormatWav = 0x800000;
inline constexpr uint32_t kExportFormatMpeg = 0x2000000;
inline constexpr uint32_t kExportFormatPictures = 0x4000000;
inline constexpr uint32_t kExportFormatAnimatedGif = 0x9000000;

// Property word bits the export reads.
inline constexpr uint32_t kExportPropertyAudioOnly = 0x2;
inline constexpr uint32_t kExportPropertyNoAudio = 0x4;

// MediaFormatInfo group bits.
inline constexpr uint32_t kFormatGroupCode = 0x01;
inline constexpr uint32_t kFormatGroupProperties = 0x02;
inline constexpr uint32_t kFormatGroupFrame = 0x04;
inline constexpr uint32_t kFormatGroupFrameRate = 0x08;
inline constexpr uint32_t kFormatGroupFieldOrder = 0x10;
inline constexpr uint32_t kFormatGroupAudio = 0x40;
inline constexpr uint32_t kFormatGroupDescription = 0x80;
inline constexpr uint32_t kFormatGroupExtension = 0x100;
inline constexpr uint32_t kFormatGroupAspect = 0x200;
inline constexpr uint32_t kFormatGroupSecondFrame = 0x400;
inline constexpr uint32_t kFormatGroupsDefault = 0x7F;  // what a mask of 0 asks for
inline constexpr uint32_t kFormatGroupsAll = 0xFFFFFFFFu;

// The output format of an exporter, and in the same layout the format of a
// reader's stream. The caller clears it and sets size and mask; the callee
// fills the groups asked for and answers in the mask the groups it filled.
#pragma pack(push, 1)
struct MediaFormatInfo {
    uint32_t size;  // 608
    uint32_t mask;
    uint32_t formatCode;
    uint32_t properties;
    int32_t frame[4];        // left, top, right, bottom
    int32_t secondFrame[4];  // readers: equal to `frame`
    double frameRate;
    double aspectRatio;
    uint32_t fieldOrder;  // 0 progressive, 1 top field first, 2 bottom field first
    char description[512];
    char extension[6];
    uint16_t audioFormatTag;
    uint16_t audioChannels;
    uint16_t audioReserved1;
    uint32_t audioSamplesPerSecond;
    uint32_t audioAverageBytesPerSecond;
    uint16_t audioBlockAlign;
    uint16_t audioBitsPerSample;
    uint32_t audioReserved2;
};
#pragma pack(pop)
static_assert(sizeof(MediaFormatInfo) == 608);
static_assert(offsetof(MediaFormatInfo, frame) == 16);
static_assert(offsetof(MediaFormatInfo, secondFrame) == 32);
static_assert(offsetof(MediaFormatInfo, frameRate) == 48);
static_assert(offsetof(MediaFormatInfo, aspectRatio) == 56);
static_assert(offsetof(MediaFormatInfo, fieldOrder) == 64);
static_assert(offsetof(MediaFormatInfo, description) == 68);
static_assert(offsetof(MediaFormatInfo, extension) == 580);
static_assert(offsetof(MediaFormatInfo, audioFormatTag) == 586);
static_assert(offsetof(MediaFormatInfo, audioSamplesPerSecond) == 592);
static_assert(offsetof(MediaFormatInfo, audioBitsPerSample) == 602);

// The groups a request asks for: a mask of 0 means the default groups.
inline uint32_t RequestedFormatGroups(const MediaFormatInfo& info) {
    return info.mask == 0 ? kFormatGroupsDefault : info.mask;
}
// A cleared record asking for `mask`.
inline MediaFormatInfo MakeFormatRequest(uint32_t mask) {
    MediaFormatInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.mask = mask;
    return info;
}
inline AudioWaveFormat FormatInfoAudio(const MediaFormatInfo& info) {
    return AudioWaveFormat{info.audioFormatTag, info.audioChannels, info.audioSamplesPerSecond,
                           info.audioAverageBytesPerSecond, info.audioBlockAlign, info.audioBitsPerSample, 0};
}
inline void SetFormatInfoAudio(MediaFormatInfo* info, const AudioWaveFormat& format) {
    info->audioFormatTag = format.formatTag;
    info->audioChannels = format.channels;
    info->audioSamplesPerSecond = format.samplesPerSecond;
    info->audioAverageBytesPerSecond = format.averageBytesPerSecond;
    info->audioBlockAlign = format.blockAlign;
    info->audioBitsPerSample = format.bitsPerSample;
}

// A module-private settings block: {pointer, size}. A null pointer or a size
// other than the module's makes the module answer {null, its size} and copy
// nothing, which is how a caller learns the size.
struct PrivateBlockDescriptor {
    void* data;
    uint32_t size;
};
// Copies the module's block out through the descriptor (a null descriptor
// does nothing). False when the descriptor only learnt the size.
inline bool ServePrivateBlock(PrivateBlockDescriptor* descriptor, const void* block, uint32_t size) {
    if (descriptor == nullptr) return false;
    if (descriptor->data == nullptr || descriptor->size != size) {
        descriptor->data = nullptr;
        descriptor->size = size;
        return false;
    }
    std::memcpy(descriptor->data, block, size);
    return true;
}
// Copies a caller's block into the module's; same rule for a wrong size.
inline bool TakePrivateBlock(PrivateBlockDescriptor* descriptor, void* block, uint32_t size) {
    if (descriptor == nullptr) return false;
    if (descriptor->data == nullptr || descriptor->size != size) {
        descriptor->data = nullptr;
        descriptor->size = size;
        return false;
    }
    std::memcpy(block, descriptor->data, size);
    return true;
}

// One setting group at a time (DoWithSettings), or the host's default format.
struct ExportFormatSettings {
    uint32_t size;  // 64
    int32_t width;
    int32_t height;
    uint32_t fieldOrder;  // 0 progressive, 1 bottom field first, 2 top field first
    double aspectRatio;
    double frameRate;
    uint32_t audioOff;
    uint32_t videoNorm;  // 1 PAL, 2 NTSC
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t capabilities[3];
    uint32_t groups;
};
static_assert(sizeof(ExportFormatSettings) == 64);
static_assert(offsetof(ExportFormatSettings, aspectRatio) == 16);
static_assert(offsetof(ExportFormatSettings, frameRate) == 24);
static_assert(offsetof(ExportFormatSettings, sampleRate) == 40);
static_assert(offsetof(ExportFormatSettings, capabilities) == 48);
static_assert(offsetof(ExportFormatSettings, groups) == 60);

inline constexpr uint32_t kSettingsGroupSize = 0x100;
inline constexpr uint32_t kSettingsGroupFrameRate = 0x200;
inline constexpr uint32_t kSettingsGroupAspect = 0x400;
inline constexpr uint32_t kSettingsGroupAudioOff = 0x800;
inline constexpr uint32_t kSettingsGroupFieldOrder = 0x1000;
inline constexpr uint32_t kSettingsGroupCapabilities = 0x2000;
inline constexpr uint32_t kSettingsGroupVideoNorm = 0x4000;
inline constexpr uint32_t kSettingsGroupSampleRate = 0x8000;
inline constexpr uint32_t kSettingsGroupChannels = 0x10000;
inline constexpr uint32_t kCapabilityAcceptsAspect = 0x400;
// DoWithSettings operations (the code's low byte).
inline constexpr uint32_t kSettingsCheck = 1;
inline constexpr uint32_t kSettingsGet = 8;
inline constexpr uint32_t kSettingsSet = 16;
inline ExportFormatSettings MakeFormatSettings() {
    ExportFormatSettings s;
    std::memset(&s, 0, sizeof s);
    s.size = sizeof s;
    return s;
}

struct IQZVideoExport : IUnknown {
    // What is exported: a project info record (its size) or a wave format
    // (18 bytes). S_OK goes on, S_FALSE means the user cancelled.
    virtual HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                              PrivateBlockDescriptor* block) = 0;
    // A proposed wave format for an exporter that reported none.
    virtual HRESULT GetSubObjects(void* proposal, uint32_t reserved) = 0;
    virtual HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) = 0;
    virtual HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                               const AudioWaveFormat* audio, uint32_t exporterFlags) = 0;
    virtual HRESULT CloseWriter() = 0;
    // A packed bitmap: the 40-byte header followed by the rows.
    virtual HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                                    uint32_t flags) = 0;
    // Interleaved PCM in the format of InitWriter; `count` sample frames.
    virtual HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count,
                                     uint32_t* bytesWritten, uint32_t flags) = 0;
    virtual HRESULT WriteFrameData(uint32_t unit, int64_t frame, const void* data, uint32_t size, uint32_t flags) = 0;
    virtual HRESULT ShowResult() = 0;

protected:
    ~IQZVideoExport() = default;
};

struct IQZExportSettings : IUnknown {
    // Bits 8-19 of the code select the group, the low byte the operation
    // (check, get, set). E_FAIL for an unsupported group or operation,
    // E_POINTER for a null record; S_FALSE when the value is not acceptable.
    virtual HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) = 0;
    virtual HRESULT ShowSettingsDialog(void* parent, void* block, uint32_t size, uint32_t reserved) = 0;

protected:
    ~IQZExportSettings() = default;
};

struct IQZExportFileSplitter : IUnknown {
    virtual HRESULT SetSplitSize(uint64_t bytes, uint32_t mode) = 0;
    virtual HRESULT ClearFiles() = 0;
    virtual HRESULT GetSplitSize(uint64_t* bytes) = 0;
    virtual HRESULT SplitNow() = 0;
    virtual HRESULT GetFileCount(uint32_t* count) = 0;
    virtual HRESULT GetFileInfo(uint32_t index, uint64_t* size, char* name, uint32_t* length) = 0;

protected:
    ~IQZExportFileSplitter() = default;
};

// Value types of IQZParameter.
inline constexpr uint32_t kParameterText = 1;
inline constexpr uint32_t kParameterRecord16 = 3;
inline constexpr uint32_t kParameterHandle = 4;
inline constexpr uint32_t kParameterInteger = 5;
inline constexpr uint32_t kParameterMessageRequest = 10;
inline constexpr uint32_t kParameterByteFlag = 13;

struct IQZParameter : IUnknown {
    // Both pointers are required. A null buffer learns type and size.
    virtual HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t flags) = 0;
    virtual HRESULT SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t flags) = 0;

protected:
    ~IQZParameter() = default;
};

// IQZColorFormatSupport is the readers' (reader_wrapper.h).

// The capture export proxy's face: the exporter behind it, the rates and
// times it measured, and its tolerances.
struct IQZCaptureVideoExportProxy : IUnknown {
    virtual HRESULT SetExporter(IQZVideoExport* exporter, uint32_t reserved) = 0;
    virtual HRESULT GetVideoRate(double* rate, uint32_t reserved) = 0;
    virtual HRESULT GetAudioRate(double* rate, uint32_t reserved) = 0;
    virtual HRESULT GetStartTime(int64_t* time, uint32_t reserved) = 0;
    virtual HRESULT GetDuration(int64_t* duration, uint32_t reserved) = 0;
    virtual HRESULT SetTolerances(int32_t first, int32_t second, uint32_t reserved) = 0;
    virtual HRESULT GetTolerances(int32_t* first, int32_t* second, uint32_t reserved) = 0;

protected:
    ~IQZCaptureVideoExportProxy() = default;
};

// An exporter's bit rate by code (1 the audio bit rate, 2 the video bit
// rate, 3 the total, 5 the audio worked out from the format, 6 the quality
// of a variable-rate mode): the current value and, where the code has them,
// default, minimum and maximum (each out pointer may be null).
struct IQZBitrateInfoAndControl : IUnknown {
    virtual HRESULT GetBitrate(uint32_t* current, uint32_t* defaultValue, uint32_t* minimum, uint32_t* maximum,
                               uint32_t code) = 0;
    virtual HRESULT SetBitrateControl(uint32_t value, uint32_t code) = 0;

protected:
    ~IQZBitrateInfoAndControl() = default;
};

// One entry of an export's chapter list: a chapter's start from the
// range's start, in 100-nanosecond units; the list ends with an entry that
// carries the range's length and the last-entry flag.
#pragma pack(push, 4)
struct ChapterInfoEntry {
    uint32_t size;  // 24
    uint32_t kind;  // 3: a time
    int64_t time;
    uint32_t last;  // 1 on the closing entry
    uint32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(ChapterInfoEntry) == 24);
inline constexpr uint32_t kChapterEntryTime = 3;

// An exporter that takes the movie's chapters: Begin starts a new list,
// Clear drops it, Add appends one entry.
struct IQZChapterInfo : IUnknown {
    virtual HRESULT BeginChapters() = 0;
    virtual HRESULT ClearChapters() = 0;
    virtual HRESULT AddChapter(const ChapterInfoEntry* entry) = 0;

protected:
    ~IQZChapterInfo() = default;
};

// An exporter that lends the engine its own picture buffer (a 40-byte
// header and the rows), so that the picture is rendered where it is read.
struct IQZFrameBufferProvider : IUnknown {
    virtual HRESULT GetFrameBuffer(void** buffer, uint32_t* size) = 0;

protected:
    ~IQZFrameBufferProvider() = default;
};

struct IQZMuxerCallback : IUnknown {
    virtual HRESULT GetFrameData(uint32_t kind, uint32_t unit, int64_t frame, uint32_t* size, void** data,
                                 uint32_t reserved) = 0;

protected:
    ~IQZMuxerCallback() = default;
};

struct IQZDataSink : IUnknown {
    virtual HRESULT PushData(const void* data, uint32_t size, uint32_t flags) = 0;

protected:
    ~IQZDataSink() = default;
};

struct IQZHostComm : IUnknown {
    // Kind 1: the current project; kind 2: null.
    virtual HRESULT GetHostObject(uint32_t kind, void** out) = 0;
    virtual HRESULT GetDefaultFormat(const void* project, ExportFormatSettings* format, uint32_t reserved) = 0;

protected:
    ~IQZHostComm() = default;
};

struct IQZLogDelegator : IUnknown {
    virtual HRESULT Log(uint32_t channel, uint32_t levelFlag, const char* text) = 0;

protected:
    ~IQZLogDelegator() = default;
};

// The base of the program's exporters: the reference count (one at making)
// and the answers of IUnknown and of the optional operations.
class VideoExport : public IQZVideoExport {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoExport) return E_NOINTERFACE;
        *out = static_cast<IQZVideoExport*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int32_t left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT WriteFrameData(uint32_t, int64_t, const void*, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT ShowResult() override { return S_OK; }

protected:
    explicit VideoExport(int32_t initialReferences = 1) : refs_(initialReferences) {}
    virtual ~VideoExport() = default;

private:
    std::atomic<int32_t> refs_;
};

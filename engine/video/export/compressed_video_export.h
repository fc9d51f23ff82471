#pragma once
// Exporters that take frames already coded in their own format (a DV frame
// copied from an unchanged source) beside the rendered ones, and the list of
// files or pieces an export made (VideoExportList), which the play-out to a
// device reads.

#include <cstddef>
#include <cstdint>

#include "platform/com/unknown.h"

// One coded frame handed from a copier to an exporter: the bytes stay the
// copier's until its next frame.
struct CodedFrame {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// The request of WriteCompressedFrame: 48 bytes.
#pragma pack(push, 1)
struct CompressedFrameRequest {
    uint32_t size;       // 48
    uint32_t type;       // low six bits the coding (2: DV), 0x40 coded, 0x80 must be clear
    uint32_t reserved0;
    uint32_t kind;       // 5: video frames
    int64_t firstFrame;  // equal to lastFrame: one frame
    int64_t lastFrame;
    uint32_t reserved1;
    CodedFrame* sample;  // at byte 36
    uint32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(CompressedFrameRequest) == 48);
static_assert(offsetof(CompressedFrameRequest, firstFrame) == 16);
static_assert(offsetof(CompressedFrameRequest, sample) == 36);

inline constexpr uint32_t kCompressedTypeMpeg = 1;
inline constexpr uint32_t kCompressedTypeDv = 2;
inline constexpr uint32_t kCompressedTypeMask = 0x3F;
inline constexpr uint32_t kCompressedCoded = 0x40;
inline constexpr uint32_t kCompressedOther = 0x80;

// A coded frame of DV for frame `index` of the output.
inline CompressedFrameRequest MakeDvFrameRequest(int64_t index, CodedFrame* sample) {
    CompressedFrameRequest r{};
    r.size = sizeof r;
    r.type = kCompressedTypeDv | kCompressedCoded;
    r.kind = 5;
    r.firstFrame = r.lastFrame = index;
    r.sample = sample;
    return r;
}

// An MPEG picture to be copied from its source: `sourceFrame` is the
// picture's place in the source file (0 its first picture). On the first
// frame of a run of such pictures `fileName` names the source: its bytes
// (without the closing zero) are the sample's data; later frames of the run
// carry no sample and come from the same file. The exporter copies whole
// groups of pictures of a run and encodes again only those a run's end cuts.
inline CompressedFrameRequest MakeMpegFrameRequest(int64_t sourceFrame, CodedFrame* fileName) {
    CompressedFrameRequest r{};
    r.size = sizeof r;
    r.type = kCompressedTypeMpeg;
    r.kind = 5;
    r.firstFrame = r.lastFrame = sourceFrame;
    r.sample = fileName;
    return r;
}

// What a copier says of the frames it will hand over: 16 bytes.
struct CodedStreamInfo {
    int32_t buffers;     // 1
    int32_t bufferSize;  // bytes of the largest frame
    int32_t alignment;   // 1
    int32_t prefix;      // 0
};
static_assert(sizeof(CodedStreamInfo) == 16);

// CanPassThrough's success for a source of another class than the AVI reader.
inline constexpr HRESULT kPassThroughOtherClass = 0x00040002;

struct IQZCompressedVideoExport : IUnknown {
    virtual HRESULT WriteCompressedFrame(const CompressedFrameRequest* request, uint32_t* bytesWritten) = 0;
    // S_OK when frames of `source` (a reader object) can be passed on unchanged.
    virtual HRESULT CanPassThrough(IUnknown* source) = 0;
    // Must come before InitWriter. `value` is the copier's CodedStreamInfo.
    virtual HRESULT EnableCompressedInput(uint32_t type, const void* value, uint32_t reserved) = 0;
    virtual HRESULT DisableCompressedInput() = 0;

protected:
    ~IQZCompressedVideoExport() = default;
};

// One file an exporter finished, or one piece of a movie described by
// references: 304 bytes.
struct SourceVideoStream {
    uint64_t reserved0;
    char path[264];
    double startMs;
    double endMs;
    uint32_t kind;  // 2
    uint32_t reserved1;
    uint32_t flags;  // 10; the copier's sound file adds 0x02
    uint32_t reserved2;
};
static_assert(sizeof(SourceVideoStream) == 304);
static_assert(offsetof(SourceVideoStream, startMs) == 272);
static_assert(offsetof(SourceVideoStream, kind) == 288);
static_assert(offsetof(SourceVideoStream, flags) == 296);

inline constexpr uint32_t kSourceVideoStreamKind = 2;
inline constexpr uint32_t kSourceVideoStreamFlags = 10;
inline constexpr uint32_t kSourceVideoStreamAudioFile = 0x02;

// Read by whoever holds the exporter or the copier (not a COM interface).
class VideoExportList {
public:
    virtual HRESULT GetCount(uint32_t kind, uint32_t* count) = 0;
    // An index past the list copies nothing and still answers S_OK.
    virtual HRESULT GetItem(uint32_t kind, uint32_t index, SourceVideoStream* record) = 0;

protected:
    ~VideoExportList() = default;
};

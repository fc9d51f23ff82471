#pragma once
// The exporter interface through which the export framework hands mixed audio
// (and frames) to a module that writes a file, the 608-byte module
// description it fills, and VideoExport, the small base of the program's own
// exporters.

#include <atomic>
#include <cstdint>

#include "engine/video/readers/audio_reader.h"
#include "platform/com/unknown.h"

// {E36E358A-8028-4B86-83C1-BF12337D57E2}
inline constexpr IID IID_IQZVideoExport = {0xE36E358A, 0x8028, 0x4B86, {0x83, 0xC1, 0xBF, 0x12, 0x33, 0x7D, 0x57, 0xE2}};
// {AA622C93-C338-4F90-919D-0493C31F1236}
inline constexpr IID IID_IQZExportSettings = {
    0xAA622C93, 0xC338, 0x4F90, {0x91, 0x9D, 0x04, 0x93, 0xC3, 0x1F, 0x12, 0x36}};

// Flag of InitWriter and WriteAudioBuffer: a pass that only measures.
inline constexpr uint32_t kExportAnalysisPass = 0x80000;

// The module description of GetModuleInfo: 608 bytes, cleared by the module
// and filled as `mask` says.
inline constexpr uint32_t kExportInfoType = 1, kExportInfoCapabilities = 2, kExportInfoFrameRate = 8,
                          kExportInfoAudio = 64, kExportInfoName = 128, kExportInfoExtension = 256;
#pragma pack(push, 1)
struct ExportModuleInfo {
    uint32_t cbSize;  // 608
    uint32_t mask;
    uint32_t exportType;
    uint32_t capabilities;
    int32_t width;
    int32_t height;
    uint8_t reserved1[24];
    double frameRate;
    uint32_t interlace;
    AudioWaveFormat audioFormat;
    uint8_t padding[2];
    double aspectRatio;
    char extension[8];
    char name[256];
    uint8_t reserved2[256];
};
#pragma pack(pop)
static_assert(sizeof(ExportModuleInfo) == 608);

struct IQZVideoExport : IUnknown {
    // What is exported: a wave format (size 18), a project info record, or
    // nothing (flag 0: the program's export defaults).
    virtual HRESULT SetSource(const void* source, uint32_t size, uint32_t flags) = 0;
    virtual HRESULT GetSubObjects(void* list) = 0;
    virtual HRESULT GetModuleInfo(ExportModuleInfo* info) = 0;
    virtual HRESULT InitWriter(const char* fileName, const AudioWaveFormat* format, uint32_t flags) = 0;
    virtual HRESULT CloseWriter() = 0;
    virtual HRESULT WriteVideoFrame(const void* frame, uint32_t flags) = 0;
    // Interleaved 16-bit frames; `position` is the frames already handed over.
    virtual HRESULT WriteAudioBuffer(const void* data, uint32_t frames, int64_t position, uint32_t* bytesWritten,
                                     uint32_t flags) = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;

protected:
    ~IQZVideoExport() = default;
};

// The base of the program's exporters: the reference count (one at making)
// and the interface answers of IUnknown and IQZVideoExport.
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
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return S_OK; }

protected:
    explicit VideoExport(int32_t initialReferences = 1) : refs_(initialReferences) {}
    virtual ~VideoExport() = default;

private:
    std::atomic<int32_t> refs_;
};

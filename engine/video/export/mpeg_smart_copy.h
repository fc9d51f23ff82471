#pragma once
// Exporters that can build their whole file from unchanged MPEG material:
// the export opens the writer without a picture or sound format, names the
// first source (whose format the file takes) and then hands over the pieces
// of source files that make up the movie, in order; the exporter copies what
// it can and encodes only what it must (the pictures around a cut that does
// not fall on the start of a group).

#include <cstdint>

#include "platform/com/unknown.h"

// {BFC9DDFD-1E71-4DFC-8F93-5D0E4572EC92}
inline constexpr IID IID_IQZMpegSmartCopy = {
    0xBFC9DDFD, 0x1E71, 0x4DFC, {0x8F, 0x93, 0x5D, 0x0E, 0x45, 0x72, 0xEC, 0x92}};

struct IQZMpegSmartCopy : IUnknown {
    // After InitWriter without formats: `source` is the first piece's media
    // file name (a C string); its picture and sound formats become the file's.
    virtual HRESULT OpenVk4SmartCopy(const void* source) = 0;
    // Pictures first..last (both included, 0 the first of the file) of `file`.
    virtual HRESULT AddVk4SmartCopySegment(const char* file, int64_t firstFrame, int64_t lastFrame,
                                           uint32_t reserved) = 0;
    virtual HRESULT CloseVk4SmartCopy() = 0;

protected:
    ~IQZMpegSmartCopy() = default;
};

// IQZParameter id (integer): smart rendering, 1 on (the MPEG module's
// default), 0 off: unchanged material is rendered and encoded like the rest.
inline constexpr uint32_t kExporterParamSmartRender = 22;
// IQZParameter id (integer): copy the sound of the sources as it is (1)
// rather than encode it again (0).
inline constexpr uint32_t kExporterParamGopCopySet = 33;

/*
 * Holds what readers built on VideoStream have in common: reference counting, the lookup of faces
 * and the checks on arguments. The public calls test pointers, record size and time unit, then
 * pass on to the hooks a derived reader supplies (StreamInfoOf, ReadFrameMs, StreamTimeMs,
 * Describe), which can therefore count on milliseconds. Beside the class stand a table describing
 * the built-in readers and the choice of field conversion for a picture.
 */
#include "engine/video/readers/video_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// The base

HRESULT VideoStream::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZVideoStream)
        *out = static_cast<IQZVideoStream*>(this);
    else if (iid == IID_IQZVideoImportPlugIn)
        *out = static_cast<IQZVideoImportPlugIn*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG VideoStream::AddRef() { return static_cast<ULONG>(refs_.fetch_add(1, std::memory_order_relaxed) + 1); }

ULONG VideoStream::Release() {
    // The ordering makes writes by other threads before their release visible to the one that
    // deletes. The count is kept in a local because the object may be gone by the return.
    const int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT VideoStream::GetStreamInfo(StreamInfo* info) {
    if (info == nullptr) return E_POINTER;
    // The caller must fill in cbSize beforehand; a record of another size is refused before a
    // derived reader writes to it.
    if (info->cbSize != sizeof(StreamInfo)) return E_INVALIDARG;
    return StreamInfoOf(info);
}

HRESULT VideoStream::ReadFrame(int32_t unit, int64_t* position, int64_t* second, BitmapInfoHeader** bitmap,
                               int32_t value, uint32_t flags) {
    if (unit != kTimeUnitMilliseconds) return VS_E_TIME_UNIT;
    return ReadFrameMs(position, second, bitmap, value, flags);
}

HRESULT VideoStream::GetStreamTime(int32_t kind, int32_t unit, int64_t* time) {
    if (time == nullptr) return E_POINTER;
    if (unit != kTimeUnitMilliseconds) return VS_E_TIME_UNIT;
    return StreamTimeMs(kind, time);
}

HRESULT VideoStream::GetModuleInfo(ImportModuleInfo* info) {
    if (info == nullptr) return E_POINTER;
    const Description d = Describe();
    *info = ImportModuleInfo{};
    // The size field tags the record's first layout, not this build's struct size.
    info->cbSize = kImportPlugInInfoVersion;
    info->moduleId = d.classId;
    info->kind = d.kind;
    // The description dies with this call, so the record gets copies of the texts in task memory.
    info->extensions = CopyToTaskMemory(d.extensions.c_str());
    info->displayName = CopyToTaskMemory(d.displayName.c_str());
    return S_OK;
}

// ---------------------------------------------------------------------------
// Descriptions

const VideoReaderDescription kVideoReaderDescriptions[kVideoReaderDescriptionCount] = {
    {"CJpegVideoStream",
     {0x4D50CF6F, 0x1664, 0x46D9, {0xB3, 0xAB, 0xDC, 0x32, 0x67, 0xF3, 0xA0, 0x24}},
     1,
     "QZV",
     "Internal QZV Import"},
    {"CAVIStream",
     {0xC1C4EDEA, 0xEFD7, 0x4828, {0xB2, 0xC7, 0xA6, 0xC7, 0x22, 0x33, 0x85, 0xEC}},
     1,
     "AVI",
     "Internal AVI Import"},
    {"CAviDSStream",
     {0xBF8FE8F0, 0x69C0, 0x4DCD, {0xA3, 0x8C, 0xE6, 0xCF, 0x9B, 0x3C, 0x63, 0xCE}},
     1,
     "MP4|MPEG4|MPEG-4|M4V|3GP|3G2|AVI|M2TS|MTS|TS|MPG|MPEG",
     "Internal DirectShow AVI Import"},
    {"CWebStream", GUID_NULL, 21, "ASX|XML|URL", "Internal WEB Stream Import"},
    {"CVisualsVideoStream", GUID_NULL, 1, nullptr, nullptr},
    {"CGIFAnimatedImport",
     {0x095F4B63, 0x0970, 0x4466, {0x80, 0xD8, 0xFD, 0x1F, 0x77, 0xC0, 0xBC, 0x69}},
     1,
     "GIF",
     "Internal Animated GIF Import"},
};

// Names are matched exactly, case included. A row found may have null texts, as
// CVisualsVideoStream does, so test them before use.
const VideoReaderDescription* FindVideoReaderDescription(const char* className) {
    if (className == nullptr) return nullptr;
    for (const VideoReaderDescription& d : kVideoReaderDescriptions)
        if (std::strcmp(d.className, className) == 0) return &d;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Fields and conversion

uint32_t GetFieldConversionFlags(uint32_t openFlags, int32_t unit, int64_t positionMs, double frameRate) {
    // Written as a negation so that a NaN frame rate is refused as well; it also keeps the
    // division below away from zero.
    if (unit != kTimeUnitMilliseconds || !(frameRate >= 1.0)) return 0;
    // With both deinterlace flags set, the second wins; either one overrides plain field doubling.
    if ((openFlags & VS_OPEN_DEINTERLACE_SECOND) != 0) return VS_FIELD_DEINTERLACE_SECOND;
    if ((openFlags & VS_OPEN_DEINTERLACE_FIRST) != 0) return VS_FIELD_DEINTERLACE_FIRST;
    if ((openFlags & VS_OPEN_FIELD) == 0) return 0;
    const double duration = 1000.0 / frameRate;
    // At 25 frames per second a picture lasts 40 ms: position 50 lies 10 ms in, the first half,
    // and 70 lies 30 ms in, the second. With the first line first these give DOUBLE_FIRST and
    // DOUBLE_SECOND; without that flag they swap.
    const bool firstHalf = std::fmod(static_cast<double>(positionMs), duration) < duration * 0.5;
    const bool firstLineFirst = (openFlags & VS_OPEN_FIRST_LINE_FIRST) != 0;
    return firstHalf == firstLineFirst ? VS_FIELD_DOUBLE_FIRST : VS_FIELD_DOUBLE_SECOND;
}

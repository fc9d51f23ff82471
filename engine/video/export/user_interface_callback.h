#pragma once
// The progress, status and question callbacks that the export and its
// modules (writers, readers that rebuild a file, the level file writer)
// report through: IQZUserInterfaceCallback with its second and third faces
// and the message sink of the cross-thread connectors. The host implements
// them over the main window's status line and the requesters
// (export_user_interface.h); headless code passes none.

#include <cstddef>
#include <cstdint>

#include "platform/com/unknown.h"

// {CED48C11-2DEA-406B-AB3D-3A688D76A7A9}
inline constexpr IID IID_IQZUserInterfaceCallback = {
    0xCED48C11, 0x2DEA, 0x406B, {0xAB, 0x3D, 0x3A, 0x68, 0x8D, 0x76, 0xA7, 0xA9}};
// The second face shares its identifier with the effect plug-ins' view of it
// (model/records/vfx_plugin_host.h).
inline constexpr IID IID_IQZExportUserInterfaceCallback2 = {
    0x3D3ABAA9, 0x324F, 0x4367, {0x87, 0x9E, 0x64, 0xE6, 0xA0, 0xEA, 0x29, 0xD3}};
// {F4F6AC72-34B4-484F-896A-56F5DD344B6F}
inline constexpr IID IID_IQZUserInterfaceCallback3 = {
    0xF4F6AC72, 0x34B4, 0x484F, {0x89, 0x6A, 0x56, 0xF5, 0xDD, 0x34, 0x4B, 0x6F}};
// {F18C8E72-A5C8-40A4-A329-738DA350FC16}
inline constexpr IID IID_IQZUserInterfaceMessageSink = {
    0xF18C8E72, 0xA5C8, 0x40A4, {0xA3, 0x29, 0x73, 0x8D, 0xA3, 0x50, 0xFC, 0x16}};

namespace video_export {

// Continue results.
inline constexpr HRESULT kExportCancelledByUser = static_cast<HRESULT>(0x80040006);
inline constexpr HRESULT kExportDiskFull = static_cast<HRESULT>(0x80040007);

// SetMode flags.
inline constexpr uint32_t kUiModeSetContinueResult = 0x10;
inline constexpr uint32_t kUiModeStepScale = 0x20;
inline constexpr uint32_t kUiModeReadContinueResult = 0x80;
inline constexpr uint32_t kUiModeNoEscapePoll = 0x08;  // bit of the mode word

// ShowMessage kinds.
inline constexpr int32_t kUiMessageBox = 0;
inline constexpr int32_t kUiMessageLog = 2;

// Host requests of the second face.
inline constexpr uint32_t kQuestionRepairQzvFile = 0x4000E;  // may a QZV file with a rebuilt table be repaired

struct IQZUserInterfaceCallback : IUnknown {
    // Kind <= 0 is the main status line.
    virtual HRESULT SetStatusText(const char* text, int32_t kind) = 0;
    // The position starts at `start`; the continue result becomes 0.
    virtual HRESULT OpenProgress(const char* caption, int32_t start, int32_t end) = 0;
    // >= 0 absolute; < 0 advances by its magnitude.
    virtual HRESULT SetProgress(int32_t value) = 0;
    // Ends the progress display.
    virtual HRESULT Refresh() = 0;
    // The UI goes away: the continue result becomes E_ABORT.
    virtual HRESULT CloseUI() = 0;
    // Negative: stop with that code.
    virtual HRESULT CheckContinue() = 0;
    virtual HRESULT ShowMessage(const char* text, int32_t kind) = 0;
    virtual HRESULT SetMode(uint32_t flags, void* data, uint32_t size) = 0;

protected:
    ~IQZUserInterfaceCallback() = default;
};

struct IQZUserInterfaceCallback2 : IUnknown {
    virtual HRESULT QueryHost(uint32_t code, void* data, uint32_t reserved) = 0;
    // A null buffer learns the size (text length + 4).
    virtual HRESULT GetHostText(uint32_t code, char* buffer, uint32_t* size, uint32_t reserved) = 0;

protected:
    ~IQZUserInterfaceCallback2() = default;
};

struct IQZUserInterfaceMessageSink : IUnknown {
    virtual HRESULT Notify(uint32_t bits) = 0;

protected:
    ~IQZUserInterfaceMessageSink() = default;
};

// The state record of the third face. The text pointer is pointer-sized
// (both sides are this program's own code).
struct UiStateRecord {
    uint32_t size;  // 64
    HRESULT continueResult;
    int64_t rangeStart;
    int64_t rangeEnd;
    int64_t position;
    double scale;
    uint32_t textSize;  // the buffer's size
    uint32_t reserved1;
    char* text;
    uint32_t flags;
    uint32_t reserved2;
};
static_assert(sizeof(UiStateRecord) == 64);
inline constexpr uint32_t kUiStateContinue = 0x1000000;
inline constexpr uint32_t kUiStateProgress = 0x2000000;
inline constexpr uint32_t kUiStateText = 0x4000000;

struct IQZUserInterfaceCallback3 : IUnknown {
    virtual HRESULT AddSink(IQZUserInterfaceMessageSink* sink, uint32_t cookie) = 0;
    virtual HRESULT RemoveSink(IQZUserInterfaceMessageSink* sink) = 0;
    virtual HRESULT SetState(const UiStateRecord* state, uint32_t flags) = 0;
    virtual HRESULT GetState(UiStateRecord* state, uint32_t reserved) = 0;

protected:
    ~IQZUserInterfaceCallback3() = default;
};

// The second face when the callback offers it (one reference), else null.
inline IQZUserInterfaceCallback2* QueryCallback2(IUnknown* callback) {
    if (callback == nullptr) return nullptr;
    void* out = nullptr;
    if (FAILED(callback->QueryInterface(IID_IQZExportUserInterfaceCallback2, &out))) return nullptr;
    return static_cast<IQZUserInterfaceCallback2*>(out);
}

// The peak levels a level meter file writer reports while it writes (status
// code 1019 of the recording's messages).
inline constexpr uint32_t kStatusPeakLevels = 1019;
struct PeakLevelMessage {
    uint32_t size;  // 12
    int32_t peak1;
    int32_t peak2;  // in mono the first channel's peak again
};
static_assert(sizeof(PeakLevelMessage) == 12);

// Where a level writer's peaks go (the level meter of the recording window).
class ILevelStatusSink {
public:
    virtual void OnPeakLevels(const PeakLevelMessage& message) = 0;

protected:
    ~ILevelStatusSink() = default;
};

}  // namespace video_export

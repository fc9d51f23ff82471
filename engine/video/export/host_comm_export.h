#pragma once
// CQZHostCommExport: the program's host object that every module loaded
// through the module pool receives in its "QZSetHost". It answers the
// current project, the default export format of a project, typed
// parameters (names, folders, log levels, usage counts) and log lines of the
// modules. One object for the whole run; its references only count.

#include <atomic>
#include <cstdint>

#include "engine/video/export/video_export.h"

// Host parameter ids.
inline constexpr uint32_t kHostParamInternalName = 2;
inline constexpr uint32_t kHostParamVersionWords = 5;
inline constexpr uint32_t kHostParamModuleLogLevel = 6;
inline constexpr uint32_t kHostParamLogLevel = 7;
inline constexpr uint32_t kHostParamLogText = 8;
inline constexpr uint32_t kHostParamFeatureUse = 13;
inline constexpr uint32_t kHostParamMessageRequest = 14;
inline constexpr uint32_t kHostParamFormatSupport = 28;
inline constexpr uint32_t kHostParamHelpTopic = 31;
inline constexpr uint32_t kHostParamDefaultFolder = 38;
inline constexpr uint32_t kHostParamContentFolder = 39;
inline constexpr uint32_t kHostParamUserIni = 40;
inline constexpr uint32_t kHostParamSharedIni = 41;
inline constexpr uint32_t kHostParamRegModuleFolder = 42;
inline constexpr uint32_t kHostParamInstallSettings = 44;

class CQZHostCommExport final : public IQZHostComm, public IQZParameter, public IQZLogDelegator {
public:
    CQZHostCommExport() = default;
    virtual ~CQZHostCommExport() = default;

    // IQZHostComm (the primary face), IQZParameter and IQZLogDelegator share
    // one identity.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override { return static_cast<ULONG>(--refs_); }

    HRESULT GetHostObject(uint32_t kind, void** out) override;
    // Fills the groups asked for in the record's group word: from a movie
    // project, else the defaults of the user's TV system (S_FALSE for a
    // project that is not a movie). E_FAIL for a size other than 64.
    HRESULT GetDefaultFormat(const void* project, ExportFormatSettings* format, uint32_t reserved) override;

    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t flags) override;
    HRESULT SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t flags) override;

    // Channel 1 "QZ3D-World", 2 "new VFX Plugins".
    HRESULT Log(uint32_t channel, uint32_t levelFlag, const char* text) override;

    int32_t References() const { return refs_.load(); }

private:
    std::atomic<int32_t> refs_{0};
};

// The program's one host object.
CQZHostCommExport& HostCommExport();

// The video norm of a frame size: 1 PAL, 2 NTSC, 0 unknown.
uint32_t VideoNormOfFrameSize(int32_t width, int32_t height);

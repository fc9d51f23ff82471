// The program-wide registry of loaded video plug-ins, by file name (keys
// compared byte by byte, so "A.vdf" and "a.vdf" differ). It owns the plug-in
// objects, counts the chain entries using each, remembers the format and the
// instance block each plug-in last ran with, and re-announces a new format
// before a run. One lock covers the registry and every call into a plug-in,
// so the dialog releasing a plug-in never overlaps a render running it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/video/vfx_chains/video_plugin.h"

struct IQZVideoFrame;

// Serialises chain edits against renders (re-entrant). The two locks are
// always taken in one order, this one first, then the registry's: every
// registry operation takes both. A filter's settings dialog that renders its
// preview on the same thread, while another thread renders a chain, cannot
// then deadlock.
std::recursive_mutex& VideoPluginChainLock();

// Makes the plug-in objects of a type: the tests' own objects in place of the
// program's kinds (a parameter of the registry below).
using VideoPluginMaker = VideoPlugin* (*)(int32_t type);
// Makes the plug-in objects of our own single-effect family (types 2 and 6).
// Until the program installs the chains' own (qz_plugin.h), those types are
// not available.
class ISingleEffectPluginMaker {
public:
    virtual ~ISingleEffectPluginMaker() = default;
    virtual VideoPlugin* MakePlugin(int32_t /*type*/) { return nullptr; }
};
// Null: none (the types are not available). The caller keeps ownership.
void SetSingleEffectPluginMaker(ISingleEffectPluginMaker* maker);

struct VideoPluginRegistryEntry {
    std::unique_ptr<VideoPlugin> plugin;   // null: a name only RunPlugin has seen
    void* lastInstance = nullptr;
    BitmapInfoHeader lastFormat{};
};

// The recorded format after the last user has gone: 16 × 16, 32 bits.
BitmapInfoHeader VideoPluginResetFormat();

class VideoPluginManager {
public:
    // `maker` makes the objects of every type (tests); null: the program's
    // kinds (type 1 here, types 2 and 6 through SetSingleEffectPluginMaker).
    explicit VideoPluginManager(VideoPluginMaker maker = nullptr);
    virtual ~VideoPluginManager();
    VideoPluginManager(const VideoPluginManager&) = delete;
    VideoPluginManager& operator=(const VideoPluginManager&) = delete;

    bool AcquirePlugin(int32_t type, const std::string& fileName, const std::string& path, void** instanceData,
                       int32_t* size, int32_t width, int32_t height, void* vfxInstance);
    bool ReleasePlugin(const std::string& fileName, void** instanceData);
    bool ProbePlugin(const std::string& path, int32_t type, std::string* displayName, std::string* description,
                     int32_t width, int32_t height);
    // Per frame: allocates nothing for a registered name.
    bool RunPlugin(IQZVideoFrame* frame, IQZVideoFrame* destination, std::string_view fileName,
                   void** instanceData, int32_t frameNumber, void* vfxInstance);
    bool RefreshPluginFormat(const std::string& fileName, void** instanceData);
    bool ShowPluginSettings(const std::string& fileName, void** instanceData, HWND owner, void* vfxInstance);
    void SetPluginActive(const std::string& fileName, uint8_t active);
    bool IsPluginActive(const std::string& fileName);
    std::string GetPluginName(const std::string& fileName);
    std::string GetPluginDescription(const std::string& fileName);
    std::string GetPluginAuthor(const std::string& fileName);
    std::string GetPluginStateText(const std::string& fileName, void** instanceData);

    // The open manager dialog, told (message 1025) when a plug-in fails.
    void SetManagerWindow(HWND window);
    HWND GetManagerWindow();

    // What the registry holds for a name (tests and the manager dialog).
    bool IsRegistered(const std::string& fileName);
    uint32_t GetPluginUsers(const std::string& fileName);
    bool GetLastFormat(const std::string& fileName, BitmapInfoHeader* format, void** lastInstance);
    VideoPlugin* FindPlugin(const std::string& fileName);

    // The one lock of the registry and its plug-ins (re-entrant: a filter's
    // configuration may ask for a frame to be shown again). Whoever takes it
    // holds the chain lock first (see VideoPluginChainLock).
    std::recursive_mutex& Lock() { return lock_; }

private:
    VideoPlugin* MakePlugin(int32_t type, const std::string& fileName);
    void NotifyFailure();

    std::recursive_mutex lock_;
    std::map<std::string, VideoPluginRegistryEntry, std::less<>> registry_;
    HWND managerWindow_ = nullptr;
    VideoPluginMaker maker_;
};

// The program's registry, made on first use; it lives until the program ends.
VideoPluginManager& GetVideoPluginManager();

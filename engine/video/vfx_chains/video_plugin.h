// The one interface every kind of outside video plug-in of a chain is driven
// through. The registry (video_plugin_manager.h) owns these objects and counts
// the chain entries that use each; an entry owns its instance data block,
// which the plug-in makes and interprets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

struct IQZVideoFrame;

// Plug-in types stored with every chain entry.
inline constexpr int32_t kVideoPluginVirtualDub = 1;
inline constexpr int32_t kVideoPluginSingleEffect = 2;
inline constexpr int32_t kVideoPluginColourCorrection = 6;

// Memory type of plug-in objects and their buffers.
inline constexpr int32_t kVideoPluginMemType = 50;

// Instance data blocks: zero-filled, allocated at twice the size asked for
// (plug-ins of other makers have been known to write past their size).
// Null for a size of 0 or less or when memory is short.
void* AllocateVideoPluginBlock(int64_t size);
void FreeVideoPluginBlock(void* block, int64_t size);

// Program memory counted under the plug-in type (kVideoPluginMemType): the
// class allocation functions of plug-in objects and chain entries.
void* AllocateVideoPluginObject(std::size_t size);
void* AllocateVideoPluginObject(std::size_t size, const std::nothrow_t&) noexcept;
void FreeVideoPluginObject(void* object, std::size_t size) noexcept;

#define VIDEO_PLUGIN_COUNTED_MEMORY                                                                      \
    static void* operator new(std::size_t size) { return AllocateVideoPluginObject(size); }              \
    static void* operator new(std::size_t size, const std::nothrow_t& n) noexcept {                      \
        return AllocateVideoPluginObject(size, n);                                                       \
    }                                                                                                    \
    static void operator delete(void* object, std::size_t size) noexcept { FreeVideoPluginObject(object, size); }

class VideoPlugin {
public:
    VIDEO_PLUGIN_COUNTED_MEMORY

    VideoPlugin() = default;
    virtual ~VideoPlugin() = default;
    VideoPlugin(const VideoPlugin&) = delete;
    VideoPlugin& operator=(const VideoPlugin&) = delete;

    virtual void SetActive(uint8_t active) { active_ = active; }
    virtual uint8_t IsActive() { return active_; }

    // Runs the plug-in on one frame (in place in `source`).
    virtual bool calculate(IQZVideoFrame* source, IQZVideoFrame* destination, void** instanceData,
                           int32_t frameNumber, void* vfxInstance) = 0;
    // False: cancelled or failed.
    virtual bool ShowPropertiesDialog(void** instanceData, HWND owner, void* vfxInstance) = 0;
    virtual bool VideoResolutionChanged(const BitmapInfoHeader* oldHeader, const BitmapInfoHeader* newHeader,
                                        const uint8_t* bits, void** instanceData, void* reserved) = 0;
    virtual std::string GetName() { return "Undefined"; }
    virtual std::string getCurrentPropertyStateDescription(void** /*instanceData*/,
                                                           const BitmapInfoHeader* /*header*/) {
        return "Undefined State";
    }
    virtual std::string GetDescription() { return "Undefined Description"; }
    virtual std::string GetAuthor() { return "Unknown Author"; }
    virtual bool LoadPlugin(void** instanceData, int32_t* size, void* reserved, int32_t framesPerSecond,
                            int32_t width, int32_t height, void* reserved2, void* vfxInstance) = 0;
    virtual bool freeEverything(void** instanceData) = 0;
    virtual bool CreateNewDataInstance(void** instanceData, int32_t* size, void* vfxInstance) = 0;
    virtual bool DestroyDataInstance(void** instanceData) = 0;
    virtual bool ProbeFile(const std::string& path, std::string* displayName, std::string* description,
                           int32_t width, int32_t height, void* reserved) = 0;

    // The file name the registry knows it by, and its full path.
    std::string name = "undefined";
    std::string path = "undefined";
    uint32_t users = 0;

protected:
    uint8_t active_ = 1;
};

// The one entry through which the rest of the program reaches objects' video
// plug-in chains: a command number and a parameter record, and the small
// wrappers the arrangement, the project files and the video engine call.
#pragma once

#include <cstdint>
#include <string>

#include "engine/video/vfx_modules/vfx_host_services.h"
#include "platform/base/wintypes.h"

struct PlayListEntry;
namespace vidcraft::video::vfx {
class IObjectPluginRenderer;
}
struct ProjektInfo;
struct IQZVideoFrame;
struct VideoPluginChainEntry;
class VideoPluginManager;
class VideoPluginTuvoConnection;

struct VideoPluginManagerExecuteParams {
    VideoPluginManagerExecuteParams() { Reset(); }
    virtual ~VideoPluginManagerExecuteParams() = default;
    void Reset();

    ProjektInfo* project;
    PlayListEntry* object;
    PlayListEntry* sourceObject;
    std::string fileName;
    std::string path;
    int32_t type;
    int32_t position;
    IQZVideoFrame* frame;
    IQZVideoFrame* destinationFrame;
    void** data;
    int32_t* size;
    uint32_t enabled;
    void** windowOut;
    VideoPluginTuvoConnection* connection;
    VideoPluginChainEntry* entry;
    uint8_t releaseAll;
    uint32_t stageMask;
};

// Runs the manager dialog for an object; the dialog installs one at start-up.
class IVideoPluginManagerDialogRunner {
public:
    virtual ~IVideoPluginManagerDialogRunner() = default;
    virtual void OpenForObject(PlayListEntry* object, VideoPluginManager& registry) = 0;
};
void SetVideoPluginManagerDialogRunner(IVideoPluginManagerDialogRunner* runner);

// The registry the entry works with (null: the program's one); for tests.
void SetVideoPluginManagerEntryRegistry(VideoPluginManager* registry);

bool ExecuteVideoPluginManager(int32_t command, VideoPluginManagerExecuteParams* params);

// The open manager dialog's window is recorded by `SetVideoPluginManagerWindow`
// (vfx_host_services.h); commands 6 and 7 read it.
void OpenVideoPluginManager(PlayListEntry* object);
bool AddVideoPluginFromChunk(ProjektInfo* project, PlayListEntry* object, const std::string& fileName,
                             const std::string& path, int32_t type, void** data, int32_t* size, uint32_t enabled);
bool ReleaseObjectVideoPluginChain(PlayListEntry* object, uint8_t releaseAll);
bool RenderObjectVideoPlugins(IQZVideoFrame* frame, IQZVideoFrame* destination, PlayListEntry* object,
                              int32_t position, uint32_t stageMask);
// The same as the engine's object plug-in renderer (source_corrections.h).
vidcraft::video::vfx::IObjectPluginRenderer& ObjectVideoPluginRenderer();
bool CopyVideoPluginChain(PlayListEntry* source, PlayListEntry* target);
// Installs (and removes) the model's copy and free of objects' chains.
void RegisterVideoPluginChainHooks();
void UnregisterVideoPluginChainHooks();

// The manager entry and its wrappers (see video_plugin_manager_entry.h).
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"

#include <atomic>
#include <memory>
#include <new>

#include "core/messages/message_box.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx/source_corrections.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"

namespace {

// An object qualifies when any one of these four bits (0x10, 0x2000, 0x10000, 0x20000) is set in
// its si_Flags; 0x2000 alone is enough.
constexpr uint32_t kManagerMaterialBits = 0x32010;

// Neither pointer is owned. The atomics cover only the swap of the pointer, so an installed object
// must stay alive until it has been replaced and the calls already using it have ended.
std::atomic<IVideoPluginManagerDialogRunner*> g_runner{nullptr};
std::atomic<VideoPluginManager*> g_registry{nullptr};

// The override is looked up on each call, so a newly installed registry counts from the next
// command on. The program's own registry is asked for, and so made, only while there is no
// override.
VideoPluginManager& Registry() {
    VideoPluginManager* own = g_registry.load();
    return own != nullptr ? *own : GetVideoPluginManager();
}

void OpenManagerDialog(PlayListEntry* object) {
    // The pointer tests must come before the flag test; an object without sample info gets the
    // same message as no object at all.
    const bool suitable = object != nullptr && object->ple_SampleInfo != nullptr &&
                          (object->ple_SampleInfo->si_Flags & kManagerMaterialBits) != 0;
    if (!suitable) {
        ShowMessage(
            "The video plug-in dialog cannot be opened because an object has not been selected yet. Please select "
            "a picture or video object in your movie and open the video plug-in dialog again.");
        return;
    }
    IVideoPluginManagerDialogRunner* runner = g_runner.load();
    if (runner == nullptr) {
        VideoPluginLogText("The video plug-in manager dialog is not available");
        return;
    }
    runner->OpenForObject(object, Registry());
}

}  // namespace

// Frees nothing, so a connection made by command 8 must be taken out of the record first. All
// fields become null, empty or zero except enabled, which starts as 1; a wrapper then sets only
// what its command reads.
void VideoPluginManagerExecuteParams::Reset() {
    project = nullptr;
    object = nullptr;
    sourceObject = nullptr;
    fileName.clear();
    path.clear();
    type = 0;
    position = 0;
    frame = nullptr;
    destinationFrame = nullptr;
    data = nullptr;
    size = nullptr;
    enabled = 1;
    windowOut = nullptr;
    connection = nullptr;
    entry = nullptr;
    releaseAll = 0;
    stageMask = 0;
}

void SetVideoPluginManagerDialogRunner(IVideoPluginManagerDialogRunner* runner) { g_runner.store(runner); }
void SetVideoPluginManagerEntryRegistry(VideoPluginManager* registry) { g_registry.store(registry); }

// The result tells whether a command had the arguments it needs, not how the chain operation went,
// since the outcome of the connection calls is not passed on. Commands 1 to 5 need a record and an
// object; unknown numbers do nothing and return true. Command 6 is answered before the null test
// because it reads no record.
bool ExecuteVideoPluginManager(int32_t command, VideoPluginManagerExecuteParams* params) {
    VideoPluginManager& registry = Registry();
    if (command == 6) return IsVideoPluginManagerOpen();
    if (params == nullptr) return command != 1 && command != 2 && command != 3 && command != 4 && command != 5;
    switch (command) {
    case 0:
        OpenManagerDialog(params->object);
        return true;
    case 7:
        if (params->windowOut != nullptr) *params->windowOut = GetVideoPluginManagerWindow();
        return true;
    case 8:
        // The caller owns the new connection; nothing here deletes it. When memory runs out the
        // field is null although the result is still true, so callers test the field.
        params->connection = new (std::nothrow) VideoPluginTuvoConnection(params->object, &registry);
        return true;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        break;
    default:
        return true;
    }
    if (params->object == nullptr) return false;
    // This connection lives for one command only; the chain itself hangs on the object's own list
    // fields.
    VideoPluginTuvoConnection connection(params->object, &registry);
    connection.SetProject(params->project);
    switch (command) {
    case 1:
        if (params->data == nullptr || params->size == nullptr) return false;
        // Only the low byte of enabled goes on: 0x101 arrives as 1, 0x100 as 0.
        connection.AddPlugin(params->fileName, params->path, params->type, params->data, params->size, nullptr,
                             static_cast<uint8_t>(params->enabled & 0xFF));
        return true;
    case 2:
        connection.RemovePlugin(params->fileName, params->entry);
        return true;
    case 3:
        connection.ResetChain(params->object, params->releaseAll != 0);
        return true;
    case 4:
        if (params->frame == nullptr) return false;
        connection.RenderChain(params->frame, params->destinationFrame, params->position, params->stageMask);
        return true;
    // Only command 5 gets here, as the first switch has already returned for all other numbers.
    default:
        if (params->sourceObject == nullptr) return false;
        connection.CopyChainFrom(params->sourceObject);
        return true;
    }
}

void OpenVideoPluginManager(PlayListEntry* object) {
    VideoPluginManagerExecuteParams params;
    params.object = object;
    ExecuteVideoPluginManager(0, &params);
}

bool AddVideoPluginFromChunk(ProjektInfo* project, PlayListEntry* object, const std::string& fileName,
                             const std::string& path, int32_t type, void** data, int32_t* size, uint32_t enabled) {
    VideoPluginManagerExecuteParams params;
    params.project = project;
    params.object = object;
    params.fileName = fileName;
    params.path = path;
    params.type = type;
    params.data = data;
    params.size = size;
    params.enabled = enabled;
    return ExecuteVideoPluginManager(1, &params);
}

// Always returns true: a null object makes command 3 fail, and that result is dropped, so there is
// simply nothing to release.
bool ReleaseObjectVideoPluginChain(PlayListEntry* object, uint8_t releaseAll) {
    VideoPluginManagerExecuteParams params;
    params.object = object;
    params.releaseAll = releaseAll;
    ExecuteVideoPluginManager(3, &params);
    return true;
}

bool RenderObjectVideoPlugins(IQZVideoFrame* frame, IQZVideoFrame* destination, PlayListEntry* object,
                              int32_t position, uint32_t stageMask) {
    VideoPluginManagerExecuteParams params;
    params.frame = frame;
    params.destinationFrame = destination;
    params.object = object;
    params.position = position;
    params.stageMask = stageMask;
    return ExecuteVideoPluginManager(4, &params);
}

namespace {
class ChainRenderer final : public vidcraft::video::vfx::IObjectPluginRenderer {
public:
    bool RenderObjectPlugins(IQZVideoFrame* frame, IQZVideoFrame* destination, PlayListEntry* ple, int32_t position,
                             uint32_t stageMask) override {
        return RenderObjectVideoPlugins(frame, destination, ple, position, stageMask);
    }
};
}  // namespace

vidcraft::video::vfx::IObjectPluginRenderer& ObjectVideoPluginRenderer() {
    static ChainRenderer renderer;
    return renderer;
}

// The target must be a fresh field-by-field copy: its list fields are reset, not released, so a
// chain of its own would be lost. The reset comes before the copy command, which would otherwise
// work on the source's entries through the target. With a null source the target is left with an
// empty list.
bool CopyVideoPluginChain(PlayListEntry* source, PlayListEntry* target) {
    if (target != nullptr) {
        // The copy's list fields still describe the source's list.
        ListInit(&target->ple_VideoPlugins, &target->ple_VideoPluginCount);
    }
    VideoPluginManagerExecuteParams params;
    params.object = target;
    params.sourceObject = source;
    ExecuteVideoPluginManager(5, &params);
    return true;
}

namespace {
// An object's copy gets its own chain; a freed object's chain is released.
class ChainCopies final : public IVideoPluginChainCopies {
public:
    void DuplicateChain(const PlayListEntry* source, PlayListEntry* target) override {
        CopyVideoPluginChain(const_cast<PlayListEntry*>(source), target);
    }
    // The flag is folded to 0 or 1 before it is narrowed to a byte; a plain cast would turn 256
    // into 0.
    void ReleaseChain(PlayListEntry* ple, int flag) override { ReleaseObjectVideoPluginChain(ple, flag != 0 ? 1 : 0); }
};
ChainCopies g_chainCopies;
}  // namespace

void RegisterVideoPluginChainHooks() { SetVideoPluginChainCopies(&g_chainCopies); }
void UnregisterVideoPluginChainHooks() { SetVideoPluginChainCopies(nullptr); }

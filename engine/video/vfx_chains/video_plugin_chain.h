// The chain of video plug-ins an object carries, and the connection through
// which callers work on one object's chain: adding (finding a moved plug-in
// file by name in the plug-in folders), removing, resetting, reordering,
// copying and running the chain on a frame by stage mask.
//
// Chain edits and renders are serialised by one chain lock; RenderChain holds
// it for its whole walk, so an entry is never freed under a running filter.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"

struct PlayListEntry;
struct ProjektInfo;
struct IQZVideoFrame;

inline constexpr size_t kVideoPluginTextSize = 260;

// Stage flags of an entry and of the object's summary.
inline constexpr uint32_t kStageObjectTime = 0x01;
inline constexpr uint32_t kStageSource = 0x02;
inline constexpr uint32_t kStageProperty22 = 0x04;
inline constexpr uint32_t kStageProperty29 = 0x08;
inline constexpr uint32_t kStageProperty30 = 0x10;
inline constexpr uint32_t kStageRaw = 0x20;

struct VideoPluginChainEntry {
    VIDEO_PLUGIN_COUNTED_MEMORY

    ListNode node;
    int32_t type = 0;
    char name[kVideoPluginTextSize] = {};
    char path[kVideoPluginTextSize] = {};
    void* data = nullptr;
    int32_t dataSize = 0;
    uint8_t enabled = 1;
    uint32_t stageFlags = 0;
    void* vfxInstance = nullptr;
};

// Copies `text` into a 260-byte field, cut back to a whole UTF-8 character;
// false (field left empty) when it does not fit whole.
bool CopyVideoPluginText(char (&field)[kVideoPluginTextSize], const std::string& text);

class VideoPluginTuvoConnection {
public:
    VideoPluginTuvoConnection(PlayListEntry* object, VideoPluginManager* registry);
    virtual ~VideoPluginTuvoConnection() = default;
    VideoPluginTuvoConnection(const VideoPluginTuvoConnection&) = delete;
    VideoPluginTuvoConnection& operator=(const VideoPluginTuvoConnection&) = delete;

    // The project frame numbers are counted in (null: the default rate).
    void SetProject(const ProjektInfo* project) { project_ = project; }

    // `data`/`size` null: a plug-in newly chosen by the user, whose settings
    // open at once (cancelled: nothing is added). The stored path is used
    // only when it lies inside a plug-in folder; otherwise the file is
    // searched for (missing_video_plugin_search.h) with `project`, else the
    // connection's project, else the current one.
    virtual VideoPluginChainEntry* AddPlugin(const std::string& fileName, const std::string& path, int32_t type,
                                             void** data, int32_t* size, HWND owner, uint8_t enabled,
                                             const ProjektInfo* project = nullptr);
    virtual bool RemovePlugin(const std::string& fileName, VideoPluginChainEntry* entry);
    // Asks the registry whether the file is a plug-in of the type, at the
    // bound object's source size (800 x 600 without one). Only files inside
    // the plug-in folders are ever loaded; others are refused unread.
    virtual bool ProbePluginFile(const std::string& path, int32_t type, std::string* displayName,
                                 std::string* description);
    virtual bool RemovePluginsOfType(PlayListEntry* object, int32_t type);
    virtual bool ResetChain(PlayListEntry* object, bool releaseAll);
    // `position` in samples of the project; mask 0x01 counts from the object's start.
    virtual bool RenderChain(IQZVideoFrame* frame, IQZVideoFrame* destination, int32_t position, uint32_t mask);
    virtual bool CopyChainFrom(PlayListEntry* source);
    virtual bool CopyChainTo(PlayListEntry* target);
    // Copies of the source's entries go after the bound object's own.
    virtual bool AppendChainFrom(PlayListEntry* source);
    virtual bool ReorderChain(const std::vector<std::pair<std::string, VideoPluginChainEntry*>>& pairs);
    // ".vdp" presets of the bound object's chain (plugin_chain_storage.h):
    // false without an object, or when the file cannot be written, opened
    // or read; the chain is replaced only by a preset checked whole.
    virtual bool SavePresetFile(const std::string& path);
    virtual bool LoadPresetFile(const std::string& path);
    virtual bool ReadPresetInfo(const std::string& path, int32_t info[3]);
    virtual const std::vector<VideoPluginChainEntry*>& GetChainEntries();
    virtual std::string GetPluginStateText(const std::string& fileName, VideoPluginChainEntry* entry);
    virtual void SetPluginEnabled(const std::string& fileName, VideoPluginChainEntry* entry, uint8_t enabled);
    virtual bool IsPluginEnabled(const std::string& fileName, VideoPluginChainEntry* entry);
    virtual void MarkObjectForRedraw();
    virtual PlayListEntry* GetObject() { return object_; }
    virtual void SetObject(PlayListEntry* object) { object_ = object; }

private:
    VideoPluginChainEntry* Find(const std::string& fileName, VideoPluginChainEntry* entry, bool ignoreCase);
    void ReleaseEntry(PlayListEntry* object, VideoPluginChainEntry* entry);
    bool CopyChain(PlayListEntry* source, PlayListEntry* target, bool replace = true);

    PlayListEntry* object_;
    VideoPluginManager* registry_;
    const ProjektInfo* project_ = nullptr;
    std::vector<VideoPluginChainEntry*> entries_;
};

// Recomputes every entry's stage flags and the object's summary.
void UpdateVideoPluginStages(PlayListEntry* object);

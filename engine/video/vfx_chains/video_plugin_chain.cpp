// The chain connection of one object (see video_plugin_chain.h).
#include "engine/video/vfx_chains/video_plugin_chain.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/memory/list_access.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/vfx_chains/missing_video_plugin_search.h"
#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/vd_plugin.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"

namespace {

constexpr uint32_t kObjectRedrawFlag = 0x800;

NodeList* ChainOf(PlayListEntry* object) { return &object->ple_VideoPlugins; }

VideoPluginChainEntry* FirstEntry(PlayListEntry* object) {
    return ListFirstAs<VideoPluginChainEntry>(ChainOf(object));
}

bool IsChainFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A name read from outside is a bare file name.
bool IsBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// A chain edit stops playback, as other edits of what plays do.
void StopPlaybackForChainEdit() {
    IFrameCachePlayback& playback = FrameCachePlayback();
    if (playback.IsPlaying()) playback.StopPlaybackForEdit();
}

void FreeEntry(VideoPluginChainEntry* entry) {
    // A VirtualDub filter frees the block when its user is released; the
    // maker's kinds keep their settings in their instance and leave a block
    // the entry took over to the entry. The entry owns its VFX instance.
    if (entry->data != nullptr) FreeVideoPluginBlock(entry->data, entry->dataSize);
    delete static_cast<VfxInstance*>(entry->vfxInstance);
    delete entry;
}

// A position in samples as a frame of the project, rounded down: a position
// before the object's start belongs to the frame before it, not to frame 0.
int32_t FrameAtOrBefore(const ProjektInfo* project, int64_t position) {
    const double rate = project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : 44100.0;
    const double fps = project != nullptr && project->pi_FrameRate > 0.0 ? project->pi_FrameRate : 25.0;
    const double frame = std::floor(static_cast<double>(position) * fps / rate);
    if (frame <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (frame >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(frame);
}

bool HasVfxInstance(int32_t type) { return type == kVideoPluginSingleEffect || type == kVideoPluginColourCorrection; }

}  // namespace

bool CopyVideoPluginText(char (&field)[kVideoPluginTextSize], const std::string& text) {
    std::memset(field, 0, sizeof field);
    if (text.size() >= kVideoPluginTextSize) return false;
    std::memcpy(field, text.data(), text.size());
    return true;
}

void UpdateVideoPluginStages(PlayListEntry* object) {
    if (object == nullptr) return;
    uint32_t any = 0;
    uint32_t every = kStageProperty22 | kStageProperty29 | kStageProperty30;
    for (VideoPluginChainEntry* e = FirstEntry(object); e != nullptr; e = ListNextAs(e)) {
        // VirtualDub filters work on the source picture; the maker's kinds
        // report their own stage through their instance, which sets its bits.
        if (e->type == kVideoPluginVirtualDub) e->stageFlags |= kStageSource;
        any |= e->stageFlags & (kStageObjectTime | kStageSource | kStageRaw);
        every &= e->stageFlags;
    }
    object->ple_VideoPluginStages = any | every;
}

VideoPluginTuvoConnection::VideoPluginTuvoConnection(PlayListEntry* object, VideoPluginManager* registry)
    : object_(object), registry_(registry) {}

VideoPluginChainEntry* VideoPluginTuvoConnection::Find(const std::string& fileName, VideoPluginChainEntry* entry,
                                                       bool ignoreCase) {
    if (object_ == nullptr) return nullptr;
    for (VideoPluginChainEntry* e = FirstEntry(object_); e != nullptr; e = ListNextAs(e)) {
        if (e != entry) continue;
        const bool same = ignoreCase ? strcasecmp(e->name, fileName.c_str()) == 0 : fileName == e->name;
        if (same) return e;
    }
    return nullptr;
}

VideoPluginChainEntry* VideoPluginTuvoConnection::AddPlugin(const std::string& fileName, const std::string& path,
                                                            int32_t type, void** data, int32_t* size, HWND owner,
                                                            uint8_t enabled, const ProjektInfo* project) {
    if (object_ == nullptr || type == 0 || registry_ == nullptr) return nullptr;
    auto* entry = new (std::nothrow) VideoPluginChainEntry{};
    if (entry == nullptr) {
        ShowVideoPluginError(fileName, kVpeMemory);
        return nullptr;
    }
    entry->type = type;
    entry->enabled = enabled;
    if (!IsBareFileName(fileName) || !CopyVideoPluginText(entry->name, fileName)) {
        FreeEntry(entry);
        return nullptr;
    }
    if (project == nullptr) project = project_;
    if (project == nullptr) project = ArrangerServices().GetCurrentPI();
    // A stored path is data: only a file inside the plug-in folders is taken
    // as it is; any other is looked for by name.
    MissingVideoPluginResult found;
    if (IsChainFile(path) && IsInVideoPluginFolder(path)) {
        found.path = path;
    } else {
        found = FindMissingVideoPlugin(fileName, path, project);
    }
    if (found.path.empty() || !CopyVideoPluginText(entry->path, found.path)) {
        FreeEntry(entry);
        return nullptr;
    }
    const bool newlyChosen = data == nullptr;
    if (HasVfxInstance(type)) {
        entry->vfxInstance = new (std::nothrow) VfxInstance(object_);
        if (entry->vfxInstance == nullptr) {
            FreeEntry(entry);
            return nullptr;
        }
    }
    if (!newlyChosen && size != nullptr && *size > 0 && *data != nullptr) {
        // The block is taken: an effect instance keeps a copy as its
        // settings and the block goes at once; otherwise the entry keeps it.
        if (auto* instance = static_cast<VfxInstance*>(entry->vfxInstance)) {
            instance->LoadPrivateData(*data, *size);
            FreeVideoPluginBlock(*data, *size);
        } else {
            entry->data = *data;
            entry->dataSize = *size;
        }
        *data = nullptr;
    }
    // The folder of a file the user picked becomes a plug-in folder first:
    // modules are loaded from plug-in folders only.
    if (found.manualSearch) RememberManualSearchFolder(found.path);
    const FrameSize source = GetObjectSourceSize(object_);
    if (!registry_->AcquirePlugin(type, fileName, found.path, &entry->data, &entry->dataSize, source.width,
                                  source.height, entry->vfxInstance)) {
        FreeEntry(entry);
        MarkObjectForRedraw();
        return nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
        if (type == kVideoPluginColourCorrection && newlyChosen) {
            ListAddHead(ChainOf(object_), &entry->node, &object_->ple_VideoPluginCount, kListLockGlobal);
        } else if (type == kVideoPluginColourCorrection) {
            // Stored ones come before every other plug-in in the order they
            // were stored: each at the head would turn a list of two round
            // with every load.
            CListAccess list;
            VideoPluginChainEntry* before = ListFirstAs<VideoPluginChainEntry>(ChainOf(object_));
            while (before != nullptr && before->type == type) before = ListNextAs(before);
            ListInsertBefore(ChainOf(object_), &entry->node, before != nullptr ? &before->node : nullptr,
                             &object_->ple_VideoPluginCount);
        } else {
            ListAddTail(ChainOf(object_), &entry->node, &object_->ple_VideoPluginCount, kListLockGlobal);
        }
    }
    if (newlyChosen && !registry_->ShowPluginSettings(fileName, &entry->data, owner, entry->vfxInstance)) {
        StopPlaybackForChainEdit();
        RemovePlugin(fileName, entry);
        return nullptr;
    }
    if (owner != nullptr) MarkObjectForRedraw();
    StopPlaybackForChainEdit();
    UpdateVideoPluginStages(object_);
    return entry;
}

void VideoPluginTuvoConnection::ReleaseEntry(PlayListEntry* object, VideoPluginChainEntry* entry) {
    registry_->ReleasePlugin(entry->name, &entry->data);
    ListRemove(&entry->node, &object->ple_VideoPluginCount, kListLockGlobal);
    FreeEntry(entry);
}

bool VideoPluginTuvoConnection::ProbePluginFile(const std::string& path, int32_t type, std::string* displayName,
                                                std::string* description) {
    if (registry_ == nullptr || !IsInVideoPluginFolder(path)) return false;
    int32_t width = 800, height = 600;
    if (object_ != nullptr) {
        const FrameSize size = GetObjectSourceSize(object_);
        if (size.width > 0 && size.height > 0) {
            width = size.width;
            height = size.height;
        }
    }
    return registry_->ProbePlugin(path, type, displayName, description, width, height);
}

bool VideoPluginTuvoConnection::RemovePlugin(const std::string& fileName, VideoPluginChainEntry* entry) {
    if (object_ == nullptr) return false;
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    if (VideoPluginChainEntry* found = Find(fileName, entry, true)) ReleaseEntry(object_, found);
    MarkObjectForRedraw();
    UpdateVideoPluginStages(object_);
    return true;
}

bool VideoPluginTuvoConnection::RemovePluginsOfType(PlayListEntry* object, int32_t type) {
    PlayListEntry* target = object != nullptr ? object : object_;
    if (target == nullptr) return true;
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    for (VideoPluginChainEntry* e = FirstEntry(target); e != nullptr;) {
        VideoPluginChainEntry* next = ListNextAs(e);
        if (e->type == type) ReleaseEntry(target, e);
        e = next;
    }
    UpdateVideoPluginStages(target);
    target->ple_Flags |= kObjectRedrawFlag;
    return true;
}

bool VideoPluginTuvoConnection::ResetChain(PlayListEntry* object, bool releaseAll) {
    PlayListEntry* target = object != nullptr ? object : object_;
    if (target == nullptr) return false;
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    for (VideoPluginChainEntry* e = FirstEntry(target); e != nullptr;) {
        VideoPluginChainEntry* next = ListNextAs(e);
        // The colour-correction entry stays for a plain reset while its page
        // is open; that page does not exist yet, so every entry goes.
        (void)releaseAll;
        ReleaseEntry(target, e);
        e = next;
    }
    UpdateVideoPluginStages(target);
    target->ple_Flags |= kObjectRedrawFlag;
    return true;
}

bool VideoPluginTuvoConnection::RenderChain(IQZVideoFrame* frame, IQZVideoFrame* destination, int32_t position,
                                            uint32_t mask) {
    if (frame == nullptr || object_ == nullptr) return false;
    int64_t from = position;
    if ((mask & kStageObjectTime) != 0) from -= object_->ple_StartZeit;
    const int32_t frameNumber = FrameAtOrBefore(project_, from);
    // Lock order: the chain lock, then the registry's. Holding the registry's
    // across the walk lets consecutive VirtualDub filters hand their 32-bit
    // picture on instead of converting the frame for each one.
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    std::lock_guard<std::recursive_mutex> plugins(registry_->Lock());
    BeginVdChainRun();
    for (VideoPluginChainEntry* e = FirstEntry(object_); e != nullptr; e = ListNextAs(e)) {
        if (e->enabled == 0 || (e->stageFlags & mask) == 0) continue;
        const bool virtualDub = e->type == kVideoPluginVirtualDub;
        if (!virtualDub) ForgetVdChainPicture();
        const bool ran = registry_->RunPlugin(frame, destination, e->name, &e->data, frameNumber, e->vfxInstance);
        if (!virtualDub) ForgetVdChainPicture();
        if (!ran) {
            registry_->SetPluginActive(e->name, 0);
            break;
        }
    }
    EndVdChainRun();
    return true;
}

bool VideoPluginTuvoConnection::CopyChain(PlayListEntry* source, PlayListEntry* target, bool replace) {
    if (source == nullptr || target == nullptr || source == target) return false;
    // Measured before the chain lock: measuring may open the object's media.
    const FrameSize size = GetObjectSourceSize(object_);
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    if (replace) ResetChain(target, true);
    for (VideoPluginChainEntry* s = FirstEntry(source); s != nullptr; s = ListNextAs(s)) {
        auto* entry = new (std::nothrow) VideoPluginChainEntry{};
        if (entry == nullptr) break;
        entry->type = s->type;
        std::memcpy(entry->name, s->name, sizeof entry->name);
        std::memcpy(entry->path, s->path, sizeof entry->path);
        entry->enabled = s->enabled;
        entry->stageFlags = s->stageFlags;
        if (const auto* instance = static_cast<const VfxInstance*>(s->vfxInstance)) {
            entry->vfxInstance = new (std::nothrow) VfxInstance(target, *instance);
            if (entry->vfxInstance == nullptr) {
                FreeEntry(entry);
                break;
            }
        }
        if (s->data != nullptr && s->dataSize > 0) {
            entry->data = AllocateVideoPluginBlock(s->dataSize);
            if (entry->data != nullptr) {
                std::memcpy(entry->data, s->data, static_cast<size_t>(s->dataSize));
                entry->dataSize = s->dataSize;
            }
        }
        // The plug-in is acquired for the copy; the entry joins the chain
        // whatever the acquisition's result, as its original did.
        registry_->AcquirePlugin(entry->type, entry->name, entry->path, &entry->data, &entry->dataSize, size.width,
                                 size.height, entry->vfxInstance);
        ListAddTail(ChainOf(target), &entry->node, &target->ple_VideoPluginCount, kListLockGlobal);
    }
    UpdateVideoPluginStages(target);
    return true;
}

bool VideoPluginTuvoConnection::CopyChainFrom(PlayListEntry* source) {
    CopyChain(source, object_);
    return true;
}

bool VideoPluginTuvoConnection::CopyChainTo(PlayListEntry* target) { return CopyChain(object_, target); }

bool VideoPluginTuvoConnection::AppendChainFrom(PlayListEntry* source) { return CopyChain(source, object_, false); }

bool VideoPluginTuvoConnection::ReorderChain(const std::vector<std::pair<std::string, VideoPluginChainEntry*>>& pairs) {
    if (object_ == nullptr) return true;
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    // The named entries in pair order, each once (linking one entry twice
    // would break the list).
    std::vector<VideoPluginChainEntry*> order;
    for (const auto& [name, entry] : pairs) {
        VideoPluginChainEntry* e = Find(name, entry, false);
        if (e == nullptr || e->type == kVideoPluginColourCorrection) continue;
        if (std::find(order.begin(), order.end(), e) == order.end()) order.push_back(e);
    }
    // Entries no pair names follow in their old order: a reorder never
    // loses a plug-in of the user's.
    std::vector<VideoPluginChainEntry*> unnamed;
    for (VideoPluginChainEntry* e = FirstEntry(object_); e != nullptr;) {
        VideoPluginChainEntry* next = ListNextAs(e);
        if (e->type != kVideoPluginColourCorrection) {
            ListRemove(&e->node, &object_->ple_VideoPluginCount, kListLockGlobal);
            if (std::find(order.begin(), order.end(), e) == order.end()) unnamed.push_back(e);
        }
        e = next;
    }
    order.insert(order.end(), unnamed.begin(), unnamed.end());
    for (VideoPluginChainEntry* e : order) {
        ListAddTail(ChainOf(object_), &e->node, &object_->ple_VideoPluginCount, kListLockGlobal);
    }
    return true;
}

const std::vector<VideoPluginChainEntry*>& VideoPluginTuvoConnection::GetChainEntries() {
    entries_.clear();
    if (object_ != nullptr) {
        for (VideoPluginChainEntry* e = FirstEntry(object_); e != nullptr; e = ListNextAs(e)) entries_.push_back(e);
    }
    return entries_;
}

std::string VideoPluginTuvoConnection::GetPluginStateText(const std::string& fileName, VideoPluginChainEntry* entry) {
    if (object_ == nullptr) return "Error";
    VideoPluginChainEntry* e = Find(fileName, entry, true);
    return e != nullptr ? registry_->GetPluginStateText(e->name, &e->data) : "Not Found";
}

void VideoPluginTuvoConnection::SetPluginEnabled(const std::string& fileName, VideoPluginChainEntry* entry,
                                                 uint8_t enabled) {
    VideoPluginChainEntry* e = Find(fileName, entry, true);
    if (e == nullptr) return;
    e->enabled = enabled;
    if (enabled != 0) {
        registry_->SetPluginActive(e->name, 1);
        if (e->data != nullptr) registry_->RefreshPluginFormat(e->name, &e->data);
    }
    MarkObjectForRedraw();
}

bool VideoPluginTuvoConnection::IsPluginEnabled(const std::string& fileName, VideoPluginChainEntry* entry) {
    VideoPluginChainEntry* e = Find(fileName, entry, true);
    return e != nullptr && e->enabled != 0 && registry_->IsPluginActive(e->name);
}

void VideoPluginTuvoConnection::MarkObjectForRedraw() {
    if (object_ != nullptr) object_->ple_Flags |= kObjectRedrawFlag;
}

bool VideoPluginTuvoConnection::SavePresetFile(const std::string& path) {
    if (object_ == nullptr) return false;
    const FrameSize source = GetObjectSourceSize(object_);
    return SaveVideoPluginPreset(path, object_, source.width, source.height);
}

bool VideoPluginTuvoConnection::LoadPresetFile(const std::string& path) {
    return object_ != nullptr && LoadVideoPluginPreset(path, *this);
}

bool VideoPluginTuvoConnection::ReadPresetInfo(const std::string& path, int32_t info[3]) {
    return ReadVideoPluginPresetInfo(path, info);
}

/*
 * Keeps one shared plug-in object per file name and counts the chain entries that use it.
 * Acquiring makes and loads the plug-in for its first user and only adds a data block for later
 * ones; releasing undoes this in reverse. Running a frame first tells the plug-in about a changed
 * picture format or data block, then lets it calculate. The public calls that touch the registry
 * take the chain lock and then the registry lock, both recursive, so they may call each other and
 * be called during a chain walk.
 */
#include "engine/video/vfx_chains/video_plugin_manager.h"

#include <atomic>
#include <new>

#include "engine/video/frames/video_frame.h"
#include "engine/video/vfx_chains/vd_plugin.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "platform/ui/message_queue.h"

namespace {

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// maker as it was set up before being registered. The maker is not deleted here.
std::atomic<ISingleEffectPluginMaker*> g_singleEffectMaker{nullptr};

bool SameFormat(const BitmapInfoHeader& a, const BitmapInfoHeader& b) {
    // The two colour counts are not compared.
    return a.biSize == b.biSize && a.biWidth == b.biWidth && a.biHeight == b.biHeight &&
           a.biPlanes == b.biPlanes && a.biBitCount == b.biBitCount && a.biCompression == b.biCompression &&
           a.biSizeImage == b.biSizeImage && a.biXPelsPerMeter == b.biXPelsPerMeter &&
           a.biYPelsPerMeter == b.biYPelsPerMeter;
}

// Both separators count: "fx/a\b.vdf" gives "b.vdf". A path without any is returned whole, and one
// ending in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The registry's lock, taken after the chain lock (one order everywhere).
class RegistryGuard {
public:
    // Members are initialised in the order they are declared, not in the order written here, so
    // chain_ must stay declared before registry_. Swapping them would reverse the lock order
    // against RenderChain and could deadlock.
    explicit RegistryGuard(std::recursive_mutex& registry) : chain_(VideoPluginChainLock()), registry_(registry) {}

private:
    std::lock_guard<std::recursive_mutex> chain_;
    std::lock_guard<std::recursive_mutex> registry_;
};

}  // namespace

// Recursive because chain edits hold it while they call the registry: RemovePlugin locks it, and
// ReleasePlugin locks it again on the same thread through RegistryGuard.
std::recursive_mutex& VideoPluginChainLock() {
    static std::recursive_mutex lock;
    return lock;
}

void SetSingleEffectPluginMaker(ISingleEffectPluginMaker* maker) {
    g_singleEffectMaker.store(maker, std::memory_order_release);
}

// Stands for "no real picture seen yet". A 1920 x 1080 frame differs from this 16 x 16 header, so
// the next RunPlugin announces its format to the plug-in.
BitmapInfoHeader VideoPluginResetFormat() {
    BitmapInfoHeader h{};
    h.biSize = sizeof h;
    h.biWidth = 16;
    h.biHeight = 16;
    h.biPlanes = 1;
    h.biBitCount = 32;
    return h;
}

VideoPluginManager::VideoPluginManager(VideoPluginMaker maker) : maker_(maker) {}

VideoPluginManager::~VideoPluginManager() {
    RegistryGuard guard(lock_);
    for (auto& [name, entry] : registry_) entry.plugin.reset();
    registry_.clear();
}

// A maker given to the constructor replaces the whole choice by type. The result can be null;
// otherwise the caller takes ownership and puts it into a registry entry.
VideoPlugin* VideoPluginManager::MakePlugin(int32_t type, const std::string& fileName) {
    if (maker_ != nullptr) return maker_(type);
    if (type == kVideoPluginVirtualDub) {
        VideoPlugin* plugin = new (std::nothrow) VD_Plugin();
        if (plugin == nullptr) ShowVideoPluginError(fileName, kVpeMemory);
        return plugin;
    }
    if (type == kVideoPluginSingleEffect || type == kVideoPluginColourCorrection) {
        ISingleEffectPluginMaker* maker = g_singleEffectMaker.load(std::memory_order_acquire);
        if (maker == nullptr) {
            VideoPluginLog(" ## ! plug-ins of type %d are not available (%s)", static_cast<int>(type),
                           fileName.c_str());
            return nullptr;
        }
        return maker->MakePlugin(type);
    }
    return nullptr;
}

// The message is posted, not sent, so the window's handler is not waited for while the caller
// still holds both locks.
void VideoPluginManager::NotifyFailure() {
    if (managerWindow_ != nullptr) PostMessage(managerWindow_, kVideoPluginDeactivatedMessage, 0, 0);
}

// The file name alone is the key, so a second user shares the plug-in already loaded and its path
// is not used. With one user present the count goes from 1 to 2 and only a new data block is made;
// if that is refused, the count returns to 1. A registered plug-in with no users is loaded again
// as for a first user.
bool VideoPluginManager::AcquirePlugin(int32_t type, const std::string& fileName, const std::string& path,
                                       void** instanceData, int32_t* size, int32_t width, int32_t height,
                                       void* vfxInstance) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end() || it->second.plugin == nullptr) {
        VideoPlugin* plugin = MakePlugin(type, fileName);
        if (plugin == nullptr) return false;
        VideoPluginRegistryEntry fresh;
        fresh.plugin.reset(plugin);
        it = registry_.insert_or_assign(fileName, std::move(fresh)).first;
    }
    VideoPlugin* plugin = it->second.plugin.get();
    ++plugin->users;
    if (plugin->users >= 2) {
        // A refused block (another size than the plug-in's) is not run with.
        if (plugin->CreateNewDataInstance(instanceData, size, vfxInstance)) return true;
        --plugin->users;
        return false;
    }
    // Name and path are set before LoadPlugin, which gets neither as an argument.
    plugin->name = fileName;
    plugin->path = path;
    if (plugin->LoadPlugin(instanceData, size, nullptr, 25, width, height, nullptr, vfxInstance)) return true;
    --plugin->users;
    if (plugin->users == 0) {
        plugin->freeEverything(instanceData);
    } else {
        plugin->DestroyDataInstance(instanceData);
    }
    // The entry owns the plug-in, so erasing it also deletes the object and `plugin` must not be
    // used afterwards. The next acquire starts with a fresh one.
    registry_.erase(it);
    return false;
}

// With two users, the first release takes the count from 2 to 1 and destroys only its own block;
// the second reaches 0 and frees everything. The plug-in object stays registered even then, ready
// to be loaded again. The block is compared with the recorded one before the release calls,
// because they receive the pointer's address and may change it. An unknown name counts as already
// released.
bool VideoPluginManager::ReleasePlugin(const std::string& fileName, void** instanceData) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end() || it->second.plugin == nullptr) return true;
    VideoPluginRegistryEntry& entry = it->second;
    VideoPlugin* plugin = entry.plugin.get();
    // The block about to go must never be announced to the filter again.
    const bool wasRecorded = instanceData != nullptr && *instanceData != nullptr && *instanceData == entry.lastInstance;
    if (plugin->users > 0) --plugin->users;
    if (plugin->users == 0) {
        plugin->freeEverything(instanceData);
        entry.lastInstance = nullptr;
        entry.lastFormat = VideoPluginResetFormat();
    } else {
        plugin->DestroyDataInstance(instanceData);
        if (wasRecorded) entry.lastInstance = nullptr;
    }
    return true;
}

// Probing adds no user. A plug-in in use answers from what it has loaded instead of being probed
// again. One made just for the probe stays registered with a count of 0, where a later
// AcquirePlugin under the same name finds it.
bool VideoPluginManager::ProbePlugin(const std::string& path, int32_t type, std::string* displayName,
                                     std::string* description, int32_t width, int32_t height) {
    RegistryGuard guard(lock_);
    const std::string key = FileNameOf(path);
    auto it = registry_.find(key);
    if (it == registry_.end() || it->second.plugin == nullptr) {
        VideoPlugin* plugin = MakePlugin(type, key);
        if (plugin == nullptr) return false;
        VideoPluginRegistryEntry fresh;
        fresh.plugin.reset(plugin);
        it = registry_.insert_or_assign(key, std::move(fresh)).first;
    }
    VideoPlugin* plugin = it->second.plugin.get();
    if (plugin->users > 0) {
        if (displayName != nullptr) *displayName = plugin->GetName();
        if (description != nullptr) *description = plugin->GetDescription();
        return true;
    }
    return plugin->ProbeFile(path, displayName, description, width, height, nullptr);
}

bool VideoPluginManager::RunPlugin(IQZVideoFrame* frame, IQZVideoFrame* destination, std::string_view fileName,
                                   void** instanceData, int32_t frameNumber, void* vfxInstance) {
    if (frame == nullptr) return false;
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    if (header == nullptr) return false;
    void* current = instanceData != nullptr ? *instanceData : nullptr;

    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end()) it = registry_.emplace(std::string(fileName), VideoPluginRegistryEntry{}).first;
    VideoPluginRegistryEntry& entry = it->second;
    // Without a plug-in the frame is left as it is and the run counts as a success, because a
    // false result would make RenderChain stop the rest of the chain. Format and block are still
    // recorded.
    if (entry.plugin == nullptr) {
        BitmapInfoHeader h{};
        h.biSize = sizeof h;
        h.biWidth = header->biWidth > 0 ? header->biWidth : 16;
        h.biHeight = header->biHeight > 0 ? header->biHeight : 16;
        h.biPlanes = 1;
        h.biBitCount = header->biBitCount != 0 ? header->biBitCount : 32;
        entry.lastFormat = h;
        entry.lastInstance = current;
        return true;
    }
    VideoPlugin* plugin = entry.plugin.get();
    // Chain entries of several objects can share this plug-in, so a change of block matters as
    // much as a change of size. If block A ran last and B comes now, A is passed as the announced
    // block and B is recorded afterwards. The local copy keeps the plug-in from changing the
    // caller's pointer through this call.
    if (!SameFormat(entry.lastFormat, *header) || entry.lastInstance != current) {
        void* announced = entry.lastInstance != nullptr ? entry.lastInstance : current;
        const bool wasActive = plugin->IsActive() != 0;
        plugin->VideoResolutionChanged(&entry.lastFormat, header, frame->GetBits(), &announced, nullptr);
        // Recorded even if the plug-in refused the format, so the same change is not announced
        // again with each following frame.
        entry.lastFormat = *header;
        entry.lastInstance = current;
        // A filter that refused the new format is switched off: the open
        // manager dialog hears of it as of a failed run.
        if (wasActive && plugin->IsActive() == 0) NotifyFailure();
    }
    if (plugin->calculate(frame, destination, instanceData, frameNumber, vfxInstance)) return true;
    plugin->SetActive(0);
    NotifyFailure();
    return false;
}

// Old and new format are the same here: the call repeats the last known format without a picture.
// It is tried without a data block first and with the caller's block only if that fails; after two
// refusals the plug-in is switched off.
bool VideoPluginManager::RefreshPluginFormat(const std::string& fileName, void** instanceData) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end() || it->second.plugin == nullptr) return false;
    VideoPluginRegistryEntry& entry = it->second;
    VideoPlugin* plugin = entry.plugin.get();
    if (plugin->VideoResolutionChanged(&entry.lastFormat, &entry.lastFormat, nullptr, nullptr, nullptr)) return true;
    if (plugin->VideoResolutionChanged(&entry.lastFormat, &entry.lastFormat, nullptr, instanceData, nullptr)) {
        return true;
    }
    plugin->SetActive(0);
    NotifyFailure();
    return false;
}

// Both locks are held until the dialog call returns, so RenderChain on another thread waits that
// long. AddPlugin takes a false result as a cancel and removes the new entry.
bool VideoPluginManager::ShowPluginSettings(const std::string& fileName, void** instanceData, HWND owner,
                                            void* vfxInstance) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr && plugin->ShowPropertiesDialog(instanceData, owner, vfxInstance);
}

// The active state belongs to the shared plug-in and so affects every chain entry with this file
// name, unlike the entry's own enabled flag.
void VideoPluginManager::SetPluginActive(const std::string& fileName, uint8_t active) {
    RegistryGuard guard(lock_);
    if (VideoPlugin* plugin = FindPlugin(fileName)) plugin->SetActive(active);
}

bool VideoPluginManager::IsPluginActive(const std::string& fileName) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr && plugin->IsActive() != 0;
}

std::string VideoPluginManager::GetPluginName(const std::string& fileName) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr ? plugin->GetName() : "Not Found";
}

std::string VideoPluginManager::GetPluginDescription(const std::string& fileName) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr ? plugin->GetDescription() : "Not Found";
}

std::string VideoPluginManager::GetPluginAuthor(const std::string& fileName) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr ? plugin->GetAuthor() : "Not Found";
}

// Looks up the entry itself instead of calling FindPlugin, because the description also needs the
// last format stored beside the plug-in.
std::string VideoPluginManager::GetPluginStateText(const std::string& fileName, void** instanceData) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end() || it->second.plugin == nullptr) return "Not Found";
    return it->second.plugin->getCurrentPropertyStateDescription(instanceData, &it->second.lastFormat);
}

void VideoPluginManager::SetManagerWindow(HWND window) {
    RegistryGuard guard(lock_);
    managerWindow_ = window;
}

HWND VideoPluginManager::GetManagerWindow() {
    RegistryGuard guard(lock_);
    return managerWindow_;
}

// Also true for an entry that has no users or no plug-in, such as RunPlugin leaves for an unknown
// name; GetPluginUsers tells whether it is in use.
bool VideoPluginManager::IsRegistered(const std::string& fileName) {
    RegistryGuard guard(lock_);
    return registry_.count(fileName) != 0;
}

uint32_t VideoPluginManager::GetPluginUsers(const std::string& fileName) {
    RegistryGuard guard(lock_);
    VideoPlugin* plugin = FindPlugin(fileName);
    return plugin != nullptr ? plugin->users : 0;
}

bool VideoPluginManager::GetLastFormat(const std::string& fileName, BitmapInfoHeader* format, void** lastInstance) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    if (it == registry_.end()) return false;
    if (format != nullptr) *format = it->second.lastFormat;
    if (lastInstance != nullptr) *lastInstance = it->second.lastInstance;
    return true;
}

// The pointer is borrowed from the registry and this guard ends on return. Callers therefore hold
// their own RegistryGuard for as long as they use it, which the recursive locks allow.
VideoPlugin* VideoPluginManager::FindPlugin(const std::string& fileName) {
    RegistryGuard guard(lock_);
    auto it = registry_.find(fileName);
    return it != registry_.end() ? it->second.plugin.get() : nullptr;
}

VideoPluginManager& GetVideoPluginManager() {
    static std::once_flag once;
    static VideoPluginManager* manager = nullptr;
    // Made once by whichever thread comes first; never destroyed before exit.
    std::call_once(once, [] { manager = new VideoPluginManager(); });
    return *manager;
}

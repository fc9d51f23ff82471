#include "engine/audio/host/audio_host.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/config/program_folders.h"
#include "core/messages/message_box.h"
#include "core/system/version_info.h"
#include "core/text/text_helpers.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/windows/dsp_fx_window.h"
#include "engine/audio/windows/host_popup_menu.h"

namespace {
IPlayBufferServices g_noPlayBuffer;
std::atomic<IPlayBufferServices*> g_playBuffer{&g_noPlayBuffer};

// Primary language id of the system from LC_ALL, LC_MESSAGES or LANG;
// English (0x09) when none is set or known.
int32_t SystemPrimaryLanguage() {
    const char* lang = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        lang = std::getenv(name);
        if (lang != nullptr && *lang != '\0') break;
    }
    if (lang == nullptr) return 0x09;
    const std::string_view code(lang, std::strlen(lang) >= 2 ? 2 : 0);
    struct Pair {
        const char* code;
        int32_t id;
    };
    static const Pair kPairs[] = {{"en", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"it", 0x10}, {"es", 0x0A},
                                  {"ja", 0x11}, {"nl", 0x13}, {"sv", 0x1D}, {"pl", 0x15}};
    for (const Pair& p : kPairs) {
        if (code == p.code) return p.id;
    }
    return 0x09;
}
}  // namespace

int32_t IPlayBufferServices::PlayBufferLength() { return 0; }

int32_t CAudioHost::GetPlayBufferBytes() const {
    return g_playBuffer.load(std::memory_order_acquire)->PlayBufferLength();
}

void CAudioHost::GetHostInfo(AudioHostInfo* info) const {
    if (info == nullptr) return;
    std::memset(info, 0, sizeof *info);
    info->baseId = 2;
    info->mainId = 2;
    info->interfaceMajor = 3;
    info->interfaceMinor = 1;
    info->languageId = SystemPrimaryLanguage() & 0x3FF;
    CopyStringTerminated(info->name, GetProductName().c_str(), sizeof info->name);
    CopyStringTerminated(info->version, GetProductVersion().c_str(), sizeof info->version);
}

int32_t CGlobalSsbInterface::GetGlobalFlag(int32_t group, int32_t bit) const {
    if (group != 6 || bit != 2048) return 0;
    return (OptionBits() & 0x400u) != 0 ? 1 : 0;
}

void CGlobalSsbInterface::SetGlobalFlag(int32_t group, int32_t bit, bool on) {
    if (group != 6 || bit != 2048) return;
    if (on) {
        options_.fetch_or(0x400u, std::memory_order_acq_rel);
    } else {
        options_.fetch_and(~0x400u, std::memory_order_acq_rel);
    }
}

CGlobalSsbInterface* GetGlobalSsbInterface() {
    static CGlobalSsbInterface global;
    return &global;
}

namespace {
std::atomic<const HostAccessMaker*> g_accessMaker{nullptr};
}  // namespace

void SetHostAccessMaker(const HostAccessMaker* maker) { g_accessMaker.store(maker, std::memory_order_release); }

// Slot 0 is the program-wide object and never the host's to delete.
CAudioHost::~CAudioHost() {
    if (releaseDirectory_ != nullptr) releaseDirectory_(directory_.data());
}

void* CAudioHost::GetInterface(int32_t index) const {
    if (index < 0 || index >= kHostSlotCount) return nullptr;
    if (index == kHostSlotGlobalSsb) return GetGlobalSsbInterface();
    if (const HostAccessMaker* maker = g_accessMaker.load(std::memory_order_acquire); maker != nullptr) {
        std::call_once(directoryOnce_, [this, maker] {
            directory_[kHostSlotGlobalSsb] = GetGlobalSsbInterface();
            maker->fill(const_cast<CAudioHost*>(this), directory_.data());
            releaseDirectory_ = maker->release;
            directoryMade_.store(true, std::memory_order_release);
        });
    }
    return directoryMade_.load(std::memory_order_acquire) ? directory_[static_cast<size_t>(index)] : nullptr;
}

bool CAudioHost::IsHostFeature(int32_t feature) {
    switch (feature) {
    case 0: case 4: case 5: case 6: case 8: case 9:
        return true;
    default:
        return false;
    }
}

bool CAudioHost::IsHostCapability(int32_t capability) {
    return capability == 0 || capability == 1 || capability == 4 || capability == 5;
}

void CAudioHost::SetHostSwitch(int32_t index, int64_t value) {
    if (index < 0 || index >= static_cast<int32_t>(switches_.size())) return;
    switches_[static_cast<size_t>(index)].store(value != 0, std::memory_order_release);
}

int32_t CAudioHost::GetHostSwitch(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(switches_.size())) return 0;
    return switches_[static_cast<size_t>(index)].load(std::memory_order_acquire) ? 1 : 0;
}

int32_t CAudioHost::LanguageCodeOf(int32_t languageId) {
    switch (languageId) {
    case 1031: return 1;
    case 1036: return 2;
    case 1040: return 3;
    case 1034: case 3082: return 4;
    case 1041: return 5;
    case 1043: return 6;
    case 1053: return 7;
    case 1033: return 8;
    case 1045: return 9;
    default: return 0;
    }
}

int32_t CAudioHost::GetLanguageCode() { return LanguageCodeOf(1033); }

namespace {
constexpr size_t kHostPathBytes = 260;
}

bool CAudioHost::GetPresetFolder(char* buffer, const char* subFolder) {
    if (buffer == nullptr) return false;
    buffer[0] = '\0';
    std::string folder = GetContentPath("", 0);
    if (folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    folder += "fx-preset/";
    if (subFolder != nullptr) {
        while (*subFolder == '/' || *subFolder == '\\') ++subFolder;
        if (*subFolder != '\0') {
            folder += subFolder;
            if (folder.back() != '/') folder += '/';
        }
    }
    if (folder.size() >= kHostPathBytes) return false;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

int32_t CAudioHost::GetDspDllFolder(char* buffer, int32_t kind) {
    if (buffer == nullptr || kind != 0) return 0;
    char path[kHostPathBytes];
    const DWORD copied = GetProgramFilePath(path, "DspDll/", kHostPathBytes);
    if (copied == 0 || copied >= kHostPathBytes) return 0;
    std::memcpy(buffer, path, copied);
    return static_cast<int32_t>(std::strlen(buffer));
}

void CAudioHost::WriteLog(const char* text) {
    if (text != nullptr) AudioEngineLog(text);
}

namespace {
int NotAvailable(const char* operation) {
    return ShowMessage((std::string("'") + operation + "' not available!").c_str());
}
}  // namespace

int32_t CAudioHost::AddEffectDialogSystemMenu() {
    NotAvailable("AddEffectDialogSystemMenu");
    return 0;
}

int32_t CAudioHost::HandleEffectDialogSystemMenu() {
    NotAvailable("HandleEffectDialogSystemMenu");
    return 0;
}

int32_t CAudioHost::OpenDestructEffectOptions() { return NotAvailable("OpenDestructEffectOptions"); }

bool CAudioHost::ControlLimiterFromAudioFXMultibandDialog() {
    NotAvailable("ControlLimiterFromAudioFXMultibandDialog");
    return false;
}

void CAudioHost::BeginProjectTracking() {
    const HostAccessMaker* maker = g_accessMaker.load(std::memory_order_acquire);
    if (maker != nullptr && maker->beginProjectTracking != nullptr) maker->beginProjectTracking();
}

RECT* CAudioHost::GetDesktopRect(RECT* rect) { return GetDesktopWorkRect(rect); }

namespace {
// Spreads the 32 KiB regions of the address space over the table and the shards.
uint64_t RegionHash(uint64_t address) { return (address >> 15) * 0x9E3779B97F4A7C15ull; }

// A set of addresses by open addressing with linear probing: entering and
// leaving allocate nothing once it has grown, and a removal shifts the
// entries behind back (no tombstones), so a steady number of effects made
// and freed keeps the table as it is.
class AddressSet {
public:
    void Insert(const void* p) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t at = Slot(p);
        for (; slots_[at] != nullptr; at = Next(at))
            if (slots_[at] == p) return;
        slots_[at] = p;
        ++count_;
    }
    void Erase(const void* p) {
        if (slots_.empty()) return;
        size_t at = Slot(p);
        for (; slots_[at] != p; at = Next(at))
            if (slots_[at] == nullptr) return;
        // Moves each later entry of the run into the gap when its home slot
        // does not lie between the gap and it.
        size_t gap = at;
        for (size_t i = Next(at); slots_[i] != nullptr; i = Next(i)) {
            const size_t home = Slot(slots_[i]);
            const bool movable = gap <= i ? (home <= gap || home > i) : (home <= gap && home > i);
            if (movable) {
                slots_[gap] = slots_[i];
                gap = i;
            }
        }
        slots_[gap] = nullptr;
        --count_;
    }
    bool Contains(const void* p) const {
        if (slots_.empty()) return false;
        for (size_t at = Slot(p); slots_[at] != nullptr; at = Next(at))
            if (slots_[at] == p) return true;
        return false;
    }

private:
    // A slot per 512 bytes (an effect is larger), in order within a 32 KiB
    // region: effects made one after another, and freed in that order, meet
    // in the same few cache lines of the table. Each region starts at a
    // spread-out place; addresses closer together share a home and probe on.
    size_t Slot(const void* p) const {
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
        return static_cast<size_t>((bits >> 9) + (RegionHash(bits) >> 32)) & (slots_.size() - 1);
    }
    size_t Next(size_t at) const { return (at + 1) & (slots_.size() - 1); }
    void Grow() {
        std::vector<const void*> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        count_ = 0;
        for (const void* p : old)
            if (p != nullptr) Insert(p);
    }
    std::vector<const void*> slots_;
    size_t count_ = 0;
};

// The registry in shards by address, each behind a spin lock held for a few
// probes (a grow excepted): making and freeing effects on different threads
// meet only when their addresses fall in the same shard, and no round of a
// shared mutex is taken per effect.
struct alignas(64) LiveShard {
    std::atomic_flag busy;
    AddressSet effects;
};
constexpr size_t kLiveShards = 16;
struct LiveEffects {
    LiveShard shards[kLiveShards];
};
// Never destroyed: effects may die during static destruction.
LiveShard& ShardOf(const void* p) {
    static LiveEffects* live = new LiveEffects;
    // By region, as the slots: neighbours share a shard as they share lines.
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    return live->shards[RegionHash(bits) >> 60];
}
class ShardHold {
public:
    explicit ShardHold(LiveShard& shard) : shard_(shard) {
        while (shard_.busy.test_and_set(std::memory_order_acquire)) {
            while (shard_.busy.test(std::memory_order_relaxed)) std::this_thread::yield();
        }
    }
    ~ShardHold() { shard_.busy.clear(std::memory_order_release); }
    ShardHold(const ShardHold&) = delete;
    ShardHold& operator=(const ShardHold&) = delete;

private:
    LiveShard& shard_;
};
}  // namespace

void RegisterLiveEffect(const IAudioEffect* effect) {
    if (effect == nullptr) return;
    LiveShard& shard = ShardOf(effect);
    ShardHold hold(shard);
    shard.effects.Insert(effect);
}

void UnregisterLiveEffect(const IAudioEffect* effect) {
    LiveShard& shard = ShardOf(effect);
    ShardHold hold(shard);
    shard.effects.Erase(effect);
}

bool CAudioHost::IsEffectAlive(const IAudioEffect* effect) {
    if (effect == nullptr) return true;
    LiveShard& shard = ShardOf(effect);
    ShardHold hold(shard);
    return shard.effects.Contains(effect);
}

CAudioHost* GetGlobalAudioHost() {
    static std::once_flag once;
    static CAudioHost* host = nullptr;
    std::call_once(once, [] {
        static CAudioHost instance;
        host = &instance;
    });
    return host;
}

void SetPlayBufferServices(IPlayBufferServices* services) {
    g_playBuffer.store(services != nullptr ? services : &g_noPlayBuffer, std::memory_order_release);
}

intptr_t CAudioHost::DspWindowService(int32_t service, void* window, intptr_t value, intptr_t unused, bool flag) {
    return ::DspWindowService(service, window, value, unused, flag);
}

bool CAudioHost::ShowPopupMenu(const MenuModelItem* menu, uint32_t flags, int32_t x, int32_t y, HWND owner,
                               const char* const* texts, int32_t textCount) {
    return ::ShowPopupMenu(menu, flags, x, y, owner, texts, textCount);
}

#include "engine/audio/host/audio_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <string_view>

#include "core/config/program_folders.h"
#include "core/messages/message_box.h"
#include "core/system/version_info.h"
#include "core/text/text_helpers.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/host/access/audio_object_access.h"
#include "engine/audio/host/access/beat_marker_access.h"
#include "engine/audio/host/access/multi_select_access.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/host/access/stand_by_access.h"
#include "engine/audio/host/access/surround_access.h"
#include "engine/audio/host/access/time_stretch_access.h"
#include "engine/audio/host/access/work_simple_access.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/windows/dsp_fx_window.h"
#include "engine/audio/windows/host_popup_menu.h"

namespace {
std::atomic<int32_t (*)()> g_playBufferBytes{nullptr};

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

int32_t CAudioHost::GetPlayBufferBytes() const {
    int32_t (*source)() = g_playBufferBytes.load(std::memory_order_acquire);
    return source != nullptr ? source() : 0;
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

// Slot 0 is the program-wide object and never the host's to delete.
CAudioHost::~CAudioHost() {
    delete static_cast<CMultiSelectAccess*>(directory_[kHostSlotMultiSelectAccess]);
    delete static_cast<CAudioObjectAccess*>(directory_[kHostSlotAudioObjectAccess]);
    delete static_cast<CBeatMarkerAccess*>(directory_[kHostSlotBeatMarkerAccess]);
    delete static_cast<CTimeStretchAccess*>(directory_[kHostSlotTimeStretchAccess]);
    delete static_cast<CSurroundAccess*>(directory_[kHostSlotSurroundAccess]);
    delete static_cast<CFxVisuDialog*>(directory_[kHostSlotFxVisuDialog]);
    delete static_cast<CSideChainSettings*>(directory_[kHostSlotSideChainSettings]);
    delete static_cast<CWorkSimpleAccess*>(directory_[kHostSlotWorkSimpleAccess]);
    delete static_cast<CProjectAccess*>(directory_[kHostSlotProjectAccess]);
    delete static_cast<CSampleAccess*>(directory_[kHostSlotSampleAccess]);
}

void* CAudioHost::GetInterface(int32_t index) const {
    if (index < 0 || index >= kHostSlotCount) return nullptr;
    std::call_once(directoryOnce_, [this] {
        directory_[kHostSlotGlobalSsb] = GetGlobalSsbInterface();
        auto* samples = new CSampleAccess;
        directory_[kHostSlotSampleAccess] = static_cast<ISampleAccess*>(samples);
        directory_[kHostSlotProjectAccess] = static_cast<IProjectAccess*>(new CProjectAccess(samples, this));
        directory_[kHostSlotWorkSimpleAccess] = static_cast<IWorkSimpleAccess*>(new CWorkSimpleAccess);
        directory_[kHostSlotSideChainSettings] = static_cast<ISideChainSettings*>(new CSideChainSettings);
        directory_[kHostSlotFxVisuDialog] = static_cast<IFxVisuDialog*>(new CFxVisuDialog);
        directory_[kHostSlotSurroundAccess] = static_cast<ISurroundAccess*>(new CSurroundAccess);
        directory_[kHostSlotTimeStretchAccess] = static_cast<ITimeStretchAccess*>(
            new CTimeStretchAccess(const_cast<CAudioHost*>(this)));
        directory_[kHostSlotBeatMarkerAccess] = static_cast<IBeatMarkerAccess*>(new CBeatMarkerAccess);
        directory_[kHostSlotAudioObjectAccess] = static_cast<IAudioObjectAccess*>(new CAudioObjectAccess);
        directory_[kHostSlotMultiSelectAccess] = static_cast<IMultiSelectAccess*>(new CMultiSelectAccess);
    });
    return directory_[static_cast<size_t>(index)];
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

void CAudioHost::BeginProjectTracking() { BeginDspProjectTracking(); }

RECT* CAudioHost::GetDesktopRect(RECT* rect) { return GetDesktopWorkRect(rect); }

namespace {
struct LiveEffects {
    std::mutex mutex;
    std::unordered_set<const IAudioEffect*> effects;
};
// Never destroyed: effects may die during static destruction.
LiveEffects& TheLiveEffects() {
    static LiveEffects* live = new LiveEffects;
    return *live;
}
}  // namespace

void RegisterLiveEffect(const IAudioEffect* effect) {
    if (effect == nullptr) return;
    LiveEffects& live = TheLiveEffects();
    std::lock_guard lock(live.mutex);
    live.effects.insert(effect);
}

void UnregisterLiveEffect(const IAudioEffect* effect) {
    LiveEffects& live = TheLiveEffects();
    std::lock_guard lock(live.mutex);
    live.effects.erase(effect);
}

bool CAudioHost::IsEffectAlive(const IAudioEffect* effect) {
    if (effect == nullptr) return true;
    LiveEffects& live = TheLiveEffects();
    std::lock_guard lock(live.mutex);
    return live.effects.count(effect) != 0;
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

void SetPlayBufferBytesSource(int32_t (*source)()) { g_playBufferBytes.store(source, std::memory_order_release); }

intptr_t CAudioHost::DspWindowService(int32_t service, void* window, intptr_t value, intptr_t unused, bool flag) {
    return ::DspWindowService(service, window, value, unused, flag);
}

bool CAudioHost::ShowPopupMenu(const MenuModelItem* menu, uint32_t flags, int32_t x, int32_t y, HWND owner,
                               const char* const* texts, int32_t textCount) {
    return ::ShowPopupMenu(menu, flags, x, y, owner, texts, textCount);
}

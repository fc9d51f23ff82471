// The audio tools' answers while they are not built: no window is shown, no
// dialog is confirmed, nothing changes, and each missing tool is named once
// in the log at its first use.

#include "engine/audio/mixer/audio_tool_services.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "core/log/logger.h"

// Keyed by the text of the name, not by the calling method. OpenObjectEffectRack,
// OpenMasterEffectRack and StepRackPitch pass the same words, so whichever runs first logs for the
// three. The pointer must not be null, because a std::string is built from it.
void IAudioToolServices::NotJoined(const char* what) {
    static std::mutex lock;
    static std::set<std::string> told;
    // Held over the insert and the log call, since callers on different threads share the set.
    std::lock_guard guard(lock);
    // insert reports false in second when the name was already there, so a repeat ends here
    // without logging.
    if (!told.insert(what).second) return;
    TraceLine("Audio tools: %s is not available in this build yet\n", what);
}

// The parameters are unnamed and unread, so null pointers or an empty span get the same answer.
bool IAudioToolServices::OpenObjectEffectRack(ProjektInfo*, PlayListEntry*, std::span<const int>, int, int) {
    NotJoined("the audio effect rack");
    return false;
}
bool IAudioToolServices::OpenMasterEffectRack(ProjektInfo*, std::span<const int>, int) {
    NotJoined("the audio effect rack");
    return false;
}
bool IAudioToolServices::OpenSurroundMasterRack(ProjektInfo*) {
    NotJoined("the surround master rack");
    return false;
}
// Closing does nothing, and the two queries below answer false without going through NotJoined, so
// a caller can poll them without taking its lock or filling the log.
void IAudioToolServices::CloseRack() {}
bool IAudioToolServices::IsRackShown(int) { return false; }
bool IAudioToolServices::IsRackOpen() { return false; }
void IAudioToolServices::StepRackPitch(int) { NotJoined("the audio effect rack"); }
bool IAudioToolServices::SaveObjectAudioEffects(ProjektInfo*, PlayListEntry*) {
    NotJoined("the audio effect files");
    return false;
}
bool IAudioToolServices::LoadObjectAudioEffects(ProjektInfo*, PlayListEntry*) {
    NotJoined("the audio effect files");
    return false;
}
// Answers 0 without a log line; the missing menus are logged only when a command is applied.
int IAudioToolServices::EffectMenuContext() { return 0; }
bool IAudioToolServices::ApplyEffectMenuCommand(ProjektInfo*, UINT) {
    NotJoined("the effect menus");
    return false;
}
bool IAudioToolServices::RunGaterDialog(ProjektInfo*) {
    NotJoined("the gater");
    return false;
}
bool IAudioToolServices::RunOfflinePluginDialog(ProjektInfo*) {
    NotJoined("the plug-in host's offline editing");
    return false;
}
bool IAudioToolServices::ToggleMixerWindow() {
    NotJoined("the mixer window");
    return false;
}
bool IAudioToolServices::IsMixerShown() { return false; }
bool IAudioToolServices::IsMasterMuted(ProjektInfo*) { return false; }
// Changes no state, so IsMasterMuted still answers false afterwards.
bool IAudioToolServices::ToggleMasterMute(ProjektInfo*) {
    NotJoined("the master mute");
    return false;
}
bool IAudioToolServices::OpenFindBpmDialog(ProjektInfo*) {
    NotJoined("the BPM finder");
    return false;
}
bool IAudioToolServices::OpenBpmWizard(ProjektInfo*, ProjektInfo*, int) {
    NotJoined("the BPM and beat assistant");
    return false;
}
bool IAudioToolServices::OpenLoopFinder(ProjektInfo*) {
    NotJoined("the loop finder");
    return false;
}
bool IAudioToolServices::OpenAudioCleaningDialog(ProjektInfo*) {
    NotJoined("audio cleaning");
    return false;
}
bool IAudioToolServices::RunFreehandFilterDialog(ProjektInfo*) {
    NotJoined("the freehand filter");
    return false;
}
// The settings come in by reference and are left as the caller filled them.
bool IAudioToolServices::RunEnvelopeDialog(ProjektInfo*, EnvelopeSettings&) {
    NotJoined("the rhythmic envelope dialog");
    return false;
}
bool IAudioToolServices::OpenSynthesizerEditor(ProjektInfo*, PlayListEntry*) {
    NotJoined("the synthesizer editors");
    return false;
}
bool IAudioToolServices::OpenDuckingDialog(ProjektInfo*, PlayListEntry*) {
    NotJoined("the ducking dialog");
    return false;
}

namespace {
// An object of the interface class itself, which works only while that class has no pure virtual
// methods.
IAudioToolServices g_audioToolDefaults;
// Constant-initialised to null, so a lookup during another file's static initialisation already
// finds a valid value.
std::atomic<IAudioToolServices*> g_audioToolInstalled{nullptr};
}  // namespace

// The pointer is loaded once, so the null test and the dereference see the same value even if
// another thread installs services in between.
IAudioToolServices& AudioToolServices() {
    IAudioToolServices* installed = g_audioToolInstalled.load();
    return installed != nullptr ? *installed : g_audioToolDefaults;
}
// Null brings the defaults back. The pointer is not owned, and references handed out earlier stay
// in use, so the old object must outlive them.
void SetAudioToolServices(IAudioToolServices* services) { g_audioToolInstalled.store(services); }

// The object commands' answers while the arranger is not built: nothing is
// opened or changed, every query answers "none", and each missing operation
// is named once in the log at its first use.

#include "app/arranger/object_command_services.h"
#include "app/arranger/trim_window_services.h"

#include "app/arranger/object_dialog_services.h"

#include <mutex>
#include <set>
#include <string>

#include "core/log/logger.h"
#include "core/messages/service_slot.h"

// The text itself is the key: insert reports false in .second when the phrase is already held, and
// the call ends there. Operations that pass the same phrase therefore share one log line.
// SetSnapPoint followed by DeleteSnapPoint logs once, because both name "the snap points of
// objects".
void IObjectCommandServices::NotJoined(const char* what) {
    static std::mutex lock;
    // Holding strings makes the set compare the wording, not the address of the literal, so equal
    // phrases from different methods match.
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    if (!told.insert(what).second) return;
    TraceLine("Arranger: %s is not available in this build yet\n", what);
}

// The object dialogs answer through their own seam.
bool IObjectCommandServices::OpenObjectProperties(ProjektInfo* pi, PlayListEntry* ple) {
    // Because this default forwards, the properties dialog opens as soon as the dialogs are
    // installed, even while these defaults still answer for the arranger. The dialog seam does its
    // own logging, so NotJoined is not called here.
    return ObjectDialogServices().OpenObjectProperties(pi, ple);
}
// The false tells the caller that no object was changed; operation and value are not looked at.
bool IObjectCommandServices::ApplyToSelectedObjects(ProjektInfo*, int, uint32_t) {
    NotJoined("the operations on the selected objects");
    return false;
}
bool IObjectCommandServices::SetObjectHotspots(ProjektInfo*, int32_t, bool) {
    NotJoined("the grid points of objects");
    return false;
}
bool IObjectCommandServices::SetSnapPoint(ProjektInfo*, PlayListEntry*, int32_t) {
    NotJoined("the snap points of objects");
    return false;
}
bool IObjectCommandServices::DeleteSnapPoint(ProjektInfo*, PlayListEntry*) {
    NotJoined("the snap points of objects");
    return false;
}
bool IObjectCommandServices::DeleteSnapPoints(ProjektInfo*, bool) {
    NotJoined("the snap points of objects");
    return false;
}
bool IObjectCommandServices::AddDateTitle(ProjektInfo*, PlayListEntry*) {
    NotJoined("the date title");
    return false;
}
bool IObjectCommandServices::OpenVideoPluginSettings(ProjektInfo*, PlayListEntry*) {
    NotJoined("the video plug-in settings");
    return false;
}
// Null reads as "no transition is marked". Queries like this one answer without a log line; only
// the operations call NotJoined.
PlayListEntry* IObjectCommandServices::GetMarkedTransitionObject(ProjektInfo*) { return nullptr; }
// The trimmers are the trim window's, which installs itself apart from the arranger's answers.
ObjectToolAnswer IObjectCommandServices::OpenTrimmer(ProjektInfo* pi, PlayListEntry* ple, UINT id) {
    // The trim window's answer goes back unchanged, so a refusal stays distinct from a missing
    // window. The documented ids 33402 and 33516 fit the signed type without loss.
    return TrimWindowServices().OpenTrimWindow(pi, ple, static_cast<int32_t>(id));
}
// The project is not passed on, so the answer is the same whichever project asks.
bool IObjectCommandServices::IsTrimmerOpen(ProjektInfo*) { return TrimWindowServices().IsTrimWindowOpen(); }
bool IObjectCommandServices::EditObjectLength(ProjektInfo* pi, PlayListEntry* ple) {
    return ObjectDialogServices().EditObjectLength(pi, ple);
}
// A silent no, which agrees with ApplyObjectGeometry below changing nothing.
bool IObjectCommandServices::HasObjectGeometry(ProjektInfo*, PlayListEntry*) { return false; }
bool IObjectCommandServices::ApplyObjectGeometry(ProjektInfo*, int) {
    NotJoined("the object geometry");
    return false;
}
bool IObjectCommandServices::IsInLinkedGroup(ProjektInfo*, PlayListEntry*) { return false; }
bool IObjectCommandServices::ResetLinkedGroup(ProjektInfo*, PlayListEntry*) {
    NotJoined("the linked groups");
    return false;
}
bool IObjectCommandServices::SavePhotosWithEffects(ProjektInfo*, const std::vector<PlayListEntry*>&) {
    NotJoined("saving photos with effects");
    return false;
}
bool IObjectCommandServices::ReplaceWithPoolVariant(ProjektInfo*, PlayListEntry*, int) {
    NotJoined("the sound-pool variants");
    return false;
}
// This shares its phrase with LeaveMulticamMode and SelectMulticamSource, so the three give one
// log line together; the two toggles below say "the multicam tracks" and give a second.
bool IObjectCommandServices::SwitchMulticamMode(ProjektInfo*, int) {
    NotJoined("the multicam mode");
    return false;
}
// With no result to return, the log line is the only sign that nothing was left.
void IObjectCommandServices::LeaveMulticamMode(ProjektInfo*) { NotJoined("the multicam mode"); }
bool IObjectCommandServices::SelectMulticamSource(ProjektInfo*, int) {
    NotJoined("the multicam mode");
    return false;
}
bool IObjectCommandServices::ToggleMulticamSource(ProjektInfo*, int32_t) {
    NotJoined("the multicam tracks");
    return false;
}
bool IObjectCommandServices::ToggleMulticamMasterAudio(ProjektInfo*, int32_t) {
    NotJoined("the multicam tracks");
    return false;
}
bool IObjectCommandServices::IsMulticamSource(ProjektInfo*, int32_t) { return false; }
bool IObjectCommandServices::IsMulticamMasterAudio(ProjektInfo*, int32_t) { return false; }
// -1 is the documented "none", so a caller must test for it before using the result as a track
// index.
int32_t IObjectCommandServices::CurrentTrack(ProjektInfo*) { return -1; }
bool IObjectCommandServices::AssignDvdAudioTrack(ProjektInfo*, int32_t, int32_t) {
    NotJoined("the DVD audio tracks");
    return false;
}
bool IObjectCommandServices::RenameDvdAudioTrack(ProjektInfo*, int32_t) {
    NotJoined("the DVD audio tracks");
    return false;
}
bool IObjectCommandServices::SelectDvdAudioTrackForPlayback(ProjektInfo*, int32_t) {
    NotJoined("the DVD audio tracks");
    return false;
}
bool IObjectCommandServices::DvdAudioTrackHasName(ProjektInfo*, int32_t) { return false; }
bool IObjectCommandServices::ShowDvdAudioTrackMenu(ProjektInfo*) {
    NotJoined("the DVD audio track menu");
    return false;
}
bool IObjectCommandServices::ProcessProjectBlock(ProjektInfo*, UINT, double) {
    NotJoined("the block operations on objects");
    return false;
}
// Stays -1 even after SetCurveTrack, which stores nothing here.
int32_t IObjectCommandServices::CurveTrack(ProjektInfo*) { return -1; }
void IObjectCommandServices::SetCurveTrack(ProjektInfo*, int32_t) { NotJoined("the curve track"); }
// Null and filled settings end alike, since neither is read.
bool IObjectCommandServices::GenerateCurveFromWave(ProjektInfo*, int32_t, const EnvelopeSettings*) {
    NotJoined("the curve generator");
    return false;
}
bool IObjectCommandServices::InvertTrackCurves(ProjektInfo*, int32_t) {
    NotJoined("the track curves");
    return false;
}
bool IObjectCommandServices::ToggleObjectEffectCurve(ProjektInfo*, int32_t) {
    NotJoined("the object effect curves");
    return false;
}
bool IObjectCommandServices::IsObjectCurveShown(ProjektInfo*, PlayListEntry*, int32_t) { return false; }
bool IObjectCommandServices::ToggleTrackVolumeCurve(ProjektInfo*, int32_t) {
    NotJoined("the track curves");
    return false;
}
bool IObjectCommandServices::ToggleTrackCurveDisplay(ProjektInfo*, int32_t) {
    NotJoined("the track curves");
    return false;
}
// The pair brackets a transition change and does nothing, without logging. EditTransitionLength
// below can still open an installed dialog, so callers may keep the bracket around it.
void IObjectCommandServices::BeginTransitionChange(ProjektInfo*) {}
void IObjectCommandServices::EndTransitionChange(ProjektInfo*) {}
bool IObjectCommandServices::EditTransitionLength(ProjektInfo* pi, PlayListEntry* ple) {
    return ObjectDialogServices().EditTransitionLength(pi, ple);
}
bool IObjectCommandServices::IsTransitionLengthOptionOn() { return false; }
// kNotAvailable and not kRefused: a refusal means that an object was looked at and makes the
// caller tell the user so, while here no object was examined.
ObjectToolAnswer IObjectCommandServices::AlignAudioObjectsBySound(ProjektInfo*) {
    NotJoined("the alignment of audio objects");
    return ObjectToolAnswer::kNotAvailable;
}
bool IObjectCommandServices::SetObjectChannelValue(ProjektInfo*, PlayListEntry*, float) {
    NotJoined("the channel values of objects");
    return false;
}
bool IObjectCommandServices::ShowSoundChannels(ProjektInfo*) {
    NotJoined("the sound channel display");
    return false;
}
bool IObjectCommandServices::CreateWaveformOverviews(ProjektInfo*) {
    NotJoined("the waveform overviews");
    return false;
}

namespace {
// The interface has a body for each method, so a plain instance of it serves as the fallback. It
// is declared ahead of the slot, which is built from it.
IObjectCommandServices g_objectCommandDefaults;
// constinit makes the compiler reject a slot that would need run-time initialisation, so a call
// from another file's static initialiser already finds it set up.
constinit ServiceSlot<IObjectCommandServices> g_objectCommandSlot{g_objectCommandDefaults};
}  // namespace

IObjectCommandServices& ObjectCommandServices() { return g_objectCommandSlot.Get(); }
// Ownership stays with the caller, so an installed object has to outlive its use here; set null
// before destroying it.
void SetObjectCommandServices(IObjectCommandServices* services) { g_objectCommandSlot.Set(services); }

// Test DSP plug-in libraries, one source built five ways (TEST_PLUGIN_KIND):
// 0 gives a pass-through effect, 1 null with interface version 2, 2 null with
// error code 7, 3 exports no "DspDllMain", 4 a pass-through effect whose
// library also exports RunHostCalls, which calls back through the effect's
// host as a real plug-in does.
#include <cstdint>
#include <cstring>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/host/access/audio_object_access.h"
#include "engine/audio/host/access/beat_marker_access.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/host/access/surround_access.h"
#include "engine/audio/tests/plugins/host_calls.h"

#if TEST_PLUGIN_KIND != 3
namespace {
class PassThrough : public CAudioEffect {
public:
    explicit PassThrough(int32_t type, const AudioEffectInitData* init)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, init) {
        SetEffectType(type, 0);
    }
    const char* GetName() override { return "test plug-in effect"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};
}  // namespace

extern "C" __attribute__((visibility("default"))) IAudioEffect* DspDllMain(
    int32_t type, AudioEffectInitData* init, int32_t* major, int32_t* minor, int32_t,
    int32_t* errorCode) {
    *major = 3;
    *minor = 1;
#if TEST_PLUGIN_KIND == 0 || TEST_PLUGIN_KIND == 4
    (void)errorCode;
    return new PassThrough(type, init);
#elif TEST_PLUGIN_KIND == 1
    (void)type;
    (void)init;
    (void)errorCode;
    *major = 2;
    return nullptr;
#else
    (void)type;
    (void)init;
    *errorCode = 7;
    return nullptr;
#endif
}
#else
extern "C" __attribute__((visibility("default"))) int TestPluginWithoutEntry() { return 0; }
#endif

#if TEST_PLUGIN_KIND == 4
extern "C" __attribute__((visibility("default"))) void RunHostCalls(IAudioEffect* self, const char* wavePath,
                                                                    ProjektInfo* arrangement,
                                                                    AudioFillContext* markerList, CAudioObject* audioObject,
                                                                    int32_t index, float value,
                                                                    HostCallReport* report) {
    std::memset(report, 0, sizeof *report);
    CAudioHost* host = self->GetHost();
    for (int32_t slot = 0; slot < 13; ++slot) {
        if (host->GetInterface(slot) == nullptr) ++report->missingSlots;
    }
    auto* projects = static_cast<IProjectAccess*>(host->GetInterface(2));
    auto* samples = static_cast<ISampleAccess*>(host->GetInterface(1));
    auto* surround = static_cast<ISurroundAccess*>(host->GetInterface(6));
    auto* markers = static_cast<IBeatMarkerAccess*>(host->GetInterface(9));
    auto* objects = static_cast<IAudioObjectAccess*>(host->GetInterface(10));

    // Projects opened from here on are the plug-in's to close again.
    host->BeginProjectTracking();

    // A wave project opened and its first samples read.
    projects->OpenWaveProject(&report->wave, wavePath, 0, 1, 0, 0);
    DspTrackHandle track{};
    projects->GetFirstTrack(&track, &report->wave);
    if (VPointer* vp = samples->OpenSamplePointer(&track, 0, track.length, "r", 0, 0)) {
        for (float& sample : report->samples) sample = samples->ReadFloat(vp);
    }

    // The arrangement's tracks, and the objects of its first track.
    projects->GetProjectHandle(&report->arrangement, arrangement);
    projects->GetFirstTrack(&track, &report->arrangement);
    DspTrackHandle first = track;
    for (; track.track != nullptr; projects->GetNextTrack(&track, &track)) ++report->tracks;
    DspObjectHandle object{};
    projects->GetObjectAt(&object, &report->arrangement, &first, 0);
    report->firstObject = object;  // a record passed by value, as the handles are meant
    projects->GetObjectText(&object, 0, 0, 0, report->firstObjectName, sizeof report->firstObjectName);
    for (; object.object != nullptr; projects->GetNextObject(&object, &object)) ++report->objects;

    // Beat markers every 1000 samples.
    for (int64_t position = 0; position < 4000; position += 1000) {
        if (markers->AddMarker(markerList, position, 0, nullptr, -1) != nullptr) ++report->markersAdded;
    }

    report->speakers = surround->GetSpeakerCount2(arrangement);
    surround->GetSpeakerShortName(arrangement, 4, report->shortName, sizeof report->shortName);
    report->tempo = objects->GetAudioObjectValue(audioObject, 1);
    report->parameterSet = objects->SetAudioObjectParameter(audioObject, index, 0, value, 0);

    // A new wave project shaped like the opened one takes its samples; the
    // tracking then closes the opened one and keeps the new one.
    projects->CreateWaveProject(&report->made, &report->wave, report->wave.length, "made.wav", 8);
    projects->GetProjectProperty(&report->made, 11, nullptr, nullptr, report->madeName, sizeof report->madeName);
    report->copied = projects->CopyProjectSamples(&report->wave, &report->made, 0, report->wave.length, 0, 1);
    DspTrackHandle madeTrack{};
    projects->GetFirstTrack(&madeTrack, &report->made);
    if (VPointer* vp = samples->OpenSamplePointer(&madeTrack, 10, madeTrack.length, "r", 0, 0)) {
        for (float& sample : report->madeSamples) sample = samples->ReadFloat(vp);
    }
    report->closedTracked = projects->CloseTrackedProjects(&report->made);
    projects->SetMixerProjectHandle(&report->arrangement);
    report->mixerMarked = projects->MarkMixerProjectChanged();
}
#endif

#pragma once
// What the document's object commands ask of the arranger and its object
// editing: properties, colours, snap and grid points, trimmers, linked
// groups, multicam and DVD audio tracks, block operations on the current
// object or range, object and track curves, the trim editor's transition
// change, and the few media and title operations it runs for the objects.
//
// The arranger is not built yet: until it installs its own, every default
// answers as a program without it (nothing opened, nothing changed, "not
// available") and names the missing part in the log once. Tests install a
// recording fake. User-interface thread only.

#include <cstdint>
#include <vector>

#include "model/markers/envelope_generator.h"
#include "platform/base/wintypes.h"

struct ProjektInfo;
struct PlayListEntry;

// How an operation that may refuse the object answered.
enum class ObjectToolAnswer : uint8_t {
    kDone,          // it ran
    kRefused,       // it looked at the object and refused it (the caller tells the user)
    kNotAvailable,  // the subsystem is not there
};

// What the rhythmic envelope dialog chose, handed to the curve generator.
struct EnvelopeSettings {
    int32_t curve = 10;
    double attack = 0;
    double release = 0;
    double depth = 1.0;
    // The curve generator's own settings, as its dialog confirmed them.
    EnvelopeGeneratorSettings generator;
};

class IObjectCommandServices {
public:
    virtual ~IObjectCommandServices() = default;

    // ---- objects ----
    virtual bool OpenObjectProperties(ProjektInfo* pi, PlayListEntry* ple);
    // Stores value with operation 14 (object colour) or 18 (second colour) in
    // every selected object and marks them for redraw; false when nothing ran.
    virtual bool ApplyToSelectedObjects(ProjektInfo* pi, int operation, uint32_t value);
    // The grid points of the objects at the position (the selected ones there
    // when selectedOnly).
    virtual bool SetObjectHotspots(ProjektInfo* pi, int32_t position, bool selectedOnly);
    virtual bool SetSnapPoint(ProjektInfo* pi, PlayListEntry* ple, int32_t position);
    // The object's snap point and its partner's (the visual partner of a sound
    // object, the sound of a visual one).
    virtual bool DeleteSnapPoint(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool DeleteSnapPoints(ProjektInfo* pi, bool selectedOnly);
    virtual bool AddDateTitle(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool OpenVideoPluginSettings(ProjektInfo* pi, PlayListEntry* ple);
    // The object of the transition marked in the arranger, or null.
    virtual PlayListEntry* GetMarkedTransitionObject(ProjektInfo* pi);
    // The cut trimmer (33402) or the object trimmer (33516) for the object.
    virtual ObjectToolAnswer OpenTrimmer(ProjektInfo* pi, PlayListEntry* ple, UINT id);
    virtual bool IsTrimmerOpen(ProjektInfo* pi);
    virtual bool EditObjectLength(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool HasObjectGeometry(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool ApplyObjectGeometry(ProjektInfo* pi, int mode);
    virtual bool IsInLinkedGroup(ProjektInfo* pi, PlayListEntry* ple);
    // Deletes the other linked copies of the object's group, takes its last
    // curve, records an undo step and redraws.
    virtual bool ResetLinkedGroup(ProjektInfo* pi, PlayListEntry* ple);
    // The pictures handed over saved with their effects.
    virtual bool SavePhotosWithEffects(ProjektInfo* pi, const std::vector<PlayListEntry*>& pictures);
    // A sound-pool object gets variant `number` (1..10) of its loop; true when it changed.
    virtual bool ReplaceWithPoolVariant(ProjektInfo* pi, PlayListEntry* ple, int number);

    // ---- multicam and DVD audio tracks ----
    // Messages of its own (8567: fewer than two usable source tracks); true when switched.
    virtual bool SwitchMulticamMode(ProjektInfo* pi, int mode);
    virtual void LeaveMulticamMode(ProjektInfo* pi);
    // Commands 36820..36823 in multicam mode: source n (1..4) cut in at the
    // play position; false when nothing was cut.
    virtual bool SelectMulticamSource(ProjektInfo* pi, int n);
    virtual bool ToggleMulticamSource(ProjektInfo* pi, int32_t track);
    virtual bool ToggleMulticamMasterAudio(ProjektInfo* pi, int32_t track);
    virtual bool IsMulticamSource(ProjektInfo* pi, int32_t track);
    virtual bool IsMulticamMasterAudio(ProjektInfo* pi, int32_t track);
    // The track with the arranger's current-track mark; -1 when none.
    virtual int32_t CurrentTrack(ProjektInfo* pi);
    virtual bool AssignDvdAudioTrack(ProjektInfo* pi, int32_t track, int32_t dvdTrack);
    virtual bool RenameDvdAudioTrack(ProjektInfo* pi, int32_t track);
    virtual bool SelectDvdAudioTrackForPlayback(ProjektInfo* pi, int32_t dvdTrack);
    virtual bool DvdAudioTrackHasName(ProjektInfo* pi, int32_t dvdTrack);
    virtual bool ShowDvdAudioTrackMenu(ProjektInfo* pi);

    // ---- block operations on the current object or range ----
    // Runs the operation the command id chooses, with its parameter.
    virtual bool ProcessProjectBlock(ProjektInfo* pi, UINT operation, double parameter);

    // ---- curves ----
    // The track the project keeps as its curve track; -1 when none.
    virtual int32_t CurveTrack(ProjektInfo* pi);
    virtual void SetCurveTrack(ProjektInfo* pi, int32_t track);
    // Null settings: the generator's own.
    virtual bool GenerateCurveFromWave(ProjektInfo* pi, int32_t track, const EnvelopeSettings* settings);
    // Every point of every curve of the track negated; the track redrawn.
    virtual bool InvertTrackCurves(ProjektInfo* pi, int32_t track);
    // For every selected audio object: the effect curve switched on and
    // shown, hidden, or shown again.
    virtual bool ToggleObjectEffectCurve(ProjektInfo* pi, int32_t effectId);
    virtual bool IsObjectCurveShown(ProjektInfo* pi, PlayListEntry* ple, int32_t effectId);
    virtual bool ToggleTrackVolumeCurve(ProjektInfo* pi, int32_t track);
    virtual bool ToggleTrackCurveDisplay(ProjektInfo* pi, int32_t track);

    // ---- transitions ----
    virtual void BeginTransitionChange(ProjektInfo* pi);
    virtual void EndTransitionChange(ProjektInfo* pi);
    virtual bool EditTransitionLength(ProjektInfo* pi, PlayListEntry* ple);
    // The program-wide option that offers the transition length.
    virtual bool IsTransitionLengthOptionOn();

    // ---- audio objects ----
    // Aligns the selected audio objects of the current track to those of
    // another track by their sound.
    virtual ObjectToolAnswer AlignAudioObjectsBySound(ProjektInfo* pi);
    // The object's channel value (0, 0.5 or 1.0), kept and saved with it.
    virtual bool SetObjectChannelValue(ProjektInfo* pi, PlayListEntry* ple, float value);
    virtual bool ShowSoundChannels(ProjektInfo* pi);
    virtual bool CreateWaveformOverviews(ProjektInfo* pi);

protected:
    // One log line per missing operation, at its first use.
    static void NotJoined(const char* what);
};

// The installed services, else the defaults.
IObjectCommandServices& ObjectCommandServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectCommandServices(IObjectCommandServices* services);

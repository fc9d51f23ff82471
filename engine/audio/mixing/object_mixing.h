#pragma once
// Mixing the objects of one track into the track's buffer for one mix
// window: each object's samples are read (object_reading.h), shaped by its
// volume curve, its filter and distortion curves (on the track's filter
// states and kernels) and AUX send curves, its start and end fades (linear,
// parabolic or cosine, with their shapes) and its volume, the track's volume
// and the object's balance, and added with the object's pan curve, the
// track's pan curve or the track's pan. The track's volume curve, when on,
// takes the place of the track's volume. The arrangement mixer calls
// MixTrackObjects once per track and buffer on the output pump: nothing here
// allocates, and only the envelope walks and each effect chain around its
// block take a lock.
// Objects reach their effects through a seam (IObjectEffectSeam):
// InstallObjectChainEffects (done with the arrangement mixer) runs each
// object's main chain; without it they play dry.

#include <cstdint>

#include "engine/audio/mixing/object_reading.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// What the mixer needs of the track the objects lie on.
struct ObjectMixTrack {
    int32_t channels = 2;          // 1: one track of a mono pair
    bool monoPairLeft = false;     // the left track of a mono pair (heard on the left only)
    int32_t volume = 32767;        // -32768..32767: gain (volume + 32768) / 65535
    int32_t pan = 0;               // -32768..32767, 0 centre
    int32_t outputChannels = 2;    // above two the track pan is not applied
    bool endFades = true;          // the end fade regions are faded
    int32_t lowerBound = -32768;   // curve point values are clamped between the bounds
    int32_t upperBound = 32767;
    // The track's own volume (0) and pan (30) curves, when switched on
    // (MasterFXIsActive), run to the arrangement's length; without the
    // arrangement they are not applied.
    const ProjektInfo* project = nullptr;
    SampleInfo* curves = nullptr;  // MixTrackObjects: the track it mixes when null
};

// Where the mixer hands an object's sound to the object's effects. The
// default runs none (objects play dry) and gives no effect tail.
class IObjectEffectSeam {
public:
    virtual ~IObjectEffectSeam() = default;
    // Runs the object's chains in place over the frames (at the rate of the
    // project being mixed); false when none ran.
    virtual bool RunObjectChain(PlayListEntry* ple, void* work, int32_t frames, MixFormat format,
                                const ProjektInfo* project);
    // How long the effects of an object with the tail bit (ple_TailWord bit 0)
    // go on sounding after its end, in frames.
    virtual int32_t EffectTailFrames();
    // Asked in the window that reaches the object's end: whether its effects
    // still have data (sets or clears the tail bit). The default keeps the bit.
    virtual bool ObjectHasTail(PlayListEntry* ple);
    // A window reached the object's end (with its tail): its chain stops.
    virtual void ObjectChainEnded(PlayListEntry* ple);
};
// Null puts the default back.
void SetObjectEffectSeam(IObjectEffectSeam* seam);
// The seam over the objects' own chains: every chain of the object runs in
// place on its mixed block (after its fades, volume and balance, before its
// pan); a chain that still has data at the object's end rings out for the
// program-wide effect-tail length, then stops its local play.
void InstallObjectChainEffects();

// One mix window: `frames` frames from arrangement frame `position`, in the
// format. With `covered` the track buffer was not zeroed: the object that
// covers the window stores its frames instead of adding them.
struct ObjectMixWindow {
    int64_t position = 0;
    int32_t frames = 0;
    MixFormat format = MixFormat::Float;
    bool covered = false;
    // Reverse play: effects get no tail after an object's end.
    bool backwards = false;
};

// Mixes one object into `trackBuffer` (stereo, window.frames frames); `work`
// holds window.frames frames of scratch. The object sounds over [ple_StartZeit,
// min(ple_TempEndZeit, cutAt)), where cutAt is the next object's start
// (INT64_MAX: none); with the tail bit its effects then ring out on silence
// for the effect tail. An object shorter than its two fade regions is
// skipped with a log line. False when its samples cannot be read.
bool MixObject(PlayListEntry* ple, const ObjectMixTrack& track, const ObjectMixWindow& window, void* work,
               void* trackBuffer, int64_t cutAt = INT64_MAX);

// Every object of the track in list order; each is cut at the start of the
// object behind it unless that one has PLE_JOINED_PREV. False when an object
// fails.
bool MixTrackObjects(SampleInfo* track, const ObjectMixTrack& mixTrack, const ObjectMixWindow& window, void* work,
                     void* trackBuffer);

// True when one object alone fills the whole window with its middle region
// (no fade, no gap): the arrangement mixer may then leave the track buffer
// unzeroed and mix the window covered.
bool FindCoveringObject(SampleInfo* track, int64_t position, int32_t frames);

// The fades, in place on `samples` interleaved stereo values that start
// `from` frames into a fade of `length` frames, with the object's volume
// (0..65535) and the fade's shape (clamped to -100..100; 0 linear); cosine
// fades with `cosine`. Gains move per interleaved value.
void ApplyStartFade(void* buffer, MixFormat format, int32_t samples, int64_t from, int64_t length, int32_t volume,
                    int32_t shape, bool cosine);
void ApplyEndFade(void* buffer, MixFormat format, int32_t samples, int64_t from, int64_t length, int32_t volume,
                  int32_t shape, bool cosine);

// The envelope knobs of an object number its curves differently: knobs 0 and
// 1 are curves 0 and 1, every higher knob is the curve three below it.
int32_t KnobToCurveIndex(int32_t knob);

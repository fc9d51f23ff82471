#pragma once
// What the audio effect framework uses of the music features: the
// pre-listening project and the tempo of MIDI and synthesizer objects. Both
// object kinds keep their tempo in the object (ple_BPM); a MIDI object's
// media project carries it too.

#include "model/editing/object_stretch_services.h"

struct PlayListEntry;
struct ProjektInfo;

// The project the pre-listening feature plays. That feature is not built:
// no project is it.
bool IsPreListeningProject(const ProjektInfo* pi);

// Sets ple_BPM of a MIDI object and the tempo of its MIDI project. False for
// another object, one without a project, a tempo that is not a positive
// finite number, or one within 1e-6 of the current tempo.
bool SetMidiObjectBPM(PlayListEntry* ple, double bpm);
// The same for a synthesizer object (without a project of its own to follow).
bool SetSynthBPM(PlayListEntry* ple, double bpm);
// A synthesizer object's tempo; false for another object or when it holds none.
bool GetSynthBPM(const PlayListEntry* ple, double* bpm);

// The object stretching's tempo questions answered from the objects' own
// tempo (the program's services derive from this).
class MusicObjectStretchServices : public IObjectStretchServices {
public:
    bool GetSynthBPM(const PlayListEntry* ple, double* tempo) override;
    bool SetSynthBPM(PlayListEntry* ple, double tempo) override;
    bool SetMidiBPM(PlayListEntry* ple, double tempo) override;
};

#pragma once
// What object stretching asks of the subsystems above the model: the media
// reader's information about video media, the tempo of a source project,
// synthesizer and MIDI tempo, the object's audio effect chain, and the
// rebuild of the transitions. The owners install their implementation at
// start-up; until then, and in tests, the defaults below answer as a program
// without those subsystems (no frame rate, no synthesizer, nothing to reset),
// except the transitions, whose rebuild is the model's own.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

class IObjectStretchServices {
public:
    virtual ~IObjectStretchServices() = default;

    // The frame rate of the video media in the source project (from its media
    // reader's information record); false when the reader does not answer.
    virtual bool GetMediaFrameRate(const PlayListEntry* /*ple*/, ProjektInfo* /*source*/, double* /*frameRate*/) {
        return false;
    }
    // The base tempo of a project's tempo information (kind 0).
    virtual double GetProjektBaseTempo(const ProjektInfo* source);
    // A synthesizer object's tempo; false when it has none.
    virtual bool GetSynthBPM(const PlayListEntry* /*ple*/, double* /*tempo*/) { return false; }
    // Sets a synthesizer object's tempo; true when it changed.
    virtual bool SetSynthBPM(PlayListEntry* /*ple*/, double /*tempo*/) { return false; }
    // Sets a MIDI object's tempo; true when it changed. The default keeps it in ple_BPM.
    virtual bool SetMidiBPM(PlayListEntry* ple, double tempo);
    // Resets the states of the object's audio effects; true when one was reset.
    virtual bool ResetChainEffectStates(PlayListEntry* /*ple*/) { return false; }
    // Chooses the time-stretch algorithm of the object's tempo effect.
    virtual void ChooseTSPSResAlgorithm(PlayListEntry* /*ple*/, ProjektInfo* /*pi*/) {}
    // Makes or keeps the transition wherever an object overlaps its predecessor
    // and removes it where they no longer do: the model's own rebuild
    // (UpdateProjectTransitions of object_transitions.h); flag says the
    // objects changed tracks. Tests replace it to count the calls.
    virtual void UpdateProjectTransitions(ProjektInfo* pi, int flag);
};

// The installed services, or the process-wide defaults.
IObjectStretchServices& ObjectStretchServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectStretchServices(IObjectStretchServices* services);

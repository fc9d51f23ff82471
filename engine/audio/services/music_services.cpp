/*
 * Reads and writes the tempo stored in MIDI and synthesizer objects. The setters check the
 * object's kind and then share one helper that refuses unusable or unchanged tempos; the class
 * methods forward to the free functions.
 */
#include "engine/audio/services/music_services.h"

#include <cmath>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

constexpr double kTempoTolerance = 1e-6;

bool IsTempo(double bpm) { return std::isfinite(bpm) && bpm > 0.0; }

bool SetObjectTempo(PlayListEntry* ple, double bpm) {
    if (!IsTempo(bpm) || std::fabs(ple->ple_BPM - bpm) < kTempoTolerance) return false;
    ple->ple_BPM = static_cast<float>(bpm);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    return true;
}

}  // namespace

bool IsPreListeningProject(const ProjektInfo* /*pi*/) { return false; }

bool SetMidiObjectBPM(PlayListEntry* ple, double bpm) {
    if (ple == nullptr || ple->ple_Projekt == nullptr || !ObjectMatches(ple, kMaterialMidi)) return false;
    if (!SetObjectTempo(ple, bpm)) return false;
    // Reached only once the object has taken the tempo, so a refused one leaves the project's
    // tempo alone too.
    ple->ple_Projekt->pi_BPM = bpm;
    return true;
}

bool SetSynthBPM(PlayListEntry* ple, double bpm) {
    if (ple == nullptr || !ObjectMatches(ple, kMaterialSynth)) return false;
    return SetObjectTempo(ple, bpm);
}

bool GetSynthBPM(const PlayListEntry* ple, double* bpm) {
    // A stored tempo that is zero, negative or not finite counts as none; *bpm is then left
    // unwritten.
    if (ple == nullptr || !ObjectMatches(ple, kMaterialSynth) || !IsTempo(ple->ple_BPM)) return false;
    if (bpm != nullptr) *bpm = ple->ple_BPM;
    return true;
}

bool MusicObjectStretchServices::GetSynthBPM(const PlayListEntry* ple, double* tempo) {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::GetSynthBPM(ple, tempo);
}

bool MusicObjectStretchServices::SetSynthBPM(PlayListEntry* ple, double tempo) { return ::SetSynthBPM(ple, tempo); }

bool MusicObjectStretchServices::SetMidiBPM(PlayListEntry* ple, double tempo) { return SetMidiObjectBPM(ple, tempo); }

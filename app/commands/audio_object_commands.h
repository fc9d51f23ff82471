#pragma once
// The document's audio commands: the effect rack of an object or of the
// master section at chosen modules, saving, loading and resetting object
// effect chains, pitch in semitone steps, the tempo, loop, cleaning and
// ducking tools, splitting stereo objects, muting audio objects, object and
// track effect curves, the channel values of audio objects on alternating
// tracks, and the master mute of every movie.
//
// Each handler takes the document's project from its context, checks it as
// the shared availability rules do, and hands the work to the model, the
// audio engine or the audio tools' and arranger's seams; an update handler
// reads the state back every time. User-interface thread only.

#include "app/commands/document_commands.h"

struct PlayListEntry;

namespace audio_object_commands {

// Object rack.
void ObjectRack(DocumentCommandContext& context);
void ObjectRackModules(DocumentCommandContext& context);
// Master rack.
void ToggleMasterRack(DocumentCommandContext& context);
void MasteringSuite(DocumentCommandContext& context);
void MasterRackModules(DocumentCommandContext& context);
void UpdateMasterRack(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMasteringSuite(DocumentCommandContext& context, CCmdUI& ui);

// Object effect chains.
void SaveAudioEffects(DocumentCommandContext& context);
void LoadAudioEffects(DocumentCommandContext& context);
void ResetAudioEffects(DocumentCommandContext& context);

// Tempo, pitch and analysis.
void PitchStep(DocumentCommandContext& context);
void BpmFinder(DocumentCommandContext& context);
void BeatAssistant(DocumentCommandContext& context);
void BeatAssistantSecondMode(DocumentCommandContext& context);
void LoopFinder(DocumentCommandContext& context);
void ReduceVolume(DocumentCommandContext& context);
void AudioCleaning(DocumentCommandContext& context);
void SplitStereo(DocumentCommandContext& context);
void OpenSynthesizer(DocumentCommandContext& context);
void AlignBySound(DocumentCommandContext& context);
void ToggleAudioObjectsMute(DocumentCommandContext& context);
void ExtractChannels(DocumentCommandContext& context);
void DisplaySoundChannels(DocumentCommandContext& context);
void CreateSubSamples(DocumentCommandContext& context);
void UpdateAudioCleaning(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSplitStereo(DocumentCommandContext& context, CCmdUI& ui);
void UpdateToggleAudioObjectsMute(DocumentCommandContext& context, CCmdUI& ui);

// Curves.
void ObjectEffectCurve(DocumentCommandContext& context);
void UpdateObjectEffectCurve(DocumentCommandContext& context, CCmdUI& ui);
void TrackVolumeCurve(DocumentCommandContext& context);
void TrackCurveDisplay(DocumentCommandContext& context);
void ResetTrackCurve(DocumentCommandContext& context);
void UpdateTrackCurveCheck(DocumentCommandContext& context, CCmdUI& ui);
void UpdateTrackCurveReset(DocumentCommandContext& context, CCmdUI& ui);

// Channel values and the master mute.
void ChannelValues(DocumentCommandContext& context);
void MuteAudioPlayback(DocumentCommandContext& context);
void UpdateMuteAudioPlayback(DocumentCommandContext& context, CCmdUI& ui);

// Pitch shifts a step may reach, in semitones.
inline constexpr int kPitchLimit = 12;

// Whether the rack offers the module for the object's material:
// synthesizers offer neither the dehisser, the denoiser nor module 19, and
// tempo-only material offers nothing but the time processor.
bool IsRackModuleOffered(const PlayListEntry* ple, int module);

}  // namespace audio_object_commands

#pragma once
// The document's object tools: properties and colours of objects, snap and
// grid points, the date title, cut adjustment to the music, trimmers, the
// mixer window, linked groups, photos saved with their effects, audio
// streams and sound-pool variants; multicam and DVD audio tracks; the
// destructive audio operations on the current object or range (volume
// steps, normalize, resample, pitch shift, MIDI, gater and the rest); the
// curves of the curve track; and the transitions between objects.
//
// Each handler takes the document's project from its context, checks it as
// the shared availability rules do, and hands the work to the model, the
// transition engine or the arranger's and audio tools' seams; an update
// handler reads the state back every time. User-interface thread only.

#include "app/commands/document_commands.h"

namespace object_tool_commands {

// Object tools.
void ObjectProperties(DocumentCommandContext& context);
void NewObjectColour(DocumentCommandContext& context);
void NewSecondObjectColour(DocumentCommandContext& context);
void SetGridPoint(DocumentCommandContext& context);
void SetSnapPoint(DocumentCommandContext& context);
void DeleteSnapPoint(DocumentCommandContext& context);
void DeleteSelectedSnapPoints(DocumentCommandContext& context);
void DeleteAllSnapPoints(DocumentCommandContext& context);
void AddDateAsTitle(DocumentCommandContext& context);
void MusicalCutAdjustment(DocumentCommandContext& context);
void ShowObjectInformation(DocumentCommandContext& context);
void EffectSettings(DocumentCommandContext& context);
void CutTrimmer(DocumentCommandContext& context);
void ObjectTrimmer(DocumentCommandContext& context);
void SetObjectLength(DocumentCommandContext& context);
void MixerOnOff(DocumentCommandContext& context);
void ApplyGeometry(DocumentCommandContext& context);
void ResetLinkedGroup(DocumentCommandContext& context);
void SavePhotosWithEffects(DocumentCommandContext& context);
void SelectAudioStream(DocumentCommandContext& context, UINT id);
void PoolVariant(DocumentCommandContext& context, UINT id);

// Enabled for a loaded movie.
void UpdateLoadedMovie(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMovieOption(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSetGridPoint(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSelectedObjectExists(DocumentCommandContext& context, CCmdUI& ui);
void UpdateCutTrimmer(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMixer(DocumentCommandContext& context, CCmdUI& ui);
void UpdateApplyGeometry(DocumentCommandContext& context, CCmdUI& ui);
void UpdateResetLinkedGroup(DocumentCommandContext& context, CCmdUI& ui);
void UpdateSavePhotos(DocumentCommandContext& context, CCmdUI& ui);

// Multicam and DVD audio tracks.
void MulticamMode(DocumentCommandContext& context);
void MulticamSourceTrack(DocumentCommandContext& context);
void MulticamMasterAudioTrack(DocumentCommandContext& context);
void AssignDvdAudioTrack(DocumentCommandContext& context, UINT id);
void RenameDvdAudioTrack(DocumentCommandContext& context);
void PlayDvdAudioTrack(DocumentCommandContext& context, UINT id);
void SelectDvdAudioTrack(DocumentCommandContext& context);
void UpdateMulticamMode(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMulticamSource(DocumentCommandContext& context, CCmdUI& ui);
void UpdateMulticamMasterAudio(DocumentCommandContext& context, CCmdUI& ui);
void UpdatePlayDvdAudioTrack(DocumentCommandContext& context, CCmdUI& ui);

// Destructive audio operations.
void VolumeStep(DocumentCommandContext& context, UINT id);
void BlockOperation(DocumentCommandContext& context);
void Normalize(DocumentCommandContext& context);
void Resample(DocumentCommandContext& context);
void PitchShift(DocumentCommandContext& context);
void MidiTranspose(DocumentCommandContext& context);
void Gater(DocumentCommandContext& context);
void OfflinePluginEdit(DocumentCommandContext& context);
void FreehandFilter(DocumentCommandContext& context);

// Curves of the curve track.
void GenerateCurveFromWave(DocumentCommandContext& context);
void InvertEffectCurve(DocumentCommandContext& context);
void EraseCurvePoints(DocumentCommandContext& context);
void ToggleTrackCurve(DocumentCommandContext& context, UINT id);
void RhythmicEnvelope(DocumentCommandContext& context);
void UpdateToggleTrackCurve(DocumentCommandContext& context, CCmdUI& ui);

// Transitions.
void TransitionMenu(DocumentCommandContext& context, UINT id);
void CopyTransitionToAll(DocumentCommandContext& context);
void CopyTransitionToFollowing(DocumentCommandContext& context);
void RandomTransitions(DocumentCommandContext& context);
void SetTransitionLength(DocumentCommandContext& context);
// Saves the current object's transition as a template file the user names.
void SaveTransitionTemplate(DocumentCommandContext& context);
void UpdateTransitionLength(DocumentCommandContext& context, CCmdUI& ui);

// The factor the pitch shift sends for a number of semitones (the rounded
// semitone ratio 1.0594 raised to the semitones, as the stored projects
// expect it).
double PitchShiftFactor(int semitones);

}  // namespace object_tool_commands

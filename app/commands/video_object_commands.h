#pragma once
// The document's video and picture object commands: the effect pages and
// the video tools' dialogs, the switches of the two exclusive effect groups,
// zoom sections and camera moves, quarter turns of pictures, the single
// effect switches (interlace, anti-flicker, TV borders), aspect ratio and
// letterbox, backgrounds, upright-format effects, the effect clipboard and
// the video effect files. Most visit the selected visual objects of every
// track and end with the object change notification. User-interface thread only.

#include "app/commands/document_commands.h"

// Effect pages and dialogs.
void OpenVideoController(DocumentCommandContext& context);
void OpenVideoCleaning(DocumentCommandContext& context);
void UpdateSelectedVisualObject(DocumentCommandContext& context, CCmdUI& ui);
void OpenFilmEffectSettings(DocumentCommandContext& context);
void OpenFilmEffectSettingsMode3(DocumentCommandContext& context);
void LookUpMasterObject(DocumentCommandContext& context);
void ImageSizeAndPosition(DocumentCommandContext& context);
void OpenVideoPlugins(DocumentCommandContext& context);
void FreezeImageAtCursor(DocumentCommandContext& context);
void OpenBrightnessContrastPage(DocumentCommandContext& context);
void Open3DPositioningPage(DocumentCommandContext& context);
void RunEffectPageButtonCommand(DocumentCommandContext& context, UINT id);
void OpenKeyFrameAnimationWindow(DocumentCommandContext& context);
void EditObjectSettings(DocumentCommandContext& context);
void UpdateEditObjectSettings(DocumentCommandContext& context, CCmdUI& ui);
void OpenSceneDetectionDialog(DocumentCommandContext& context);
void UpdateSceneDetection(DocumentCommandContext& context, CCmdUI& ui);
void OpenStabilizer(DocumentCommandContext& context);
void UpdateStabilizer(DocumentCommandContext& context, CCmdUI& ui);
void AttachToPictureRange(DocumentCommandContext& context);
void UpdateAttachToPictureRange(DocumentCommandContext& context, CCmdUI& ui);
void CreateFrameTables(DocumentCommandContext& context);
void CreatePanorama(DocumentCommandContext& context);
void UpdateCreatePanorama(DocumentCommandContext& context, CCmdUI& ui);

// Effect switches and camera.
void PickMirrorEffect(DocumentCommandContext& context, UINT id);
void UpdateMirrorEffect(DocumentCommandContext& context, CCmdUI& ui);
void PickFalseColourEffect(DocumentCommandContext& context, UINT id);
void UpdateFalseColourEffect(DocumentCommandContext& context, CCmdUI& ui);
void ApplyZoomStep(DocumentCommandContext& context, UINT id);
void UpdateZoomStep(DocumentCommandContext& context, CCmdUI& ui);
void ApplyCameraMove(DocumentCommandContext& context, UINT id);
void RotatePictures(DocumentCommandContext& context, UINT id);
void RemoveAllEffects(DocumentCommandContext& context);
void UpdateRemoveAllEffects(DocumentCommandContext& context, CCmdUI& ui);
void ToggleInterlaceInterpolation(DocumentCommandContext& context);
void UpdateInterlaceInterpolation(DocumentCommandContext& context, CCmdUI& ui);
void ToggleAntiFlicker(DocumentCommandContext& context);
void UpdateAntiFlicker(DocumentCommandContext& context, CCmdUI& ui);
void ToggleTvBorders(DocumentCommandContext& context);
void UpdateTvBorders(DocumentCommandContext& context, CCmdUI& ui);
void ToggleWidescreen(DocumentCommandContext& context);
void UpdateWidescreen(DocumentCommandContext& context, CCmdUI& ui);
void ToggleLetterboxSection(DocumentCommandContext& context);
void UpdateLetterboxSection(DocumentCommandContext& context, CCmdUI& ui);
void ToggleBeatOffsets(DocumentCommandContext& context);
void UpdateBeatOffsets(DocumentCommandContext& context, CCmdUI& ui);
void ToggleMarkerDisplayOption(DocumentCommandContext& context);
void FitPicturesToScreen(DocumentCommandContext& context);
void UpdateFitPicturesToScreen(DocumentCommandContext& context, CCmdUI& ui);

// Backgrounds and upright pictures.
void OpenBackgroundDesign(DocumentCommandContext& context);
void UpdateBackgroundDesign(DocumentCommandContext& context, CCmdUI& ui);
void ResetBackgrounds(DocumentCommandContext& context);
void UpdateResetBackgrounds(DocumentCommandContext& context, CCmdUI& ui);
void SetAsBackground(DocumentCommandContext& context);
void UpdateSetAsBackground(DocumentCommandContext& context, CCmdUI& ui);
void ApplyUprightEffectToAll(DocumentCommandContext& context);
void ResetUprightEffects(DocumentCommandContext& context);
void UpdateUprightEffects(DocumentCommandContext& context, CCmdUI& ui);
void ApplyPortraitEffectFile(DocumentCommandContext& context, UINT id);

// Effect copy and files.
void CopyObjectVideoEffects(DocumentCommandContext& context);
void PasteObjectVideoEffects(DocumentCommandContext& context);
void UpdatePasteVideoEffects(DocumentCommandContext& context, CCmdUI& ui);
void ApplyVideoEffectsToAllObjects(DocumentCommandContext& context);
void CopyVideoEffectsToFollowingObjects(DocumentCommandContext& context);
void SaveVideoEffectsFile(DocumentCommandContext& context);
void LoadVideoEffectsFile(DocumentCommandContext& context);

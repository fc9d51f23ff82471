#pragma once
// Copying video effects between objects and applying an effect file to
// several selected objects at once: the arranger's commands "Copy video
// effects", "Insert video effects", "Apply video effects to all..." and
// "Apply video effects to all of the following...", and the drop of an
// effect file onto a multiple selection. The copied set waits in the
// program's video effect clipboard (one slot, empty at start, only while
// the model's root record exists).
// User-interface thread only. Nothing here is logged; the only message is
// the multiple-selection question.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
class CVideoEffects;

// Command ids.
inline constexpr uint32_t kCmdCopyVideoEffects = 36783;
inline constexpr uint32_t kCmdInsertVideoEffects = 36784;
inline constexpr uint32_t kCmdApplyVideoEffectsToAll = 36861;
inline constexpr uint32_t kCmdApplyVideoEffectsToFollowing = 36876;

// Object event of every object that got pasted effects.
inline constexpr int kObjectEventEffectsPasted = 56;
// Object event of the change notification.
inline constexpr int kObjectEventChanged = 54;

// The settings key of the remembered answer of the multiple-selection question.
inline constexpr const char* kKeyMultiselectionDrop = "HandleMultiselectionDialogForDragDrop";
// Load flags of the effect file loads onto the selection.
inline constexpr uint32_t kEffectDropLoadFlags = 16417;

// Copies the object's video effect set into the clipboard (a set already
// there is freed first). Only for a video or picture object while the root
// record exists; false otherwise, the clipboard unchanged.
bool CopyVideoEffects(PlayListEntry* ple);
// A copy of the clipboard's set goes to every selected video or picture
// object of the project, each announced with object event 56, then one
// change notification. False (nothing changed) with an empty clipboard or
// when no object takes it.
bool PasteVideoEffects(ProjektInfo* pi);
// The current object's set goes to every other visual object of a loaded
// virtual project (ToAll), or to those behind it on its track (ToFollowing),
// in one undo step. False, nothing changed, unless the current object is
// visual (video, picture, title and the like).
bool ApplyVideoEffectsToAll(ProjektInfo* pi);
bool ApplyVideoEffectsToFollowing(ProjektInfo* pi);
// The clipboard's set (null when empty); it stays owned by the clipboard.
const CVideoEffects* GetCopiedVideoEffects();
// Frees the clipboard's set (at program exit and when the root goes).
void ClearVideoEffectClipboard();

// An effect file (".IFX"/".CFX" video effects, ".AFX"/".3FX" the others,
// any case) dropped onto the current project's selection: with more than
// one fitting selected object it is loaded onto each of them (after the
// question 8243 when asked; "Change currently selected object" gives
// false). False whenever the caller should do its ordinary drop instead.
bool ApplyEffectFileToSelection(const char* path, bool ask);
// The object at the drop point must be selected and fit the file's kind;
// then ApplyEffectFileToSelection with the question.
bool CanApplyEffectFileAt(const char* path, int32_t position, int32_t track);

// The change notification of an edited object (or of the project's current
// object when null): the object gets the redraw mark, the arrangement and
// the video preview are redrawn, an undo step is taken, the project is
// marked changed and object event 54 is broadcast. Nothing without a project.
void NotifyObjectChanged(PlayListEntry* ple, ProjektInfo* pi);

#pragma once
// The storyboard's slot commands over move lists: delete, cut, copy and
// paste of the selected slots through the program's storyboard clipboard,
// inserting an object at a slot, and moving the selected slots to another
// place of the row (the release of a slot drag). The clipboard holds copies
// that no arrangement holds; each paste inserts them and keeps fresh copies
// for the next one. Pasted slots never share a group number with objects
// already there; the members of one pasted slot share one new number.
// When the END marker stood at the end of the row it stays at the row's end.
// Each command marks the project changed; redraw and undo step on request.
// User-interface thread.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

bool DeleteSelectedStoryboardObjects(ProjektInfo* pi, bool withRedrawAndUndo);
bool CutSelectedToClipboard(ProjektInfo* pi, bool withUndo, bool withRedraw);
bool CopySelectedToClipboard(ProjektInfo* pi);
bool HasClipboardObjects();
// Before the first selected slot, else at the end of the row.
bool PasteClipboard(ProjektInfo* pi, bool withRedraw);
// Empties the clipboard, deleting its copies (program exit, tests).
void ClearStoryboardClipboard();

// Option of InsertObjectsAtSlot: no redraw.
inline constexpr uint32_t kInsertAtSlotNoRedraw = 0x1;
// The object (not linked anywhere) and an extra one (its sound, for the
// track below; may be null) put in at the slot.
bool InsertObjectsAtSlot(PlayListEntry* object, PlayListEntry* extra, ProjektInfo* pi, int32_t slot, uint32_t flags);

// Where a slot drag released over `dropSlot` (a slot boundary 0..count) puts
// the pressed object: the slot it goes to once taken out, or -1 when the
// drop is at its own place.
int32_t SlotDropTarget(ProjektInfo* pi, const PlayListEntry* pressed, int32_t dropSlot);
// The selected slots (with the pressed one) moved to the drop boundary with
// everything that moves with them. False when nothing moved.
bool MoveStoryboardSlots(ProjektInfo* pi, PlayListEntry* pressed, int32_t dropSlot);

// A drop position of the storyboard track (index 0) moved to the slot
// boundary it lands on: the start of the slot it lies in, the row's start
// before the first slot, the row's end behind the last; other tracks keep it.
void AdjustStoryboardInsertPosition(ProjektInfo* pi, int32_t* position, int32_t track);
// The end of the slot starting at the position (where the next dropped file
// goes); the position itself when no slot starts there.
int32_t NextStoryboardSlotBoundary(ProjektInfo* pi, int32_t position);

// The deletion code's hand-over for a storyboard (the selected slots
// removed), the document's storyboard commands and the slot places of drops.
void InstallStoryboardEditing();
void UninstallStoryboardEditing();

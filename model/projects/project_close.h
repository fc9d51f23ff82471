#pragma once
// Closing projects. A virtual project closes through its frame window when
// it has one (the document asks about unsaved changes and may keep it open);
// a wave project is freed only when nothing uses it any more: no object's
// use of its channels and not shown in the source preview.

struct ProjektInfo;

// While the recording dialog or the project files part need the loaded wave
// projects, the automatic closing of wave projects is blocked. Blocks nest:
// each Begin is ended by one End.
void BeginBlockWaveProjektClosing();
void EndBlockWaveProjektClosing();
bool IsWaveProjektClosingBlocked();

// Null: nothing. Virtual project: WM_CLOSE to its frame window when that
// exists; otherwise, while it is being played without a view, playback is
// stopped; else it is deleted. Wave project: deleted unless the source
// preview shows it or one of its channels is in use.
void CloseProjekt(ProjektInfo* pi);
// Every virtual project whose pi_State has 0x400.
void CloseMarkedVirtualProjekte();
// Unless closing is blocked: every wave project with pi_State 0x400 that is
// not the project being played.
void CloseMarkedWaveProjekte();
// Unless closing is blocked: CloseProjekt for every wave project but the one
// being played (only the unused ones go).
void CloseUnusedWaveProjekte();
// Resets the source preview, forgets its project, aborts playback, then
// CloseUnusedWaveProjekte.
void ResetPreviewAndCloseWaveProjekte();
// Closes every virtual project, front to back, until one is kept open, then
// the unused wave projects. False when a project was kept open (its
// pi_State had 0x40000, or its window left it loaded); otherwise the
// temporary replay files are deleted and the answer is whether no project
// of either kind is left.
bool CloseAllProjekte();

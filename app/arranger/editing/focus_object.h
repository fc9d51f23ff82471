#pragma once
// The object of a project that has the arranger's focus (the one the keys
// and the object commands act on when no other is chosen). The focus is
// kept per project and answered only while the object still lies on a
// track of that loaded project. User-interface thread.

struct PlayListEntry;
struct ProjektInfo;

PlayListEntry* GetFocusObject(ProjektInfo* pi);
// Null clears the project's focus.
void SetFocusObject(ProjektInfo* pi, PlayListEntry* ple);
// Forgets every focus (at exit and between tests).
void ClearFocusObjects();

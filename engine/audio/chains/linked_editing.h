#pragma once
// Linked editing: while the effects of one object are edited, a change of one
// of its effects is passed on to the effect of the same type in every other
// selected audio object of the arrangement. The linked objects work on
// backed-up copies of their chains, so that ending the edit can keep the
// changes or put their chains back.
//
// Used from the user-interface thread; one linked edit at a time.

#include <cstdint>

class IAudioEffect;
struct PlayListEntry;
struct ProjektInfo;

// The effects rack's "edit selected objects together" switch (on by default).
void SetLinkedEditingEnabled(bool on);
bool IsLinkedEditingEnabled();

// The effect belongs to the object being edited, the switch is on and other
// objects are linked.
bool IsLinkedEditActive(IAudioEffect* effect);

// Links the other selected audio objects of the arrangement (the object's
// own when null) to the object: their chains are made when missing, brought
// up to date and backed up; the object's effects get switch 0x40. False when
// no other object is selected (nothing changes then).
bool BeginLinkedEditing(PlayListEntry* ple, ProjektInfo* pi);
// The number of chains of the other selected objects backed up for linking.
int32_t PrepareLinkedObjects(PlayListEntry* ple, ProjektInfo* pi);
// Ends it: `keep` keeps the linked objects' changes, otherwise `undo` puts
// their chains back; the linked objects are compacted and the object's
// effects lose switch 0x40. Nothing when linked editing is off.
void EndLinkedEditing(PlayListEntry* ple, bool keep, bool undo);
// The objects linked now (none when off).
int32_t LinkedObjectsOf(PlayListEntry** out, int32_t max);

// While linked editing is on, the other selected audio objects of the
// arrangement follow the object's new stretch and are marked for redraw.
void PropagateStretch(ProjektInfo* pi, PlayListEntry* ple);

// The object's volume and pan go to every other selected audio object of the
// arrangement, which is marked for redraw; true when there was any.
bool PropagateVolumeAndPan(PlayListEntry* ple, ProjektInfo* pi);

// Installs the answers the effect base asks on a change (called by
// RegisterArrangerAudioFx) and removes them.
void RegisterLinkedEditing();
void UnregisterLinkedEditing();

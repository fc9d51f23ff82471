#pragma once
// The ad markers of an arrangement: copies of the COMM START and COMM END
// markers the commercial detection left in the media projects of its video
// objects, at the arrangement positions the objects play those media
// positions (snapped as the active view snaps), each remembering the
// arrangement position of its source marker. The marker drawing's renewal
// rebuilds them from the selected objects. User-interface thread only.

struct PlayListEntry;
struct ProjektInfo;

// The object's source markers inside its used media span, copied into the
// arrangement (only a selected object unless `all`); two that snap to one
// position give one copy. The number of copies made.
int CopyCommercialMarkersOfObject(ProjektInfo* pi, PlayListEntry* ple, bool all);
// Deletes the arrangement's ad markers and copies them again from every
// object (the selected ones unless `all`); nothing while the selected
// marker is itself an ad marker (it is being dragged). The number of copies.
int RefreshCommercialMarkers(ProjektInfo* pi, bool all);

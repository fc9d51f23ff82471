#pragma once
// What the object dialogs ask of the arranger and the preview while they
// step from object to object: redrawing changed selections and marked
// tracks, scrolling the current view to an object, and drawing an object's
// frame into the preview. The arranger installs its answer at start-up;
// until then every call answers false (nothing was drawn or scrolled).

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
union SampleViewRecord;

class IObjectDialogArranger {
public:
    virtual ~IObjectDialogArranger() = default;
    // Marks the objects whose drawn selection state changed for the next redraw.
    virtual bool MarkSelectionChangesForRedraw(ProjektInfo* /*pi*/) { return false; }
    // Redraws the project's tracks marked for redrawing.
    virtual bool DrawInvalidatedTracks(ProjektInfo* /*pi*/) { return false; }
    // Scrolls the view so that the position shows (at the view's left edge,
    // keeping the zoom, with a redraw).
    virtual bool ScrollViewToPosition(ProjektInfo* /*pi*/, SampleViewRecord* /*view*/, int32_t /*position*/) {
        return false;
    }
    // Draws the arrangement's frame of the object at the position into the preview output.
    virtual bool DrawObjectFrame(PlayListEntry* /*ple*/, int32_t /*position*/) { return false; }
};

// The installed arranger, or the defaults.
IObjectDialogArranger& ObjectDialogArranger();
// Installs an arranger (null restores the defaults). The caller keeps ownership.
void SetObjectDialogArranger(IObjectDialogArranger* arranger);

// Draws the object's frame at its start into the preview; false when nothing was drawn.
bool ShowObjectStartFrame(PlayListEntry* ple);
// Scrolls the project's current view so that the object's start shows;
// false without project, object or view.
bool ScrollToObject(ProjektInfo* pi, PlayListEntry* ple);
// Sets the flags on the object and, when it is grouped, on every object of
// its group in the project.
void SetObjectFlagsWithGroup(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags);

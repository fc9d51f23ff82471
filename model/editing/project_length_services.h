#pragma once
// What the project length and the movie overview ask of the arranger's views
// and of the preview area. The arranger and the main frame install their
// implementation at start-up; until then, and in tests, nothing is shown and
// nothing is done but the marking of the tracks. Drawing markers, redrawing the arrangement, the current
// project and the playback state come from IArrangerServices.

#include <cstdint>

struct ProjektInfo;

// Kinds of AdjustViewsToLengthChange.
inline constexpr int kLengthShrunk = 1;
inline constexpr int kLengthGrown = 2;

class IProjectLengthServices {
public:
    virtual ~IProjectLengthServices() = default;

    // Adapts every view's visible range and the range records to a length
    // change (old length, then the two lengths in the order the kind needs).
    virtual void AdjustViewsToLengthChange(ProjektInfo* /*pi*/, int32_t /*oldLength*/, int32_t /*a*/, int32_t /*b*/,
                                           int /*kind*/) {}
    // Marks every track of the project for a full redraw; the default does
    // it in the model (track_invalidation.h), in every view.
    virtual void SetTracksRedrawState(ProjektInfo* pi);
    // Draws, in every view, the visible tracks marked for redrawing.
    virtual void DrawInvalidatedTracks(ProjektInfo* /*pi*/) {}
    // Frees the cached track bitmaps of one arranger view.
    virtual void FreeViewBitmaps(ProjektInfo* /*pi*/, int /*view*/) {}
    // Rebuilds the windows of the project's view object for its view count.
    virtual void RebuildViewWindows(ProjektInfo* /*pi*/) {}

    // The preview area.
    virtual void RefreshPreviewGraphicsWindow() {}
    virtual void EmptyAviFrameCaches() {}
    // Shows the "Overview" window (true) or the preview graphics window
    // (false) in preview slot 1.
    virtual void ShowOverviewWindow(bool /*on*/) {}
    virtual void RefreshVideoPreview(ProjektInfo* /*pi*/, int32_t /*position*/) {}
};

// The installed services, or the process-wide defaults.
IProjectLengthServices& ProjectLengthServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjectLengthServices(IProjectLengthServices* services);

/*
 * Plugs the track and object curve drawers and the skin's curve colour hook into the arranger's
 * drawing, and unplugs them in reverse order by setting each to null.
 */
#include "app/arranger/curves/curves_install.h"

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/skin/skin_colours.h"

void InstallArrangerCurves() {
    SetTrackOverlayDrawer(&DrawTrackCurves);
    SetObjectOverlayDrawer(&DrawObjectCurves);
    SetEnvelopeColourHook(&GetRubberObjectColorHook);
}

void UninstallArrangerCurves() {
    SetEnvelopeColourHook(nullptr);
    SetObjectOverlayDrawer(nullptr);
    SetTrackOverlayDrawer(nullptr);
}

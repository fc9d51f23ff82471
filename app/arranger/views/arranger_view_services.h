#pragma once
// What the model asks of the arranger's views, answered by them: the
// current view's visible range and its conversions between samples and
// pixels, an object's rectangle in a view and a view's width, and the span
// the arranger shows an object over (its storyboard slot's span on the
// storyboard). The program installs them after the model's own services
// (which would put the defaults back) and takes them out at exit.

#include <cstdint>

void InstallArrangerServices();
void UninstallArrangerServices();

struct ProjektInfo;
// The markers' redraw the model asks for (DrawMarkers): the ruler drawing
// installs it; without one nothing is drawn. Null takes it out.
using ArrangerMarkerRedraw = void (*)(ProjektInfo* pi);
void SetArrangerMarkerRedraw(ArrangerMarkerRedraw redraw);

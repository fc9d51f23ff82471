#pragma once
// Joins the envelope curves to the arranger: the track drawing draws the
// track curves over the objects, the object drawing the object curves over
// their media, and curve colours ask the skin's envelope hook first.

void InstallArrangerCurves();
void UninstallArrangerCurves();

/*
 * Hands the record's service on to the curve edits, where null restores the default.
 */
#include "engine/video/keyframes/keyframes_services.h"

#include "engine/video/keyframes/curve_edits.h"

namespace vidcraft::video::keyframes {

void InstallKeyframesServices(const KeyframesServices& services) { SetCurveEditServices(services.curveEditServices); }

}  // namespace vidcraft::video::keyframes

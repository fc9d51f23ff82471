/*
 * Gives callers a template default to link against that never touches its argument.
 */
#include "engine/video/titles/title_3d_stand_ins.h"

void UseDefaultX3dTemplateName(ProjektInfo* /*media*/) {}

/*
 * Passes each member of the record to its own setter, so a null member also replaces whatever an
 * earlier call had installed there.
 */
#include "engine/video/effects/ui/effects_ui_services.h"

#include "engine/video/effects/ui/effect_area_anchors.h"
#include "engine/video/effects/ui/effect_selection.h"
#include "engine/video/effects/ui/effect_view_ui.h"

namespace vidcraft::video::effects {

void InstallEffectsUiServices(const EffectsUiServices& services) {
    SetEffectAreaLayout(services.effectAreaLayout);
    SetEffectSelectionUi(services.effectSelectionUi);
    SetEffectSetServices(services.effectSetServices);
    SetEffectViewUi(services.effectViewUi);
}

}  // namespace vidcraft::video::effects

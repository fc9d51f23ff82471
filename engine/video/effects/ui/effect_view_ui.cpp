/*
 * Provides the answers the effect view gets when no window layer is installed, and holds the
 * pointer through which an installed one is reached.
 */
#include "engine/video/effects/ui/effect_view_ui.h"

#include "engine/video/effects/effect_ui_services.h"

namespace vidcraft::video::effects {

namespace {
IEffectViewUi g_defaultViewUi;
IEffectViewUi* g_viewUi = nullptr;
}  // namespace

void IEffectViewUi::CommitObjectChange(PlayListEntry* object, ProjektInfo* project, bool /*undo*/) {
    if (object == nullptr || project == nullptr) return;
    EffectUiServices().RedrawObject(object, project);
}

std::vector<IEffectViewUi::PluginParameter> IEffectViewUi::ColourCorrectionParameters(PlayListEntry* object) {
    IPluginChainAccess* chains = PluginChainAccess();
    if (chains == nullptr || object == nullptr) return {};
    return chains->ColourCorrectionParameters(object);
}

void SetEffectViewUi(IEffectViewUi* ui) { g_viewUi = ui; }
// Reads the pointer anew on each call, so a caller that stores the reference does not notice a
// later SetEffectViewUi.
IEffectViewUi& EffectViewUi() { return g_viewUi != nullptr ? *g_viewUi : g_defaultViewUi; }

}  // namespace vidcraft::video::effects

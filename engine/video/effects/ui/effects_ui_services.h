#pragma once
// The index of the effect dialogs' seams: the window layer of the effect area, the
// selection and the view, and the effect sets they apply. The program's start-up
// installs them through InstallEffectsUiServices.

namespace vidcraft::video::effects {

class IEffectAreaLayout;
class IEffectSelectionUi;
class IEffectSetServices;
class IEffectViewUi;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct EffectsUiServices {
    IEffectAreaLayout* effectAreaLayout = nullptr;  // engine/video/effects/ui/effect_area_anchors.h
    IEffectSelectionUi* effectSelectionUi = nullptr;  // engine/video/effects/ui/effect_selection.h
    IEffectSetServices* effectSetServices = nullptr;  // engine/video/effects/ui/effect_selection.h
    IEffectViewUi* effectViewUi = nullptr;  // engine/video/effects/ui/effect_view_ui.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallEffectsUiServices(const EffectsUiServices& services);

}  // namespace vidcraft::video::effects

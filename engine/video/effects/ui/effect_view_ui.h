#pragma once
// What the effect view, its list and its control bar need of the windows and
// the subsystems above them: tracking a context menu, the colour chooser,
// committing an object change (undo step, redraw) and redrawing the preview,
// the question of the "Soft curve" switch goes through the core's requester.
// The default has no windows: no menu choice and no colour is chosen, a
// commit redraws the object in the arranger, the preview is not redrawn.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/video/effects/plugin_chain_access.h"
#include "model/effects/upright_format_menu.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::effects {

// The colour chooser's flags: fully opened, any colour allowed.
inline constexpr uint32_t kColorChooserFlags = 0x102;

class IEffectViewUi {
public:
    virtual ~IEffectViewUi() = default;
    // Shows the menu at the screen point; the chosen command, 0 for none.
    virtual int TrackMenu(const MenuModelItem& /*menu*/, int /*x*/, int /*y*/) { return 0; }
    // The colour chooser starting at the colour; false when cancelled.
    virtual bool ChooseColor(int32_t /*initial*/, uint32_t /*flags*/, int32_t& /*chosen*/) { return false; }
    // The dialog's change of its target object: marks the arrangement changed
    // (with an undo step when asked) and redraws the object and the preview.
    virtual void CommitObjectChange(PlayListEntry* object, ProjektInfo* project, bool undo);
    // The parameters of the colour-correction plug-ins of the object's video
    // plug-in chain: the plug-in's class id and each parameter's id, read
    // through the chain code's access (none without it).
    using PluginParameter = PluginParameterKeys;
    virtual std::vector<PluginParameter> ColourCorrectionParameters(PlayListEntry* object);
    // The preview shows the arrangement at the position.
    virtual void RedrawPreview(ProjektInfo* /*project*/, int32_t /*position*/) {}
};

// Installed at start-up and by tests; null restores the default.
void SetEffectViewUi(IEffectViewUi* ui);
IEffectViewUi& EffectViewUi();

}  // namespace vidcraft::video::effects

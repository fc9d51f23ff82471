#pragma once
// What the effect items, range objects and key-frame rows need of the
// subsystems above the engine: redrawing an object in the arranger, the
// colour-correction plug-in of an object's video plug-in chain, the two
// kinds of decoration of an object and the mouse cursor. The defaults answer
// as this build is: an object is only marked for redraw, its plug-in chain
// is read through the chain code's access (plugin_chain_access.h), no object
// has a decoration, and the cursor is not changed.

#include <cstdint>

struct IUnknown;
struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::effects {

enum class HoverCursor { SizeHorizontal, Hand };

class IEffectUiServices {
public:
    virtual ~IEffectUiServices() = default;
    // Marks the object for redraw and redraws the invalidated tracks of its arrangement.
    virtual void RedrawObject(PlayListEntry* object, ProjektInfo* project);
    // The effect instance of the first colour-correction entry (kind 6) of the
    // object's video plug-in chain, with one reference added; null when the
    // object has none ("no plug-in instance").
    virtual IUnknown* FindColourCorrectionInstance(PlayListEntry* object);
    // Decorations: a named group (kind 1) or attached members (kind 2), their
    // span as fractions of the object's span (-1 when there is none).
    virtual bool IsDecorationGroup(PlayListEntry*, ProjektInfo*) { return false; }
    virtual bool HasDecorationMembers(PlayListEntry*, ProjektInfo*) { return false; }
    virtual double GetDecorationGroupStart(PlayListEntry*, ProjektInfo*) { return -1.0; }
    virtual double GetDecorationGroupEnd(PlayListEntry*, ProjektInfo*) { return -1.0; }
    virtual double GetDecorationMembersStart(PlayListEntry*, ProjektInfo*) { return -1.0; }
    virtual double GetDecorationMembersEnd(PlayListEntry*, ProjektInfo*) { return -1.0; }
    virtual void SetDecorationGroupRange(PlayListEntry*, ProjektInfo*, double /*start*/, double /*end*/) {}
    virtual void SetDecorationMembersRange(PlayListEntry*, ProjektInfo*, double /*start*/, double /*end*/) {}
    virtual void SetHoverCursor(HoverCursor /*cursor*/) {}
};

// Installed at start-up and by tests; null restores the defaults.
void SetEffectUiServices(IEffectUiServices* services);
IEffectUiServices& EffectUiServices();

}  // namespace vidcraft::video::effects

/*
 * Matches a project to a window key from its loaded state, its view and its flags; the loaded test
 * goes through a replaceable object, the other tests read the project directly.
 */
#include "app/preview/graphics_window_roles.h"

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"

namespace {
IGraphicsProjectKinds g_defaultKinds;
IGraphicsProjectKinds* g_kinds = nullptr;
}  // namespace

bool IGraphicsProjectKinds::IsLoaded(const ProjektInfo* pi) { return IsLoadedProjekt(pi); }
IGraphicsProjectKinds& GraphicsProjectKinds() { return g_kinds != nullptr ? *g_kinds : g_defaultKinds; }
void SetGraphicsProjectKinds(IGraphicsProjectKinds* kinds) { g_kinds = kinds; }

bool GraphicsWindowAcceptsProject(const ProjektInfo* pi, const GraphicsWindowKey& key) {
    if (pi == nullptr || !GraphicsProjectKinds().IsLoaded(pi)) return false;
    const bool ownView = IsShownProjekt(pi);
    // Must precede the next test, which would limit a multicam arrangement to the program role;
    // here the key is not consulted.
    if (ownView && (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0) return true;
    if (ownView || (pi->pi_VideoFlags & PI_VIDEO_DISC_MAKER) != 0)
        return GraphicsWindowKeyHasKind(key, kGraphicsRoleProgram);
    return GraphicsWindowKeyHasKind(key, kGraphicsRoleSource);
}

#pragma once
// Which preview graphics window may show a project: arrangements (projects
// with a view of their own) and disc authoring projects go to the program
// monitor, media to the source monitor, a multicam arrangement to both. A
// project that is not loaded goes to none.

#include "app/preview/graphics_window_key.h"

struct ProjektInfo;

// Whether a project is loaded; the model answers, tests name their projects.
class IGraphicsProjectKinds {
public:
    virtual ~IGraphicsProjectKinds() = default;
    virtual bool IsLoaded(const ProjektInfo* pi);
};
IGraphicsProjectKinds& GraphicsProjectKinds();
// Null restores the model's answer. The caller keeps ownership.
void SetGraphicsProjectKinds(IGraphicsProjectKinds* kinds);

bool GraphicsWindowAcceptsProject(const ProjektInfo* pi, const GraphicsWindowKey& key);

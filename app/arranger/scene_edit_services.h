#pragma once
// What the document's scene commands ask of the arranger: cutting the
// objects under the play cursor, removing a scene's start, end or the whole
// scene, moving the span behind the play cursor into a new movie, and
// joining an object with the scene that follows it. Until the arranger's
// editing is built and installs its own, the stand-ins change nothing,
// answer so (false, null) and write one log line at first use.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

class ISceneEditServices {
public:
    virtual ~ISceneEditServices() = default;
    // Each at the play cursor snapped to the grid of the active view; true
    // when the arrangement changed.
    virtual bool CutObjectsAtPlayCursor(ProjektInfo* pi) = 0;
    virtual bool RemoveSceneStart(ProjektInfo* pi) = 0;
    virtual bool RemoveSceneEnd(ProjektInfo* pi) = 0;
    // The storyboard's selected scene, else the selected scenes (the scene
    // under the play cursor selected first when none is).
    virtual bool RemoveScene(ProjektInfo* pi) = 0;
    // A new movie with the settings of this one, named `name`, holding the
    // span [from, to) moved out of it; it joins the disc project and this
    // movie's window is active again. Null when none was made.
    virtual ProjektInfo* CreateMovieFromRange(ProjektInfo* pi, int32_t from, int32_t to, const std::string& name) = 0;
    // Whether the next object on the object's track plays the same media on
    // from where the object ends, and the join of the two into the object.
    virtual bool HasJoinableFollower(ProjektInfo* pi, PlayListEntry* object) = 0;
    virtual bool JoinSceneWithNext(ProjektInfo* pi, PlayListEntry* object) = 0;
};

// The installed services, else the stand-ins.
ISceneEditServices& SceneEditServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetSceneEditServices(ISceneEditServices* services);

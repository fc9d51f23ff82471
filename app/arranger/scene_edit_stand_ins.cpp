// The arranger's scene editing while it is not built: nothing changes.

#include "app/arranger/scene_edit_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

// Stands in for the arranger's scene editing behind a service slot that starts on it. Its methods
// funnel into one helper that logs and yields the "nothing changed" answer.
class SceneEditStandIn final : public ISceneEditServices {
public:
    bool CutObjectsAtPlayCursor(ProjektInfo*) override { return Absent("CutObjectsAtPlayCursor"); }
    bool RemoveSceneStart(ProjektInfo*) override { return Absent("RemoveSceneStart"); }
    bool RemoveSceneEnd(ProjektInfo*) override { return Absent("RemoveSceneEnd"); }
    bool RemoveScene(ProjektInfo*) override { return Absent("RemoveScene"); }
    ProjektInfo* CreateMovieFromRange(ProjektInfo*, int32_t, int32_t, const std::string&) override {
        // The helper's false has no use here: the caller tests for a null movie.
        Absent("CreateMovieFromRange");
        return nullptr;
    }
    bool HasJoinableFollower(ProjektInfo*, PlayListEntry*) override { return Absent("HasJoinableFollower"); }
    bool JoinSceneWithNext(ProjektInfo*, PlayListEntry*) override { return Absent("JoinSceneWithNext"); }

private:
    bool Absent(const char* call) {
        NoteAbsentOnce(noted_, "Arranger scene editing", call);
        return false;
    }
    // One flag serves the whole class, so the line names whichever call came first: RemoveScene
    // after CutObjectsAtPlayCursor adds nothing to the log.
    std::atomic<bool> noted_{false};
};

constinit SceneEditStandIn g_sceneEditStandIn;
constinit ServiceSlot<ISceneEditServices> g_sceneEditSlot{g_sceneEditStandIn};

}  // namespace

ISceneEditServices& SceneEditServices() { return g_sceneEditSlot.Get(); }
void SetSceneEditServices(ISceneEditServices* services) { g_sceneEditSlot.Set(services); }

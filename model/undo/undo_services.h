#pragma once
// The undo seam: what the undo history asks of the layers above the model.

#include <cstdint>

struct ProjektInfo;

// What undo asks of the layers above the model (video engine, mixer, music
// part, dialogs, views, media explorer). The application installs its
// implementation at start-up; the defaults do nothing and answer "no".
class IUndoServices {
public:
    virtual ~IUndoServices() = default;
    // Closes wave projects that no object (and no snapshot) uses any more.
    virtual void CloseUnusedWaveProjekte() {}
    virtual void FlushVideoFileCache() {}
    // The video cache setting that flushes the cache after every undo step, also in multicam mode.
    virtual bool IsVideoCacheFlushForced() { return false; }
    // Deletes the project's sub-projects that have stayed unused for more than two undo steps.
    virtual void PruneUnusedSubProjekte(ProjektInfo* /*pi*/) {}
    // The range view's per-track data.
    virtual void CopyRangeViewTrackData(ProjektInfo* /*source*/, ProjektInfo* /*target*/, int32_t /*from*/,
                                        int32_t /*to*/, int32_t /*trackCount*/) {}
    virtual void MixerBeforeTrackChange(ProjektInfo* /*pi*/) {}
    virtual void MixerAfterTrackChange(ProjektInfo* /*pi*/) {}
    virtual void EnterMulticamMode(ProjektInfo* /*pi*/) {}
    // The open key-frame animation dialog and effect dialog of the project show the restored object.
    virtual void RefreshKeyFrameDialog(ProjektInfo* /*pi*/) {}
    virtual void RefreshEffectDialog(ProjektInfo* /*pi*/) {}
    // Applies the project's second display layer option to its views.
    virtual void ApplyDisplayLayerOption(ProjektInfo* /*pi*/) {}
    virtual void RefreshExplorerUsedMarks() {}
    virtual void RefreshProjectViews(ProjektInfo* /*pi*/) {}
};

IUndoServices& UndoServices();
// Installs a host (null restores the defaults). The caller keeps ownership.
void SetUndoServices(IUndoServices* host);

#pragma once
// What collage templates ask of the subsystems around the model: the project
// loader, the template filling of placeholders, the arranger's clip paste,
// group and view operations, the object preparations of the effect, picture
// and background code, the status-bar progress, the wait cursor, the usage
// statistics and the collage preview's frame rendering. The owners install
// their implementation at start-up; until then, and in tests, the defaults
// answer as a program without those parts would: no template can be loaded,
// no frame drawn. Where a step is built in the model (placeholder filling,
// new tracks, closing, or a step that needs nothing but the model's lists),
// the default does it there.

#include <cstdint>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

class CVirtClip;
struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

class ICollageServices {
public:
    virtual ~ICollageServices() = default;

    // The current project of the main view, and whether a project is shown in a view.
    virtual ProjektInfo* GetCurrentProject();
    virtual bool IsProjectShown(const ProjektInfo* pi);
    // Loads a project file with the loader's default options (LoadProject,
    // mode 5, no parent, tempo 120); null on failure.
    virtual ProjektInfo* LoadProjectDefault(const char* path, uint32_t optionLow, uint32_t optionHigh);
    // Closes a project that was loaded for the operation.
    virtual void CloseProjekt(ProjektInfo* pi);

    // The template filling: the clip's material takes the placeholder object's place.
    virtual HRESULT ReplacePlaceholder(CVirtClip& clip, PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi,
                                       uint32_t flags);
    // Removes the template's placeholder objects that no material filled.
    virtual void RemoveUnfilledPlaceholders(ProjektInfo* pi);

    // Preparing a slot's object: linked group copies deleted, background
    // settings reset, key-frame curves off and freed, effects 6 to 10 off
    // with value 0, the preview graphics' mode word cleared.
    virtual void DeleteLinkedGroupCopies(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    virtual void ResetObjectBackground(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    virtual void ResetAllObjectCurves(PlayListEntry* ple);
    virtual void ResetEffects6To10(PlayListEntry* ple);
    virtual void SetPreviewGraphicsMode(int32_t /*mode*/) {}
    // The object's media aspect ratio (0.1 to 10): 0 changed, 1 unchanged,
    // E_INVALIDARG out of range. The video engine owns the media's aspect;
    // without it the default answers E_NOTIMPL.
    virtual HRESULT SetObjectAspectRatio(PlayListEntry* /*ple*/, double /*ratio*/) { return E_NOTIMPL; }

    // Arranger and views.
    virtual void SetArrangerViewMode(ProjektInfo* /*pi*/) {}
    // Gives the project `count` more (empty) tracks at its end; false when it cannot.
    virtual bool InsertTracks(ProjektInfo* pi, int32_t count);
    // Copies the source's range [from, to] into the target, tracks paired
    // from the first, the range's start landing at the position; the pasted
    // objects keep their group numbers. False, with nothing pasted, when the
    // range is empty, an object in it lies on a track the target lacks, or a
    // copy fails.
    virtual bool PasteRangeInto(ProjektInfo* source, int32_t from, int32_t to, ProjektInfo* target,
                                int32_t position);
    virtual void ScrollViewTo(ProjektInfo* /*pi*/, int32_t /*position*/) {}
    virtual void RedrawArrangement(ProjektInfo* pi);
    // Video members lose their loop; the media range follows the object again.
    virtual void ClearObjectLoop(PlayListEntry* ple);
    // The length new picture objects get, in samples of the project.
    virtual int32_t DefaultPictureLength(ProjektInfo* pi);
    virtual void RefreshObjectEffects(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}

    // User feedback.
    virtual void ShowWaitCursor(bool /*on*/) {}
    // The defaults drive the status-bar progress (model/records/status_progress.h);
    // it has no cancel button, so SetStatusProgress answers false.
    virtual void OpenStatusProgress(int64_t range, long captionId);
    virtual bool SetStatusProgress(int64_t position);
    virtual void CloseStatusProgress();
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/) {}

    // Renders the arrangement frame at the position with only the listed
    // tracks and draws it into the window's area; false when it cannot.
    virtual bool DrawArrangementFrame(void* /*window*/, const int32_t /*area*/[4], ProjektInfo* /*pi*/,
                                      int32_t /*position*/, const std::vector<int32_t>& /*tracks*/) {
        return false;
    }
};

// The installed services, or the process-wide defaults.
ICollageServices& CollageServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetCollageServices(ICollageServices* services);

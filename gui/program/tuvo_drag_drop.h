#pragma once
// The drop target of the program's windows (project bin, arranger,
// storyboard, explorer configuration): on top of the files and text of the
// drop-target base it understands the program's projects and arrangement
// objects dragged between its windows. With it come the program's one drop
// source and the steps a window takes to run a drag of its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/treelist/drop_target.h"
#include "platform/afx/ole.h"
#include "platform/afx/wnd.h"

struct ProjektInfo;
struct PlayListEntry;

// A window's drag state while its own drag runs, and after it.
inline constexpr int32_t kTuvoDragStateDragging = 3;
inline constexpr int32_t kTuvoDragStateDragged = 4;

class CQZTuvo_DragDrop : public CQzDragDrop {
public:
    // Dragged projects (kind 3): their pointers as put on the data source, and where the drag started.
    class CDroppedPI final : public CDropDataBase {
    public:
        CDroppedPI(std::vector<ProjektInfo*> projects, int32_t code) : projects_(std::move(projects)), code_(code) {}
        int GetKind() const override { return kDropDataProjects; }
        const std::vector<ProjektInfo*>& GetProjects() const { return projects_; }
        int32_t GetCount() const { return static_cast<int32_t>(projects_.size()); }
        int32_t GetSourceCode() const { return code_; }

    private:
        std::vector<ProjektInfo*> projects_;
        int32_t code_;
    };
    // Dragged arrangement objects (kind 4).
    class CDroppedPLE final : public CDropDataBase {
    public:
        CDroppedPLE(std::vector<PlayListEntry*> objects, int32_t code) : objects_(std::move(objects)), code_(code) {}
        int GetKind() const override { return kDropDataObjects; }
        const std::vector<PlayListEntry*>& GetObjects() const { return objects_; }
        int32_t GetCount() const { return static_cast<int32_t>(objects_.size()); }
        int32_t GetSourceCode() const { return code_; }

    private:
        std::vector<PlayListEntry*> objects_;
        int32_t code_;
    };

    // Set by the owning window: kTuvoDragStateDragging while its own drag runs.
    int32_t GetDragState() const { return dragState_; }
    void SetDragState(int32_t state) { dragState_ = state; }
    DWORD GetRememberedEffect() const { return rememberedEffect_; }

    // A window's own drag over itself gets no effect unless it accepts its
    // own drags; no drop data gets none either; otherwise the window's
    // OnDragEnterEffect decides, and its effect is remembered.
    HRESULT QueryDragEnterEffect(DWORD keyState, IDropData* data, DWORD* effect) override;
    // The remembered effect; E_FAIL when it is none, else OnDragOverEffect.
    HRESULT QueryDragOverEffect(DWORD keyState, LONG x, LONG y, DWORD* effect, IDropData* data) override;
    // Projects, else objects, of this process; else the base's files and text.
    bool ExtractDropData(IDataObject* data, IDropData** dropData) override;

    // The window's choices; the defaults leave the effect and take every file.
    virtual HRESULT OnDragEnterEffect(DWORD /*keyState*/, IDropData* /*data*/, DWORD* /*effect*/) { return S_OK; }
    virtual HRESULT OnDragOverEffect(DWORD /*keyState*/, LONG /*x*/, LONG /*y*/, DWORD* /*effect*/,
                                     IDropData* /*data*/) {
        return S_OK;
    }
    virtual bool AcceptsFile(const std::string& /*path*/) { return true; }
    virtual bool AcceptsOwnDrag() { return false; }

    // Files: true when AcceptsFile takes one of them. Projects: true, except
    // that the smart-preview project dragged from the arranger's window needs
    // the smart-preview object's file to be accepted. Objects: true.
    bool AcceptsDropData(IDropData* data);
    // Whether the sample info of a dragged object (for projects: of the
    // first object of the first track) has a flag of the mask.
    static bool DropDataHasSampleFlags(IDropData* data, uint32_t mask);

private:
    int32_t dragState_ = 0;
    DWORD rememberedEffect_ = DROPEFFECT_NONE;
};

class CQZTuvo_DropSource : public COleDropSource {
public:
    // DRAGDROP_S_USEDEFAULTCURSORS while the default cursors are used, else
    // S_OK (the window sets the cursor itself).
    HRESULT GiveFeedback(DROPEFFECT effect) override;
    bool useDefaultCursors = true;
};

// The program's one drop source, made on first use (null when it cannot be).
CQZTuvo_DropSource* GetTuvoDropSource();
// Deletes it; the next call makes a new one.
void ReleaseTuvoDropSource();
// The same source, using its own cursors when asked to.
CQZTuvo_DropSource* GetTuvoDropSourceWithCursors(bool ownCursors);

// Ends a pending mouse interaction of the window after a drag: a posted
// WM_LBUTTONUP at the screen point in the window's client coordinates.
void PostLButtonUpAtScreenPoint(CWnd* window, int x, int y);

// A window's drag of its own, in order: a data source, the drop source,
// `put` filling the data source, the drag state kTuvoDragStateDragging,
// the drag, kTuvoDragStateDragged, the button-up at the release point, the
// data source deleted and the drop source released. The effect the drop
// took; none when there is no drop source (no drag).
DROPEFFECT RunTuvoDrag(CWnd* window, CQZTuvo_DragDrop* ownTarget, const std::function<void(COleDataSource*)>& put);

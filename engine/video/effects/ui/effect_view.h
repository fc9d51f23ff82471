#pragma once
// The effect view: for the object selected in the arrangement, one list row
// per effect parameter that is changed or animated (the size/position group
// with its parameters as child rows, the changed parameters of the
// colour-correction plug-in), and beside the list the key-frame timeline
// with one row of key frames per list row. It follows the object's parameter
// events, refreshing only the row of the effect that changed, owns the
// key-frame clipboard and is reached by the effect pages and the control bar
// as the registered overview page.
//
// The dialog is its logic and state here; the skinned window, its designer
// and the drawing come with the window layer. The layout's controls are
// created by InstantiateUnknownControl as the designer names them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/events/program_listener.h"
#include "engine/video/effects/effect_pages.h"
#include "engine/video/effects/ui/effect_list.h"
#include "engine/video/effects/ui/keyframe_clipboard.h"
#include "engine/video/effects/ui/timeline_control.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::effects {

inline constexpr const char* kEffectViewLayout = "EffectViewDlg.ini";
inline constexpr const char* kEffectViewListName = "IDC_EFFECT_VIEW_QZTLC";
inline constexpr const char* kEffectViewTimelineName = "IDC_EFFECT_VIEW_TL";
inline constexpr uint32_t kEffectViewTimelineStyle = 321;
inline constexpr int kVirtualKeyC = 0x43;
inline constexpr int kVirtualKeyV = 0x56;

// Where a key-down message is headed.
enum class KeyTarget { View, List, Timeline };

class EffectViewDlg : public IEffectOverviewPage,
                      public CTimeLineCtrlListener,
                      private IKeyframeClipboardPage,
                      private IObjectListener,
                      private IMarkerListener {
public:
    EffectViewDlg();
    ~EffectViewDlg() override;
    EffectViewDlg(const EffectViewDlg&) = delete;
    EffectViewDlg& operator=(const EffectViewDlg&) = delete;

    // The designer's hook for the layout's own controls; false (and a trace
    // line) for a name the view does not know.
    bool InstantiateUnknownControl(const std::string& name);
    // Start-up once the layout is loaded: rows built, listeners added, the
    // view registered as overview page, the effect area anchors applied.
    // False when the layout could not be loaded.
    bool OnInitDialog(bool layoutLoaded);
    // The window goes: the list is deleted, the view unregistered.
    void OnDestroy();
    // The selected object changed (null object or arrangement: none).
    void SetTarget(PlayListEntry* object, ProjektInfo* project);
    void SetShown(bool shown) { shown_ = shown; }
    // The window's size changed: the control bar's positioner follows the
    // width of the timeline host.
    void OnSize(int timelineHostWidth);
    // The control ids of the rows pass through here.
    void OnCommand(int id);
    // Ctrl+C, Ctrl+V and Delete before dispatch; true when consumed.
    bool PreTranslateKeyDown(int key, bool ctrl, KeyTarget target);
    std::string GetToolTipText(int controlId) const;
    // The tool tip of a list row: its item's text, at most 255 characters.
    static std::string RowToolTipText(const EffectListViewItem* row);

    // Rows.
    void RebuildRows();
    void RefreshRows(int32_t effectId);
    void SyncRowCheck(int32_t effectId);
    void PositionRowControls();
    void ResizeToRows();
    void SetRowHeight(int height) { rowHeight_ = height; }

    // IEffectOverviewPage.
    void SetKeyframe(int32_t position) override;
    void DeleteKeyframes() override;
    void StepToNextKeyframe() override { Step(true); }
    void StepToPreviousKeyframe() override { Step(false); }
    void SelectFirstKeyframe() override { SelectEnd(true); }
    void SelectLastKeyframe() override { SelectEnd(false); }
    void RevealItem(IEffectItem* item) override;
    void SetSmoothedSelected(bool on) override;
    int GetSmoothedState() override;
    void SetAutoSmoothSelected(bool on) override;
    int GetAutoSmoothState() override;
    bool HasSelectedRow() override;
    bool AnyPageAnimatable() override;
    void RefreshAllRows() override;
    void RefreshTimeline() override;
    void RelayoutRows() override;
    EffectListBox* GetEffectList() override { return list_.get(); }
    void SetFollowChanges(bool on) override { follow_ = on; }
    void CopyKeyframes() override;
    void PasteKeyframes() override;
    bool HasCopiedKeyframes() override { return clipboard_.HasKeys(); }

    // CTimeLineCtrlListener.
    void OnKeyframesDeleted(int32_t cursor) override;
    void OnDragFinished() override;
    void OnMarkerDragged(int32_t a, int32_t b) override;
    void OnZoomChanged(double zoom, double scroll) override;

    CTimeLineCtrl* Timeline() { return timeline_.get(); }
    const KeyframeClipboard& Clipboard() const { return clipboard_; }
    PlayListEntry* Target() const { return object_; }
    // Geometry in the view's client pixels.
    ControlRect ListRect() const { return listRect_; }
    ControlRect TimelineHostRect() const { return hostRect_; }
    int Height() const { return height_; }

private:
    // IObjectListener.
    void OnObjectParameter30(ProjektInfo*, PlayListEntry* o, int id) override { OnSwitch(o, id); }
    void OnObjectParameter32(ProjektInfo*, PlayListEntry* o, int id) override { OnSwitch(o, id); }
    void OnObjectParameter33(ProjektInfo*, PlayListEntry* o, int id) override { OnSwitch(o, id); }
    void OnObjectParameter35(ProjektInfo*, PlayListEntry* o, int id) override { OnSwitch(o, id); }
    void OnObjectParameter31(ProjektInfo*, PlayListEntry* o, int id) override;
    void OnObjectParameter34(ProjektInfo*, PlayListEntry* o, int id) override;
    void OnObjectMoved(ProjektInfo*, PlayListEntry* o) override;
    void OnObjectEvent55(ProjektInfo*, PlayListEntry* o) override { OnEffectsReplaced(o); }
    void OnObjectEvent56(ProjektInfo*, PlayListEntry* o) override { OnEffectsReplaced(o); }
    // IMarkerListener.
    void OnMarkerMoved(ProjektInfo*, MarkerListEntry*) override { OnMarkerChange(0); }
    void OnMarkerEvent4(ProjektInfo*, MarkerListEntry*) override { OnMarkerChange(1); }

    bool Follows(PlayListEntry* object) const { return follow_ && object != nullptr && object == object_; }
    void OnSwitch(PlayListEntry* object, int id);
    void OnEffectsReplaced(PlayListEntry* object);
    void OnMarkerChange(int which);
    void OnFocusChanged(EffectListViewItem* row);
    void Commit(bool undo);

    bool AddSizePosRow();
    bool AddChangedEffectRow(int32_t id);
    bool AddAnimatedEffectRow(int32_t id);
    bool AddEffectRow(int32_t id);
    bool AddPluginRows();
    bool AddItemRow(const std::shared_ptr<IEffectItem>& item, bool withControls);
    void RemoveRow(EffectListViewItem* row);
    EffectListViewItem* SizePosRow() const;
    EffectListViewItem* EffectRow(int32_t id) const;
    ControlRect RowRect(const EffectListViewItem* row) const;
    int NextControlId() { return nextControlId_++; }
    int SelectionState(bool (IEffectItem::*query)());
    void Step(bool next);
    void SelectEnd(bool first);

    // The rows of the built-in effects by id and the size/position row, kept
    // with the list so that an event finds its row without a walk.
    void ForgetRows();
    std::array<EffectListViewItem*, 119> effectRows_{};
    EffectListViewItem* sizePosRow_ = nullptr;
    std::unique_ptr<EffectListBox> list_;
    std::unique_ptr<CTimeLineCtrl> timeline_;
    KeyframeClipboard clipboard_;
    PlayListEntry* object_ = nullptr;
    ProjektInfo* project_ = nullptr;
    bool revealing_ = false;
    bool follow_ = true;
    bool shown_ = true;
    bool started_ = false;
    bool markerBusy_[2] = {false, false};
    int rowHeight_ = 18;
    int nextControlId_ = 1000;
    int height_ = 0;
    ControlRect listRect_{10, 10, 170, 150};
    ControlRect hostRect_{200, 10, 660, 150};
};

}  // namespace vidcraft::video::effects

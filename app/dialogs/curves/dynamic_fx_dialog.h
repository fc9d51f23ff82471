#pragma once
// "Object curve effects": the modeless dialog in which the user switches the
// effect curves of one track of the current project on and off, picks the
// curve to edit and sets its value at the play cursor with a vertical slider
// (value = 32767 - position) or by typing it. One dialog at a time. It edits
// the track's real curves (model/markers/track_curve_edits.h) and records an
// undo step for every change; redrawing, the preview and playback go through
// IDynamicFxServices.

#include <cstdint>

#include "platform/afx/common_controls.h"
#include "platform/afx/dialog.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// What the dialog needs of the main frame, the arranger and playback. The
// defaults ask the arranger seam (current project, playing, redraw, preview
// frame) and AfxGetMainWnd; playback cannot be toggled (false) until the
// transport installs its answer.
class IDynamicFxServices {
public:
    virtual ~IDynamicFxServices() = default;
    virtual ProjektInfo* GetCurrentPI();
    virtual CWnd* GetMainFrame();
    virtual bool IsPlaying(ProjektInfo* pi);
    virtual void RedrawTrack(ProjektInfo* pi, SampleInfo* track);
    virtual void RefreshVideoPreview(ProjektInfo* pi);
    // Starts or stops playback of the project; false when not available.
    virtual bool ToggleProjectPlayback(ProjektInfo* /*pi*/) { return false; }
};
IDynamicFxServices& DynamicFxServices();
// Installs a host (null restores the defaults). The caller keeps ownership.
void SetDynamicFxServices(IDynamicFxServices* host);

class CDynamicFXDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 856;
    // Where a click in one of the two lists landed.
    enum class Hit { kNothing, kCheckBox, kLabel };

    CDynamicFXDlg(ProjektInfo* pi, SampleInfo* track);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The lists, the slider and the edit as the user works them.
    void ClickAvailable(int item, Hit hit);
    void ClickActive(int item, Hit hit);
    // Shows the class of a tree item (its effects in the available list).
    void ShowTreeItem(HTREEITEM item);
    // A press on the slider at a position (-1: where the thumb is); false when
    // there is no edited curve (the message was shown). `canBeClick` false
    // makes it a press that never resets (typed values).
    bool SliderPress(int position, bool canBeClick = true);
    void SliderMove(int position);
    void SliderRelease();
    // Return in the value edit (or the edit losing focus).
    void CommitTypedValue();
    void RefreshSlider();
    // Gives both lists their check boxes.
    void InstallCheckBoxes();
    // Fills the class tree, the available and active lists and the slider.
    void FillControls();
    void SetEditedCurve(int32_t id);
    // The arranger's click handling asks for standard mode; the dialog never changes to draw mode.
    void SetDrawMode(bool on);

    SampleInfo* Track() const { return track_; }
    ProjektInfo* Project() const { return pi_; }
    int SliderValue() const;
    CListCtrl& AvailableList() { return available_; }
    CListCtrl& ActiveList() { return active_; }
    CTreeCtrl& ClassTree() { return tree_; }

protected:
    void PostNcDestroy() override;
    void OnCancel() override;
    void OnOK() override;

private:
    void OnClose();
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnVScroll(UINT code, UINT position, CWnd* bar);
    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnAvailableClick(NMHDR* header, LRESULT* result);
    void OnActiveClick(NMHDR* header, LRESULT* result);
    void OnDeleteCurve();
    void OnInvertCurve();
    void OnRhythmicCurve();
    void OnStandardMode();
    void OnCloseButton();

    void FillTree();
    void CheckStandardMode();
    void FillActiveList();
    void ApplyValue();
    void ShowValueText();
    void RecordUndo();
    void Redraw();
    bool Checked(CListCtrl& list, int item);
    void SetChecked(CListCtrl& list, int item, bool on);
    int FindItem(CListCtrl& list, int32_t id);
    int InsertActive(int32_t id, bool select);
    void SelectOnly(CListCtrl& list, int item);
    // No item selected in either list and no edited curve.
    void EditNothing();

    ProjektInfo* pi_;
    SampleInfo* track_;
    CTreeCtrl tree_;
    CListCtrl available_;
    CListCtrl active_;
    CSliderCtrl slider_;
    HTREEITEM classItems_[6] = {};
    HIMAGELIST checkImages_ = nullptr;
    uint32_t lastPress_ = 0;
    bool havePress_ = false;
    bool dragging_ = false;
};

// Opens the dialog for track `index` of the current project (closing an open
// one first); nothing without a current project, a main frame or the track.
void ShowTrackDynamicFxDialog(int32_t index);
void CloseDynamicFxDialog();
// Closes the dialog when it shows `pi` (null: any project) and no object is given.
void CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry* object);
// The dialog is open and shows `track` (null: any track).
bool IsDynamicFxDialogOpenForTrack(const SampleInfo* track);
void SwitchDynamicFxDialogToTrack(SampleInfo* track);
void BringDynamicFxDialogToTop();
// The open dialog, or null.
CDynamicFXDlg* GetDynamicFxDialog();
// The first object, over all tracks, whose object flags carry the curve edit bit 0x40000000.
PlayListEntry* FindObjectWithCurveEditFlag(ProjektInfo* pi);

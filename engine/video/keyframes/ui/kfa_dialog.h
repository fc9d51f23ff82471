#pragma once
// The key-frame animation dialog as logic: a modeless dialog in which the
// user animates the effects of one object of the arrangement. It follows an
// object, lists the object's animated effects for its effect tree, moves a
// key-frame cursor along the object, sets and deletes keys, steps through
// them, keeps the edited range, records values live while the arrangement
// plays, and keeps its own undo list. Its controls are skinned child windows
// placed at their skin rectangles; the dialog hears them through their real
// messages (clicks, scrolls, edit changes and the notifying controls'
// message 1905) and shows its state in them.
//
// The dialog names its object by the object's unique id and looks it up in
// the live model before each use: an object that was freed is never touched,
// and the dialog detaches from it.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/keyframes/curve_edits.h"
#include "engine/video/keyframes/keyframe_undo.h"
#include "engine/video/keyframes/rubber_pointer.h"
#include "engine/video/keyframes/ui/effect_tree.h"
#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "gui/widgets/skin_dialog/skinned_controls.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/ui_types.h"

class CArchive;
struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::keyframes {

// Controls of the dialog.
enum KfaControlId : int {
    kKfaTree = 3903,
    kKfaAddEffect = 3907,
    kKfaClearEffect = 3908,
    kKfaEffectName = 3913,
    kKfaAddKey = 3879,
    kKfaDeleteKey = 3880,
    kKfaDeleteAllKeys = 3955,
    kKfaDeleteArea = 3925,
    kKfaValueSlider = 584,
    kKfaValueEdit = 3914,
    kKfaRecord = 3881,
    kKfaPositionSlider = 3915,
    kKfaTimeText = 3916,
    kKfaToStart = 3917,
    kKfaToPrevKey = 3918,
    kKfaBackSecond = 3919,
    kKfaBackFrame = 3870,
    kKfaForwardFrame = 3871,
    kKfaForwardSecond = 3872,
    kKfaToNextKey = 3873,
    kKfaToEnd = 3874,
    kKfaPlayBefore = 3876,
    kKfaSolo = 3953,
    kKfaStop = 3875,
    kKfaPlay = 3954,
    kKfaRangeStart = 3885,
    kKfaRangeSetStart = 3887,
    kKfaRangeEnd = 3886,
    kKfaRangeSetEnd = 3888,
    kKfaRangeObject = 3889,
    kKfaRangeMarkers = 3911,
    kKfaLinkLength = 3884,
    kKfaShowCurveForm = 3882,
    kKfaShowEdit = 3883,
    kKfaPrevious = 3945,
    kKfaNext = 3946,
    kKfaClose = 3905,
    kKfaUndo = 3906,
    kKfaReset = 3909,
};

inline constexpr size_t kKfaMaxUndoSets = 51;
inline constexpr long kNoFurtherUndoMessage = 3901;
inline constexpr long kNoEffectSelectedString = 3900;
inline constexpr uint32_t kKfaCancelToolTipMessage = 1186;
inline constexpr uintptr_t kKfaTimer = 1;
inline constexpr unsigned kKfaTimerMs = 50;
inline constexpr const char* kKfaPlacementSection = "keyframeanimator";

// Record states.
inline constexpr int kRecordOff = 0;
inline constexpr int kRecordArmed = 1;
inline constexpr int kRecordStartRequested = 2;
inline constexpr int kRecording = 3;

// Pages.
inline constexpr int kPageNone = -1;
inline constexpr int kPageCurveForm = 0;
inline constexpr int kPageEdit = 1;

// What a control shows, read from its window.
struct KfaControlState {
    const char* skinName = "";
    int group = 0;  // 0 none, 1 curve form page, 2 edit page
    bool enabled = false;
    bool visible = true;
    int check = 0;
    int position = 0;  // sliders
    int rangeMin = 0, rangeMax = 0;
    std::string text;
    int64_t samples = INT64_MIN;  // time-code edits: INT64_MIN shows no value
    bool changedByUser = false;   // time-code edits: typed into since the dialog last set them
};

// The record a notifying control hands its parent with message 1905
// (wParam: the control's window).
using KfaNotifyRecord = SkinNotifyRecord;

// What a page's controls are enabled by, as the dialog's refresh finds it.
struct KfaPageEnabling {
    bool hasObject = false;    // an object of an arrangement is attached
    bool validEffect = false;  // the current effect is switched on for it
    bool hasLength = false;    // the object is longer than 0 samples
    bool playing = false;      // the arrangement plays
    bool shown = false;        // this page is the one shown
};

// A page of the dialog's right-hand area. The dialog tells its pages about
// a new object, effect or range and asks them to show their parameters
// again; the pages keep their records in the dialog's caches.
class IKfaDialogPage {
public:
    virtual ~IKfaDialogPage() = default;
    virtual int PageIndex() const = 0;  // kPageCurveForm or kPageEdit
    // Shows the cached record of the current effect again.
    virtual void Refresh() = 0;
    // Enables the page's own controls (every refresh step).
    virtual void UpdateEnabling(const KfaPageEnabling& state) = 0;
};

class CKfaDialogPages;

// A skinned dialog ("bitmaps\kfa", "kfa.ini", section "kfa", flags 7): its
// window is drawn from the skin's state pictures; its controls' states are
// kept here.
class CKeyFrameAni final : public CSkinDialog,
                           public IKfaEffectAccess,
                           public INotifyEffectAccess,
                           public IKfaDialogState {
public:
    // A new dialog for the object (may be null): appended to the registry,
    // its message window made and initialised.
    explicit CKeyFrameAni(PlayListEntry* object);
    ~CKeyFrameAni() override;
    CKeyFrameAni(const CKeyFrameAni&) = delete;
    CKeyFrameAni& operator=(const CKeyFrameAni&) = delete;

    HWND Window() const { return window_; }
    // The window goes away (Close, WM_CLOSE, Escape through cancel): the
    // placement is saved, the timer killed and the dialog deleted.
    void Destroy();

    // --- IKfaEffectAccess ---
    bool IsEffectActive(int32_t id) override;
    void SetEffectActive(void* sender, int32_t id, bool on) override;
    bool IsEffectInList(int32_t id) override;
    void SetEffectInList(void* sender, int32_t id, bool on) override;
    bool IsEffectAvailable(int32_t id) override;
    int32_t GetCurrentEffect() override { return currentEffect_; }
    void SelectEffect(void* sender, int32_t id) override;
    void SetListener(INotifyEffectAccess* listener, bool remove) override;
    // --- INotifyEffectAccess ---
    void Notify(PlayListEntry* object, int32_t effectId, uint32_t flags, void* sender) override;
    // --- IKfaDialogState ---
    void WriteUndoState(CArchive& archive) override;
    void ReadUndoState(CArchive& archive) override;

    // The current effect when it is switched on for the object, else -1.
    int32_t GetActiveCurrentEffect();
    // The attached object when it still lives (the dialog detaches from a
    // freed one); null otherwise.
    PlayListEntry* Object();
    void Attach(PlayListEntry* object);
    void SelectObject(PlayListEntry* object);

    // Page slots; the dialog's own two pages (made with it) fill them, and a
    // slot added here is not owned.
    void AddPage(IKfaDialogPage* page);
    void RemovePage(IKfaDialogPage* page);
    void ShowPage(int page);
    int Page() const { return page_; }
    // The edit page and the curve form page the dialog owns.
    CKfaDialogPages& Pages() { return *ownPages_; }
    // The user chose the item at `index` of the curve form page's template list.
    void ChooseTemplate(size_t index);

    // Commands and messages as the window receives them.
    void OnCommand(int id);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The periodic refresh (timer 1) and its refresh step alone.
    void OnTimer();
    void RefreshStep();
    void OnActivate(bool active);
    // Keyboard before the controls see it: true when consumed.
    bool PreTranslateKeyDown(int virtualKey);
    // The controls' messages to the dialog (message 1905); true when handled.
    bool OnControlMessage(int id, MSG& msg, LRESULT* result);
    // Scroll of a slider (SB_* code, thumb position for SB_THUMBPOSITION/TRACK).
    void OnScroll(int id, int code, int thumb);
    void OnValueEditChange();
    void OnValueEditKillFocus();
    // The user typed into a control: its text or time-code value.
    void TypeText(int id, const std::string& text);
    void TypeSamples(int id, int64_t samples);

    // --- key editing ---
    void SetPosition(double p);
    double GetPosition() const { return cursor_.GetPosition(); }
    void SetValue(double v, bool noSnapshot);
    void SetRange(double value, int which);
    double RangeStart() const { return rangeStart_; }
    double RangeEnd() const { return rangeEnd_; }
    void TakeUndoSnapshot();
    void Undo();
    void Reset();
    bool RestoreUndoSet(CKfaRubberPointerUndoSet& set);
    void RefreshTimeDisplay();
    void RefreshValueControls();
    void RefreshRangeEdits(int which);
    void Play();
    void Stop();
    void RefreshSolo();
    int RecordState() const { return recordState_; }
    size_t UndoCount() const { return undo_.size(); }
    IKfaRubberPointer& Cursor() { return cursor_; }

    // The caches the pages keep their records in, one per effect id.
    KfaRubberEdit& EditRecord(int32_t id) { return editCache_[static_cast<size_t>(id)]; }
    KfaPresetEffect& TemplateRecord(int32_t id) { return templateCache_[static_cast<size_t>(id)]; }

    // What a control shows (defaults for an id without a window).
    KfaControlState Control(int id) const;
    bool IsEnabled(int id) const { return Control(id).enabled; }
    // The control's window; null for an id the dialog has none for.
    HWND ControlWindow(int id) const;
    CKfaEffectTreeControl& Tree() { return tree_; }
    // The window rectangle (screen coordinates) and its size from the skin.
    RECT WindowRect() const { return windowRect_; }
    // The text a control's tool tip shows; empty for none.
    std::string ToolTipText(int id) const;

    // Space and Escape while the arrangement plays (PreTranslateKeyDown).
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class KfaDialogTestAccess;
    friend class CKfaDialogPages;
    struct Controls;
    // The dialog shows its state in its controls; these change a control only
    // when it differs, and the controls' change notifications that the
    // dialog's own writing causes are not taken for typing.
    void CreateControls();
    void SetEnabled(int id, bool on);
    void SetCheck(int id, int check);
    void SetSliderPos(int id, int position);
    void SetText(int id, const std::string& text);
    void SetSamples(int id, int64_t samples);
    void ShowControl(int id, bool show);
    void BindTimeEdits(ProjektInfo* project);
    LRESULT OnToolTipNeedText(NMTTDISPINFO& info);
    bool HasObject();
    ProjektInfo* Project();
    int32_t Length();
    bool Playing();
    void SwitchEffect(void* sender, int32_t id, bool on);
    void NotifyListeners(int32_t id, uint32_t flags, void* sender);
    void ResetCaches();
    void RefreshPages();
    void FollowCurrentObject();
    void UpdateEnabling();
    void PlaceWindow();
    void SavePlacement();
    void Detach();
    void ApplyValueText();
    void FollowPlayCursor();
    void RecordStep();
    void ReturnAfterPlay();
    void RedrawPreviewFrame();
    void StepSecond(int direction);
    void StepFrame(int direction);
    void SetRangeFromMarkers();
    void ToggleLinkLength();
    void DeleteKeysBetween(double from, double to);
    void StartRecording(MSG& msg);
    void ShowNoFurtherUndo();

    HWND window_ = nullptr;
    uint64_t objectId_ = 0;
    PlayListEntry* object_ = nullptr;  // valid only while the id is found live
    int32_t currentEffect_ = -1;
    CRubberPointerOnPLE cursor_;
    int recordState_ = kRecordOff;
    CurvePointList recordBackup_;
    double lastRecordedPosition_ = 0.0;
    double lastRecordedValue_ = 0.0;
    bool restoring_ = false;
    bool ready_ = false;  // set up: from now on changes are undoable
    CKfaEffectTreeControl tree_;
    std::map<int32_t, bool> effectList_;
    std::map<INotifyEffectAccess*, bool> listeners_;
    int refreshDepth_ = 0;
    double shownValue_ = -2.0;
    bool valueEditDirty_ = false;
    int32_t savedPlayPosition_ = 0;
    bool returnPending_ = false;
    CKfaRubberPointerUndoSet resetSnapshot_;
    std::list<std::unique_ptr<CKfaRubberPointerUndoSet>> undo_;  // newest first
    int page_ = kPageNone;
    double rangeStart_ = 0.0;
    double rangeEnd_ = 1.0;
    std::vector<KfaRubberEdit> editCache_;
    std::vector<KfaPresetEffect> templateCache_;
    std::unique_ptr<Controls> controls_;
    int writing_ = 0;  // the dialog is writing into its controls
    std::vector<IKfaDialogPage*> pages_;
    uint64_t lastShownObject_ = UINT64_MAX;
    int32_t lastShownEffect_ = INT32_MAX;
    RECT windowRect_{};
    std::unique_ptr<CKfaDialogPages> ownPages_;  // after pages_: it leaves its slots first
};

// Opens the dialog for an object: the open dialog is pointed at it and
// brought to the front, else a new one is made. Null when none could be made.
CKeyFrameAni* FindKeyFrameAniDialog(PlayListEntry* object);
// The open dialogs, oldest first.
const std::vector<CKeyFrameAni*>& KeyFrameAniDialogs();
// How often a dialog was brought to the front (the window comes with the GUI).
int KeyFrameAniFrontCount();

// The ids of the dialog's controls, in the order they are made.
std::vector<int> KfaControlIds();

// The current effect's name from the object effect curve table ("" when the
// id has no row).
std::string KfaEffectName(int32_t id);
// A tool tip text wrapped: after more than 40 characters on a line the next
// blank becomes a line break; at most 255 characters.
std::string WrapToolTipText(const std::string& text);

}  // namespace vidcraft::video::keyframes

#pragma once
// The effect view's control bar: the key-frame commands for the rows of the
// effect view (place, delete, copy, insert, step to the previous or next key
// frame), the "Soft curve" switch with its question, a time edit that shows
// and sets the play cursor relative to the start of the selected object, a
// positioner timeline over the object, and resizing of the effect view by
// dragging the bar. Reached by the view and the pages as the registered
// control bar. The dialog is its logic and state here; its window, buttons
// and the time-code edit widget come with the window layer (the edit's value
// is the 64-bit sample position the widget answers).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/events/program_listener.h"
#include "engine/video/effects/effect_pages.h"
#include "engine/video/effects/ui/timeline_control.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::effects {

inline constexpr const char* kControlBarLayout = "EffectViewControlButtonsDlg.ini";
inline constexpr const char* kPositionerName = "IDC_EFFECT_VIEW_POSITIONER";
inline constexpr const char* kTimeEditName = "IDC_EFFECT_VIEW_TIME_EDIT";
inline constexpr uint32_t kPositionerStyle = 130;

inline constexpr int kCmdPlaceKeyframe = 8589;
inline constexpr int kCmdDeleteKeyframe = 8590;
inline constexpr int kCmdPreviousKeyframe2 = 8591;
inline constexpr int kCmdNextKeyframe2 = 8592;
inline constexpr int kCmdCopyKeyframe = 8594;
inline constexpr int kCmdInsertKeyframe = 8595;
inline constexpr int kTimeEditId = 8613;
inline constexpr int kSoftCurveId = 8996;

// The question when "Soft curve" is switched off, and its remembered answer.
inline constexpr const char* kSoftCurveQuestionKey = "TEXT_WHICH_ACTION_ON_DISABLE_AUTO_SMOOTH";
inline constexpr long kSoftCurveQuestionText = 9161;
inline constexpr long kKeepBezierText = 9163;
inline constexpr long kLinearTransitionsText = 9162;

// Material that "Soft curve" works on: video, picture, title and further visual material.
inline constexpr uint32_t kSoftCurveMaterial = 0x32010;

class EffectViewControlButtonsDlg : public IEffectControlToolbar,
                                    private IObjectListener,
                                    private IMarkerListener {
public:
    EffectViewControlButtonsDlg();
    ~EffectViewControlButtonsDlg() override;
    EffectViewControlButtonsDlg(const EffectViewControlButtonsDlg&) = delete;
    EffectViewControlButtonsDlg& operator=(const EffectViewControlButtonsDlg&) = delete;

    // The designer's hook: the positioner; other names are ignored (false).
    bool InstantiateUnknownControl(const std::string& name);
    // Start-up once the layout is loaded: the bar registers as control bar.
    // False when the layout could not be loaded.
    bool OnInitDialog(bool layoutLoaded);
    void OnDestroy();
    void SetTarget(PlayListEntry* object, ProjektInfo* project);

    // IEffectControlToolbar.
    void UpdateControls() override;
    void SetPositionerWidth(int width) override { positionerWidth_ = width; }
    void SetZoom(double zoom, double scroll) override;

    void OnCommand(int id);
    // The user clicks "Soft curve": the box toggles, then the command runs.
    void ClickSoftCurve();
    // The time edit's change notification with the position it now holds.
    void OnTimeEditChanged(int64_t typed);
    std::string GetToolTipText(int id) const;

    // Dragging the bar resizes the effect view.
    void OnLButtonDown(int y);
    void OnMouseMove(int y);
    void OnLButtonUp();

    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    int64_t TimeEditValue() const { return timeEdit_; }
    CTimeLineCtrl* Positioner() { return positioner_.get(); }
    int PositionerWidth() const { return positionerWidth_; }

private:
    // IObjectListener / IMarkerListener.
    void OnObjectMoved(ProjektInfo*, PlayListEntry* object) override;
    void OnMarkerMoved(ProjektInfo*, MarkerListEntry*) override;
    void OnMarkerEvent4(ProjektInfo* project, MarkerListEntry* marker) override;

    bool HasTarget() const { return object_ != nullptr && project_ != nullptr; }
    void ShowTimeEdit(int64_t value);
    void SoftCurve();
    void Commit();

    std::unique_ptr<CTimeLineCtrl> positioner_;
    PlayListEntry* object_ = nullptr;
    ProjektInfo* project_ = nullptr;
    std::map<int, bool> enabled_;
    std::map<int, bool> checked_;
    int64_t timeEdit_ = 0;
    bool ownUpdate_ = false;
    bool dragging_ = false;
    bool started_ = false;
    int pressY_ = 0;
    int lastY_ = 0;
    int positionerWidth_ = 0;
};

}  // namespace vidcraft::video::effects

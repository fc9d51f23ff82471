#pragma once
// The interfaces through which the effect pages, the effect view and its
// control bar reach each other through the effect page register
// (EffectPageMessagingCenter of the model's root record). They are
// implemented by the windows above this folder.

#include <cstdint>

class IEffectItem;
namespace vidcraft::video::effects {
class EffectListBox;
}

// An open effect page (the registered pointer).
class IEffectPage {
public:
    virtual ~IEffectPage() = default;
    // Writes every parameter of the page as a key at the position.
    virtual void PlaceKeys(int32_t position) = 0;
    // The item of the effect view's focused row.
    virtual void OfferItem(IEffectItem* item) = 0;
    virtual bool CanPlaceKeys() = 0;
    virtual bool IsAnimatable() = 0;
    virtual void OnKeyframesDeleted(int32_t cursor) = 0;
    virtual void OnDragFinished() = 0;
    virtual void OnMarkerDragged(int32_t a, int32_t b) = 0;
    virtual void OnEffectsDeleted() = 0;
    virtual void OnCurvesDeleted() = 0;
    // A dialog that takes the preview or the selection for a while (the ad
    // recognition's black value pick) switches the open pages off and on
    // again; a page that follows the selection stops and starts listening.
    // A page without listeners has nothing to switch.
    virtual void SetPageActive(bool /*on*/) {}
};

// The open effect view.
class IEffectOverviewPage {
public:
    virtual ~IEffectOverviewPage() = default;
    virtual void SetKeyframe(int32_t position) = 0;
    virtual void DeleteKeyframes() = 0;
    virtual void StepToNextKeyframe() = 0;
    virtual void StepToPreviousKeyframe() = 0;
    virtual void SelectFirstKeyframe() = 0;
    virtual void SelectLastKeyframe() = 0;
    virtual void RevealItem(IEffectItem* item) = 0;
    virtual void SetSmoothedSelected(bool on) = 0;
    // 0 all selected rows smoothed, 1 some, 2 none.
    virtual int GetSmoothedState() = 0;
    virtual void SetAutoSmoothSelected(bool on) = 0;
    virtual int GetAutoSmoothState() = 0;
    virtual bool HasSelectedRow() = 0;
    virtual bool ReservedQuery() { return false; }
    virtual bool AnyPageAnimatable() = 0;
    virtual void RefreshAllRows() = 0;
    virtual void RefreshTimeline() = 0;
    // Places the rows' controls again and fits the view to its rows.
    virtual void RelayoutRows() = 0;
    virtual vidcraft::video::effects::EffectListBox* GetEffectList() = 0;
    // While off, the view ignores the changes of its target object.
    virtual void SetFollowChanges(bool on) = 0;
    // The key-frame clipboard: the selected keys of the rows, pasted at the
    // play cursor of the target's arrangement.
    virtual void CopyKeyframes() = 0;
    virtual void PasteKeyframes() = 0;
    virtual bool HasCopiedKeyframes() = 0;
};

// The effect view's control bar.
class IEffectControlToolbar {
public:
    virtual ~IEffectControlToolbar() = default;
    virtual void UpdateControls() = 0;
    virtual void SetPositionerWidth(int width) = 0;
    virtual void SetZoom(double zoom, double scroll) = 0;
};

#pragma once
// The effect view and its control bar sit in the effect area of the media
// explorer's effect configuration, placed by layout anchors: the view's
// anchor to the previous/next row ("view offset") and the bar's anchor to
// the view ("buttons offset"). Dragging the bar changes the view offset;
// hiding the bar sets both anchors to 0, showing it restores them. The
// values live for the program run; the explorer configuration stores them.

#include <string>

namespace vidcraft::video::effects {

inline constexpr const char* kEffectViewAnchorName = "IDC_DIALOG_EFFECT_VIEW_DLG";
inline constexpr const char* kControlButtonsAnchorName = "IDC_DIALOG_EFFECT_VIEW_CONTROL_BUTTONS";
inline constexpr const char* kPrevNextAnchorName = "IDC_DIALOG_PREV_NEXT";
// The view offset stays this far above the host dialog's bottom.
inline constexpr int kEffectAreaBottomReserve = 70;

// The explorer's effect area layout. The default has no explorer window:
// every lookup fails.
class IEffectAreaLayout {
public:
    virtual ~IEffectAreaLayout() = default;
    // The top offset of the first anchor of the named control relative to the
    // named reference; false when the explorer, its effect configuration, its
    // loaded layout, either window or the anchor is missing.
    virtual bool FindAnchorTop(const std::string& /*name*/, const std::string& /*reference*/, int& /*top*/) {
        return false;
    }
    // Replaces that anchor with the top offset.
    virtual void ReplaceAnchorTop(const std::string& /*name*/, const std::string& /*reference*/, int /*top*/) {}
    // The height of the configuration dialog's window.
    virtual int HostHeight() { return 0; }
    virtual void ApplyLayout() {}
    // The registered overview page's window is redrawn at once.
    virtual void RedrawOverviewPage() {}
};
void SetEffectAreaLayout(IEffectAreaLayout* layout);
IEffectAreaLayout& EffectAreaLayout();

struct EffectAreaAnchorValues {
    int viewOffset = -1;
    int rememberedViewOffset = -1;
    bool buttonsShown = true;
    int buttonsOffset = 0;
    bool firstStart = true;
};
const EffectAreaAnchorValues& EffectAreaAnchors();
// Back to the values of a program start (tests).
void ResetEffectAreaAnchors();

// 0 when the lookup fails.
int GetAnchorOffset(const std::string& name, const std::string& reference);
// Relative: the offset shrinks by the value, held to [0, H − 70]; absolute:
// the value. Answers the offset before the change (0 when the lookup fails).
int SetAnchorOffset(const std::string& name, const std::string& reference, int value, bool relative, bool relayout);
void ReadEffectViewAnchors();
void ApplyEffectViewAnchors();
int ShowControlButtons(bool shown);
void SetControlButtonsShown(bool shown);
int SetEffectViewOffset(int value);
bool IsControlButtonsShown();
int GetEffectViewOffset();
// The bar dragged by dy pixels (positive downward).
void DragEffectView(int dy);
// The effect view's start-up: the anchors are read on the first start only,
// applied on every one.
void StartEffectViewAnchors();

}  // namespace vidcraft::video::effects

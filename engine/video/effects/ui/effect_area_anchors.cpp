/*
 * Keeps the offsets of the effect view and its button bar in one file-wide value set and writes
 * them into the installed layout, or into a default one whose lookups fail. Changes to the layout
 * go through SetAnchorOffset, which also records the view's offset. Start-up reads the offsets
 * once and applies them; dragging, showing and hiding then work from the stored values.
 */
#include "engine/video/effects/ui/effect_area_anchors.h"

#include <algorithm>
#include <strings.h>

namespace vidcraft::video::effects {

namespace {
IEffectAreaLayout g_defaultLayout;
IEffectAreaLayout* g_layout = nullptr;
EffectAreaAnchorValues g_values;
}  // namespace

// The layout is borrowed, not owned, so it must stay alive while installed; null brings the
// default back.
void SetEffectAreaLayout(IEffectAreaLayout* layout) { g_layout = layout; }
IEffectAreaLayout& EffectAreaLayout() { return g_layout != nullptr ? *g_layout : g_defaultLayout; }
const EffectAreaAnchorValues& EffectAreaAnchors() { return g_values; }
void ResetEffectAreaAnchors() { g_values = EffectAreaAnchorValues{}; }

int GetAnchorOffset(const std::string& name, const std::string& reference) {
    int top = 0;
    return EffectAreaLayout().FindAnchorTop(name, reference, top) ? top : 0;
}

int SetAnchorOffset(const std::string& name, const std::string& reference, int value, bool relative, bool relayout) {
    IEffectAreaLayout& layout = EffectAreaLayout();
    int old = 0;
    if (!layout.FindAnchorTop(name, reference, old)) return 0;
    int offset = value;
    if (relative) {
        // With a host height of 500 the limit is 430: from an old offset of 100, a value of 30
        // gives 70, while -400 would give 500 and is held to 430. The 64-bit arithmetic keeps the
        // subtraction from overflowing, and the max keeps the upper bound from dropping below 0,
        // which std::clamp requires.
        const int64_t limit = std::max<int64_t>(0, static_cast<int64_t>(layout.HostHeight()) - kEffectAreaBottomReserve);
        const int64_t wanted = static_cast<int64_t>(old) - value;
        offset = static_cast<int>(std::clamp<int64_t>(wanted, 0, limit));
    }
    if (strcasecmp(name.c_str(), kEffectViewAnchorName) == 0) g_values.viewOffset = offset;
    layout.ReplaceAnchorTop(name, reference, offset);
    if (relayout) {
        layout.ApplyLayout();
        if (!relative) layout.RedrawOverviewPage();
    }
    return old;
}

void ReadEffectViewAnchors() {
    // -1 means no view offset has been read or set yet, so one given earlier through
    // SetEffectViewOffset is kept.
    if (g_values.rememberedViewOffset == -1) {
        g_values.viewOffset = g_values.rememberedViewOffset = GetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName);
    }
    g_values.buttonsOffset = GetAnchorOffset(kControlButtonsAnchorName, kEffectViewAnchorName);
}

void ApplyEffectViewAnchors() {
    SetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName, g_values.viewOffset, false, true);
    ShowControlButtons(g_values.buttonsShown);
}

int ShowControlButtons(bool shown) {
    // No relayout here: the second call lays out both anchors together.
    SetAnchorOffset(kControlButtonsAnchorName, kEffectViewAnchorName, shown ? g_values.buttonsOffset : 0, false,
                    false);
    const int result =
        SetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName, shown ? g_values.rememberedViewOffset : 0, false, true);
    g_values.buttonsShown = shown;
    // When hiding, SetAnchorOffset has just recorded 0 as the view offset. The remembered height
    // is put back, so the 0 stays in the layout only.
    g_values.viewOffset = g_values.rememberedViewOffset;
    return result;
}

void SetControlButtonsShown(bool shown) { g_values.buttonsShown = shown; }

int SetEffectViewOffset(int value) {
    if (value != -1) g_values.viewOffset = g_values.rememberedViewOffset = value;
    return value;
}

bool IsControlButtonsShown() { return g_values.buttonsShown; }
int GetEffectViewOffset() { return g_values.viewOffset; }

void DragEffectView(int dy) {
    int top = 0;
    if (!EffectAreaLayout().FindAnchorTop(kEffectViewAnchorName, kPrevNextAnchorName, top)) return;
    SetAnchorOffset(kEffectViewAnchorName, kPrevNextAnchorName, dy, true, true);
    // The remembered offset follows the drag, so hiding and showing the bar
    // brings back the height the user chose.
    g_values.rememberedViewOffset = g_values.viewOffset;
}

void StartEffectViewAnchors() {
    if (g_values.firstStart) {
        ReadEffectViewAnchors();
        g_values.firstStart = false;
    }
    ApplyEffectViewAnchors();
}

}  // namespace vidcraft::video::effects

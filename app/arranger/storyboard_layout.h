#pragma once
// The storyboard's slot layout as the arranger's views measure it: one slot
// per object of the first track, each the slot picture area with its label
// and time rectangles, and a gap between neighbouring slots. It is read from
// the skin's storyboard keys of section "ARRANGEMENT_OBJECT" ("SLIDE_FRAME"
// the picture area, "TEXT" the label, "TIME" the length, "SLIDE_SPACING" the
// gap in its x): the slot is the box round the three rectangles with their
// left and top margins repeated on the right and below. A skin without
// "SLIDE_FRAME" has no storyboard layout: pitch and height 0, and the views
// then map storyboard positions to the view's start.
//
// The slot pictures are the skin's "sb_slide" family (normal, selected,
// mouse-over and selected mouse-over, and the same four "sb_slide_still"
// pictures for picture media), and the five hover buttons of a slot are its
// keys "FX_BTN", "ROTATE_BTN", "AUDIO_BTN", "TITLE_BTN" and "TIME" of the
// same section, in the order of the hover elements 1 to 5.
//
// The layout is read once, on first use, and kept; ReloadStoryboardLayout
// reads the skin again (after a skin change). User-interface thread only.

#include <cstdint>

#include "platform/ui/ui_types.h"

class CDIB;

// The hover elements of a slot, 1 to 5.
inline constexpr int kStoryboardHoverElements = 5;

// A slot's pictures in one state; null where the skin has none.
struct StoryboardSlotPictures {
    const CDIB* normal = nullptr;
    const CDIB* selected = nullptr;
    const CDIB* hover = nullptr;
    const CDIB* selectedHover = nullptr;
};

struct StoryboardLayout {
    bool valid = false;      // the skin describes a storyboard slot
    int32_t slotWidth = 0;   // without the gap
    int32_t slotHeight = 0;
    int32_t gap = 0;         // between two slots
    RECT slotRect{};         // 0, 0, slotWidth, slotHeight
    RECT picture{};          // the picture area inside the slot
    RECT label{};            // the name band inside the slot
    RECT time{};             // the length text inside the slot
    // The slot pictures (owned by the layout's reader, or by whoever set the
    // layout), and those of picture media ("title" slots).
    StoryboardSlotPictures slide;
    StoryboardSlotPictures title;
    // The hover elements' rectangles inside the slot picture; element n is
    // buttons[n - 1]. All empty when the skin lacks one of them.
    RECT buttons[kStoryboardHoverElements]{};
};

// The layout (never null; `valid` false without the keys).
const StoryboardLayout* GetStoryboardLayout();
// Reads the skin's keys again.
void ReloadStoryboardLayout();
// Replaces the kept layout (the main frame once it has measured its slot
// pictures, and tests); null reads the skin again at the next use.
void SetStoryboardLayout(const StoryboardLayout* layout);

// Width of a slot plus the gap (`withGap` true) or without; 0 without a layout.
int32_t GetStoryboardSlotPitch(bool withGap = true);
int32_t GetStoryboardSlotHeight();
int32_t GetStoryboardSlotGap();
// The slot rectangle at the origin; false (and an empty rectangle) without a layout.
bool GetStoryboardSlotRect(RECT* out);
// Half a slot with its gap: the distance from a slot's left edge to its middle.
int32_t GetStoryboardHalfWidth();
// How far the storyboard's row may be scrolled before its first slot: half
// the width of the insert marker's picture, so that a marker before the
// first slot can be seen whole. The skin has no insert-marker picture (the
// storyboard's slot drag, which draws the marker, brings it): 0.
int32_t GetStoryboardScrollMargin();

// The skin draws a cut line under every track ("COMMON_COLOR_TRACK_CUT" of
// section "ARRANGER"): the objects then stop one pixel above the track's
// bottom. Read with the layout.
bool ArrangerSkinHasTrackCutLine();

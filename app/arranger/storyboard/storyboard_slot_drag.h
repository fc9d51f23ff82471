#pragma once
// The slot drag of the storyboard row, without windows: which slot boundary
// a point of the row names, and the insert marker's rectangle that follows
// the pointer but never leaves the row's width. A slot's span is its
// rectangle at object level in the row's pixels; spans are in row order.

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"  // RECT, POINT

struct StoryboardSlotSpan {
    int32_t left = 0;
    int32_t width = 0;
    int32_t group = 0;        // group number, 0 none
    bool linkedPart = false;  // a linked part (counts as an entry, never grouped over)
};

// The boundary at x: the first span holding x decides (the first one reaches
// to minus infinity); right of every span the entry count. Exact: that
// entry's index. Otherwise a group of several slots is one place: its first
// index when x lies nearer its left edge, else its last index + 1.
int32_t SlotIndexAtX(const std::vector<StoryboardSlotSpan>& spans, int32_t x, bool exact);
// The same for a rectangle's horizontal centre.
int32_t SlotIndexFromRect(const std::vector<StoryboardSlotSpan>& spans, const RECT& rect, bool exact);

class StoryboardSlotDrag {
public:
    // A press on the slot with the drag picture's rectangle around the pointer.
    void Begin(int32_t pressedSlot, const RECT& insert);
    // The pointer moved by dx over a row starting at rowLeft, rowWidth wide:
    // the marker moves along, its centre kept within the row. The dx applied.
    int32_t Move(int32_t dx, int32_t rowLeft, int32_t rowWidth);
    void Reset();

    bool Dragging() const { return dragging_; }
    int32_t PressedSlot() const { return pressed_; }
    const RECT& Insert() const { return insert_; }
    // The boundary the marker names (not exact: groups stay whole).
    int32_t DropSlot(const std::vector<StoryboardSlotSpan>& spans) const;

private:
    bool dragging_ = false;
    int32_t pressed_ = -1;
    RECT insert_{-1, -1, -1, -1};
};

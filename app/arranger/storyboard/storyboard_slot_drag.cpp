// The slot drag of the storyboard row (see the header).

#include "app/arranger/storyboard/storyboard_slot_drag.h"

#include <algorithm>

namespace {

// Turns a horizontal position into the slot boundary a drop would use, and keeps the insert marker
// during a drag. Begin stores the pressed slot and the marker, Move shifts the marker within the
// row, DropSlot reads the boundary under its centre, and Reset ends the drag. A pressed slot of -1
// means no drag, and Move then does nothing.
int32_t Count(const std::vector<StoryboardSlotSpan>& spans) { return static_cast<int32_t>(spans.size()); }

bool SameGroup(const StoryboardSlotSpan& a, const StoryboardSlotSpan& b) {
    return !b.linkedPart && a.group != 0 && a.group == b.group;
}

}  // namespace

int32_t SlotIndexAtX(const std::vector<StoryboardSlotSpan>& spans, int32_t x, bool exact) {
    const int32_t n = Count(spans);
    int32_t j = 0;
    for (; j < n; ++j) {
        const StoryboardSlotSpan& s = spans[j];
        // The right edge is exclusive: with spans 0 to 100 and 100 to 200, x = 100 belongs to the
        // second.
        if ((j == 0 || x >= s.left) && x < s.left + s.width) break;
    }
    if (j == n || exact || spans[j].linkedPart) return j;
    // The group's extent: over neighbours of the same group, past linked parts.
    int32_t first = j, last = j;
    for (int32_t i = j - 1; i >= 0; --i) {
        if (spans[i].linkedPart) continue;
        if (!SameGroup(spans[j], spans[i])) break;
        first = i;
    }
    for (int32_t i = j + 1; i < n; ++i) {
        if (spans[i].linkedPart) continue;
        if (!SameGroup(spans[j], spans[i])) break;
        last = i;
    }
    if (first == last) return j;
    const int32_t left = spans[first].left;
    const int32_t right = spans[last].left + spans[last].width;
    // For a group from 100 to 400 at indices 1 to 3, x = 200 gives 1 and x = 300 gives 4; the
    // exact middle goes behind.
    return x - left < right - x ? first : last + 1;
}

int32_t SlotIndexFromRect(const std::vector<StoryboardSlotSpan>& spans, const RECT& rect, bool exact) {
    return SlotIndexAtX(spans, (rect.left + rect.right) / 2, exact);
}

void StoryboardSlotDrag::Begin(int32_t pressedSlot, const RECT& insert) {
    pressed_ = pressedSlot;
    insert_ = insert;
    dragging_ = false;
}

int32_t StoryboardSlotDrag::Move(int32_t dx, int32_t rowLeft, int32_t rowWidth) {
    if (pressed_ < 0) return 0;
    dragging_ = true;
    const int32_t centre = (insert_.left + insert_.right) / 2;
    const int32_t moved = std::clamp(centre + dx, rowLeft, rowLeft + rowWidth);
    // The caller gets the shift really applied: centre 90 and dx 30 in a row of 0 to 100 give 10.
    dx = moved - centre;
    insert_.left += dx;
    insert_.right += dx;
    return dx;
}

void StoryboardSlotDrag::Reset() {
    dragging_ = false;
    pressed_ = -1;
    insert_ = RECT{-1, -1, -1, -1};
}

int32_t StoryboardSlotDrag::DropSlot(const std::vector<StoryboardSlotSpan>& spans) const {
    // Ask before Reset, which replaces the marker by a rectangle at -1.
    return SlotIndexFromRect(spans, insert_, false);
}

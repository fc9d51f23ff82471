#pragma once
// The storyboard layout the arranger's tests use: a slot of 96 x 74 pixels
// with a gap of 24, a pitch of 120.

#include "app/arranger/storyboard_layout.h"

namespace arranger_test {

inline StoryboardLayout TestStoryboardLayout() {
    StoryboardLayout l;
    l.valid = true;
    l.slotWidth = 96;
    l.slotHeight = 74;
    l.gap = 24;
    l.slotRect = RECT{0, 0, 96, 74};
    l.picture = RECT{4, 4, 92, 56};
    return l;
}

}  // namespace arranger_test

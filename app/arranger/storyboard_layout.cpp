/*
 * Turns the skin's storyboard keys into slot measurements and keeps them in one function-local
 * static. The getters that depend on the skin go through Loaded(), which reads it only while the
 * loaded flag is down. ReloadStoryboardLayout merely lowers that flag, so the reading happens at
 * the next query, not in the call. SetStoryboardLayout overwrites the layout alone and leaves the
 * kept pictures and the cut-line answer. The kept object is reused, so a pointer from
 * GetStoryboardLayout keeps its address while its contents change.
 */
#include "app/arranger/storyboard_layout.h"

#include <algorithm>
#include <memory>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"

namespace {

struct KeptLayout {
    bool loaded = false;
    StoryboardLayout layout;
    bool trackCutLine = false;
    // The pictures the skin's layout points at.
    std::unique_ptr<CDIB> pictures[8];
};

KeptLayout& Kept() {
    static KeptLayout kept;
    return kept;
}

bool ReadRect(const char* key, RECT* out) { return ReadSkinRectOffset("ARRANGEMENT_OBJECT", key, out, false) != 0; }

// The slot pictures, read quietly (the storyboard works without them: it
// then draws no slot frame).
void ReadPictures(StoryboardLayout& l, std::unique_ptr<CDIB> (&owned)[8]) {
    // Both arrays run in parallel, so their order must match: names[5], "sb_slide_still_selected",
    // fills title.selected.
    const char* const names[8] = {"sb_slide",       "sb_slide_selected",       "sb_slide_mouse",
                                  "sb_slide_selected_mouse", "sb_slide_still", "sb_slide_still_selected",
                                  "sb_slide_still_mouse",    "sb_slide_still_selected_mouse"};
    const CDIB** const into[8] = {&l.slide.normal, &l.slide.selected, &l.slide.hover, &l.slide.selectedHover,
                                  &l.title.normal, &l.title.selected, &l.title.hover, &l.title.selectedHover};
    for (int i = 0; i < 8; ++i) {
        CDIB* raw = nullptr;
        // A failed load leaves the owner empty, and the layout's pointer then becomes null too.
        owned[i].reset(LoadSkinBitmap(names[i], &raw, false, nullptr) != 0 ? raw : nullptr);
        *into[i] = owned[i].get();
    }
}

// The five hover buttons, all or none.
void ReadButtons(StoryboardLayout& l) {
    const char* const keys[kStoryboardHoverElements] = {"FX_BTN", "ROTATE_BTN", "AUDIO_BTN", "TITLE_BTN", "TIME"};
    for (int i = 0; i < kStoryboardHoverElements; ++i) {
        if (!ReadRect(keys[i], &l.buttons[i])) {
            // One missing key also clears the rectangles already read: without "TITLE_BTN", the
            // first three are emptied again.
            for (RECT& r : l.buttons) r = RECT{};
            return;
        }
    }
}

StoryboardLayout ReadLayout(std::unique_ptr<CDIB> (&owned)[8]) {
    StoryboardLayout l;
    if (!ReadRect("SLIDE_FRAME", &l.picture)) return l;
    if (l.picture.right <= l.picture.left || l.picture.bottom <= l.picture.top) return l;
    RECT box = l.picture;
    for (auto [key, out] : {std::pair{"TEXT", &l.label}, std::pair{"TIME", &l.time}}) {
        if (!ReadRect(key, out)) {
            *out = RECT{};
            // Skipping keeps the empty rectangle out of the box; its zeros would pull the left and
            // top margins down to 0.
            continue;
        }
        box.left = std::min(box.left, out->left);
        box.top = std::min(box.top, out->top);
        box.right = std::max(box.right, out->right);
        box.bottom = std::max(box.bottom, out->bottom);
    }
    RECT spacing{};
    if (ReadRect("SLIDE_SPACING", &spacing)) l.gap = std::max<int32_t>(0, spacing.left);
    // The left margin is added again on the right: a box from 8 to 108 gives a width of 116. A
    // negative left edge adds nothing.
    l.slotWidth = box.right + std::max<int32_t>(0, box.left);
    l.slotHeight = box.bottom + std::max<int32_t>(0, box.top);
    l.slotRect = RECT{0, 0, l.slotWidth, l.slotHeight};
    l.valid = l.slotWidth > 0 && l.slotHeight > 0;
    if (l.valid) {
        ReadButtons(l);
        ReadPictures(l, owned);
    }
    return l;
}

const KeptLayout& Loaded() {
    KeptLayout& kept = Kept();
    if (!kept.loaded) {
        // ReadLayout can return before it reaches the pictures, so the previous skin's are
        // released here.
        for (auto& picture : kept.pictures) picture.reset();
        kept.layout = ReadLayout(kept.pictures);
        COLORREF colour = 0;
        kept.trackCutLine = ReadSkinColor("ARRANGER", "COMMON_COLOR_TRACK_CUT", &colour) != 0;
        // Set even when the layout is invalid, so that a skin without a storyboard is not read
        // again on each query.
        kept.loaded = true;
    }
    return kept;
}

}  // namespace

const StoryboardLayout* GetStoryboardLayout() { return &Loaded().layout; }

void ReloadStoryboardLayout() { Kept().loaded = false; }

void SetStoryboardLayout(const StoryboardLayout* layout) {
    if (layout == nullptr) {
        ReloadStoryboardLayout();
        return;
    }
    Loaded();  // the skin's other answers stay
    // Must follow Loaded(): with the flag still down, the next getter would read the skin over the
    // layout set here.
    Kept().layout = *layout;
}

int32_t GetStoryboardSlotPitch(bool withGap) {
    const StoryboardLayout* l = GetStoryboardLayout();
    if (!l->valid) return 0;
    return l->slotWidth + (withGap ? l->gap : 0);
}

int32_t GetStoryboardSlotHeight() {
    const StoryboardLayout* l = GetStoryboardLayout();
    return l->valid ? l->slotHeight : 0;
}

int32_t GetStoryboardSlotGap() {
    const StoryboardLayout* l = GetStoryboardLayout();
    return l->valid ? l->gap : 0;
}

bool GetStoryboardSlotRect(RECT* out) {
    if (out == nullptr) return false;
    const StoryboardLayout* l = GetStoryboardLayout();
    *out = l->valid ? l->slotRect : RECT{};
    return l->valid;
}

// Integer division rounds down: a width of 116 with a gap of 5 gives 121 / 2 = 60.
int32_t GetStoryboardHalfWidth() { return GetStoryboardSlotPitch(true) / 2; }

int32_t GetStoryboardScrollMargin() { return 0; }

bool ArrangerSkinHasTrackCutLine() { return Loaded().trackCutLine; }

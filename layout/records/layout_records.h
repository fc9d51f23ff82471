// The records of a window layout: one window's anchors, sizes, positions and
// state inside a layout (_tLayoutWindowInfo), and the values of one layout
// file (_tLayoutDescription). Records are copied whole and kept in maps by
// window ID.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "layout/records/layout_symbols.h"
#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

namespace layout {

// Anchor lists, size and position families hold at most this many entries
// (keys 000 to 003; a fifth is ignored).
inline constexpr int kMaxLayoutEntries = 4;
// A description holds at most this many built-in window records.
inline constexpr int kMaxLayoutWindows = 32;

// One anchor: the window it is placed by, the codes of its four sides, the
// anchor options, the side offsets, the three-digit index of its key (which
// pairs the entries of the three anchor lists) and, for an entry of the
// screen-resolution list, the screen it is for.
struct _tLayoutAlignInfo {
    _tLayoutWndID refWindow = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t options = 0;
    int32_t offset[4] = {0, 0, 0, 0};
    int32_t number = 0;
    int32_t screenResX = 0;
    int32_t screenResY = 0;
};

// A width and height (cx, cy).
struct LayoutSize {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct _tLayoutSizeForRes {
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t screenResX = 0;
    int32_t screenResY = 0;
};

struct _tLayoutPosForRes {
    int32_t screenResX = 0;
    int32_t screenResY = 0;
    RECT rect{};
};

struct _tLayoutWindowInfo {
    _tLayoutWndID id = 0;
    int32_t alignCount = 0;
    _tLayoutAlignInfo align[kMaxLayoutEntries];
    int32_t alignAlternateCount = 0;
    _tLayoutAlignInfo alignAlternate[kMaxLayoutEntries];
    int32_t alignScreenResCount = 0;
    _tLayoutAlignInfo alignScreenRes[kMaxLayoutEntries];
    int32_t flags = 0;
    LayoutSize minSize;
    LayoutSize maxSize;
    RECT defaultPosition{};
    int32_t positionFlags = 0;
    RECT position{};
    double aspectRatio = 0;
    int32_t defaultPosForResCount = 0;
    _tLayoutPosForRes defaultPosForRes[kMaxLayoutEntries];
    int32_t minSizeForResCount = 0;
    _tLayoutSizeForRes minSizeForRes[kMaxLayoutEntries];
    int32_t maxSizeForResCount = 0;
    _tLayoutSizeForRes maxSizeForRes[kMaxLayoutEntries];
    uint8_t isMaximized = 0;
    uint8_t isFirstCalculated = 0;
    int32_t userFlags = 0;
    _tLayoutWndID insertAfter = 0;
    RECT lastRect{};  // memory only
};

using LayoutWindowMap = std::unordered_map<_tLayoutWndID, _tLayoutWindowInfo>;

struct _tLayoutDescription {
    _tLayoutWndID visibleWindows = 0;
    int32_t options = 0;
    _tLayoutNumber number = 0;
    std::string name;
    std::string path;
    std::string displayName;
    std::string originalPreset;
    int32_t windowCount = 0;
    _tLayoutWindowInfo windows[kMaxLayoutWindows];
    int32_t wasCalculated = 0;
    std::string fallbackCalculator;
    _tLayoutWndID allowedWindows = 0;
    _tLayoutWndID defaultFocus = 0;
    int32_t isUserLocation = 0;
    int64_t fileTime = 0;  // the file's creation time, nanoseconds since 1970
    int32_t version = 1;
};

// The location kinds: the user's files and profile, the shipped presets and
// the default skin's settings.
inline constexpr uint32_t LayoutLocationUser = 0xc0006;
inline constexpr uint32_t LayoutLocationPreset = 0xd0009;

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline int32_t RectWidth(const RECT& r) { return r.right - r.left; }
inline int32_t RectHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace layout

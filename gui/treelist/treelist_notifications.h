// The tree-list control's notification codes and the records they carry. A
// notification goes to the notify target as SendMessage(target, message,
// code, data word) unless extended style bit 0x1 is set or no target and
// message are set; with extended style bit 0x2 it goes to the listeners
// (treelist_notify.h) afterwards and their answer is the result.
#pragma once

#include <cstdint>

#include "platform/desktop/common_controls/common_controls.h"

enum TreeListNotification : UINT {
    kTLNExternalDrag = 0,
    kTLNExternalDrop = 1,
    kTLNLButtonDown = 2,
    kTLNRButtonDown = 3,
    kTLNLButtonUp = 4,
    kTLNRButtonUp = 5,
    kTLNLButtonDblClk = 6,
    kTLNRButtonDblClk = 7,
    kTLNItemCollapsed = 8,
    kTLNItemExpanded = 9,
    kTLNSelectionChanged = 11,
    kTLNViewModeChanged = 12,
    kTLNMetricsChanged = 13,
    kTLNItemsRemoved = 15,
    kTLNDeleteRequest = 17,
    kTLNEraseBackground = 18,
    kTLNDrawItem = 19,
    kTLNCheckToggled = 20,
    kTLNItemsMoved = 21,
    kTLNQueryCursor = 22,
    kTLNHasButton = 23,
    kTLNKey = 26,
    kTLNSized = 27,
    kTLNMeasureItem = 28,
    kTLNItemMoving = 30,
    kTLNCheckToggling = 31,
    kTLNScrollButton = 32,
    kTLNFocus = 33,
    kTLNLabelEdited = 34,
    kTLNHeaderClick = 35,
    kTLNHoverActivate = 36,
    kTLNPaintBegins = 37,
    kTLNDrawInsertMark = 38,
    kTLNFillRegion = 39,
    kTLNHitTest = 40,
    kTLNPaintDone = 41,
    kTLNBackgroundErased = 42,
    kTLNDrawItemText = 43,
};

// Codes that are sent only while a notify target with a message of 1 or
// more is set.
bool TreeListNotificationNeedsTarget(UINT code);

// The control's notification data: the extra value of the last item-path
// notification (the new parent during code 30, else 0).
struct tagsTLCNBaseMessageData {
    virtual ~tagsTLCNBaseMessageData() = default;
    LPARAM value = 0;
};

// The item record: one item or none, with a point in screen coordinates.
struct tagsTLCNItemsMessageData {
    uint32_t size = 28;
    LPARAM flags = 0;  // or the extra word
    int32_t count = 0;
    int32_t x = -1;
    int32_t y = -1;
    HTREEITEM* items = nullptr;
    HTREEITEM second = nullptr;
};

// The key record of code 26.
struct tagsTLCNKeyMessageData {
    uint32_t size = 20;
    uint32_t flags = 0;  // 1 key down, 2 key up, plus 4 for a system key
    uint32_t key = 0;
    uint32_t repeat = 0;
    uint32_t keyFlags = 0;  // the key message's lParam
};

struct tagsTLCNMeasureMessageData {
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    HTREEITEM item = nullptr;
    int32_t width = -1;
    int32_t height = -1;
    int32_t reserved3 = 0;
};

// The text fields of a text record (code 43): the column (1 for the item's
// own text, 2 and more for further columns in display order), the text and
// its DrawText format. The text is pointer-sized in this build; the record
// never leaves the process.
struct tagsTLCNDrawTextFields {
    int32_t column;
    const char* text;
    UINT format;
    int32_t reserved;
};

// The record of every drawing notification. Its context, item and text
// fields are pointer-sized in this build, so its size field holds the size
// of this record rather than the 48 bytes of twelve 32-bit fields.
struct tagsTLCNDrawMessageData {
    uint32_t size = sizeof(tagsTLCNDrawMessageData);
    HDC dc = nullptr;
    union {
        RECT area{0, 0, 0, 0};              // background records: the area
        tagsTLCNDrawTextFields textFields;  // text records (flag 0x200)
    };
    RECT draw{0, 0, 0, 0};  // in client coordinates
    uint32_t flags = 0;     // 1 background or normal item, 4 pressed scroll-button area, ...
    HTREEITEM item = nullptr;
};
inline constexpr uint32_t kTLDrawBackground = 0x1;

// The record of the owner hit test (code 40), in content coordinates; the
// owner sets result to 1 (hit) or 2 (no hit), 0 keeps the rectangle's answer.
struct tagsTLCNHitTestMessageData {
    HTREEITEM item = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    RECT rect{0, 0, 0, 0};
    uint32_t result = 0;
};
inline constexpr uint32_t kTLDrawPressed = 0x4;
inline constexpr uint32_t kTLDrawIconCell = 0x8;
inline constexpr uint32_t kTLDrawCutRight = 0x20;
inline constexpr uint32_t kTLDrawCutBottom = 0x40;
inline constexpr uint32_t kTLDrawText = 0x200;

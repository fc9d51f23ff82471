// The items of every tree-list control: the fixed TreeElement record and the
// one process-wide set of element pools it comes from. Pools hold 1024
// elements each and are made on demand; freed elements go to the head of the
// free list, so the element freed last is the next one handed out. Every
// pool is released at once when every element of every pool is free.
//
// An item handle is the address of its element. The tree-view handles
// TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT are sentinels near the top of
// the address space that no pool address can take; they are never
// dereferenced. All of this runs on the user-interface thread only (checked
// in debug builds); the pools take no lock.
#pragma once

#include <cstdint>

#include "platform/desktop/common_controls/common_controls.h"

struct TreeElement;

// A list of elements linked through their sibling links, with its count.
struct TreeElementList {
    TreeElement* head = nullptr;
    TreeElement* tail = nullptr;
    int32_t count = 0;
};

inline constexpr int kTreeElementTextSize = 68;  // 67 bytes of text and the terminator

// State bits of an element.
inline constexpr uint32_t kTreeItemShown = 0x1;
inline constexpr uint32_t kTreeItemSelected = 0x2;
inline constexpr uint32_t kTreeItemExpanded = 0x4;
inline constexpr uint32_t kTreeItemAcceptsDrop = 0x10;
inline constexpr uint32_t kTreeItemChecked = 0x20;
inline constexpr uint32_t kTreeItemUnchecked = 0x40;
inline constexpr uint32_t kTreeItemAltText = 0x100;
inline constexpr uint32_t kTreeItemTakeShown = 0x200;  // in a SetItemState word only
inline constexpr uint32_t kTreeItemCustomDraw = 0x400;
inline constexpr uint32_t kTreeItemSettableMask = 0x5FB;

struct TreeElement {
    TreeElement* next = nullptr;  // sibling links inside the parent's child list
    TreeElement* prev = nullptr;
    TreeElementList children;
    TreeElement* parent = nullptr;  // null while the element is in no tree
    uint32_t state = 0;
    RECT rect{0, 0, 0, 0};  // layout rectangle in content coordinates
    LPARAM data = 0;
    int32_t image = -1;
    int32_t selectedImage = -1;
    int32_t measuredWidth = -1;
    int32_t measuredHeight = -1;
    char text[kTreeElementTextSize] = {};
    RECT insets{0, 0, 0, 0};  // kept for the caller, never used by the control
    bool inPool = false;      // true while the element sits on the free list
};

// The element behind a handle, or null for null and the four sentinels.
TreeElement* TreeElementFromHandle(HTREEITEM item);
inline HTREEITEM HandleOfTreeElement(TreeElement* element) { return reinterpret_cast<HTREEITEM>(element); }
// A real item: neither null nor one of the sentinels.
bool IsRealTreeItem(HTREEITEM item);

// Takes an element from the free list (making a pool when it is empty) and
// initialises it with the given state; null when no pool could be made.
TreeElement* CreateTreeElement(uint32_t initialState);
// Gives an element back; releases all pools once every element is free.
void FreeTreeElement(TreeElement* element);
// At the program's end, after the last window: releases the pools when every
// element is free, else leaves them and logs how many are still in use.
void FreeAllPools();

// Copies at most 67 bytes of `text`, never splitting a UTF-8 character, and
// terminates the field.
void StoreTreeElementText(TreeElement* element, const char* text);

// What the pools hold now and have done (for tests and diagnostics).
struct TreeElementPoolCounts {
    int32_t pools = 0;
    int32_t freeElements = 0;
    int64_t poolsCreated = 0;
    int64_t poolsReleased = 0;
};
TreeElementPoolCounts GetTreeElementPoolCounts();
// Test switch: while set, making a pool fails at the pool record (1) or at
// its memory block (2); 0 lets allocation work again.
void SetTreeElementPoolFailure(int step);
// Debug check that the caller is the user-interface thread (the first
// thread that used the pools or the shared scroll record).
void AssertTreeListUiThread();

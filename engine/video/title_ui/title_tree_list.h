#pragma once
// The title editor's model of its template list, without a window: items
// with text, an owned text object as item data, a pair of image indices,
// selection and expansion, and the look settings the editor gives the list.
// The window layer draws it and reports activation, drawing and height
// queries to the editor as notifications. It is made through a factory so
// that a missing list can be shown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

#include "engine/video/bitmaps/qz_dib.h"

struct TreeListSpacing {
    int32_t cx = 0, cy = 0;
};

// Item handle; 0 is none.
using HTLITEM = int32_t;

// GetNextItem codes.
inline constexpr int kTreeListNextSibling = 1;
inline constexpr int kTreeListParent = 3;
inline constexpr int kTreeListChild = 4;
// Item state bits.
inline constexpr uint32_t kTreeListSelected = 0x2;
inline constexpr uint32_t kTreeListExpanded = 0x4;
// Notification codes (first parameter of the notification message).
inline constexpr int kTreeListActivated = 4;
inline constexpr int kTreeListDrawItem = 19;
inline constexpr int kTreeListItemHeight = 28;

// An image list of equally sized 24-bit pictures.
class TreeListImages {
public:
    TreeListImages(int32_t width, int32_t height) : width_(width), height_(height) {}
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Adds a picture of the list's size (taken over); its index, -1 when the size differs.
    int32_t Add(std::unique_ptr<CQZ_DIB> picture);
    const CQZ_DIB* Get(int32_t index) const;
    int32_t Count() const { return static_cast<int32_t>(pictures_.size()); }
    void Reserve(size_t count) { pictures_.reserve(count); }

private:
    int32_t width_, height_;
    std::vector<std::unique_ptr<CQZ_DIB>> pictures_;
};

class TitleTreeList {
public:
    void SetStyle(uint32_t style) { style_ = style; }
    uint32_t Style() const { return style_; }
    void SetViewMode(int mode) { viewMode_ = mode; }
    void SetSpacing(int32_t cx, int32_t cy) { spacing_ = {cx, cy}; }
    TreeListSpacing GetSpacing() const { return spacing_; }
    void SetNotifyTarget(UINT message) { notifyMessage_ = message; }
    UINT NotifyMessage() const { return notifyMessage_; }
    // Area types: 1 whole, 3 rows, 5 lower edge, 7/8 the fader's buttons, 4
    // its track (bit 31: the control lays itself out).
    void SetAreaRect(uint32_t type, const RECT& rect) { areas_[type] = rect; }
    std::optional<RECT> AreaRect(uint32_t type) const;
    // Type 0 normal, 2 selected pictures; not owned.
    void SetImageList(const TreeListImages* list, int type);
    const TreeListImages* ImageList(int type) const;

    // Inserted after `after` among the parent's children (0: at the end).
    HTLITEM InsertItemText(const std::string& text, HTLITEM parent = 0, HTLITEM after = 0);
    bool SetItemText(HTLITEM item, const std::string& text);
    std::string GetItemText(HTLITEM item) const;
    // The item data: a text object the list owns (a template's path).
    bool SetItemData(HTLITEM item, std::unique_ptr<std::string> data);
    const std::string* GetItemData(HTLITEM item) const;
    void FreeItemData();
    HTLITEM GetRootItem() const { return roots_.empty() ? 0 : roots_.front(); }
    HTLITEM GetNextItem(HTLITEM item, int code) const;
    int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
    bool HasChildren(HTLITEM item) const;
    uint32_t GetItemState(HTLITEM item) const;
    bool GetItemImages(HTLITEM item, int32_t& normal, int32_t& selected) const;
    bool SetItemImages(HTLITEM item, int32_t normal, int32_t selected);
    bool SelectItem(HTLITEM item);
    HTLITEM GetSelectedItem() const { return selected_; }
    bool EnsureVisible(HTLITEM item);
    HTLITEM VisibleItem() const { return visible_; }
    // Code 3 toggles, 1 collapses, 2 expands.
    bool Expand(HTLITEM item, int code);
    void DeleteAllItems();
    // Children ordered by text without regard to case (not recursive).
    void SortChildren(HTLITEM parent);
    // Every item in display order (parents before their children).
    std::vector<HTLITEM> ItemsInOrder() const;

private:
    struct Item {
        std::string text;
        HTLITEM parent = 0;
        std::vector<HTLITEM> children;
        std::unique_ptr<std::string> data;
        int32_t normalImage = 0, selectedImage = 0;
        bool expanded = false;
    };
    Item* Find(HTLITEM item);
    const Item* Find(HTLITEM item) const;
    std::vector<HTLITEM>& Siblings(HTLITEM parent);

    uint32_t style_ = 0;
    int viewMode_ = 0;
    TreeListSpacing spacing_;
    UINT notifyMessage_ = 0;
    std::map<uint32_t, RECT> areas_;
    const TreeListImages* images_[3] = {};
    std::map<HTLITEM, Item> items_;
    std::vector<HTLITEM> roots_;
    HTLITEM next_ = 1, selected_ = 0, visible_ = 0;
};

// The control's factory, in place of the outside module's export; null
// answers that no control can be made. Empty puts the in-process control back.
using TitleTreeListFactory = std::function<std::unique_ptr<TitleTreeList>()>;
void SetTitleTreeListFactory(TitleTreeListFactory factory);
std::unique_ptr<TitleTreeList> CreateTitleTreeList();

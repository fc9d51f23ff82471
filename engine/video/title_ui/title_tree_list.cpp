/*
 * Keeps the rows of a tree in one map from handle to item, while the order of rows lives apart in
 * vectors of handles: one for the roots and one inside each item for its children. Callers hold
 * only integer handles, and the methods that take one look it up first, so an unknown handle
 * yields a neutral answer such as 0, false, null or an empty string. Selection and visibility are
 * handles as well, so whatever removes items must reset them together with both containers.
 * Creation goes through a replaceable factory shared by the whole program.
 */
#include "engine/video/title_ui/title_tree_list.h"

#include <algorithm>
#include <strings.h>

#include "engine/video/bitmaps/qz_dib.h"

// The picture is taken by value, so a rejected one is destroyed on return. Indices are positions
// in the vector and stay valid because pictures are only appended.
int32_t TreeListImages::Add(std::unique_ptr<CQZ_DIB> picture) {
    if (picture == nullptr || picture->GetWidth() != width_ || picture->GetHeight() != height_) return -1;
    pictures_.push_back(std::move(picture));
    return static_cast<int32_t>(pictures_.size()) - 1;
}

const CQZ_DIB* TreeListImages::Get(int32_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return pictures_[static_cast<size_t>(index)].get();
}

std::optional<RECT> TitleTreeList::AreaRect(uint32_t type) const {
    auto it = areas_.find(type);
    if (it == areas_.end()) return std::nullopt;
    return it->second;
}

// Slot 1 of the array stays unused, and other types are ignored. Only the pointer is kept, so the
// image list must outlive its use here.
void TitleTreeList::SetImageList(const TreeListImages* list, int type) {
    if (type == 0 || type == 2) images_[type] = list;
}

const TreeListImages* TitleTreeList::ImageList(int type) const {
    return type == 0 || type == 2 ? images_[type] : nullptr;
}

TitleTreeList::Item* TitleTreeList::Find(HTLITEM item) {
    auto it = items_.find(item);
    return it != items_.end() ? &it->second : nullptr;
}

const TitleTreeList::Item* TitleTreeList::Find(HTLITEM item) const {
    auto it = items_.find(item);
    return it != items_.end() ? &it->second : nullptr;
}

// Both 0 and an unknown handle lead to the roots, so a caller that must tell them apart has to
// check first, as InsertItemText does.
std::vector<HTLITEM>& TitleTreeList::Siblings(HTLITEM parent) {
    Item* p = Find(parent);
    return p != nullptr ? p->children : roots_;
}

HTLITEM TitleTreeList::InsertItemText(const std::string& text, HTLITEM parent, HTLITEM after) {
    if (parent != 0 && Find(parent) == nullptr) return 0;
    const HTLITEM id = next_++;
    // Map nodes do not move when others are added, so this reference and those to other items stay
    // valid.
    Item& item = items_[id];
    item.text = text;
    item.parent = parent;
    std::vector<HTLITEM>& siblings = Siblings(parent);
    auto at = std::find(siblings.begin(), siblings.end(), after);
    // An `after` that is 0 or belongs to another parent is not found among these siblings, and the
    // new row goes to the end.
    siblings.insert(at == siblings.end() ? siblings.end() : at + 1, id);
    return id;
}

bool TitleTreeList::SetItemText(HTLITEM item, const std::string& text) {
    Item* i = Find(item);
    if (i == nullptr) return false;
    i->text = text;
    return true;
}

std::string TitleTreeList::GetItemText(HTLITEM item) const {
    const Item* i = Find(item);
    return i != nullptr ? i->text : std::string();
}

bool TitleTreeList::SetItemData(HTLITEM item, std::unique_ptr<std::string> data) {
    Item* i = Find(item);
    if (i == nullptr) return false;
    i->data = std::move(data);
    return true;
}

const std::string* TitleTreeList::GetItemData(HTLITEM item) const {
    const Item* i = Find(item);
    return i != nullptr ? i->data.get() : nullptr;
}

// Drops only the attached texts; the rows stay, and GetItemData then returns null for them.
void TitleTreeList::FreeItemData() {
    for (auto& [id, item] : items_) item.data.reset();
}

HTLITEM TitleTreeList::GetNextItem(HTLITEM item, int code) const {
    const Item* i = Find(item);
    if (i == nullptr) return 0;
    if (code == kTreeListParent) return i->parent;
    if (code == kTreeListChild) return i->children.empty() ? 0 : i->children.front();
    if (code == kTreeListNextSibling) {
        // A root has no parent item to hold its siblings, so the root vector stands in.
        const std::vector<HTLITEM>& siblings = i->parent != 0 ? Find(i->parent)->children : roots_;
        auto at = std::find(siblings.begin(), siblings.end(), item);
        return at == siblings.end() || at + 1 == siblings.end() ? 0 : *(at + 1);
    }
    return 0;
}

bool TitleTreeList::HasChildren(HTLITEM item) const {
    const Item* i = Find(item);
    return i != nullptr && !i->children.empty();
}

uint32_t TitleTreeList::GetItemState(HTLITEM item) const {
    const Item* i = Find(item);
    if (i == nullptr) return 0;
    return (item == selected_ ? kTreeListSelected : 0u) | (i->expanded ? kTreeListExpanded : 0u);
}

bool TitleTreeList::GetItemImages(HTLITEM item, int32_t& normal, int32_t& selected) const {
    const Item* i = Find(item);
    if (i == nullptr) return false;
    normal = i->normalImage;
    selected = i->selectedImage;
    return true;
}

bool TitleTreeList::SetItemImages(HTLITEM item, int32_t normal, int32_t selected) {
    Item* i = Find(item);
    if (i == nullptr) return false;
    i->normalImage = normal;
    i->selectedImage = selected;
    return true;
}

// Handle 0 is accepted and clears the selection; an unknown handle leaves the old one in place.
bool TitleTreeList::SelectItem(HTLITEM item) {
    if (item != 0 && Find(item) == nullptr) return false;
    selected_ = item;
    return true;
}

bool TitleTreeList::EnsureVisible(HTLITEM item) {
    Item* i = Find(item);
    if (i == nullptr) return false;
    // Each ancestor must be expanded, since one collapsed level would hide the row; the walk ends
    // at a root, whose parent is 0.
    for (HTLITEM p = i->parent; p != 0; p = Find(p)->parent) Find(p)->expanded = true;
    visible_ = item;
    return true;
}

bool TitleTreeList::Expand(HTLITEM item, int code) {
    Item* i = Find(item);
    if (i == nullptr) return false;
    i->expanded = code == 3 ? !i->expanded : code == 2;
    return true;
}

// The handle counter keeps running, so a handle from before the clearing never matches a later
// row.
void TitleTreeList::DeleteAllItems() {
    items_.clear();
    roots_.clear();
    selected_ = visible_ = 0;
}

void TitleTreeList::SortChildren(HTLITEM parent) {
    std::vector<HTLITEM>& siblings = Siblings(parent);
    // A stable sort keeps rows whose texts differ only in case in their previous order.
    std::stable_sort(siblings.begin(), siblings.end(), [this](HTLITEM a, HTLITEM b) {
        return strcasecmp(Find(a)->text.c_str(), Find(b)->text.c_str()) < 0;
    });
}

std::vector<HTLITEM> TitleTreeList::ItemsInOrder() const {
    std::vector<HTLITEM> order;
    order.reserve(items_.size());
    // Handles are pushed in reverse so that the first one is popped first. With roots A and B, and
    // A holding a1 and a2, the result is A, a1, a2, B. Children of collapsed rows are included.
    std::vector<HTLITEM> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const HTLITEM id = stack.back();
        stack.pop_back();
        order.push_back(id);
        const Item* i = Find(id);
        stack.insert(stack.end(), i->children.rbegin(), i->children.rend());
    }
    return order;
}

namespace {
TitleTreeListFactory& Factory() {
    static TitleTreeListFactory factory;
    return factory;
}
}  // namespace

void SetTitleTreeListFactory(TitleTreeListFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TitleTreeList> CreateTitleTreeList() {
    // An installed factory's answer is passed on even when it is null, so callers must check the
    // result.
    if (Factory()) return Factory()();
    return std::make_unique<TitleTreeList>();
}

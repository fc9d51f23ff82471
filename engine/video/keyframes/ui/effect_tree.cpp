/*
 * Keeps the effect tree's items, selection and images in memory, apart from any real tree window.
 * SetUp registers the tree with the access and runs the first Fill, which turns rows of the effect
 * curve table into items, asking the access what to show. Two maps tie effect ids to item handles
 * and have to change together. Input goes out through the access, and changes come back through
 * Notify, which refills the tree or moves the selection. The functions at the end keep selection
 * dialogs in one static map, keyed by parent pointer.
 */
#include "engine/video/keyframes/ui/effect_tree.h"

#include <algorithm>
#include <memory>

#include "core/text/string_table.h"
#include "engine/video/effectvalues/resize_values.h"
#include "model/records/effect_count.h"

namespace vidcraft::video::keyframes {

namespace {

constexpr int kGroupRows = 6;  // the table starts with its group rows
constexpr uint32_t kSpaceKey = 32;

// Also rejects -1, which IdOfItem returns for an unknown handle.
bool IsEffectId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

// The row's name: the first line of its string (the second is a short form).
std::string RowName(int32_t nameId) {
    const char* text = FindProgramString(nameId);
    // An empty name makes Fill leave the row out.
    if (text == nullptr) return {};
    std::string name(text);
    const size_t line = name.find('\n');
    return line == std::string::npos ? name : name.substr(0, line);
}

// Folds only ASCII letters; other bytes compare as unsigned values and so sort after ASCII. A
// prefix comes first: "Zoo" before "zoom".
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : static_cast<unsigned char>(a[i]);
        const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Owns the open dialogs. The parent pointer serves as a key and is not dereferenced here.
std::map<const void*, std::unique_ptr<CKeyFrameAniEffectDlg>>& SelectionDialogs() {
    static std::map<const void*, std::unique_ptr<CKeyFrameAniEffectDlg>> dialogs;
    return dialogs;
}

}  // namespace

CKfaEffectTreeControl::CKfaEffectTreeControl(int mode, IKfaEffectAccess* access) : mode_(mode), access_(access) {}

CKfaEffectTreeControl::~CKfaEffectTreeControl() { Destroy(); }

void CKfaEffectTreeControl::SetUp(int indent) {
    indent_ = indent / 2;
    // A repeated SetUp refills the tree but does not register it twice.
    if (access_ != nullptr && !registered_) {
        access_->SetListener(this, false);
        registered_ = true;
    }
    Fill(true);
}

void CKfaEffectTreeControl::Destroy() {
    // The access is not owned and must still exist here if the tree is registered. Clearing the
    // flag lets the destructor run after an explicit Destroy without removing the listener again.
    if (access_ != nullptr && registered_) access_->SetListener(this, true);
    registered_ = false;
}

void CKfaEffectTreeControl::Notify(PlayListEntry* /*object*/, int32_t effectId, uint32_t flags, void* sender) {
    // Refilling comes first, so that the id lookups below find the new items.
    if ((flags & (kNotifyObjectChanged | kNotifyListChanged)) != 0) Fill((flags & kNotifyObjectChanged) != 0);
    // OnSelectionChanged passes this tree as sender, so its own selection is not applied again. An
    // effect without an item leaves the selection alone.
    if ((flags & kNotifyCurrentEffect) != 0 && sender != this) {
        if (const int item = ItemOfId(effectId)) selected_ = item;
    }
    if ((flags & kNotifyCurveSwitched) != 0 && access_ != nullptr && access_->IsEffectActive(effectId)) {
        if (const int item = ItemOfId(effectId)) scrolled_.push_back(item);
    }
    ++repaints_;
}

int CKfaEffectTreeControl::Insert(const std::string& text, int parent, int data, uint32_t state) {
    // Handles are not reused, even after a rebuild, and 0 is kept free to mean "no item" or the
    // root.
    const int handle = nextHandle_++;
    Item item;
    item.text = text;
    item.parent = parent;
    item.data = data;
    item.state = state;
    items_.emplace(handle, std::move(item));
    // A nonzero parent must already be in items_, otherwise at() throws.
    std::vector<int>& siblings = parent != 0 ? items_.at(parent).children : roots_;
    // Sorted by text; equal texts keep their order of insertion.
    const auto at = std::upper_bound(siblings.begin(), siblings.end(), handle, [this, &text](int, int other) {
        return CompareText(text, items_.at(other).text) < 0;
    });
    siblings.insert(at, handle);
    return handle;
}

void CKfaEffectTreeControl::DeleteItem(int item) {
    const auto found = items_.find(item);
    if (found == items_.end()) return;
    // Works on a copy of the child list, because each nested call erases its item from the
    // original.
    for (const int child : std::vector<int>(found->second.children)) DeleteItem(child);
    std::vector<int>& siblings = found->second.parent != 0 ? items_.at(found->second.parent).children : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
    if (const auto id = idOfItem_.find(item); id != idOfItem_.end()) {
        itemOfId_.erase(id->second);
        idOfItem_.erase(id);
    }
    if (selected_ == item) selected_ = 0;
    // The iterator is still valid after the nested erasures, since std::map keeps iterators to its
    // other elements.
    items_.erase(found);
}

// With rebuild everything is dropped and made anew; without it, existing items keep their handles
// and only rows that appear or disappear are changed.
void CKfaEffectTreeControl::Fill(bool rebuild) {
    int remembered = 0;
    if (rebuild) {
        items_.clear();
        roots_.clear();
        itemOfId_.clear();
        idOfItem_.clear();
        selected_ = 0;
    } else {
        remembered = selected_;
    }
    const int32_t rows = bwds_compat::GetEffectCurveTableSize();
    for (int32_t r = 0; r < rows; ++r) {
        const bool groupRow = r < kGroupRows;
        // With the group rows left out, the parent lookup below gives 0 for their effects, which
        // puts them at the root.
        if (groupRow && mode_ == 0) continue;
        const bwds_compat::EffectCurveTableRow& row = bwds_compat::GetEffectCurveTableRow(r);
        const std::string name = RowName(row.nameId);
        // The tests run in this order, so a null access ends them at once; the list is asked in
        // mode 0 alone.
        const bool shown = access_ != nullptr && access_->IsEffectAvailable(row.id) &&
                           (mode_ != 0 || access_->IsEffectInList(row.id)) && !name.empty();
        const int existing = ItemOfId(row.id);
        if (!shown) {
            if (existing != 0) DeleteItem(existing);
            continue;
        }
        if (existing != 0) continue;
        // A parent has to be inserted before its children, so the table must list it first;
        // otherwise the child lands at the root.
        const int parent = ItemOfId(row.parent);
        const int item = Insert(name, parent, groupRow ? 0 : 1, groupRow ? kTreeGroupState : 0);
        itemOfId_[row.id] = item;
        idOfItem_[item] = row.id;
        // The access cannot be null here, because a row is shown only when there is one.
        if (!groupRow && access_->IsEffectActive(row.id)) scrolled_.push_back(item);
    }
    if (mode_ == 0) scrollBarsHidden_ = true;
    if (rebuild)
        ExpandAll(false);
    else if (remembered != 0 && items_.count(remembered) != 0)
        selected_ = remembered;
}

void CKfaEffectTreeControl::ExpandAll(bool collapse) {
    for (const auto& [id, item] : itemOfId_) items_.at(item).expanded = !collapse;
}

void CKfaEffectTreeControl::Toggle(int item) {
    const int32_t id = IdOfItem(item);
    if (!IsEffectId(id) || access_ == nullptr) return;  // group rows and unknown items
    // The sender is null rather than this tree, so a notification carrying it still moves the
    // selection here.
    access_->SetEffectActive(nullptr, id, !access_->IsEffectActive(id));
    if (id != access_->GetCurrentEffect()) access_->SelectEffect(nullptr, id);
}

void CKfaEffectTreeControl::OnClick(int item, Hit hit) {
    // Mode 1 also accepts the label and the state icon; mode 0 needs the icon itself.
    const bool counts = mode_ == 1 ? hit != Hit::Elsewhere : hit == Hit::Icon;
    if (counts) Toggle(item);
}

void CKfaEffectTreeControl::OnKeyDown(uint32_t key) {
    if (key == kSpaceKey && selected_ != 0) Toggle(selected_);
}

void CKfaEffectTreeControl::OnSelectionChanged(int item) {
    selected_ = item;
    const int32_t id = IdOfItem(item);
    if (IsEffectId(id) && access_ != nullptr) access_->SelectEffect(this, id);
}

int CKfaEffectTreeControl::ItemImage(int item) const {
    const Item* found = FindItem(item);
    // An unknown or deleted item gets the switched-off picture.
    if (found == nullptr) return kTreeImageCurveOff;
    if (found->data == 1) {
        const int32_t id = IdOfItem(item);
        // Asked anew each time, so no stored on/off state can go stale.
        return access_ != nullptr && access_->IsEffectActive(id) ? kTreeImageCurveOn : kTreeImageCurveOff;
    }
    return found->expanded ? kTreeImageGroupOpen : kTreeImageGroupClosed;
}

const CKfaEffectTreeControl::Item* CKfaEffectTreeControl::FindItem(int item) const {
    const auto found = items_.find(item);
    return found != items_.end() ? &found->second : nullptr;
}

int CKfaEffectTreeControl::ItemOfId(int32_t id) const {
    const auto found = itemOfId_.find(id);
    return found != itemOfId_.end() ? found->second : 0;
}

int32_t CKfaEffectTreeControl::IdOfItem(int item) const {
    const auto found = idOfItem_.find(item);
    return found != idOfItem_.end() ? found->second : -1;
}

std::vector<std::string> CKfaEffectTreeControl::Outline() const {
    std::vector<std::string> lines;
    std::vector<std::pair<int, int>> stack;  // item, depth
    // Pushed in reverse, so the first item is popped first: a root A with children a1 and a2, then
    // a root B, gives A, a1, a2, B.
    for (auto r = roots_.rbegin(); r != roots_.rend(); ++r) stack.emplace_back(*r, 0);
    while (!stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        const Item& it = items_.at(item);
        lines.push_back(std::string(2 * static_cast<size_t>(depth), ' ') + it.text);
        for (auto c = it.children.rbegin(); c != it.children.rend(); ++c) stack.emplace_back(*c, depth + 1);
    }
    return lines;
}

CKeyFrameAniEffectDlg::CKeyFrameAniEffectDlg(IKfaEffectAccess* access) : tree_(1, access) {}

CKeyFrameAniEffectDlg* OpenEffectSelection(IKfaEffectAccess* access, const void* parent) {
    auto& dialogs = SelectionDialogs();
    // An open dialog keeps the access it was made with; the argument is then ignored.
    if (const auto open = dialogs.find(parent); open != dialogs.end()) {
        open->second->BringToTop();
        return open->second.get();
    }
    auto dialog = std::make_unique<CKeyFrameAniEffectDlg>(access);
    // The tree registers its own address here. Moving the unique_ptr into the map leaves the
    // dialog where it is, so that address stays valid.
    dialog->Tree().SetUp(16);
    return dialogs.emplace(parent, std::move(dialog)).first->second.get();
}

// Erasing destroys the dialog, and its tree then leaves the access. Pointers from
// OpenEffectSelection dangle afterwards; an unknown parent changes nothing.
void CloseEffectSelection(const void* parent) { SelectionDialogs().erase(parent); }

CKeyFrameAniEffectDlg* FindEffectSelection(const void* parent) {
    const auto open = SelectionDialogs().find(parent);
    return open != SelectionDialogs().end() ? open->second.get() : nullptr;
}

}  // namespace vidcraft::video::keyframes

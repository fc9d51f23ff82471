/*
 * Keeps the tree of text lines behind the structure window, finds lines again by their text, and
 * owns the one open view. Items hold no link to the model records they describe: a search goes
 * down level by level, comparing line prefixes or the address printed in a line. The words
 * searched for here must therefore match the wording used when the tree is filled. Window
 * creation, destruction and change notices go through the structure view services.
 */
#include "model/views/structure_view.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/views/structure_view_services.h"

// --- The tree ----------------------------------------------------------------------

namespace {
// Shared empty results that let the accessors return a reference even for an unknown item number.
const std::string kNoText;
const std::vector<StructureItem> kNoChildren;
}  // namespace

// Numbering starts again at 1 after this, so item numbers kept from before no longer mean the same
// lines.
void StructureTree::Clear() {
    items_.clear();
    roots_.clear();
}

// The number is the item's position plus one: the first line added is 1 and sits at index 0. A
// parent that does not exist yet makes the line a root. A parent's number is thus lower than its
// child's, which is why walks up the tree end.
StructureItem StructureTree::Add(StructureItem parent, std::string text) {
    if (parent > items_.size()) parent = 0;
    items_.push_back(Item{parent, std::move(text), {}, false});
    const auto id = static_cast<StructureItem>(items_.size());
    (parent == 0 ? roots_ : items_[parent - 1].children).push_back(id);
    return id;
}

// The reference points into the item store, so the next Add or Clear can invalidate it.
const std::string& StructureTree::Text(StructureItem item) const {
    return item >= 1 && item <= items_.size() ? items_[item - 1].text : kNoText;
}

StructureItem StructureTree::Parent(StructureItem item) const {
    return item >= 1 && item <= items_.size() ? items_[item - 1].parent : 0;
}

const std::vector<StructureItem>& StructureTree::Children(StructureItem item) const {
    // Handled first because item - 1 would wrap around for 0.
    if (item == 0) return roots_;
    return item <= items_.size() ? items_[item - 1].children : kNoChildren;
}

bool StructureTree::IsExpanded(StructureItem item) const {
    return item >= 1 && item <= items_.size() && items_[item - 1].expanded;
}

void StructureTree::Expand(StructureItem item) {
    if (item >= 1 && item <= items_.size()) items_[item - 1].expanded = true;
}

// --- Finding lines by their text ---------------------------------------------------

namespace {
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Reads "<word> 0x<hex>" back from an item's text, spaces between them
// being of any number; false when the text is not of that form.
bool ScanAddress(const std::string& text, const char* word, uintptr_t& address) {
    const size_t n = std::strlen(word);
    if (text.compare(0, n, word) != 0) return false;
    size_t at = n;
    // Requiring a space after the word keeps "PI" from matching a line that starts with "PIX".
    if (at >= text.size() || text[at] != ' ') return false;
    while (at < text.size() && text[at] == ' ') ++at;
    if (text.compare(at, 2, "0x") != 0) return false;
    const char* start = text.c_str() + at + 2;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(start, &end, 16);
    // No hex digit followed "0x". Text after the digits is ignored: "SI 0x1A30 name" read with the
    // word "SI" yields 0x1A30.
    if (end == start) return false;
    address = static_cast<uintptr_t>(value);
    return true;
}

StructureItem FindPrefix(const StructureTree& tree, StructureItem parent, const char* prefix) {
    for (StructureItem item : tree.Children(parent))
        if (StartsWith(tree.Text(item), prefix)) return item;
    return 0;
}

// Compares the address as a number and does not dereference the record, so a record missing from
// the tree simply gives 0.
StructureItem FindAddress(const StructureTree& tree, StructureItem parent, const char* word,
                          const void* record) {
    for (StructureItem item : tree.Children(parent)) {
        uintptr_t address = 0;
        if (ScanAddress(tree.Text(item), word, address) &&
            address == reinterpret_cast<uintptr_t>(record))
            return item;
    }
    return 0;
}
}  // namespace

// The item's own line is left out; its direct children start at depth 0 without indentation.
std::string CVIPObjectsListDialog::TreeText(StructureItem item) const {
    std::string out;
    struct Walk {
        const StructureTree& tree;
        std::string& out;
        void operator()(StructureItem parent, int depth) const {
            for (StructureItem child : tree.Children(parent)) {
                out.append(static_cast<size_t>(depth) * 2, ' ');
                out += tree.Text(child);
                out += '\n';
                (*this)(child, depth + 1);
            }
        }
    };
    Walk{tree_, out}(item, 0);
    return out;
}

// Looks the whole path up before changing anything: when a step fails, selection and expansion
// stay as they were and no change notice is sent.
StructureItem CVIPObjectsListDialog::SelectPath(
    const char* listPrefix, const ProjektInfo* pi, const char* sublistPrefix,
    const std::vector<std::pair<const char*, const void*>>& path) {
    const std::vector<StructureItem>& roots = tree_.Children(0);
    if (roots.empty() || pi == nullptr) return 0;
    StructureItem item = FindPrefix(tree_, roots.front(), listPrefix);
    // The checks for 0 matter because 0 as a parent means the roots, so a failed step would
    // otherwise restart the search at the top.
    if (item != 0) item = FindAddress(tree_, item, "PI", pi);
    if (item != 0) item = FindPrefix(tree_, item, sublistPrefix);
    for (const auto& [word, record] : path) {
        if (item == 0) break;
        // For example, "@si_PlayListEntryList" takes the first child starting with that name and
        // ignores the record, while "SI" needs a child whose printed address equals the record's.
        item = word[0] == '@' ? FindPrefix(tree_, item, word + 1)
                              : FindAddress(tree_, item, word, record);
    }
    if (item == 0) return 0;
    // Made visible: every line above it is expanded; the line itself too.
    for (StructureItem up = tree_.Parent(item); up != 0; up = tree_.Parent(up)) tree_.Expand(up);
    tree_.Expand(item);
    selected_ = item;
    StructureViewServices().StructureViewChanged(*this);
    return item;
}

// Project and track are looked up from the object itself, so the tree must contain that project's
// line, whichever project the view was opened for.
StructureItem CVIPObjectsListDialog::SelectObject(PlayListEntry* ple) {
    SampleInfo* track = nullptr;
    ProjektInfo* pi = ple != nullptr ? FindVirtualProjektAndTrackOfObject(ple, &track) : nullptr;
    if (pi == nullptr || track == nullptr) return 0;
    return SelectPath("sb_PLProjektList", pi, "pi_SampleInfoList",
                      {{"SI", track}, {"@si_PlayListEntryList", nullptr}, {"PLE", ple}});
}

// Searches under the current project, so an entry belonging to another project is not found.
StructureItem CVIPObjectsListDialog::SelectCursor(MarkerListEntry* mle) {
    if (mle == nullptr) return 0;
    return SelectPath("sb_PLProjektList", ProjectServices().GetCurrentPI(), "pi_CursorList",
                      {{"Cursor", mle}});
}

// --- The one view -------------------------------------------------------------------

namespace {
// The open view; user-interface thread only.
std::unique_ptr<CVIPObjectsListDialog> g_structureView;
}  // namespace

void OpenProjectStructureView(ProjektInfo* project) {
    if (g_structureView) return;
    auto view = std::make_unique<CVIPObjectsListDialog>(
        project != nullptr ? project : ProjectServices().GetCurrentPI());
    // The view becomes the open one only once its window exists; on failure the local pointer
    // frees it and a later call can try again.
    if (!StructureViewServices().CreateStructureViewWindow(*view)) return;
    g_structureView = std::move(view);
    // Filled after it is registered, so code reached from the refresh already finds the view open.
    g_structureView->Refresh();
}

bool IsProjectStructureViewOpen() { return g_structureView != nullptr; }

CVIPObjectsListDialog* GetProjectStructureView() { return g_structureView.get(); }

void RefreshProjectStructureView() {
    if (g_structureView) g_structureView->Refresh();
}

void CloseProjectStructureView() {
    if (!g_structureView) return;
    // The global is emptied before the window is destroyed, so a nested call from the destruction
    // returns at the check above. The local pointer keeps the view alive until the service call is
    // done.
    std::unique_ptr<CVIPObjectsListDialog> view = std::move(g_structureView);
    StructureViewServices().DestroyStructureViewWindow(*view);
}

StructureItem SelectObjectInStructureView(PlayListEntry* ple) {
    return g_structureView ? g_structureView->SelectObject(ple) : 0;
}

StructureItem SelectCursorInStructureView(MarkerListEntry* mle) {
    return g_structureView ? g_structureView->SelectCursor(mle) : 0;
}

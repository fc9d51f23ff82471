/*
 * Reads dotted, counted keys into a tree of control names and translates that tree into layout
 * anchors. The constructor takes the first key as template, ReadLevel recurses once per full stop,
 * and AddAnchors then walks the result. An open group is anchored recursively, a closed one is
 * handed to the collapsed variant, and subtree heights make room for open groups. Names are
 * resolved through the designer on each use, so the tree itself holds no window pointers. After an
 * expanded flag changes, the anchors have to be added again to a cleared set.
 */
#include "gui/controls/tree_alignment/tree_alignment_builder.h"

#include <cstdio>
#include <cstdlib>

#include "core/config/ini_file_reader.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/windows/window_anchoring.h"

namespace {

// The largest number that fits the two counter characters.
constexpr int kLastCounter = 99;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at `at` (at most `most` digits); 0 without digits.
int ReadCounter(const std::string& key, size_t at, size_t most) {
    // Reading stops at the first other character: "07" gives 7, "1x" gives 1 and "x5" gives 0.
    int value = 0;
    for (size_t i = at; i < key.size() && i < at + most && IsDigit(key[i]); ++i) value = value * 10 + (key[i] - '0');
    return value;
}

// Overwrites two characters in place, so the caller must make sure that dot + 2 lies inside the
// key. Counter 7 becomes "07".
void PutCounter(std::string& key, size_t dot, int counter) {
    key[dot + 1] = static_cast<char>('0' + counter / 10);
    key[dot + 2] = static_cast<char>('0' + counter % 10);
}

}  // namespace

TreeAlignmentBuilder::TreeAlignmentBuilder(CQZIniFileReader* reader, CQZ_BeautyDialogDesigner* designer)
    : designer_(designer) {
    if (reader == nullptr) return;
    char key[kTreeElementNameSize] = {};
    char value[kTreeElementNameSize] = {};
    if (!reader->GetFirstKeyValue(kTreeElementsSection, key, value, sizeof value)) return;
    const std::string templateKey = key;
    const size_t dot = templateKey.find('.');
    if (dot == std::string::npos) return;
    ReadLevel(GetRoot(), templateKey, dot, reader);
    if (designer_ != nullptr) AddAnchors(GetRoot(), 0, designer_->GetLayoutManager());
}

void TreeAlignmentBuilder::ReadLevel(const ElementPtr& parent, std::string key, size_t dot,
                                     CQZIniFileReader* reader) {
    // A level needs its two counter characters.
    if (dot + 2 >= key.size()) return;
    int counter = ReadCounter(key, dot + 1, 2);
    // When the first place yields nothing, the second counts alone: "x5" starts the level at 5.
    if (counter == 0) counter = ReadCounter(key, dot + 2, 1);
    const size_t nextDot = key.find('.', dot + 1);
    for (; counter <= kLastCounter; ++counter) {
        PutCounter(key, dot, counter);
        char value[kTreeElementNameSize] = {};
        reader->GetString(kTreeElementsSection, key.c_str(), "", value, sizeof value);
        if (value[0] == '\0') break;
        TreeAlignmentBuilderNode node;
        node.name = value;
        const ElementPtr element = AddChild(parent, node);
        if (nextDot != std::string::npos) {
            std::string childKey = key;
            // Deeper levels restart at 01. With the template "A.03.05" level 1 starts at 3, but
            // the children of that element are read from "A.03.01" on.
            if (nextDot + 2 < childKey.size()) PutCounter(childKey, nextDot, 1);
            ReadLevel(element, childKey, nextDot, reader);
        }
    }
}

// Tells whether the layout knows the name. Such an entry may still have a null control, which is
// why callers ask this separately from ControlOf.
bool TreeAlignmentBuilder::HasControl(const std::string& name) const {
    return designer_ != nullptr && !name.empty() && designer_->FindControlEntry(name) >= 0;
}

CWnd* TreeAlignmentBuilder::ControlOf(const std::string& name) const {
    if (designer_ == nullptr || name.empty()) return nullptr;
    QZLayoutControlEntry entry;
    return designer_->FindControlEntry(name, &entry) >= 0 ? entry.control : nullptr;
}

void TreeAlignmentBuilder::SetExpanded(const ElementPtr& element, const std::string& name, bool expanded) {
    if (!element) return;
    for (const ElementPtr& child : element->children) {
        if (!child->children.empty()) SetExpanded(child, name, expanded);
        if (child->payload.name == name) {
            child->payload.expanded = expanded;
            // Leaving the loop also skips the sub-trees of later siblings, not just their names.
            break;
        }
    }
}

void TreeAlignmentBuilder::AddAnchors(const ElementPtr& element, int depth, CQZLayoutManager* layout) {
    if (!element || layout == nullptr) return;
    CWnd* parentControl = ControlOf(element->payload.name);
    const std::vector<ElementPtr>& children = element->children;
    for (size_t i = 0; i < children.size(); ++i) {
        const ElementPtr& child = children[i];
        // An unknown name is passed over together with its sub-tree. Its successor then gets no
        // vertical anchor either, because the check on the previous element fails.
        if (!HasControl(child->payload.name)) continue;
        CWnd* control = ControlOf(child->payload.name);
        // A level's first key is also its parent's key, so a group's first
        // child names the group's own control: it is never anchored to itself.
        if (control != nullptr && control == parentControl) continue;
        const ElementPtr* previous = i > 0 ? &children[i - 1] : nullptr;
        CWnd* above = previous != nullptr ? ControlOf((*previous)->payload.name) : nullptr;
        if (previous != nullptr && !(above != nullptr && above == parentControl)) {
            if (HasControl((*previous)->payload.name)) {
                // The anchor goes to the control above, not to the end of its open group, so the
                // group's height is added. The sign is turned: for sub-controls of 15 and 25 the
                // offset is -40, which moves this control 40 down.
                const int offset = (*previous)->payload.expanded ? -GetSubtreeHeight(*previous) : 0;
                layout->AddAnchor(0, above, control, 0, above != nullptr ? QZGUI_BOTTOM : QZGUI_TOP, 0, 0, 0, 0,
                                  offset, 0, 0);
            }
        } else {
            // The first child, or the one after the group's own control.
            layout->AddAnchor(0, parentControl, control, 0, parentControl != nullptr ? QZGUI_BOTTOM : QZGUI_TOP, 0,
                              0, 0, 0, 0, 0, 0);
        }
        // Negative for the same reason: at depth 1 the offset -10 puts the control 10 to the right
        // of its parent control.
        layout->AddAnchor(0, parentControl, control, QZGUI_LEFT, 0, 0, 0, 0, -kTreeElementIndent * depth, 0, 0, 0);
        if (child->children.empty()) continue;
        if (child->payload.expanded) AddAnchors(child, depth + 1, layout);
        else AddCollapsedAnchors(child, layout);
    }
}

void TreeAlignmentBuilder::AddCollapsedAnchors(const ElementPtr& element, CQZLayoutManager* layout) {
    if (!element || layout == nullptr) return;
    CWnd* own = ControlOf(element->payload.name);
    for (const ElementPtr& child : element->children) {
        if (!HasControl(child->payload.name)) continue;
        CWnd* control = ControlOf(child->payload.name);
        // The group's own control (its first child's name) stays in sight.
        if (control != nullptr && control == own) continue;
        // Applies to the whole sub-tree, whatever the expanded flags inside it say, so an open
        // group within a closed one is hidden too.
        layout->AddAnchor(0, nullptr, control, 0, 0, 0, QZGUI_TOP, 0, 0, 0, 0, 0);
        if (!child->children.empty()) AddCollapsedAnchors(child, layout);
    }
}

int TreeAlignmentBuilder::GetSubtreeHeight(const ElementPtr& element) const {
    if (!element || designer_ == nullptr) return 0;
    int height = 0;
    CWnd* own = ControlOf(element->payload.name);
    for (const ElementPtr& child : element->children) {
        QZLayoutControlEntry entry;
        if (designer_->FindControlEntry(child->payload.name, &entry) < 0) continue;
        if (entry.control != nullptr && entry.control == own) continue;  // the group's own control
        // Heights come from the layout entry, not from the window, so they do not depend on where
        // anchors have moved the control.
        height += entry.position.bottom - entry.position.top;
        if (!child->children.empty() && child->payload.expanded) height += GetSubtreeHeight(child);
    }
    return height;
}

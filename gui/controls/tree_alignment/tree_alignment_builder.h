#pragma once
// Builds a tree of control names from the section "TREE_ELEMENTS" of a
// skinned dialog's layout file and turns it into anchors of the dialog's
// layout manager: the controls of one level are stacked below one another,
// those of a sub-level below their parent control and indented by 10 pixels
// a level, and the controls below a collapsed element are moved out of
// sight (their bottom edge on the top of their parent window).
//
// Every key of the section is a dotted path, every value a control name.
// The first key (the smallest: the reader keeps keys sorted) is the template
// of all keys: each full stop marks a level whose two following characters
// are its counter, 01 to 99. A level ends at the first key without a value
// or after 99 elements.

#include <cstdint>
#include <string>

#include "gui/controls/tree_alignment/tree.h"

class CQZIniFileReader;
class CQZ_BeautyDialogDesigner;
class CQZLayoutManager;
class CWnd;

struct TreeAlignmentBuilderNode {
    std::string name;
    bool expanded = false;
    friend bool operator==(const TreeAlignmentBuilderNode& a, const TreeAlignmentBuilderNode& b) {
        return a.name == b.name && a.expanded == b.expanded;
    }
};

inline constexpr const char* kTreeElementsSection = "TREE_ELEMENTS";
// Names of at most this many bytes are read.
inline constexpr size_t kTreeElementNameSize = 256;
inline constexpr int kTreeElementIndent = 10;

class TreeAlignmentBuilder : public Tree<TreeAlignmentBuilderNode> {
public:
    // Matches payloads whose name is byte-wise equal (case counts).
    class TreeElementNameComparer : public ITreeElementComparer {
    public:
        explicit TreeElementNameComparer(TreeAlignmentBuilderNode payload) : payload_(std::move(payload)) {}
        explicit TreeElementNameComparer(const std::string& name) { payload_.name = name; }
        bool match(const TreeAlignmentBuilderNode& payload) const override { return payload.name == payload_.name; }

    private:
        TreeAlignmentBuilderNode payload_;
    };

    // Reads the tree from the reader (null: none) and adds its anchors (set
    // 0) to the designer's layout manager, when it has one.
    TreeAlignmentBuilder(CQZIniFileReader* reader, CQZ_BeautyDialogDesigner* designer);

    // Below the element: in every list, the first child of that name gets
    // the flag (children with children are searched first).
    void SetExpanded(const ElementPtr& element, const std::string& name, bool expanded);
    void AddAnchors(const ElementPtr& element, int depth, CQZLayoutManager* layout);
    void AddCollapsedAnchors(const ElementPtr& element, CQZLayoutManager* layout);
    // The layout heights of the controls below the element, open sub-trees included.
    int GetSubtreeHeight(const ElementPtr& element) const;

    CQZ_BeautyDialogDesigner* GetDesigner() const { return designer_; }

private:
    void ReadLevel(const ElementPtr& parent, std::string key, size_t dot, CQZIniFileReader* reader);
    bool HasControl(const std::string& name) const;
    CWnd* ControlOf(const std::string& name) const;

    CQZ_BeautyDialogDesigner* designer_ = nullptr;
};

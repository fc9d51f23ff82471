// Which window is placed relative to which: nodes are keys (window IDs), an
// edge from R to W says W is anchored to R. The root (key 0) stands for the
// screen. An edge that would close a circle is refused, so every search ends.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/records/layout_symbols.h"

namespace layout {

template <class Key>
class CDependencyGraph {
public:
    struct CDependencyGraphNode {
        std::unordered_map<Key, CDependencyGraphNode*> children;
        Key key{};

        // The child of this key in the subtree below this node (deep) or among
        // its children; the node itself is not compared. Each node is visited
        // once, whatever the graph holds.
        CDependencyGraphNode* FindNode(Key wanted, bool deep) const {
            std::unordered_set<const CDependencyGraphNode*> seen;
            return Find(wanted, deep, seen);
        }

    private:
        CDependencyGraphNode* Find(Key wanted, bool deep, std::unordered_set<const CDependencyGraphNode*>& seen) const {
            if (!seen.insert(this).second) return nullptr;
            for (const auto& [key, child] : children) {
                if (key == wanted) return child;
                if (deep)
                    if (CDependencyGraphNode* found = child->Find(wanted, true, seen)) return found;
            }
            return nullptr;
        }
    };

    static constexpr Key rootKey{};

    CDependencyGraph() {
        auto root = std::make_unique<CDependencyGraphNode>();
        root->key = rootKey;
        root_ = root.get();
        nodes_.push_back(std::move(root));
    }
    virtual ~CDependencyGraph() = default;
    CDependencyGraph(const CDependencyGraph&) = delete;
    CDependencyGraph& operator=(const CDependencyGraph&) = delete;

    CDependencyGraphNode* Root() const { return root_; }

    // A new node of the key, the root's child under it (an earlier child of
    // the root under the key is replaced there but stays in the graph).
    CDependencyGraphNode* AddNode(Key key) {
        auto node = std::make_unique<CDependencyGraphNode>();
        node->key = key;
        CDependencyGraphNode* raw = node.get();
        root_->children[key] = raw;
        nodes_.push_back(std::move(node));
        return raw;
    }

    // The node of a key: the root for the root key, else the one found below
    // the root, else a new one.
    CDependencyGraphNode* FindOrAdd(Key key) {
        if (key == rootKey) return root_;
        if (CDependencyGraphNode* found = root_->FindNode(key, true)) return found;
        return AddNode(key);
    }

    // Enters "window is placed relative to reference". False, and nothing
    // entered, when the reference already lies below the window (the edge
    // would close a circle) or a window is anchored to itself.
    bool AddEdge(Key reference, Key window) {
        if (window == rootKey || reference == window) return false;
        CDependencyGraphNode* w = FindOrAdd(window);
        CDependencyGraphNode* r = FindOrAdd(reference);
        if (reference != rootKey && w->FindNode(reference, true) != nullptr) return false;
        r->children[window] = w;
        return true;
    }

    // Whether `a` lies below `b` (every node lies below the root).
    bool Descends(Key a, Key b) const {
        const CDependencyGraphNode* node = b == rootKey ? root_ : root_->FindNode(b, true);
        if (node == nullptr) return false;
        for (const auto& [key, child] : node->children)
            if (key == a || child->FindNode(a, true) != nullptr) return true;
        return false;
    }

    size_t NodeCount() const { return nodes_.size(); }

private:
    CDependencyGraphNode* root_ = nullptr;
    std::vector<std::unique_ptr<CDependencyGraphNode>> nodes_;  // owns every node, the root included
};

class CLayoutDependencyGraph : public CDependencyGraph<_tLayoutWndID> {};

}  // namespace layout

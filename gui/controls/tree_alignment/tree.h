#pragma once
// A tree of shared elements: each element holds its children (in insertion
// order) by counted pointers, a plain pointer to its parent and a payload.
// The tree holds its root, an element without payload that is never matched.
// Callers may keep elements alive beyond their removal from the tree.
//
// The payload is compared by its operator== (the equality comparer).

#include <cstddef>
#include <utility>
#include <vector>

#include "core/memory/smart_pointer.h"

template <typename Payload>
class Tree {
public:
    struct TreeElement {
        std::vector<SmartPointer<TreeElement>> children;
        size_t childCount = 0;
        TreeElement* parent = nullptr;
        Payload payload{};
    };
    using ElementPtr = SmartPointer<TreeElement>;

    class ITreeElementComparer {
    public:
        virtual ~ITreeElementComparer() = default;
        virtual bool match(const Payload& payload) const = 0;
    };
    // Matches payloads equal to the one it refers to.
    class TreeElementEqualityComparer : public ITreeElementComparer {
    public:
        explicit TreeElementEqualityComparer(const Payload& payload) : payload_(payload) {}
        bool match(const Payload& payload) const override { return payload == payload_; }

    private:
        const Payload& payload_;
    };

    Tree() : root_(new TreeElement) {}
    virtual ~Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    ElementPtr GetRoot() const { return root_; }

    // Appended as the parent's last child; null for a null parent.
    ElementPtr AddChild(const ElementPtr& parent, const Payload& payload) {
        if (!parent) return ElementPtr();
        ElementPtr child(new TreeElement);
        child->payload = payload;
        child->parent = parent.get();
        parent->children.push_back(child);
        parent->childCount = parent->children.size();
        return child;
    }

    // The matching element met last in pre-order below the root; null when none.
    ElementPtr Find(const ITreeElementComparer& comparer) const {
        ElementPtr found;
        Visit(root_, [&](std::vector<ElementPtr>& list, size_t at) {
            if (comparer.match(list[at]->payload)) found = list[at];
        });
        return found;
    }

    // The element after (next) or before the given one in its parent's
    // list, where it is recognised by its payload; null at either end.
    ElementPtr GetSibling(const ElementPtr& element, bool next) const {
        if (!element || element->parent == nullptr) return ElementPtr();
        const std::vector<ElementPtr>& list = element->parent->children;
        const TreeElementEqualityComparer same(element->payload);
        for (size_t i = 0; i < list.size(); ++i) {
            if (!same.match(list[i]->payload)) continue;
            if (next) return i + 1 < list.size() ? list[i + 1] : ElementPtr();
            return i > 0 ? list[i - 1] : ElementPtr();
        }
        return ElementPtr();
    }

    // Every reference to that element leaves the tree, its descendants with it.
    void Remove(const ElementPtr& element) {
        if (!element) return;
        RemoveFrom(root_, element.get());
    }

    // The two elements (each the last equal one in pre-order) trade places
    // in their lists; parent pointers stay, so it is meant for siblings.
    void Swap(const ElementPtr& a, const ElementPtr& b) {
        if (!a || !b) return;
        const TreeElementEqualityComparer sameA(a->payload), sameB(b->payload);
        std::pair<std::vector<ElementPtr>*, size_t> atA{nullptr, 0}, atB{nullptr, 0};
        Visit(root_, [&](std::vector<ElementPtr>& list, size_t at) {
            if (sameA.match(list[at]->payload)) atA = {&list, at};
            if (sameB.match(list[at]->payload)) atB = {&list, at};
        });
        if (atA.first == nullptr || atB.first == nullptr) return;
        std::swap((*atA.first)[atA.second], (*atB.first)[atB.second]);
    }

protected:
    // Calls visit(list, index) for every element below `from` in pre-order.
    template <typename F>
    static void Visit(const ElementPtr& from, F&& visit) {
        std::vector<ElementPtr>& list = from->children;
        for (size_t i = 0; i < list.size(); ++i) {
            const ElementPtr element = list[i];  // kept while its children are visited
            visit(list, i);
            Visit(element, visit);
        }
    }

private:
    static void RemoveFrom(const ElementPtr& from, const TreeElement* element) {
        std::vector<ElementPtr>& list = from->children;
        for (size_t i = 0; i < list.size();) {
            if (list[i].get() == element) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                from->childCount = list.size();
                i = 0;  // the scan of this list starts again
                continue;
            }
            ++i;
        }
        for (size_t i = 0; i < list.size(); ++i) RemoveFrom(list[i], element);
    }

    ElementPtr root_;
};

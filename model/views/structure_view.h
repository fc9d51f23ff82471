#pragma once
// The project structure view: a diagnostic window that shows the whole
// project model in memory, a flat list of the current movie's objects and a
// tree of every loaded project with its tracks, objects, markers, ranges,
// undo snapshots and DSP markers, each line naming the record's address and
// its fields by their model names. The list and the tree are kept here as
// plain data that the window shows (and tests read); the window itself is
// made through the structure view services. At most one view exists; it
// does not follow the model by itself: a refresh rebuilds it from scratch.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// One row of the object list: "Name", "StartZeit", "EndZeit", "Track" (all
// columns left-aligned).
struct StructureListRow {
    std::string name;
    std::string startZeit;
    std::string endZeit;
    std::string track;
};

struct StructureListColumn {
    const char* title;
    int width;
};
inline constexpr StructureListColumn kStructureListColumns[4] = {
    {"Name", 200}, {"StartZeit", 100}, {"EndZeit", 100}, {"Track", 100}};

// Tree items are numbered from 1; 0 is "none" (and the parent of the roots).
using StructureItem = uint32_t;

class StructureTree {
public:
    void Clear();
    StructureItem Add(StructureItem parent, std::string text);
    const std::string& Text(StructureItem item) const;
    StructureItem Parent(StructureItem item) const;
    const std::vector<StructureItem>& Children(StructureItem item) const;  // 0: the roots
    bool IsExpanded(StructureItem item) const;
    void Expand(StructureItem item);
    size_t Size() const { return items_.size(); }

private:
    struct Item {
        StructureItem parent;
        std::string text;
        std::vector<StructureItem> children;
        bool expanded;
    };
    std::vector<Item> items_;
    std::vector<StructureItem> roots_;
};

// The dialog (resource 1018: list control 188, tree control 385).
class CVIPObjectsListDialog {
public:
    static constexpr int kResourceId = 1018;
    static constexpr int kListControlId = 188;
    static constexpr int kTreeControlId = 385;

    explicit CVIPObjectsListDialog(ProjektInfo* project) : project_(project) {}

    // The refresh command: the shown project becomes the current one; list
    // and tree are rebuilt.
    void Refresh();
    StructureItem SelectObject(PlayListEntry* ple);
    StructureItem SelectCursor(MarkerListEntry* mle);

    ProjektInfo* Project() const { return project_; }
    const std::vector<StructureListRow>& ListRows() const { return rows_; }
    const StructureTree& Tree() const { return tree_; }
    StructureItem Selected() const { return selected_; }
    // Every tree line below item (depth first), each indented by two spaces per level.
    std::string TreeText(StructureItem item = 0) const;

private:
    friend class StructureTreeBuilder;
    // Walks from the first root: the list line, the project "PI 0x...", the
    // sublist line, then the path: "<word>" matches "<word> 0x<address>",
    // "@<prefix>" a line starting with the prefix.
    StructureItem SelectPath(const char* listPrefix, const ProjektInfo* pi,
                             const char* sublistPrefix,
                             const std::vector<std::pair<const char*, const void*>>& path);
    ProjektInfo* project_;
    std::vector<StructureListRow> rows_;
    StructureTree tree_;
    StructureItem selected_ = 0;
};

// Opens the view for the project (null: the current project) and shows it;
// nothing when a view is open already or its window cannot be made.
void OpenProjectStructureView(ProjektInfo* project = nullptr);
bool IsProjectStructureViewOpen();
// The open view, or null.
CVIPObjectsListDialog* GetProjectStructureView();
// Rebuilds the open view.
void RefreshProjectStructureView();
// Closes the open view (the window's close and destroy both end here).
void CloseProjectStructureView();
// Select the object's (the cursor entry's) line in the open view's tree:
// the item selected, 0 when there is no view or the line is not found.
StructureItem SelectObjectInStructureView(PlayListEntry* ple);
StructureItem SelectCursorInStructureView(MarkerListEntry* mle);

#pragma once
// The video performance monitor as logic: the counter tree of the video
// engine shown as a tree, with a table of timings beside it for the rows the
// tree shows, refreshed on a timer; reset, disable, update period, the "All"
// and "Dynamic Add" display choices, the engine options, key routing, the
// layout of its controls and the remembered placement of the debug dialogs.
// The window, tree view and list view come with the GUI; they show this
// state.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/ui/debug_dialog.h"

struct PerformanceCounterNode;
class CVideoEngineOptionsDialog;

// Controls of the dialog.
inline constexpr int kPerfResetButton = 387;
inline constexpr int kPerfDisableButton = 988;
inline constexpr int kPerfPeriodEdit = 1024;
inline constexpr int kPerfPeriodUnit = 842;
inline constexpr int kPerfSetPeriodButton = 197;
inline constexpr int kPerfShowAll = 2493;
inline constexpr int kPerfShowDynamicAdd = 2494;
inline constexpr int kPerfShowDynamic = 2495;
inline constexpr int kPerfDisplayGroup = 2496;
inline constexpr int kPerfOptionsButton = 2497;
// The message that brings a counter made after the dialog opened.
inline constexpr uint32_t kPerfCounterAddedMessage = 0x0401;
inline constexpr int kPerfListColumns = 7;
inline constexpr int kPerfDefaultPeriod = 500;
inline constexpr int kPerfMinTrackWidth = 600;
inline constexpr int kPerfMinTrackHeight = 300;

// The seven column headers and widths of the timing table.
struct PerformanceColumn {
    const char* header;
    int width;
};
extern const PerformanceColumn kPerformanceColumns[kPerfListColumns];

class CPerformanceDialog : public CQZ_DebugDialog {
public:
    using Row = std::array<std::string, kPerfListColumns>;
    struct TreeItem {
        PerformanceCounterNode* node = nullptr;
        int parent = -1;  // index of the parent item, -1 at the root
        std::vector<int> children;
        bool expanded = true;
        std::string text;
    };
    enum class KeyRoute { MainFrame, Parent, Dialog };

    // Reads the update period ("Video Settings", "Performance Update
    // Period", 500) and takes the time base from the clock.
    explicit CPerformanceDialog(std::string iniFile = kDebugDialogIniName);
    ~CPerformanceDialog() override;

    // Placement, the tree of every counter (expanded), the table, the
    // "Disable"/"Enable" state and timer, the display choice.
    void OnInitDialog();

    // --- the tree ---
    const std::vector<TreeItem>& TreeItems() const { return items_; }
    int FindItem(const PerformanceCounterNode* node) const;
    // A counter made after the dialog opened (the message 1025): inserted
    // with its children under its parent's item; nothing when it is already
    // shown or its parent has no item.
    void OnCounterAdded(PerformanceCounterNode* node);
    // The counters the measuring threads announced since the last call, in
    // order (the notice only queues them; the dialog's thread inserts them).
    void InsertAnnouncedCounters();
    void SetExpanded(int item, bool expanded);
    // Scrolls the tree so that visible item `index` is the first one shown.
    void ScrollTree(int index);
    // Visible items in tree order (every item whose parents are expanded).
    std::vector<int> VisibleItems() const;
    // Items made visible by the last insertion (the new item and its chain of first children).
    const std::vector<int>& EnsuredVisible() const { return ensuredVisible_; }

    // --- the table ---
    void FillList();
    const std::vector<Row>& Rows() const { return rows_; }
    bool IsListUpToDate() const { return listUpToDate_; }

    // --- commands ---
    void OnReset();
    void OnDisableClicked(bool checked);
    // The period edit's text; outside 1..1,000,000 the range message is shown
    // and the old period stays. True when taken.
    bool OnSetUpdatePeriod(const std::string& text);
    void OnShowAll();
    void OnShowDynamicAdd();
    // Opens the engine options when none are open; true when one was made.
    bool OnVideoEngineOptions();
    CVideoEngineOptionsDialog* OptionsDialog() const { return options_.get(); }
    void OnOptionsClosed();
    void OnTimer();
    // Where a key press goes: the space bar to the main frame; other keys
    // except F4 and Esc to the parent unless the focus is in the period edit.
    static KeyRoute RouteKeyDown(uint32_t key, bool focusInPeriodEdit);
    // Writes the period, closes (the user closed it) and forgets the window.
    void OnClose() override;
    void OnDestroy(const RECT& normal) override;

    // --- layout ---
    // Lays the controls out for a client area of cx x cy: `rects` holds the
    // current rectangles of the controls that exist (id -> rectangle, 0 for
    // the tree-list frame) and receives their new places.
    static void LayOut(int cx, int cy, std::vector<std::pair<int, RECT>>& rects);

    // --- state the window shows ---
    bool IsDisableChecked() const { return disableChecked_; }
    const std::string& DisableCaption() const { return disableCaption_; }
    bool IsTimerRunning() const { return timerRunning_; }
    int UpdatePeriod() const { return period_; }
    int CheckedDisplayChoice() const { return displayChoice_; }
    bool IsDynamicEnabled() const { return false; }
    DWORD TimeBase() const { return timeBase_; }
    // The window's normal rectangle: the remembered one after
    // initialisation (when there was one), then wherever the window moves.
    const RECT& WindowRect() const { return windowRect_; }
    bool HasRestoredPlacement() const { return restored_; }
    void SetWindowRect(const RECT& rect) { windowRect_ = rect; }

private:
    int InsertWithChildren(PerformanceCounterNode* node, int parent, int depth);
    void BuildTree();
    void StartTimer();

    std::vector<TreeItem> items_;
    std::vector<int> roots_;
    std::vector<int> ensuredVisible_;
    int topVisible_ = 0;
    std::vector<Row> rows_;
    bool listUpToDate_ = false;
    bool disableChecked_ = false;
    std::string disableCaption_ = "Disable";
    bool timerRunning_ = false;
    int period_ = kPerfDefaultPeriod;
    int displayChoice_ = 0;
    DWORD timeBase_ = 0;
    std::unique_ptr<CVideoEngineOptionsDialog> options_;
    RECT windowRect_{};
    bool restored_ = false;
};

// The one performance dialog: closes it when open, else makes, opens and
// fills it and records it as the counters' dialog. Null after closing.
CPerformanceDialog* TogglePerformanceDialog();
CPerformanceDialog* OpenPerformanceDialog();
// The dialog's window went away, by whatever path: it remembers its
// placement and the object is freed.
void DestroyPerformanceDialog();
CPerformanceDialog* CurrentPerformanceDialog();

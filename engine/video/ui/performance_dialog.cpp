/*
 * Keeps the state of a performance monitor that a window can display: a tree of timing counters
 * and a table of text rows for the visible part of that tree. Threads that create counters only
 * put node pointers in a locked queue; each timer tick moves them into the tree and then rebuilds
 * the rows. Tree items refer to one another by index and borrow their counter nodes, so the tree
 * has to be emptied before nodes are removed. The total% figures are measured against a time base
 * that several commands restart. One global object is the open dialog, and opening, toggling and
 * destroying it also registers or unregisters the queueing callback.
 */
#include "engine/video/ui/performance_dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/counters/performance_counters.h"
#include "engine/video/options/video_engine_options.h"
#include "platform/base/clock.h"

// The order is fixed by FillList, which fills rows by these indexes; it leaves column 1,
// "graphic", as an empty string.
const PerformanceColumn kPerformanceColumns[kPerfListColumns] = {
    {"name", 130},    {"graphic", 20},      {"avg (ms)", 60}, {"max (ms)", 60},
    {"min (ms)", 60}, {"current (ms)", 60}, {"total%", 60},
};

namespace {

constexpr char kSettingsSection[] = "Video Settings";
constexpr char kPeriodKey[] = "Performance Update Period";
constexpr int kMaxPeriod = 1000000;
constexpr uint32_t kPerformanceSpace = 0x20, kPerformanceEscape = 0x1B, kPerformanceF4 = 0x73;

// Counters whose frames are painted outside the measured frame loop while
// playback runs from the out cache: their figures are shown in brackets.
constexpr const char* kPaintingCounters[] = {"PaintVideo Direct", "VfW DrawDIBDraw", "QzVideoMode ColorConv",
                                             "QzVideoMode ShowFrame", "QzVideoMode Resize"};
// Counters that only bracket other work: no timings of their own.
constexpr const char* kBracketCounters[] = {"TimeFuncVideo", "VCRUpdate", "FrameExportTotal"};

// Timers keep the first 20 bytes of a name.
template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
    // The listed names are cut to the stored length before comparing, otherwise a long one could
    // never match: "QzVideoMode ColorConv" has 21 characters and is compared as "QzVideoMode
    // ColorCon".
    for (const char* n : names)
        if (name == std::string_view(n).substr(0, ProfileTimer::kNameMax)) return true;
    return false;
}

// Counters announced by the measuring threads, waiting for the dialog's thread.
std::mutex g_announcedLock;
// Borrowed pointers, touched only while g_announcedLock is held.
std::vector<PerformanceCounterNode*> g_announced;

// Runs on the announcing thread, so it must not touch the dialog: the tree and the rows have no
// lock of their own.
void AnnounceCounter(void* /*window*/, PerformanceCounterNode* node) {
    std::lock_guard<std::mutex> hold(g_announcedLock);
    g_announced.push_back(node);
}

void ForgetAnnouncedCounters() {
    std::lock_guard<std::mutex> hold(g_announcedLock);
    g_announced.clear();
}

// Pads to at least four characters with one decimal: 3.14 gives " 3.1", or "( 3.1)" when
// bracketed.
std::string Number(double value, bool bracketed) {
    char text[48];
    std::snprintf(text, sizeof text, bracketed ? "(%4.1f)" : "%4.1f", value);
    return text;
}

std::unique_ptr<CPerformanceDialog> g_performanceDialog;

}  // namespace

CPerformanceDialog::CPerformanceDialog(std::string iniFile)
    : CQZ_DebugDialog(kPerformanceDialogId, kDebugDialogRemember, std::move(iniFile)) {
    period_ = AppServices().GetIniInt(kSettingsSection, kPeriodKey, kPerfDefaultPeriod);
    // Start of the interval that total% is measured against.
    timeBase_ = plat::clock::TickCount();
}

CPerformanceDialog::~CPerformanceDialog() = default;

// The tree has to exist before FillList, which walks it. The first counter's state stands for all
// of them; with no counter at all the dialog starts as disabled, with the timer off.
void CPerformanceDialog::OnInitDialog() {
    restored_ = RestorePlacement(&windowRect_);
    BuildTree();
    FillList();
    const PerformanceCounterNode* first = FirstPerformanceCounterNode();
    if (first != nullptr && first->timer.IsEnabled()) {
        disableChecked_ = false;
        disableCaption_ = "Disable";
        StartTimer();
    } else {
        disableChecked_ = true;
        disableCaption_ = "Enable";
        timerRunning_ = false;
    }
    displayChoice_ = GetPerformanceDisplayMode();
}

void CPerformanceDialog::StartTimer() { timerRunning_ = true; }

// Adds the node and then its whole subtree, parents before children. Links are indexes because
// items_ may reallocate as it grows, which would break pointers or references held across the
// recursion.
int CPerformanceDialog::InsertWithChildren(PerformanceCounterNode* node, int parent, int depth) {
    const int index = static_cast<int>(items_.size());
    TreeItem item;
    item.node = node;
    item.parent = parent;
    item.text = node->handle != nullptr ? node->timer.Name() : std::string();
    items_.push_back(std::move(item));
    if (parent >= 0)
        items_[static_cast<size_t>(parent)].children.push_back(index);
    else
        roots_.push_back(index);
    node->displayDepth = depth;
    // Measuring threads may be linking counters meanwhile; the acquire loads make a node's
    // contents visible once its published link is seen.
    for (PerformanceCounterNode* c = node->firstChild.load(std::memory_order_acquire); c != nullptr;
         c = c->next.load(std::memory_order_acquire))
        InsertWithChildren(c, index, depth + 1);
    return index;
}

void CPerformanceDialog::BuildTree() {
    items_.clear();
    roots_.clear();
    topVisible_ = 0;
    for (PerformanceCounterNode* n = FirstPerformanceCounterNode(); n != nullptr;
         n = n->next.load(std::memory_order_acquire))
        InsertWithChildren(n, -1, 0);
}

int CPerformanceDialog::FindItem(const PerformanceCounterNode* node) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].node == node) return static_cast<int>(i);
    return -1;
}

void CPerformanceDialog::OnCounterAdded(PerformanceCounterNode* node) {
    // A counter can be both in the tree and in the queue, for instance when its parent was
    // inserted together with its children; the second arrival is dropped here.
    if (node == nullptr || FindItem(node) >= 0) return;
    int parent = -1;
    int depth = 0;
    bool parentHadChildren = false;
    if (node->parent != nullptr) {
        parent = FindItem(node->parent);
        if (parent < 0) return;  // shown after the next rebuild, if ever
        depth = node->parent->displayDepth + 1;
        // Has to be read before the insertion, which itself adds a child to the parent.
        parentHadChildren = !items_[static_cast<size_t>(parent)].children.empty();
    }
    const int added = InsertWithChildren(node, parent, depth);
    ensuredVisible_.clear();
    // Also taken for a new root, where the flag stays false. The ancestors are expanded, then the
    // chain of first children is followed: a new B with first child C records B and C.
    if (!parentHadChildren) {
        for (int p = parent; p >= 0; p = items_[static_cast<size_t>(p)].parent)
            items_[static_cast<size_t>(p)].expanded = true;
        for (int i = added;;) {
            ensuredVisible_.push_back(i);
            const TreeItem& item = items_[static_cast<size_t>(i)];
            if (item.children.empty()) break;
            items_[static_cast<size_t>(i)].expanded = true;
            i = item.children.front();
        }
    }
}

// Swapping under the lock and inserting after it is released keeps announcing threads waiting only
// for the swap, not for the tree work.
void CPerformanceDialog::InsertAnnouncedCounters() {
    std::vector<PerformanceCounterNode*> pending;
    {
        std::lock_guard<std::mutex> hold(g_announcedLock);
        pending.swap(g_announced);
    }
    for (PerformanceCounterNode* node : pending) OnCounterAdded(node);
}

void CPerformanceDialog::SetExpanded(int item, bool expanded) {
    if (item >= 0 && static_cast<size_t>(item) < items_.size()) items_[static_cast<size_t>(item)].expanded = expanded;
}

// Negative positions become 0. A position past the last visible item is kept, and FillList then
// produces no rows.
void CPerformanceDialog::ScrollTree(int index) { topVisible_ = index < 0 ? 0 : index; }

// Depth-first walk with an explicit stack. Pushing in reverse makes the first sibling come off
// first: roots 0 and 3, with 1 and 2 under an expanded 0, give 0, 1, 2, 3.
std::vector<int> CPerformanceDialog::VisibleItems() const {
    std::vector<int> visible;
    std::vector<int> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        visible.push_back(i);
        const TreeItem& item = items_[static_cast<size_t>(i)];
        if (item.expanded) stack.insert(stack.end(), item.children.rbegin(), item.children.rend());
    }
    return visible;
}

void CPerformanceDialog::FillList() {
    listUpToDate_ = false;
    rows_.clear();
    const bool paintedOutside = FrameCachePlayback().IsPlaying() && IsOutCacheEnabled();
    // Unsigned subtraction stays right when the tick count wraps: base 0xFFFFFF00 and now 0x100
    // give 512 ms.
    const DWORD elapsed = plat::clock::TickCount() - timeBase_;
    const std::vector<int> visible = VisibleItems();
    for (size_t v = static_cast<size_t>(topVisible_); v < visible.size(); ++v) {
        const PerformanceCounterNode* node = items_[static_cast<size_t>(visible[v])].node;
        const ProfileTimer& timer = node->timer;
        const std::string& name = timer.Name();
        Row row;
        row[0] = node->displayDepth > 0 ? std::string(2 * static_cast<size_t>(node->displayDepth), ' ') + name : name;
        const bool bracketed = paintedOutside && IsOneOf(name, kPaintingCounters);
        // The dashes cover only the four timing columns; total% is still computed for these
        // counters below.
        if (IsOneOf(name, kBracketCounters)) {
            row[2] = row[3] = row[4] = row[5] = "-";
        } else {
            const double last = timer.GetLastMilliseconds();
            row[2] = Number(timer.GetAverageMilliseconds(), bracketed);
            row[3] = Number(timer.GetMaxMilliseconds(), bracketed);
            row[4] = Number(timer.GetMinMilliseconds(), bracketed);
            row[5] = Number(last < 0 ? 0.0 : last, bracketed);
        }
        const double sum = timer.GetTotalMilliseconds();
        // A sum of 250 ms over 1000 ms elapsed shows 25.0. The elapsed test avoids dividing by
        // zero right after the time base was restarted.
        row[6] = Number(sum > 0 && elapsed > 0 ? sum * 100.0 / elapsed : 0.0, bracketed);
        rows_.push_back(std::move(row));
    }
    listUpToDate_ = true;
}

// Counters and time base restart together, so that total% does not set new sums against an old
// interval.
void CPerformanceDialog::OnReset() {
    ResetAllPerformanceCounters();
    timeBase_ = plat::clock::TickCount();
}

// The caption names what the next click will do, hence "Enable" while the box is checked. Enabling
// restarts the time base, so the disabled span is not counted as elapsed time.
void CPerformanceDialog::OnDisableClicked(bool checked) {
    disableChecked_ = checked;
    if (checked) {
        EnableAllPerformanceCounters(false);
        disableCaption_ = "Enable";
        timerRunning_ = false;
    } else {
        EnableAllPerformanceCounters(true);
        disableCaption_ = "Disable";
        StartTimer();
        timeBase_ = plat::clock::TickCount();
    }
}

bool CPerformanceDialog::OnSetUpdatePeriod(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so a stale ERANGE would reject a
    // good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Trailing blanks were skipped above, so "250 " passes while "250x" and an empty text are
    // refused.
    if (end == begin || end == nullptr || *end != '\0' || errno == ERANGE) {
        ShowMessage("Please enter an integer.");
        return false;
    }
    if (value < 1 || value > kMaxPeriod) {
        char message[80];
        std::snprintf(message, sizeof message, "Please enter an integer between %d and %d.", 1, kMaxPeriod);
        ShowMessage(message);
        return false;
    }
    period_ = static_cast<int>(value);
    StartTimer();
    return true;
}

// Does not rebuild the tree: the announced counters enter it on the next timer tick.
void CPerformanceDialog::OnShowAll() {
    displayChoice_ = 0;
    RegisterAllPerformanceCounters();  // the new counters are announced
    timeBase_ = plat::clock::TickCount();
}

void CPerformanceDialog::OnShowDynamicAdd() {
    displayChoice_ = 1;
    // The items go first because they point at nodes that the removal may take away. The tree is
    // rebuilt only after the queue is emptied too, from the counters that are left.
    items_.clear();
    roots_.clear();
    RemoveOnDemandPerformanceCounters();
    // Announcements made before the removal may name counters taken away.
    ForgetAnnouncedCounters();
    BuildTree();
    timeBase_ = plat::clock::TickCount();
}

// Only one options dialog exists at a time; OnOptionsClosed has to release it before another can
// be made.
bool CPerformanceDialog::OnVideoEngineOptions() {
    if (options_ != nullptr) return false;
    options_ = std::make_unique<CVideoEngineOptionsDialog>();
    options_->OnInitDialog();
    return true;
}

void CPerformanceDialog::OnOptionsClosed() { options_.reset(); }

// Inserting before filling lets new counters appear in the same refresh.
void CPerformanceDialog::OnTimer() {
    InsertAnnouncedCounters();
    FillList();
}

// Space goes to the main frame even while the period is being edited. A letter key stays in the
// dialog only with the focus in the edit; F4 and Esc stay there either way.
CPerformanceDialog::KeyRoute CPerformanceDialog::RouteKeyDown(uint32_t key, bool focusInPeriodEdit) {
    if (key == kPerformanceSpace) return KeyRoute::MainFrame;
    if (key != kPerformanceF4 && key != kPerformanceEscape && !focusInPeriodEdit) return KeyRoute::Parent;
    return KeyRoute::Dialog;
}

// The callback is unregistered first, so the counters no longer refer to a dialog that is closing.
// The period is saved here and not in OnDestroy.
void CPerformanceDialog::OnClose() {
    SetPerformanceDialog(nullptr, nullptr);
    AppServices().WriteIniInt(kSettingsSection, kPeriodKey, period_, nullptr);
    timerRunning_ = false;
    CQZ_DebugDialog::OnClose();
}

// Unregisters again because the window can go away without OnClose having run.
void CPerformanceDialog::OnDestroy(const RECT& normal) {
    SetPerformanceDialog(nullptr, nullptr);
    timerRunning_ = false;
    CQZ_DebugDialog::OnDestroy(normal);
}

// Works from the bottom edge up and keeps each control's size; most positions derive from the
// neighbour placed just before, so the order of the calls matters. The pointers from find stay
// valid because rects is never resized here.
void CPerformanceDialog::LayOut(int cx, int cy, std::vector<std::pair<int, RECT>>& rects) {
    auto find = [&rects](int id) -> RECT* {
        for (auto& [cid, r] : rects)
            if (cid == id) return &r;
        return nullptr;
    };
    // Each placement answers the control's new rectangle; a missing control
    // answers the empty rectangle at the point it would have been placed from.
    auto rightBottom = [&](int id, int x, int y) {
        // x and y are the bottom right corner. With cx 600 and a reset button 80 wide, its left
        // edge is 505 and the disable button ends at 495.
        RECT* r = find(id);
        if (r == nullptr) return RECT{x, y, x, y};
        const int w = r->right - r->left, h = r->bottom - r->top;
        *r = RECT{x - w, y - h, x, y};
        return *r;
    };
    auto leftBottom = [&](int id, int x, int y) {
        RECT* r = find(id);
        if (r == nullptr) return RECT{x, y, x, y};
        const int w = r->right - r->left, h = r->bottom - r->top;
        *r = RECT{x, y - h, x + w, y};
        return *r;
    };
    if (RECT* frame = find(0)) *frame = RECT{frame->left, frame->top, frame->left + cx, frame->top + cy - 110};
    const RECT reset = rightBottom(kPerfResetButton, cx - 15, cy - 15);
    rightBottom(kPerfDisableButton, reset.left - 10, cy - 15);
    const RECT options = leftBottom(kPerfOptionsButton, 15, cy - 15);
    // The upper row hangs from the top of the options button: with cy 400 and a button 25 high, t
    // is 360, the period controls end at 345 and the radio buttons at 340.
    const int t = options.top;
    const RECT setPeriod = leftBottom(kPerfSetPeriodButton, 15, t - 15);
    const RECT edit = leftBottom(kPerfPeriodEdit, setPeriod.right, t - 15);
    leftBottom(kPerfPeriodUnit, edit.right, t - 22);
    const RECT dynamic = rightBottom(kPerfShowDynamic, cx - 25, t - 20);
    const RECT dynamicAdd = rightBottom(kPerfShowDynamicAdd, dynamic.left - 10, t - 20);
    const RECT all = rightBottom(kPerfShowAll, dynamicAdd.left - 10, t - 20);
    // Placed last, since it frames the radio buttons from the leftmost one to the right margin.
    if (RECT* group = find(kPerfDisplayGroup)) *group = RECT{all.left - 10, all.top - 20, cx - 15, all.bottom + 10};
}

CPerformanceDialog* OpenPerformanceDialog() {
    if (g_performanceDialog != nullptr) return g_performanceDialog.get();
    g_performanceDialog = std::make_unique<CPerformanceDialog>();
    ForgetAnnouncedCounters();
    // Registered before the tree is built, so a counter made meanwhile is queued instead of
    // missed; if the tree already has it, OnCounterAdded drops it.
    SetPerformanceDialog(g_performanceDialog.get(), &AnnounceCounter);
    g_performanceDialog->OnInitDialog();
    return g_performanceDialog.get();
}

CPerformanceDialog* TogglePerformanceDialog() {
    if (g_performanceDialog != nullptr) {
        // DestroyPerformanceDialog alone would not save the update period.
        g_performanceDialog->OnClose();
        DestroyPerformanceDialog();
        return nullptr;
    }
    return OpenPerformanceDialog();
}

void DestroyPerformanceDialog() {
    if (g_performanceDialog == nullptr) return;
    // Has to run while the object still exists: it hands over the last known rectangle and
    // unregisters the callback, after which the leftover queue can be cleared.
    g_performanceDialog->OnDestroy(g_performanceDialog->WindowRect());
    g_performanceDialog.reset();
    ForgetAnnouncedCounters();
}

CPerformanceDialog* CurrentPerformanceDialog() { return g_performanceDialog.get(); }

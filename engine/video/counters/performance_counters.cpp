/*
 * Keeps a tree of named timers that are started and stopped through handles, and formats the
 * timing stamp drawn into exported frames. A handle is an atomic pointer that stays null until its
 * counter is registered, either by a loop over the table or at its first start. Changes to the
 * tree take a mutex while walks and timers run without it, so removed nodes are parked with
 * cleared handles instead of being deleted. Memory is given back only by the full release, called
 * explicitly or at static destruction.
 */
#include "engine/video/counters/performance_counters.h"

#include <cstdio>
#include <new>
#include <string>
#include <mutex>
#include <vector>

#include "engine/video/bitmaps/text_bitmaps.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

// A row names its parent by index, with a negative index for a root. The registering loops run
// upward from row 0, so a parent has to stand above its children; otherwise its handle is still
// null and the child is hung in as a root.
const PerformanceCounterDefinition kPerformanceCounterTable[kPerformanceCounterRows] = {
#define VIDCRAFT_COUNTER_ROW(parent, name, onDemand) {parent, name, onDemand},
#include "engine/video/counters/performance_counter_rows.inc"
#undef VIDCRAFT_COUNTER_ROW
};

namespace {

// The address of an entry identifies its row, which is how RegisterFromTable finds the definition
// for a bare handle.
PerformanceCounterHandle g_tableHandles[kPerformanceCounterRows];

// Appending, unlinking and freeing take the lock; walks and timers take none.
std::mutex& ListLock() {
    static std::mutex lock;
    return lock;
}

// Atomic because walkers read it without the lock; a release store makes a node's contents visible
// before the node can be reached.
std::atomic<PerformanceCounterNode*> g_firstRoot{nullptr};
PerformanceCounterNode* g_lastRoot = nullptr;  // under the lock
// Nodes taken out of the tree, freed at exit only.
std::vector<PerformanceCounterNode*>& Parked() {
    static std::vector<PerformanceCounterNode*> parked;
    return parked;
}

// Starts at 1, becomes 0 when all counters are registered and returns to 1 when the on-demand ones
// are removed.
std::atomic<int32_t> g_displayMode{1};
std::atomic<void*> g_dialogWindow{nullptr};
std::atomic<PerformanceCounterAddedNotice> g_dialogNotice{nullptr};

constexpr auto kAcquire = std::memory_order_acquire;
constexpr auto kRelease = std::memory_order_release;

template <class Fn>
void ForEachBelow(PerformanceCounterNode* node, Fn fn) {
    // Visits a node before its children and leaves out the starting node itself. The next pointer
    // is read after the callback, so the callback must not free the node it is given.
    for (PerformanceCounterNode* c = node->firstChild.load(kAcquire); c != nullptr; c = c->next.load(kAcquire)) {
        fn(c);
        ForEachBelow(c, fn);
    }
}

template <class Fn>
void ForEachNode(Fn fn) {
    for (PerformanceCounterNode* n = g_firstRoot.load(kAcquire); n != nullptr; n = n->next.load(kAcquire)) {
        fn(n);
        ForEachBelow(n, fn);
    }
}

// The caller holds the lock and has filled in the node, since the release store makes it reachable
// for walkers at once.
void Append(std::atomic<PerformanceCounterNode*>& first, PerformanceCounterNode*& last, PerformanceCounterNode* n) {
    if (last == nullptr)
        first.store(n, kRelease);
    else
        last->next.store(n, kRelease);
    last = n;
}

// Takes the node and everything below it out of use: handles cleared, nodes
// parked. The node's own `next` stays, so a walker standing on it goes on.
void Retire(PerformanceCounterNode* node) {
    ForEachBelow(node, [](PerformanceCounterNode* c) {
        c->handle->store(nullptr, kRelease);
        c->parked = true;
    });
    node->handle->store(nullptr, kRelease);
    node->parked = true;
    // Only the top node is parked. Its children stay attached and are freed along with it, so
    // listing them as well would free them twice.
    Parked().push_back(node);
}

// Unlinks the on-demand nodes of one list (under the lock).
void RemoveOnDemand(std::atomic<PerformanceCounterNode*>& first, PerformanceCounterNode*& last) {
    PerformanceCounterNode* prev = nullptr;
    for (PerformanceCounterNode* n = first.load(kAcquire); n != nullptr;) {
        PerformanceCounterNode* next = n->next.load(kAcquire);
        // An on-demand node leaves with its whole subtree, permanent children included. In a list
        // of permanent A and on-demand B and C, prev stays at A, whose next ends up null, and last
        // moves back to A.
        if (n->onDemand != 0) {
            if (prev == nullptr)
                first.store(next, kRelease);
            else
                prev->next.store(next, kRelease);
            if (last == n) last = prev;
            Retire(n);
        } else {
            RemoveOnDemand(n->firstChild, n->lastChild);
            prev = n;
        }
        n = next;
    }
}

void FreeTree(PerformanceCounterNode* n) {
    PerformanceCounterNode* c = n->firstChild.load(kAcquire);
    while (c != nullptr) {
        // Read before the child is deleted, as its next pointer is gone afterwards.
        PerformanceCounterNode* next = c->next.load(kAcquire);
        FreeTree(c);
        c = next;
    }
    delete n;
}

// Gives null both for a root row and for a parent that is not registered at the moment.
ProfileTimer* ParentTimerOfRow(int row) {
    const int parent = kPerformanceCounterTable[row].parentRow;
    return parent < 0 ? nullptr : g_tableHandles[parent].load(kAcquire);
}

// A handle from outside the table is left null. The return value is 0 in every case, so the caller
// has to look at the handle again.
int32_t RegisterFromTable(PerformanceCounterHandle* handle) {
    for (int row = 0; row < kPerformanceCounterRows; ++row) {
        if (&g_tableHandles[row] != handle) continue;
        const PerformanceCounterDefinition& d = kPerformanceCounterTable[row];
        return RegisterPerformanceCounter(ParentTimerOfRow(row), handle, d.name, d.onDemand);
    }
    return 0;
}

void FreeAllCounters();

// Frees everything at static destruction too, when exit did not. The lock and
// the parking list are made first, so they are destroyed after this runs.
struct ReleaseAtExit {
    ReleaseAtExit() {
        ListLock();
        Parked();
    }
    // After an explicit release this finds an empty tree and an empty parking list, so nothing is
    // freed twice.
    ~ReleaseAtExit() { FreeAllCounters(); }  // the dialog is long gone
} g_releaseAtExit;

}  // namespace

PerformanceCounterHandle* PerformanceCounterTableHandle(int row) {
    // A row out of range gives null, which the start and stop functions accept and ignore.
    return row >= 0 && row < kPerformanceCounterRows ? &g_tableHandles[row] : nullptr;
}

PerformanceCounterNode* FirstPerformanceCounterNode() { return g_firstRoot.load(kAcquire); }

PerformanceCounterNode* FindPerformanceCounterNode(PerformanceCounterNode* first, const ProfileTimer* timer) {
    // Nodes can have a null handle, for example just after linking, so a null timer would match
    // one of them by accident.
    if (timer == nullptr) return nullptr;
    for (PerformanceCounterNode* n = first; n != nullptr; n = n->next.load(kAcquire)) {
        if (n->handle->load(kAcquire) == timer) return n;
        if (PerformanceCounterNode* below = FindPerformanceCounterNode(n->firstChild.load(kAcquire), timer))
            return below;
    }
    return nullptr;
}

// Returns 0 on success and failure alike; a filled handle is the sign of success. A parent that is
// not found makes the new counter a root.
int32_t RegisterPerformanceCounter(ProfileTimer* parent, PerformanceCounterHandle* handle, const char* name,
                                   uint8_t onDemand) {
    if (handle == nullptr) return 0;
    PerformanceCounterNode* node = nullptr;
    PerformanceCounterNode* parentNode = nullptr;
    {
        std::lock_guard<std::mutex> hold(ListLock());
        // Tested under the lock, so of two threads registering the same handle only one creates a
        // node.
        if (handle->load(kAcquire) != nullptr) return 0;
        parentNode = parent != nullptr ? FindPerformanceCounterNode(g_firstRoot.load(kAcquire), parent) : nullptr;
        node = new (std::nothrow) PerformanceCounterNode;
        if (node == nullptr) return 0;
        node->handle = handle;
        node->parent = parentNode;
        node->onDemand = onDemand;
        node->timer.Init(name);
        // A counter born while its parent runs joins the parent's frame.
        if (parentNode != nullptr && parentNode->timer.IsRunning()) node->timer.SetAccumulate();
        if (parentNode != nullptr)
            Append(parentNode->firstChild, parentNode->lastChild, node);
        else
            Append(g_firstRoot, g_lastRoot, node);
        // Filled last, when the timer is initialised and the node linked, because a thread that
        // reads the handle may start the timer at once.
        handle->store(&node->timer, kRelease);
    }
    // The dialog is told after the lock is released, as std::mutex is not recursive and a notice
    // that registers a counter would block on it.
    void* window = g_dialogWindow.load(kAcquire);
    PerformanceCounterAddedNotice notice = g_dialogNotice.load(kAcquire);
    if (window != nullptr && notice != nullptr) notice(window, node);
    return 0;
}

void StartPerformanceCounter(PerformanceCounterHandle* handle, bool create, bool children) {
    if (handle == nullptr) return;
    ProfileTimer* timer = handle->load(kAcquire);
    if (timer == nullptr) {
        // Without create, a counter that is not registered stays untouched and the call has no
        // effect.
        if (!create) return;
        RegisterFromTable(handle);
        timer = handle->load(kAcquire);
        if (timer == nullptr) return;
    }
    // The counters below are switched to accumulate before this timer starts, so that their runs
    // add up within its frame; StopPerformanceCounter ends that with the same flag.
    if (children) {
        if (PerformanceCounterNode* node = FindPerformanceCounterNode(g_firstRoot.load(kAcquire), timer))
            ForEachBelow(node, [](PerformanceCounterNode* c) { c->timer.SetAccumulate(); });
    }
    timer->Start();
}

int32_t StopPerformanceCounter(PerformanceCounterHandle* handle, bool children) {
    if (handle == nullptr) return 0;
    ProfileTimer* timer = handle->load(kAcquire);
    if (timer == nullptr) return 0;
    if (children) {
        if (PerformanceCounterNode* node = FindPerformanceCounterNode(g_firstRoot.load(kAcquire), timer))
            ForEachBelow(node, [](PerformanceCounterNode* c) { c->timer.EndAccumulate(); });
    }
    timer->Stop();
    return 0;
}

// Treats the first root as the frame counter: it is timed and everything below it accumulates,
// while other roots are left alone. StopFramePerformanceCounter is the counterpart.
void StartFramePerformanceCounter() {
    PerformanceCounterNode* first = g_firstRoot.load(kAcquire);
    if (first == nullptr) return;
    first->timer.Start();
    ForEachBelow(first, [](PerformanceCounterNode* c) { c->timer.SetAccumulate(); });
}

void StopFramePerformanceCounter() {
    PerformanceCounterNode* first = g_firstRoot.load(kAcquire);
    if (first == nullptr) return;
    first->timer.Stop();
    ForEachBelow(first, [](PerformanceCounterNode* c) { c->timer.EndAccumulate(); });
}

// Repeating the call adds nothing, since a row whose handle is filled is turned away in
// RegisterPerformanceCounter.
void RegisterPermanentPerformanceCounters() {
    for (int row = 0; row < kPerformanceCounterRows; ++row)
        if (kPerformanceCounterTable[row].onDemand == 0)
            RegisterPerformanceCounter(ParentTimerOfRow(row), &g_tableHandles[row], kPerformanceCounterTable[row].name,
                                       0);
}

void RegisterAllPerformanceCounters() {
    for (int row = 0; row < kPerformanceCounterRows; ++row)
        RegisterPerformanceCounter(ParentTimerOfRow(row), &g_tableHandles[row], kPerformanceCounterTable[row].name,
                                   kPerformanceCounterTable[row].onDemand);
    g_displayMode.store(0);
}

void RemoveOnDemandPerformanceCounters() {
    {
        std::lock_guard<std::mutex> hold(ListLock());
        RemoveOnDemand(g_firstRoot, g_lastRoot);
    }
    g_displayMode.store(1);
}

void ResetAllPerformanceCounters() {
    // Reaches only nodes linked in the tree; parked ones keep their last values.
    ForEachNode([](PerformanceCounterNode* n) { n->timer.Reset(); });
}

void EnableAllPerformanceCounters(bool enable) {
    ForEachNode([enable](PerformanceCounterNode* n) { n->timer.SetEnabled(enable); });
}

void ReleasePerformanceCounters() {
    // The dialog goes first: it shows the counters about to be freed.
    SetPerformanceDialog(nullptr, nullptr);
    // Unlike the removal of on-demand counters this deletes the nodes, so no thread may still be
    // walking the tree or using a timer.
    FreeAllCounters();
}

namespace {
void FreeAllCounters() {
    std::lock_guard<std::mutex> hold(ListLock());
    PerformanceCounterNode* n = g_firstRoot.exchange(nullptr, kAcquire);
    g_lastRoot = nullptr;
    while (n != nullptr) {
        PerformanceCounterNode* next = n->next.load(kAcquire);
        n->handle->store(nullptr, kRelease);
        // Handles are cleared before the memory goes, so a later start or stop sees null and not a
        // deleted timer.
        ForEachBelow(n, [](PerformanceCounterNode* c) { c->handle->store(nullptr, kRelease); });
        FreeTree(n);
        n = next;
    }
    // Retire has already cleared the handles of parked nodes, so only their memory is left to
    // free.
    for (PerformanceCounterNode* p : Parked()) FreeTree(p);
    Parked().clear();
}
}  // namespace

int32_t GetPerformanceDisplayMode() { return g_displayMode.load(); }

void SetPerformanceDialog(void* window, PerformanceCounterAddedNotice notice) {
    // The notice is stored before the window, and registering reads them in the opposite order, so
    // a thread that sees a newly opened window also sees its notice.
    g_dialogNotice.store(notice, kRelease);
    g_dialogWindow.store(window, kRelease);
}

bool IsPerformanceDialogOpen() { return g_dialogWindow.load(kAcquire) != nullptr; }

namespace {
// Hours, minutes, seconds and hundredths of a sample position.
std::string TimeText(int64_t samples, int32_t rate) {
    // The rate must not be 0, which FormatExportStamp ensures. At 44100 Hz, 3307500 samples are
    // 7500 hundredths and print as 0:01:15.00.
    const int64_t hundredths = samples * 100 / rate;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", static_cast<long long>(hundredths / 360000),
                  static_cast<long long>(hundredths / 6000 % 60), static_cast<long long>(hundredths / 100 % 60),
                  static_cast<long long>(hundredths % 100));
    return text;
}
}  // namespace

// Frame 100 at 44100 Hz with 2500 ms elapsed gives sample positions 176400 and 110250, so the text
// starts with 000100-0:00:04.00 and goes on with 0:00:02.50 and the last interval in milliseconds.
// A rate of 0 or less gives an empty string.
std::string FormatExportStamp(int32_t frame, double elapsedMs, double lastIntervalMs, int32_t rate) {
    if (rate <= 0) return {};
    // Frame times at 25 per second, whatever the project's rate: the stamp counts exported frames.
    const auto frameAt = static_cast<int64_t>(static_cast<double>(rate) * frame * 0.04);
    const auto elapsedAt = static_cast<int64_t>(static_cast<double>(rate) * elapsedMs * 0.001);
    char line[160];
    std::snprintf(line, sizeof line, "%06ld-%s  %s %6.1lf", static_cast<long>(frame), TimeText(frameAt, rate).c_str(),
                  TimeText(elapsedAt, rate).c_str(), lastIntervalMs);
    return line;
}

void StampExportFrame(BitmapInfoHeader* bitmap, int32_t frame, double elapsedMs, double lastIntervalMs) {
    ProjektInfo* project = ProjectServices().GetCurrentPI();
    if (project == nullptr || bitmap == nullptr) return;
    const std::string text = FormatExportStamp(frame, elapsedMs, lastIntervalMs, project->pi_Periods);
    if (text.empty()) return;
    // A negative height marks a bitmap stored from the top down, so only its magnitude counts as
    // rows.
    const int32_t rows = bitmap->biHeight < 0 ? -bitmap->biHeight : bitmap->biHeight;
    // The text height follows the picture: 1080 rows give 38, and a bitmap of fewer than 28 rows
    // gives 0 and gets no stamp.
    const int height = rows / 28;
    if (height <= 0) return;
    DrawTextToBitmap(bitmap, -1, 0, height, text.c_str(), 0x000000, 0xFFFFFF, false);
}

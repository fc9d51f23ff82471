/*
 * Peaks handed in by the playback side are converted to meter values and stored in a program-wide
 * set of atomics, each stamped with a number from one rising sequence. A timer in each meter
 * dialog compares those numbers with the last one it handled, so two dialogs can consume the same
 * publication independently and without locking. Dialogs and their host windows sit in a two-slot
 * registry under a mutex, with an atomic count beside it for the level calls. Destroying one
 * dialog empties both slots and parks the objects in a pending list. A message to a hidden window
 * then frees them, so no dialog is deleted while its own destroy handler is still running.
 */
#include "app/views/master_meter/master_peak_meter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "app_views_master_meter_resource_ids.h"
#include "core/log/logger.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "gui/valuecontrols/peak_meter_ctrl.h"
#include "platform/afx/app.h"
#include "platform/afx/controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace ids = app_views_master_meter_ids;

namespace {

constexpr double kFullScaleReciprocal = 1.0 / 32768.0;
constexpr double kMeterSpanReciprocal = 1.0 / 76.0;  // -70 dB .. +6 dB
constexpr float kMeterRange = 32768.0f;
constexpr int kLeft = 0;
constexpr int kRight = 1;

// What the playback engine published, from any thread. Every publication
// takes the next number of one sequence; a meter dialog applies a channel's
// value when its number is newer than what the dialog saw and than the last
// reset.
struct Published {
    // Written before the matching valueSeq entry; a reader that has seen the number therefore
    // reads this value or a later one.
    std::atomic<int32_t> value[2]{};
    std::atomic<uint64_t> valueSeq[2]{};
    std::atomic<uint64_t> resetSeq{0};
    // The last number handed out. Numbering starts at 1, so a 0 in valueSeq or resetSeq means
    // nothing was published there.
    std::atomic<uint64_t> seq{0};
};
Published g_published;

// Instances in the registry, read lock-free by the level calls.
std::atomic<int> g_instanceCount{0};

}  // namespace

// The meter dialog: two meter strips, the running flag and what it applied last.
class CPeakmeterDlg : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    // What was published before the dialog existed is not shown.
    explicit CPeakmeterDlg(CWnd* parent)
        : CQZTuvo_BeautyDialog(ids::IDD_PEAKMETER, parent, 0), seen_(g_published.seq.load(std::memory_order_acquire)) {}

    BOOL OnInitDialog() override;
    // Applies what was published since the last call (user-interface thread).
    void ApplyPublished();
    void FillState(MasterMeterState* out) const;

    CQZ_PeakMeterCtrl left;
    CQZ_PeakMeterCtrl right;
    // True from the first value shown until the next reset is applied.
    bool running = false;

protected:
    void OnDestroy();
    void OnTimer(uintptr_t id);

private:
    void BuildMeter(CQZ_PeakMeterCtrl& meter, UINT id);
    void Show(int channel, int32_t value);
    void ResetMeters();

    // Highest sequence number this dialog has dealt with. It is kept per dialog, so one instance
    // applying a value does not hide it from the other.
    uint64_t seen_;
    int32_t shown_[2] = {0, 0};
    // Per channel: whether the meter's decay was unfrozen since the last reset.
    bool timerStarted_[2] = {false, false};
    CQZ_DIB background_;
    CQZ_DIB led_;
};

namespace {

// Owning raw pointers. Copies move between the registry, a local vector and the pending list, and
// just one of these may hold a pair at a time, or it would be deleted twice.
struct Instance {
    CPeakmeterDlg* dialog = nullptr;
    CStatic* host = nullptr;
};

std::mutex g_registryLock;
Instance g_instances[2];

// Instances taken out of the registry by a meter's destruction, freed by the
// posted release (or by DestroyMasterPeakmeters when no loop runs any more).
std::vector<Instance> g_pending;  // under g_registryLock

// Call without g_registryLock held: destroying a dialog window runs OnDestroy, which locks that
// non-recursive mutex. The dialog goes before the host because it is the host's child window; the
// handle checks cover windows that went down with their parent.
void FreeInstances(std::vector<Instance>& instances) {
    for (Instance& i : instances) {
        if (i.dialog != nullptr && i.dialog->m_hWnd != nullptr) i.dialog->DestroyWindow();
        delete i.dialog;
        if (i.host != nullptr && i.host->m_hWnd != nullptr) i.host->DestroyWindow();
        delete i.host;
    }
    instances.clear();
}

void FreePending() {
    std::vector<Instance> released;
    {
        // Only the swap happens under the lock, so the destruction that follows is free to take it
        // again.
        std::lock_guard<std::mutex> lock(g_registryLock);
        released.swap(g_pending);
    }
    FreeInstances(released);
}

// Frees released instances from the user-interface thread's queue, after
// the destruction that released them has returned.
constexpr UINT kReleaseMessage = WM_APP + 0x137;

class ReleaseWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kReleaseMessage) {
            FreePending();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The message-only window the releases are posted to; made with the first
// instance, gone again with DestroyMasterPeakmeters.
ReleaseWindow& Releaser() {
    static ReleaseWindow window;
    return window;
}

void MakeReleaser() {
    if (Releaser().m_hWnd == nullptr)
        Releaser().CreateEx(0, nullptr, "master meter release", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

// Takes both instances out of the registry; the caller frees or posts them.
std::vector<Instance> TakeInstances() {
    std::vector<Instance> taken;
    std::lock_guard<std::mutex> lock(g_registryLock);
    for (Instance& i : g_instances) {
        if (i.dialog != nullptr || i.host != nullptr) taken.push_back(i);
        i = Instance{};
    }
    // Cleared under the same lock as the slots, so from here on the level calls return E_FAIL.
    g_instanceCount.store(0, std::memory_order_release);
    return taken;
}

HRESULT CreateInstance(int slot, const RECT& rect, CWnd* parent, HWND* window, UINT* id) {
    if (AfxGetMainWnd() == nullptr) return E_FAIL;
    {
        // The lock covers the lookup only. It must be released before windows are made, since a
        // dialog destroyed along the way would lock it again in OnDestroy. The gap until the slot
        // is filled relies on creation staying on one thread.
        std::lock_guard<std::mutex> lock(g_registryLock);
        if (g_instances[slot].host != nullptr) {
            if (window != nullptr) *window = g_instances[slot].host->m_hWnd;
            if (id != nullptr) *id = kMasterPeakmeterId;
            return S_OK;
        }
    }
    MakeReleaser();
    auto host = std::make_unique<CStatic>();
    if (!host->Create("", WS_CHILD | WS_VISIBLE, rect, parent, kMasterPeakmeterId)) return E_POINTER;
    auto dialog = std::make_unique<CPeakmeterDlg>(host.get());
    if (!dialog->Create(ids::IDD_PEAKMETER, host.get())) {
        host->DestroyWindow();
        return E_POINTER;
    }
    RECT client{};
    host->GetClientRect(&client);
    dialog->MoveWindow(client, TRUE);
    if (window != nullptr) *window = host->m_hWnd;
    if (id != nullptr) *id = kMasterPeakmeterId;
    std::lock_guard<std::mutex> lock(g_registryLock);
    // Ownership passes from the smart pointers to the registry only after both windows exist;
    // earlier exits free the objects themselves.
    g_instances[slot] = Instance{dialog.release(), host.release()};
    g_instanceCount.fetch_add(1, std::memory_order_release);
    return S_OK;
}

// Takes converted meter values; the argument of a channel that is not fed is ignored. With seq at
// 4, feeding both channels numbers left 5 and right 6. Values are stored even when no instance
// exists, and E_FAIL then merely reports that.
HRESULT Publish(int32_t left, int32_t right, bool feedLeft, bool feedRight) {
    if (feedLeft) {
        g_published.value[kLeft].store(left, std::memory_order_relaxed);
        g_published.valueSeq[kLeft].store(g_published.seq.fetch_add(1, std::memory_order_acq_rel) + 1,
                                          std::memory_order_release);
    }
    if (feedRight) {
        g_published.value[kRight].store(right, std::memory_order_relaxed);
        g_published.valueSeq[kRight].store(g_published.seq.fetch_add(1, std::memory_order_acq_rel) + 1,
                                           std::memory_order_release);
    }
    return g_instanceCount.load(std::memory_order_acquire) > 0 ? S_OK : E_FAIL;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPeakmeterDlg, CQZTuvo_BeautyDialog)
    ON_WM_DESTROY()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CPeakmeterDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    Designer().RegisterControlName("IDC_STATIC_PKM_LEFT", ids::IDC_STATIC_PKM_LEFT, &left, nullptr);
    Designer().RegisterControlName("IDC_STATIC_PKM_RIGHT", ids::IDC_STATIC_PKM_RIGHT, &right, nullptr);
    if (!LoadDialogLayout("CMasterPeakmeter.ini", false)) return FALSE;
    // Strips the layout did not design are made over the template's statics.
    background_.CreateFromParams(2, 2, 24, 0);
    background_.Fill(RGB(20, 24, 32));
    led_.CreateFromParams(2, 2, 24, 0);
    led_.Fill(RGB(60, 200, 90));
    BuildMeter(left, ids::IDC_STATIC_PKM_LEFT);
    BuildMeter(right, ids::IDC_STATIC_PKM_RIGHT);
    SetTimer(kMeterApplyTimer, kMeterApplyInterval);
    return TRUE;
}

void CPeakmeterDlg::BuildMeter(CQZ_PeakMeterCtrl& meter, UINT id) {
    // A strip that already has a window came from the layout and is left as it is.
    if (meter.m_hWnd != nullptr) return;
    RECT r{0, 0, 0, 0};
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(id))) {
        placeholder->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        placeholder->DestroyWindow();
    }
    if (!meter.CreateMeter(this, r, id)) return;
    meter.Init(id, kMeterRange, &background_, &led_, QZP_HORIZONTAL | QZP_TIMED_RECOIL,
               RECT{0, 0, r.right - r.left, r.bottom - r.top}, true);
}

void CPeakmeterDlg::OnTimer(uintptr_t id) {
    if (id == kMeterApplyTimer) {
        ApplyPublished();
        return;
    }
    CQZTuvo_BeautyDialog::OnTimer(id);
}

// The decay is frozen only if something was running, but both levels are set to zero in either
// case.
void CPeakmeterDlg::ResetMeters() {
    if (running) {
        left.SetDecayFrozen(true, false);
        right.SetDecayFrozen(true, false);
        timerStarted_[kLeft] = timerStarted_[kRight] = false;
        running = false;
    }
    left.SetChannelLevel(0.0f, false, 0, true);
    right.SetChannelLevel(0.0f, false, 0, true);
    shown_[kLeft] = shown_[kRight] = 0;
}

// The first flag is set for a channel's first value after creation or a reset. If left was fed
// first, running is already true when right arrives, yet right still counts as first through its
// own timerStarted_ entry.
void CPeakmeterDlg::Show(int channel, int32_t value) {
    CQZ_PeakMeterCtrl& meter = channel == kLeft ? left : right;
    bool first = false;
    if (!running) {
        running = true;
        first = true;
    }
    if (!timerStarted_[channel]) {
        meter.SetDecayFrozen(false, false);
        timerStarted_[channel] = true;
        first = true;
    }
    meter.SetChannelLevel(static_cast<float>(value), first, 0, true);
    shown_[channel] = value;
}

// With seen_ at 4, left numbered 5, a reset numbered 6 and right numbered 7, the meters are reset,
// left is skipped as older than the reset, right is shown and seen_ becomes 7.
void CPeakmeterDlg::ApplyPublished() {
    const uint64_t reset = g_published.resetSeq.load(std::memory_order_acquire);
    uint64_t newest = seen_;
    if (reset > seen_) {
        ResetMeters();
        newest = reset;
    }
    for (int channel : {kLeft, kRight}) {
        const uint64_t s = g_published.valueSeq[channel].load(std::memory_order_acquire);
        // Compared with seen_, not newest: if left carries 6 and right 5, applying left first must
        // not make right look old.
        if (s > seen_ && s > reset) {
            Show(channel, g_published.value[channel].load(std::memory_order_relaxed));
            newest = std::max(newest, s);
        }
    }
    seen_ = newest;
}

void CPeakmeterDlg::FillState(MasterMeterState* out) const {
    out->dialog = m_hWnd;
    out->running = running;
    out->left = shown_[kLeft];
    out->right = shown_[kRight];
    out->leftTimerStarted = timerStarted_[kLeft];
    out->rightTimerStarted = timerStarted_[kRight];
}

// Both instances leave the registry now; they are freed once this
// destruction has returned.
void CPeakmeterDlg::OnDestroy() {
    KillTimer(kMeterApplyTimer);
    std::vector<Instance> taken = TakeInstances();
    // Empty when the registry was cleared beforehand, as in DestroyMasterPeakmeters; that caller
    // then does the freeing.
    if (!taken.empty()) {
        {
            std::lock_guard<std::mutex> lock(g_registryLock);
            // Queued before the message is posted, so the handler finds them. If posting fails
            // they stay here until a later FreePending.
            g_pending.insert(g_pending.end(), taken.begin(), taken.end());
        }
        const HWND releaser = Releaser().m_hWnd;
        if (releaser == nullptr || !::PostMessage(releaser, kReleaseMessage, 0, 0))
            TraceLine("Master meter: the release could not be posted\n");
    }
    CQZTuvo_BeautyDialog::OnDestroy();
}

double MapMeterScale(double fraction) { return std::clamp(fraction, 0.0, 1.0); }

// Peak 32768 is 0 dB, so (0 + 70) / 76 * 32768 truncates to 30181. Peak 10 lies just under -70 dB
// and gives 0, while 11 gives 223. Peak 65536 is slightly over +6 dB and is clamped to 32768.
int32_t PeakToMeterValue(uint32_t peak) {
    // Keeps zero away from the logarithm.
    if (peak == 0) return 0;
    const double level = 20.0 * std::log10(static_cast<double>(peak) * kFullScaleReciprocal);
    const double fraction = (level + 70.0) * kMeterSpanReciprocal;
    if (fraction <= 0.0) return 0;
    return static_cast<int32_t>(MapMeterScale(fraction) * 32768.0);
}

HRESULT CreateMasterPeakmeter(const RECT& rect, CWnd* parent, HWND* window, UINT* id) {
    return CreateInstance(0, rect, parent, window, id);
}
HRESULT CreateSecondMasterPeakmeter(const RECT& rect, CWnd* parent, HWND* window, UINT* id) {
    return CreateInstance(1, rect, parent, window, id);
}

HRESULT SetMasterPeakLevels(const uint32_t& left, const uint32_t& right) {
    return Publish(PeakToMeterValue(left), PeakToMeterValue(right), true, true);
}
HRESULT SetMasterPeakLevelLeft(const uint32_t& peak) { return Publish(PeakToMeterValue(peak), 0, true, false); }
HRESULT SetMasterPeakLevelRight(const uint32_t& peak) { return Publish(0, PeakToMeterValue(peak), false, true); }

HRESULT ResetMasterPeakmeters() {
    // Drawing from the same sequence as the levels is what lets a dialog tell whether a level came
    // before or after this reset.
    g_published.resetSeq.store(g_published.seq.fetch_add(1, std::memory_order_acq_rel) + 1, std::memory_order_release);
    return g_instanceCount.load(std::memory_order_acquire) > 0 ? S_OK : E_FAIL;
}

HRESULT DestroyMasterPeakmeters() {
    // In the instances' order: dialog 1, host 1, dialog 2, host 2. A dialog
    // destroyed here finds the registry empty and posts nothing.
    std::vector<Instance> taken = TakeInstances();
    FreeInstances(taken);
    // What a meter's destruction released and a loop did not free yet.
    FreePending();
    // Goes last, after the pending list is emptied. The next CreateInstance that builds a meter
    // makes the window again.
    if (Releaser().m_hWnd != nullptr) Releaser().DestroyWindow();
    return S_OK;
}

bool GetMasterMeterState(int instance, MasterMeterState* out) {
    if (out == nullptr || instance < 1 || instance > 2) return false;
    // Held while the dialog is read, so its pair cannot be taken out of the registry meanwhile. On
    // false, out is left untouched.
    std::lock_guard<std::mutex> lock(g_registryLock);
    const Instance& i = g_instances[instance - 1];
    if (i.dialog == nullptr) return false;
    *out = MasterMeterState{};
    out->host = i.host->m_hWnd;
    i.dialog->FillState(out);
    return true;
}

int CountMasterPeakmeters() { return g_instanceCount.load(std::memory_order_acquire); }

/*
 * Picks the progress interface an operation talks to and supplies a windowless one that only
 * records. ProgressUi gives the installed interface or, while none is set, the process-wide
 * headless one. CreateProgress appends a record there and returns an object that finds it by index
 * and changes it through Update, under the owner's lock. That object holds a reference to its
 * owner, so the owner must outlive it.
 */
#include "core/dialogs/progress_ui.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

std::atomic<IProgressUi*> g_installedProgressUi{nullptr};

}  // namespace

// Each call writes into its record of the interface's list, under its lock.
class HeadlessProgress final : public CUserInterfaceCallback {
public:
    HeadlessProgress(HeadlessProgressUi& owner, size_t index, int cancelAt)
        : owner_(owner), index_(index), cancelAt_(cancelAt) {}

    HRESULT SetText(const char* text) override {
        if (text != nullptr) Update([&](HeadlessProgressRecord& r) { r.caption = text; });
        return S_OK;
    }
    HRESULT Begin(const char* text, int32_t low, int32_t high) override {
        Update([&](HeadlessProgressRecord& r) {
            if (text != nullptr) r.caption = text;
            r.low = low;
            r.high = high;
            // The low end counts as the first position: Begin with 0 to 10 and then SetProgress(5)
            // leave 0, 5.
            r.positions.push_back(low);
        });
        return S_OK;
    }
    HRESULT SetProgress(int32_t position) override {
        Update([&](HeadlessProgressRecord& r) { r.positions.push_back(position); });
        return S_OK;
    }
    HRESULT End() override {
        Update([](HeadlessProgressRecord& r) { r.ended = true; });
        return S_OK;
    }
    HRESULT Abort() override { return End(); }
    int Continue() override {
        bool cancel = false;
        Update([&](HeadlessProgressRecord& r) {
            ++r.continues;
            // Testing for equality makes the cancel happen once: with cancelAt_ 3 the calls answer
            // 1, 1, 0 and then 1 again. Zero never cancels.
            cancel = cancelAt_ != 0 && r.continues == cancelAt_;
            if (cancel) r.cancelled = true;
        });
        return cancel ? 0 : 1;
    }
    HRESULT ShowMessageBox(const char* text) override {
        if (text == nullptr) return S_OK;
        TraceLevel(3, "Headless progress message: %s", text);
        Update([&](HeadlessProgressRecord& r) { r.messages.emplace_back(text); });
        return S_OK;
    }
    void Reserved() override {}

private:
    template <class F>
    void Update(F&& change) {
        std::lock_guard lock(owner_.m_lock);
        // After Reset the index can lie past the end; the change is then dropped, and Continue
        // answers 1.
        if (index_ < owner_.m_records.size()) change(owner_.m_records[index_]);
    }
    HeadlessProgressUi& owner_;
    size_t index_;
    int cancelAt_;
};

std::unique_ptr<CUserInterfaceCallback> HeadlessProgressUi::CreateProgress(uint32_t titleId) {
    std::lock_guard lock(m_lock);
    HeadlessProgressRecord record;
    record.titleId = titleId;
    m_records.push_back(record);
    const int cancelAt = m_cancelAt;
    // This object uses the script up; the next one runs uncancelled unless CancelAtContinue is
    // called again.
    m_cancelAt = 0;
    return std::make_unique<HeadlessProgress>(*this, m_records.size() - 1, cancelAt);
}

void HeadlessProgressUi::CancelAtContinue(int count) {
    std::lock_guard lock(m_lock);
    m_cancelAt = count;
}

std::vector<HeadlessProgressRecord> HeadlessProgressUi::Records() const {
    std::lock_guard lock(m_lock);
    return m_records;
}

void HeadlessProgressUi::Reset() {
    std::lock_guard lock(m_lock);
    m_records.clear();
    m_cancelAt = 0;
}

HeadlessProgressUi& HeadlessProgressBoxes() {
    static HeadlessProgressUi boxes;
    return boxes;
}

IProgressUi& ProgressUi() {
    // Pairs with the release store in SetProgressUi, so a thread that sees the pointer also sees
    // the object as it was built before being installed.
    IProgressUi* installed = g_installedProgressUi.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : HeadlessProgressBoxes();
}

void SetProgressUi(IProgressUi* ui) { g_installedProgressUi.store(ui, std::memory_order_release); }

// What a writer's progress costs the user-interface thread: a worker reports
// 10,000 positions a second. Through the main frame connector the window
// hears of them at most ten times a second (the newest position each time);
// the peer posts one message per report. The counters are the notices the
// window received per second of the run, counted, not timed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/video/export/export_user_interface.h"
#include "engine/video/export/user_interface_callback.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

using namespace video_export;

std::atomic<int64_t> g_notices{0};
std::atomic<int64_t> g_positions{0};  // notices that carry a position

LRESULT CountingWindow(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == kUiConnectorMessage || message == kUiConnectorMessage + 1) {
        ++g_notices;
        if (message != kUiConnectorMessage || (static_cast<uint32_t>(l) & kUiNotifyPosition) != 0) ++g_positions;
        if (message == kUiConnectorMessage) DispatchUiConnectorNotification(w, l);
        return 0;
    }
    return DefWindowProc(hwnd, message, w, l);
}

// A callback on the user-interface thread that only keeps the position.
class Sink final : public IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char*, int32_t, int32_t) override { return S_OK; }
    HRESULT SetProgress(int32_t value) override {
        position = value;
        return S_OK;
    }
    HRESULT Refresh() override { return S_OK; }
    HRESULT CloseUI() override { return S_OK; }
    HRESULT CheckContinue() override { return S_OK; }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }
    std::atomic<int32_t> position{0};
};

// The user-interface thread: a window that counts what reaches it.
class UiThread {
public:
    UiThread() {
        thread_ = std::thread([this] {
            plat::ui::RegisterWindowClass("ExportBenchWindow", 0, CountingWindow);
            window_ = CreateWindowEx(0, "ExportBenchWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                     nullptr);
            ready_ = true;
            while (!stop_) {
                MSG msg;
                while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            DestroyWindow(window_);
        });
        while (!ready_) std::this_thread::yield();
    }
    ~UiThread() {
        stop_ = true;
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<bool> ready_{false}, stop_{false};
};

// 10,000 reports a second from this thread (the worker).
template <class Report>
void RunWorker(benchmark::State& state, Report report) {
    g_notices = 0;
    g_positions = 0;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    int32_t i = 0;
    for (auto _ : state) {
        report(i++);
        next += std::chrono::microseconds(100);
        std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["reports_per_s"] = static_cast<double>(state.iterations()) / seconds;
    state.counters["ui_notices"] = static_cast<double>(g_notices.load());
    state.counters["ui_notices_per_s"] = static_cast<double>(g_notices.load()) / seconds;
    state.counters["position_notices_per_s"] = static_cast<double>(g_positions.load()) / seconds;
}

void BM_ConnectorProgress(benchmark::State& state) {
    UiThread ui;
    SetExportNotifyWindow(ui.Window());
    Sink sink;
    auto* connector = new CQzUiGlobalMainFrameConnector(&sink);
    connector->OpenProgress("Encoding", 0, 1 << 30);
    RunWorker(state, [&](int32_t i) { connector->SetProgress(i); });
    connector->Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    connector->Release();
    SetExportNotifyWindow(nullptr);
}
BENCHMARK(BM_ConnectorProgress)->Iterations(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostMessagePerReport(benchmark::State& state) {
    UiThread ui;
    const HWND window = ui.Window();
    RunWorker(state, [&](int32_t i) { PostMessage(window, kUiConnectorMessage + 1, 0, i); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
BENCHMARK(BM_PostMessagePerReport)->Iterations(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

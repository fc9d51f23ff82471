#include "platform/media/decoder_threads.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/base/cpu.h"

namespace plat::media {
namespace {

std::mutex g_budgetLock;
int g_lent = 0;  // guarded by g_budgetLock

}  // namespace

DecoderThreadShare::DecoderThreadShare(DecoderThreadShare&& other) noexcept
    : threads_(std::exchange(other.threads_, 0)) {}

DecoderThreadShare& DecoderThreadShare::operator=(DecoderThreadShare&& other) noexcept {
    if (this != &other) {
        Return();
        threads_ = std::exchange(other.threads_, 0);
    }
    return *this;
}

int DecoderThreadShare::Take() {
    Return();
    const int budget = DecoderThreadBudget();
    std::lock_guard<std::mutex> hold(g_budgetLock);
    // Two frame threads, where two cores may run, let a stream decode its next
    // picture while its reader converts the last one: a stream left one thread
    // decodes and converts every picture in turn on its reader's thread alone,
    // and with three streams side by side that one thread is what the render
    // waits for (it is ready to run nearly all of the time).
    const int least = std::min(budget, 2);
    threads_ = std::max(least, budget - g_lent);
    g_lent += threads_;
    return threads_;
}

void DecoderThreadShare::Return() {
    if (threads_ == 0) return;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    g_lent -= threads_;
    threads_ = 0;
}

int LentDecoderThreads() {
    std::lock_guard<std::mutex> hold(g_budgetLock);
    return g_lent;
}

int DecoderThreadBudget() { return static_cast<int>(plat::CpuCount()); }

}  // namespace plat::media

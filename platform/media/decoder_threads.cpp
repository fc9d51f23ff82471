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
    threads_ = std::max(1, budget - g_lent);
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

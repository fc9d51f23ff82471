#include "platform/media/decoder_threads.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/base/cpu.h"

namespace plat::media {
namespace {

std::mutex g_budgetLock;
int g_lent = 0;       // guarded by g_budgetLock
int g_holders = 0;    // guarded by g_budgetLock
int g_streaming = 0;  // guarded by g_budgetLock
// Counts the changes of g_streaming, so that a decoder asks for its share
// again only after one.
std::atomic<unsigned> g_changes{0};

// Under g_budgetLock: the share for a decoder that streams or not.
int ShareFor(bool streaming) {
    return FairDecoderThreads(DecoderThreadBudget(), g_streaming + (streaming ? 0 : 1));
}

}  // namespace

DecoderThreadShare::DecoderThreadShare(DecoderThreadShare&& other) noexcept
    : threads_(std::exchange(other.threads_, 0)),
      streaming_(std::exchange(other.streaming_, false)),
      seen_(other.seen_) {}

DecoderThreadShare& DecoderThreadShare::operator=(DecoderThreadShare&& other) noexcept {
    if (this != &other) {
        Return();
        threads_ = std::exchange(other.threads_, 0);
        streaming_ = std::exchange(other.streaming_, false);
        seen_ = other.seen_;
    }
    return *this;
}

int FairDecoderThreads(int budget, int streams) {
    budget = std::max(budget, 1);
    streams = std::max(streams, 1);
    // Two frame threads, where two cores may run, let a stream decode its next
    // picture while its reader converts the last one: a stream left one thread
    // decodes and converts every picture in turn on its reader's thread alone,
    // and with three streams side by side that one thread is what the render
    // waits for (it is ready to run nearly all of the time).
    const int least = std::min(budget, 2);
    return std::max(least, (budget + streams - 1) / streams);
}

int DecoderThreadShare::Take() {
    Return();
    std::lock_guard<std::mutex> hold(g_budgetLock);
    // Whether the decoders open beside it will stream is not known yet: the
    // first guess counts them all.
    ++g_holders;
    seen_ = g_changes.load(std::memory_order_relaxed);
    threads_ = FairDecoderThreads(DecoderThreadBudget(), g_holders);
    g_lent += threads_;
    return threads_;
}

void DecoderThreadShare::Return() {
    if (threads_ == 0) return;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    g_lent -= threads_;
    --g_holders;
    if (streaming_) {
        --g_streaming;
        g_changes.fetch_add(1, std::memory_order_relaxed);
    }
    streaming_ = false;
    threads_ = 0;
}

void DecoderThreadShare::SetStreaming(bool streaming) {
    if (threads_ == 0 || streaming == streaming_) return;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    g_streaming += streaming ? 1 : -1;
    streaming_ = streaming;
    g_changes.fetch_add(1, std::memory_order_relaxed);
}

int DecoderThreadShare::FairShare() const {
    if (threads_ == 0) return 0;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    return ShareFor(streaming_);
}

bool DecoderThreadShare::ShareChanged() {
    if (threads_ == 0) return false;
    const unsigned changes = g_changes.load(std::memory_order_relaxed);
    if (changes == seen_) return false;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    seen_ = g_changes.load(std::memory_order_relaxed);
    return ShareFor(streaming_) != threads_;
}

void DecoderThreadShare::Resize(int threads) {
    if (threads_ == 0 || threads <= 0) return;
    std::lock_guard<std::mutex> hold(g_budgetLock);
    g_lent += threads - threads_;
    threads_ = threads;
    seen_ = g_changes.load(std::memory_order_relaxed);
}

int LentDecoderThreads() {
    std::lock_guard<std::mutex> hold(g_budgetLock);
    return g_lent;
}

int DecodersHoldingThreads() {
    std::lock_guard<std::mutex> hold(g_budgetLock);
    return g_holders;
}

int StreamingDecoders() {
    std::lock_guard<std::mutex> hold(g_budgetLock);
    return g_streaming;
}

int DecoderThreadBudget() { return static_cast<int>(plat::CpuCount()); }

}  // namespace plat::media

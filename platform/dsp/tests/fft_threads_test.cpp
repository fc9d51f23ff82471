/*
 * Runs eight threads that make their first transforms at the same moment, each on its own buffer,
 * and then repeat them for 50 rounds. Threads 0 to 3 do real transforms and 4 to 7 complex ones,
 * so each length is used by one thread of each kind. Their outputs are then compared with the same
 * transforms run after the join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dsp/fft.h"

namespace {

// Several threads start at once on lengths nobody has planned yet (each test
// runs alone in its own process as well) and keep transforming: every result
// must equal the one a single thread gets.
TEST(FftThreads, ConcurrentFirstUseAndTransformsGiveTheSingleThreadResult) {
    constexpr int kLengths[] = {8192, 16384, 512, 1024};
    constexpr int kThreads = 8;
    constexpr int kRounds = 50;

    // A start gate: each thread counts itself in once its buffer is ready and then spins until the
    // last arrives, so that first uses overlap.
    std::atomic<int> waiting{kThreads};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    // Sized before any thread starts; thread t writes only slot t, so no lock is needed.
    std::vector<std::vector<float>> results(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const int n = kLengths[t % 4];
            const bool complex = t >= 4;
            const size_t floats = complex ? 2 * n : n + 2;
            float* buf = plat::AllocDspBuffer(floats);
            auto fill = [&] {
                for (size_t i = 0; i < floats; ++i) buf[i] = static_cast<float>((i * 7 + t) % 13) - 6.0f;
            };
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                // Transforms are in place and the inverse returns the input only up to rounding,
                // so equal results need a fresh fill.
                fill();
                auto r = complex ? plat::ForwardComplexFft(buf, n) : plat::ForwardRealFft(buf, n);
                if (r != plat::DspResult::kOk) mismatches.fetch_add(1);
                if (round == 0) {
                    results[t].assign(buf, buf + floats);
                } else if (!std::equal(buf, buf + floats, results[t].begin())) {
                    mismatches.fetch_add(1);
                }
                r = complex ? plat::InverseComplexFft(buf, n) : plat::InverseCcsFft(buf, n);
                if (r != plat::DspResult::kOk) mismatches.fetch_add(1);
            }
            plat::FreeDspBuffer(buf);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);

    // The same transforms on this thread alone.
    for (int t = 0; t < kThreads; ++t) {
        const int n = kLengths[t % 4];
        const bool complex = t >= 4;
        const size_t floats = complex ? 2 * n : n + 2;
        float* buf = plat::AllocDspBuffer(floats);
        for (size_t i = 0; i < floats; ++i) buf[i] = static_cast<float>((i * 7 + t) % 13) - 6.0f;
        complex ? plat::ForwardComplexFft(buf, n) : plat::ForwardRealFft(buf, n);
        EXPECT_TRUE(std::equal(buf, buf + floats, results[t].begin())) << "thread " << t;
        plat::FreeDspBuffer(buf);
    }
}

}  // namespace
